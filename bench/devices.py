"""Kernel devices from patch to up, and to a new MTU, against `ip -batch` doing the same in the same guest."""

import functools
import json
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from harness import ROOT, Figure, Host, case, program

ADDRESS = "02:00:00:00:00:01"
MTU = 1400
PARENTS = 8
LIMIT = 3
# A fabric device's MTU before and after the change, which its VLAN devices follow up to their configured one.
LOW_MTU = 1500
HIGH_MTU = 9000
VLANS = 4094
# The slice of the agent's work queue of devices.
TIME_SLICE = 0.1
SLICE_LIMIT = 5
MTU_RUNS = 3


def vlan_intf_setup(count, mtu=MTU):
    """The patch for `count` VLAN interfaces, and their devices as (name, base device, VLAN id)."""
    names = [f"Vlan{vlan}" for vlan in range(1, count + 1)]
    configs = "interface/config/eth/vlan"
    patch = {
        configs: {"intfConfig": dict.fromkeys(names, {"mtu": mtu, "autoState": False})},
        "interface/status/eth/vlan": {
            "intfStatus": {name: {"intfConfig": {"@ref": [configs, "intfConfig", name]}} for name in names}
        },
        "cell/1/interface/status/eth/vlan/local": {"intfStatusLocal": dict.fromkeys(names, {})},
    }
    return patch, [(f"vlan{vlan}", "fabric", vlan) for vlan in range(1, count + 1)]


def subintf_setup(count):
    """The patch for `count` subinterfaces, and their devices as (name, base device, VLAN id)."""
    pairs = [(parent, vlan) for parent in range(1, PARENTS + 1) for vlan in range(1, count // PARENTS + 1)]
    vlans = {f"Ethernet{parent}.{vlan}": vlan for parent, vlan in pairs}
    routed = {"operStatus": "up", "forwardingModel": "routed"}
    patch = {
        "interface/hardware/capability": {"subintfSupported": True},
        "interface/status/all": {"intfStatus": {f"Ethernet{parent}": routed for parent, _ in pairs}},
        "interface/config/subintf": {
            "intfConfig": {name: {"encapType": "dot1q", "vlanId": vlan, "mtu": MTU} for name, vlan in vlans.items()}
        },
        "interface/status/subintf": {"intfStatus": dict.fromkeys(vlans, {})},
        "cell/1/interface/status/subintf/local": {"intfStatusLocal": dict.fromkeys(vlans, {})},
        "interface/hardware/status/subintf": {"intfStatus": dict.fromkeys(vlans, {"hardwareSuccess": True})},
    }
    return patch, [(f"et{parent}.{vlan}", f"et{parent}", vlan) for parent, vlan in pairs]


SETUPS = {"vlan-intfs": vlan_intf_setup, "subintfs": subintf_setup}


def ip(ns, commands):
    subprocess.run(["ip", "-n", ns, "-batch", "-"], input="\n".join(commands), text=True, check=True)


def add_namespace(ns, devices):
    subprocess.run(["ip", "netns", "add", ns], check=True)
    # With IPv6, the kernel walks the routes of all devices for each new one. No namespace inherits this setting.
    without_ipv6 = "echo 1 >/proc/sys/net/ipv6/conf/default/disable_ipv6"
    subprocess.run(["ip", "netns", "exec", ns, "sh", "-c", without_ipv6], check=True)
    ip(ns, [f"link add {base} up type dummy" for base in sorted({base for _, base, _ in devices})])


def check_devices(ns, devices, mtu=MTU):
    shown = subprocess.check_output(["ip", "-n", ns, "-j", "link", "show", "up", "type", "vlan"])
    found = {(link["ifname"], link["address"], link["mtu"], link["operstate"]) for link in json.loads(shown) if link}
    if missing := {(name, ADDRESS, mtu, "UP") for name, _, _ in devices} - found:
        raise RuntimeError(f"{len(missing)} devices are not up in {ns}, among them {min(missing)}")


def time_ip(ns, devices):
    add_namespace(ns, devices)
    form = f"link add name {{}} link {{}} up address {ADDRESS} mtu {MTU} type vlan id {{}}"
    commands = [form.format(*device) for device in devices]
    start = time.monotonic()
    ip(ns, commands)
    return time.monotonic() - start


def start_host(ns, host_program, folder):
    boot = {
        "bridging/input/config/cli": {"@type": "Bridging::Input::CliConfig"},
        "bridging/config": {"bridgeMacAddr": ADDRESS},
    }
    host = Host(folder, boot, command=["ip", "netns", "exec", ns, host_program])
    host.settle()
    return host


def time_agent(ns, devices, patch, host_program, folder):
    add_namespace(ns, devices)
    host = start_host(ns, host_program, folder)
    start = time.monotonic()
    host.ask(patch)
    host.settle()
    elapsed = time.monotonic() - start
    host.finish()
    check_devices(ns, devices)
    return elapsed


def measure_devices(kind, count, host_program, folder):
    """The seconds of the agent and of `ip` for making the devices."""
    patch, devices = SETUPS[kind](count)
    floor = time_ip(f"ip{count}", devices)
    return time_agent(f"agent{count}", devices, patch, host_program, folder), floor


def add_low_fabric(ns, devices):
    add_namespace(ns, devices)
    ip(ns, [f"link set fabric mtu {LOW_MTU}"])


def time_ip_mtu(ns, devices):
    """The least seconds of MTU_RUNS: the fabric's new MTU, then each device's. The kernel lowers them itself."""
    add_low_fabric(ns, devices)
    form = f"link add name {{}} link {{}} up address {ADDRESS} type vlan id {{}}"
    ip(ns, [form.format(*device) for device in devices])
    times = []
    for _ in range(MTU_RUNS):
        start = time.monotonic()
        ip(ns, [f"link set fabric mtu {HIGH_MTU}", *(f"link set {name} mtu {HIGH_MTU}" for name, _, _ in devices)])
        times.append(time.monotonic() - start)
        ip(ns, [f"link set fabric mtu {LOW_MTU}"])
    return min(times)


def raise_fabric_mtu(ns, host, last):
    """The seconds from the fabric's new MTU to the last device's, and how long each @get took meanwhile."""
    waits = []
    start = time.monotonic()
    ip(ns, [f"link set fabric mtu {HIGH_MTU}"])
    while True:
        asked = time.monotonic()
        mtu = host.get(*last)
        waits.append(time.monotonic() - asked)
        if mtu == HIGH_MTU:
            return time.monotonic() - start, waits


def time_agent_mtu(ns, devices, patch, host_program, folder):
    """The least seconds of MTU_RUNS, the longest @get of all and their number."""
    add_low_fabric(ns, devices)
    host = start_host(ns, host_program, folder)
    host.ask(patch)
    host.settle()
    last = ("interface/status/eth/vlan", "intfStatus", f"Vlan{len(devices)}", "mtu")
    times, waits = [], []
    for _ in range(MTU_RUNS):
        check_devices(ns, devices, LOW_MTU)
        elapsed, run_waits = raise_fabric_mtu(ns, host, last)
        host.settle()
        check_devices(ns, devices, HIGH_MTU)
        times.append(elapsed)
        waits += run_waits
        ip(ns, [f"link set fabric mtu {LOW_MTU}"])
        while host.get(*last) != LOW_MTU:
            pass
        host.settle()
    host.finish()
    return min(times), max(waits), len(waits)


def measure_fabric_mtu(count, host_program, folder):
    """The seconds of the agent and of `ip` for the new MTU, the longest @get and the number of them."""
    patch, devices = vlan_intf_setup(count, HIGH_MTU)
    floor = time_ip_mtu(f"ip{count}", devices)
    agent, longest, requests = time_agent_mtu(f"agent{count}", devices, patch, host_program, folder)
    return agent, floor, longest, requests


def measure_here(host_program, kind, *counts):
    """Runs in the guest. Prints the figures of each count on a line."""
    measure = measure_fabric_mtu if kind == "fabric-mtu" else functools.partial(measure_devices, kind)
    with tempfile.TemporaryDirectory() as folder:
        for count in counts:
            print(*measure(int(count), host_program, Path(folder)))


def in_guest(kind, *counts):
    """The lines that measure_here prints, each as numbers."""
    host_program = program("orvo-host", "x86-32")
    command = [ROOT / "scripts" / "guest", sys.executable, "-B", __file__, host_program, kind, *map(str, counts)]
    lines = subprocess.check_output(command, stdin=subprocess.DEVNULL, text=True).splitlines()
    return [list(map(float, line.split())) for line in lines]


def device_figures(kind, what, few, many):
    for count, (agent, floor) in zip((few, many), in_guest(kind, few, many), strict=True):
        yield Figure(f"{count} {what}: time / ip -batch", agent / floor, LIMIT, f"{agent:.1f} s, {floor:.1f} s")


@case
def vlan_intfs(_):
    yield from device_figures("vlan-intfs", "VLAN interfaces", 1000, 4094)


@case
def subintfs(_):
    yield from device_figures("subintfs", f"subinterfaces over {PARENTS} parents", 504, 2000)


@case
def fabric_mtu(_):
    [(agent, floor, longest, requests)] = in_guest("fabric-mtu", VLANS)
    detail = f"{LOW_MTU} to {HIGH_MTU}: {agent:.2f} s, {floor:.2f} s"
    yield Figure(f"{VLANS} VLAN interfaces, fabric MTU: time / ip -batch", agent / floor, LIMIT, detail)
    detail = f"{requests:.0f} requests, longest {longest * 1e3:.0f} ms"
    yield Figure("@get meanwhile, the longest: elapsed slices", longest / TIME_SLICE, SLICE_LIMIT, detail)


if __name__ == "__main__":
    measure_here(*sys.argv[1:])
