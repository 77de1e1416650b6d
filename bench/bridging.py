"""A full switch: every VLAN on hundreds of trunk ports."""

import math
import subprocess
import time

from harness import Figure, Host, Process, case, program

VLANS = 4094
PORTS = 256
RUNS = 5
# A difference of two starts is a small part of each, so each start needs more turns to meet a quiet one.
SCALING_RUNS = 15
TIME_SLICE = 0.01
RECOVERY_PERIOD = 10


def port_names(count):
    return [f"Ethernet{number}" for number in range(1, count + 1)]


def switch(ports, vlans=VLANS):
    return {
        "bridging/input/config/cli": {
            "@type": "Bridging::Input::CliConfig",
            "vlanConfigPriority": 100,
            "switchIntfConfigPriority": 100,
            "vlanConfig": {vlan: {} for vlan in range(1, vlans + 1)},
            "switchIntfConfig": {port: {"switchportMode": "trunk"} for port in port_names(ports)},
        }
    }


def membership_lines(log):
    # grep reads a log of millions of lines several times as fast as Python does.
    counted = subprocess.run(["grep", "--count", "--fixed-strings", '"intf":', log], capture_output=True, text=True)
    return int(counted.stdout)


def logged_run(start, log, records):
    """The Usage of the process that start() returns, which has to log one line for each record."""
    log.unlink(missing_ok=True)
    usage = start().finish()
    if (lines := membership_lines(log)) != records:
        raise RuntimeError(f"{lines} membership lines for {records} records")
    return usage


def start_agent(folder, ports, vlans=VLANS):
    return logged_run(lambda: Host(folder, switch(ports, vlans), "--log", "log"), folder / "log", vlans * ports)


def start_floor(folder, ports):
    command = [program("bench-floor"), str(VLANS), str(ports), "log"]
    return logged_run(lambda: Process(command, folder), folder / "log", VLANS * ports)


def in_turns(*measures, runs=RUNS):
    """Takes turns with the measures, so that all meet the same load, and returns each one's results."""
    return zip(*([measure() for measure in measures] for _ in range(runs)))


@case
def cold_start(folder):
    agent, floor = in_turns(lambda: start_agent(folder, PORTS), lambda: start_floor(folder, PORTS))
    for what, field, unit, limit in [
        ("CPU time", "cpu", "s", 4),
        ("elapsed time", "elapsed", "s", 4),
        ("peak memory", "peak_mib", "MiB", 1.25),
    ]:
        ours, theirs = (min(getattr(usage, field) for usage in runs) for runs in (agent, floor))
        detail = f"{ours:.2f} {unit} against {theirs:.2f} {unit}"
        yield Figure(f"{VLANS} VLANs on {PORTS} trunks: {what} / floor", ours / theirs, limit, detail)


@case
def scaling(folder):
    # What a record adds between two starts leaves out what both cost besides it: the process, the VLANs,
    # the start-up. A step that grows with a VLAN's members or a port's VLANs makes a later record dearer.
    # On a quarter of the VLANs, four times the ports make as many records, each VLAN with four times the members.
    growths = [  # what grows, from where to where, against where to where, and a start for its count
        ("ports", (1024, 2048), (0, 512), lambda ports: (ports, 1024)),
        ("VLANs", (1024, VLANS), (0, 1024), lambda vlans: (512, vlans)),
    ]
    starts = sorted({start(count) for _, *spans, start in growths for span in spans for count in span})
    measures = (lambda start=start: start_agent(folder, *start).cpu for start in starts)
    cpu = dict(zip(starts, map(min, in_turns(*measures, runs=SCALING_RUNS))))

    def added_cost(fewer, more):
        return (cpu[more] - cpu[fewer]) / (math.prod(more) - math.prod(fewer))

    for what, (fewer, more), (base_fewer, base_more), start in growths:
        cost, base = added_cost(start(fewer), start(more)), added_cost(start(base_fewer), start(base_more))
        figure = f"CPU time a record adds, {what} {fewer} to {more} / {base_fewer} to {base_more}"
        yield Figure(figure, cost / base, 1.8, f"{cost * 1e9:.0f} ns against {base * 1e9:.0f} ns")


@case
def latency(folder):
    last_record = ("bridging/config", "vlanConfig", str(VLANS), "intf", port_names(PORTS)[-1], "tagged")
    launches, elapsed, cpu = [], [], []
    for _ in range(RUNS):
        (folder / "log").unlink(missing_ok=True)
        host = Host(folder, switch(PORTS), "--log", "log")
        is_done = host.get(*last_record)
        launches.append(time.monotonic() - host.start)
        while not is_done:
            used, asked = host.cpu(), time.monotonic()
            is_done = host.get(*last_record)
            elapsed.append(time.monotonic() - asked)
            cpu.append(host.cpu() - used)
        host.finish()
    for what, waits in [("elapsed", sorted(elapsed)), ("CPU", sorted(cpu))]:
        detail = f"{len(waits)} requests, longest {waits[-1] * 1e3:.0f} ms"
        percentile = waits[math.ceil(0.99 * len(waits)) - 1]
        yield Figure(f"@get during the start, 99 in 100: {what} slices", percentile / TIME_SLICE, 5, detail)
    yield Figure("from launch to the first answer: elapsed slices", min(launches) / TIME_SLICE)


@case
def restart(folder):
    first = Host(folder, switch(PORTS), "--state", "state").finish()
    again = Host(folder, {}, "--state", "state", "--log", "log").finish()
    yield Figure("nothing changed: membership lines", membership_lines(folder / "log"), 0)
    detail = f"{again.cpu:.2f} s against {first.cpu:.2f} s; {again.peak_mib:.0f} MiB"
    yield Figure("CPU time / first start with the state file", again.cpu / first.cpu, None, detail)


def add_dynamic_vlans(folder, source, is_member, allowed_by_client=False):
    """The CPU time that 4000 VLANs of this source cost on 64 trunks."""
    ports = port_names(64)
    boot = switch(len(ports), vlans=1)
    if allowed_by_client:
        client = {"@type": "Bridging::Input::AllowedVlans", "vlans": {port: "2-4001" for port in ports}}
        boot["bridging/input/dynvlan/allowedvlan/mvrp"] = client
    host = Host(folder, boot)
    host.settle()
    before = host.cpu()
    host.ask({f"bridging/input/dynvlan/vlan/{source}": {"@type": "Bridging::Input::VlanIdSet", "vlans": "2-4001"}})
    host.settle()
    cost = host.cpu() - before
    members = host.get("bridging/config", "vlanConfig", "4001", "intf")
    if len(members) != (len(ports) if is_member else 0):
        raise RuntimeError(f"the last VLAN of {source} has {len(members)} members")
    host.finish()
    return cost


@case
def mvrp(folder):
    results = in_turns(
        lambda: add_dynamic_vlans(folder, "other", is_member=True),
        lambda: add_dynamic_vlans(folder, "mvrp", is_member=False),
        lambda: add_dynamic_vlans(folder, "mvrp", is_member=True, allowed_by_client=True),
    )
    other, *costs = map(min, results)
    for what, cost in zip(["pruned", "allowed"], costs):
        detail = f"{cost:.3f} s against {other:.3f} s"
        yield Figure(f"4000 VLANs, 64 trunks, {what}: CPU / other source", cost / other, 3, detail)


@case
def idle(folder):
    seconds = 5
    host = Host(folder, switch(PORTS), "--log", "log")
    host.settle()
    time.sleep(0.5)
    before = host.wake_ups()
    time.sleep(seconds)
    count = host.wake_ups() - before
    host.finish()
    yield Figure(f"wake-ups in {seconds} s", count, math.ceil(seconds / RECOVERY_PERIOD), "the recovery timer's")
