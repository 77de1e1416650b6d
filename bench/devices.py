"""Kernel devices from patch to up, against `ip -batch` making the same ones in the same guest."""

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


def vlan_intf_setup(count):
    """The patch for `count` VLAN interfaces, and their devices as (name, base device, VLAN id)."""
    names = [f"Vlan{vlan}" for vlan in range(1, count + 1)]
    configs = "interface/config/eth/vlan"
    patch = {
        configs: {"intfConfig": dict.fromkeys(names, {"mtu": MTU, "autoState": False})},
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


def check_devices(ns, devices):
    shown = subprocess.check_output(["ip", "-n", ns, "-j", "link", "show", "up", "type", "vlan"])
    found = {(link["ifname"], link["address"], link["mtu"], link["operstate"]) for link in json.loads(shown) if link}
    if missing := {(name, ADDRESS, MTU, "UP") for name, _, _ in devices} - found:
        raise RuntimeError(f"{len(missing)} devices are not up in {ns}, among them {min(missing)}")


def time_ip(ns, devices):
    add_namespace(ns, devices)
    form = f"link add name {{}} link {{}} up address {ADDRESS} mtu {MTU} type vlan id {{}}"
    commands = [form.format(*device) for device in devices]
    start = time.monotonic()
    ip(ns, commands)
    return time.monotonic() - start


def time_agent(ns, devices, patch, host_program, folder):
    add_namespace(ns, devices)
    boot = {
        "bridging/input/config/cli": {"@type": "Bridging::Input::CliConfig"},
        "bridging/config": {"bridgeMacAddr": ADDRESS},
    }
    host = Host(folder, boot, command=["ip", "netns", "exec", ns, host_program])
    host.settle()
    start = time.monotonic()
    host.ask(patch)
    host.settle()
    elapsed = time.monotonic() - start
    host.finish()
    check_devices(ns, devices)
    return elapsed


def measure_here(host_program, kind, *counts):
    """Runs in the guest. Prints the seconds of the agent and of `ip` for each count."""
    with tempfile.TemporaryDirectory() as folder:
        for count in counts:
            patch, devices = SETUPS[kind](int(count))
            floor = time_ip(f"ip{count}", devices)
            print(time_agent(f"agent{count}", devices, patch, host_program, Path(folder)), floor)


def device_figures(kind, what, few, many):
    host_program = program("orvo-host", "x86-32")
    command = [ROOT / "scripts" / "guest", sys.executable, "-B", __file__, host_program, kind, str(few), str(many)]
    lines = subprocess.check_output(command, stdin=subprocess.DEVNULL, text=True).splitlines()
    for count, line in zip((few, many), lines, strict=True):
        agent, floor = map(float, line.split())
        yield Figure(f"{count} {what}: time / ip -batch", agent / floor, LIMIT, f"{agent:.1f} s, {floor:.1f} s")


@case
def vlan_intfs(_):
    yield from device_figures("vlan-intfs", "VLAN interfaces", 1000, 4094)


@case
def subintfs(_):
    yield from device_figures("subintfs", f"subinterfaces over {PARENTS} parents", 504, 2000)


if __name__ == "__main__":
    measure_here(*sys.argv[1:])
