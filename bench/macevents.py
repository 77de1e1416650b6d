"""The MAC event monitor's records, in bursts of learned hosts."""

import json

from bridging import in_turns
from harness import Figure, Host, case

CHANGES = 100_000
BATCH = 1000
POOL = 20 * BATCH
INTERFACES = 4


def address(number):
    return f"02:00:00:00:{number >> 8 & 0xff:02x}:{number & 0xff:02x}"


def bursts():
    """Patches of BATCH hosts each, every one a change: learned, moved to another interface, or removed."""
    for index in range(CHANGES // BATCH):
        block = range(index % (POOL // BATCH) * BATCH, (index % (POOL // BATCH) + 1) * BATCH)
        rounds = index // (POOL // BATCH)
        host = None if rounds % 2 else {"intf": f"Ethernet{1 + rounds // 2 % INTERFACES}"}
        yield {"Quill/bridging/status": {"fdbStatus": {"10": {"learnedHost": {address(n): host for n in block}}}}}


def learning_cpu(folder, enabled):
    """The CPU time of the host for all the bursts, and the table's count afterwards."""
    boot = {
        "bridging/input/config/cli": {"@type": "Bridging::Input::CliConfig"},
        "eventMon/config": {"table": {"mac": {"enabled": enabled}}},
    }
    # A start without a state file numbers on past the records that it finds.
    for name in ["state", "eventMon-mac.nmb", "eventMon-mac.nmb.1"]:
        (folder / name).unlink(missing_ok=True)
    host = Host(folder, boot, "--state", "state")
    host.settle()
    lines = [json.dumps(patch).encode() + b"\n" for patch in bursts()]
    before = host.cpu()
    host.popen.stdin.write(b"".join(lines))
    host.popen.stdin.flush()
    for _ in lines:
        if (answer := json.loads(host.popen.stdout.readline())) != {}:
            raise RuntimeError(answer)
    cost = host.cpu() - before
    count = host.get("eventMon/mac/status", "count")
    host.finish()
    if count != (CHANGES if enabled else 0):
        raise RuntimeError(f"{count} records for {CHANGES} changes")
    return cost


@case
def mac_events(folder):
    enabled, disabled = map(min, in_turns(lambda: learning_cpu(folder, True), lambda: learning_cpu(folder, False)))
    detail = f"{enabled:.2f} s against {disabled:.2f} s"
    yield Figure(f"{CHANGES:,} learned hosts, {BATCH:,} a patch: CPU, table on / off", enabled / disabled, 8, detail)
