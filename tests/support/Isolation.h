#pragma once

namespace Testing {

// Gives the process its own network, mounts and /run, and makes it root there. The agent deletes VLAN devices
// that nothing configures, so this comes before anything else. It ends the process on failure.
void isolate();

// Moves the process to a new network namespace that has only "lo".
void enterNewNetwork();

}  // namespace Testing
