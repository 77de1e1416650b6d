"""The state file of a host that runs long: its size, the restart on it, and answers during its rewrites."""

import json
import random
import shutil
import time
from pathlib import Path

from bridging import PORTS, TIME_SLICE, VLANS, in_turns, port_names, switch
from harness import Figure, Host, case

CHANGES = 100_000
BATCH = 1000
# The figures of docs/host.md.
SMALLEST_REWRITE = 256 * 1024
CHURN_PORTS = port_names(32)
CHURN_VLANS = 200
# A source that nothing chooses, whose text makes the file grow without changing what the agent does.
FILLER = "bridging/input/config/filler"
FILLER_SIZE = 32 * 1024 * 1024


def churn_boot():
    status = "interface/status/all"
    return {
        **switch(len(CHURN_PORTS), vlans=1),
        "interface/config/all": {"intfConfig": dict.fromkeys(CHURN_PORTS, {})},
        status: {"intfStatus": {port: {"intfConfig": {"@ref": ["interface/config/all", "intfConfig", port]}}
                                for port in CHURN_PORTS}},
    }


def change(rng):
    """One patch of what other agents write all day: VLANs, ports, VLAN interfaces and statuses."""
    cli = "bridging/input/config/cli"
    vlan = str(rng.randrange(2, CHURN_VLANS))
    port = rng.choice(CHURN_PORTS)
    low = rng.randrange(1, CHURN_VLANS - 50)
    return rng.choice([
        lambda: {cli: {"vlanConfig": {vlan: {"configuredName": f"v{rng.randrange(1000)}"}}}},
        lambda: {cli: {"vlanConfig": {vlan: None}}},
        lambda: {cli: {"switchIntfConfig": {port: {
            "switchportMode": rng.choice(["access", "trunk"]), "accessVlan": int(vlan),
            "trunkAllowedVlans": f"1,{low}-{low + rng.randrange(50)}"}}}},
        lambda: {"interface/config/eth/vlan": {"intfConfig": {f"Vlan{vlan}": {"mtu": rng.randrange(1280, 9000)}}}},
        lambda: {"interface/status/all": {"intfStatus": {port: {"operStatus": rng.choice(["up", "down"])}}}},
    ])()


def send_changes(host, count, rng):
    """In batches, so that the pipes stay busy."""
    for start in range(0, count, BATCH):
        lines = [json.dumps(change(rng)).encode() + b"\n" for _ in range(min(BATCH, count - start))]
        host.popen.stdin.write(b"".join(lines))
        host.popen.stdin.flush()
        for _ in lines:
            if (answer := json.loads(host.popen.stdout.readline())) != {}:
                raise RuntimeError(answer)


def restart_cpu(folder, state):
    """The CPU time of a start on a copy of `state`, and the size of the compact file that it leaves."""
    shutil.copy(state, folder / "state")
    usage = Host(folder, {}, "--state", "state").finish()
    return usage.cpu, (folder / "state").stat().st_size


@case
def long_run(folder):
    host = Host(folder, churn_boot(), "--state", "state")
    send_changes(host, CHANGES, random.Random(1))
    host.finish()
    grown = (folder / "state").rename(folder / "grown")
    _, compact_size = restart_cpu(folder, grown)
    (folder / "state").rename(folder / "compact")

    size = grown.stat().st_size
    detail = f"{size / 1e3:.0f} kB against {compact_size / 1e3:.0f} kB compact"
    yield Figure(f"state file after {CHANGES:,} changes / (4 × compact + 256 KiB)",
                 size / (4 * compact_size + SMALLEST_REWRITE), 1, detail)
    after_changes, on_compact = (min(cpu for cpu, _ in runs) for runs in in_turns(
        lambda: restart_cpu(folder, grown), lambda: restart_cpu(folder, folder / "compact")))
    detail = f"{after_changes * 1e3:.0f} ms against {on_compact * 1e3:.0f} ms"
    yield Figure("restart after them: CPU / restart on the compact file", after_changes / on_compact, 2, detail)


def children(host):
    pid = host.popen.pid
    return Path(f"/proc/{pid}/task/{pid}/children").read_text().split()


def await_children(host):
    while children(host):
        time.sleep(0.01)


def holds_replaced_file(host):
    """Whether the host still cuts down a state file that a rewrite has replaced."""
    descriptors = Path(f"/proc/{host.popen.pid}/fd")
    return any(link.readlink().name == "state (deleted)" for link in descriptors.iterdir())


@case
def rewrite_latency(folder):
    """@get while the full switch is written compactly beside the event loop."""
    last_record = ("bridging/config", "vlanConfig", str(VLANS), "intf", port_names(PORTS)[-1], "tagged")
    host = Host(folder, switch(PORTS), "--state", "state")
    host.settle()
    await_children(host)
    state = folder / "state"
    elapsed, cpu = [], []

    def timed_get():
        used, asked = host.cpu(), time.monotonic()
        if host.get(*last_record) is not True:
            raise RuntimeError("the switch is not complete")
        elapsed.append(time.monotonic() - asked)
        cpu.append(host.cpu() - used)

    # Text that comes and goes grows the file, until the host starts a rewrite right after an answer.
    for count in range(1000):
        text = "x" * FILLER_SIZE if count % 2 == 0 else ""
        host.ask({FILLER: {"@type": "Bridging::Input::Config", "sourceDetail": text}})
        elapsed.clear()
        cpu.clear()
        timed_get()
        if children(host):
            break
    started = time.monotonic()
    grown = state.stat().st_size
    while children(host) or holds_replaced_file(host):
        timed_get()
    duration = time.monotonic() - started
    compact = state.stat().st_size
    host.finish()
    if compact >= grown:
        raise RuntimeError(f"the file still holds {compact} bytes after the rewrite")

    detail = f"{len(elapsed)} requests over {duration:.1f} s, {grown / 1e6:.0f} MB to {compact / 1e6:.0f} MB"
    yield Figure("longest @get during a rewrite, elapsed slices", max(elapsed) / TIME_SLICE, 5, detail)
    yield Figure("longest @get during a rewrite, CPU slices", max(cpu) / TIME_SLICE, 5,
                 f"longest {max(elapsed) * 1e3:.0f} ms elapsed, {max(cpu) * 1e3:.0f} ms CPU")
