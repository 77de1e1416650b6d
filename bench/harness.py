"""What every benchmark case needs: the build, a host to talk to, and the table.

A case is a function in any module of this folder. It gets an empty folder and yields its figures:

    @case
    def restart(folder):
        yield Figure("membership lines", count, limit=0)
"""

import argparse
import functools
import importlib
import json
import os
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ISOLATE = ["unshare", "--net", "--mount", "--map-root-user"]
CASES = {}


@dataclass
class Figure:
    what: str
    value: float
    limit: float | None = None
    detail: str = ""

    def is_missed(self):
        return self.limit is not None and self.value > self.limit


@dataclass
class Usage:
    """What a process cost. Its CPU time depends far less on the machine's load than its elapsed time."""

    cpu: float
    elapsed: float
    peak_mib: float


def case(function):
    CASES[function.__name__.replace("_", "-")] = function
    return function


@functools.cache
def program(name, preset="native"):
    """Builds a program, once, and returns its path."""
    jobs = os.environ.get("JOBS", str(os.cpu_count()))
    for command in (["--preset", preset], ["--build", "--preset", preset, "-j", jobs, "-t", name]):
        built = subprocess.run(["cmake", *command], cwd=ROOT, capture_output=True, text=True)
        if built.returncode != 0:
            raise SystemExit(built.stdout + built.stderr)
    return ROOT / "build" / preset / "bin" / name


class Process:
    def __init__(self, command, folder):
        self.start = time.monotonic()
        self.popen = subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def finish(self):
        """Ends its input, waits for it, and returns its Usage."""
        self.popen.stdin.close()
        _, status, used = os.wait4(self.popen.pid, 0)
        elapsed = time.monotonic() - self.start
        self.popen.stdout.close()
        self.popen.returncode = os.waitstatus_to_exitcode(status)
        if self.popen.returncode != 0:
            raise subprocess.CalledProcessError(self.popen.returncode, self.popen.args)
        return Usage(used.ru_utime + used.ru_stime, elapsed, used.ru_maxrss / 1024)


@functools.cache
def isolation_cpu():
    """What the namespaces cost at least. That is the benchmark's doing, not the host's."""
    return min(Process([*ISOLATE, "true"], ROOT).finish().cpu for _ in range(5))


class Host(Process):
    """orvo-host with `boot` as its boot file and its files in `folder`.

    It gets a network namespace of its own, unless `command` says how to start it.
    """

    def __init__(self, folder, boot, *options, command=None):
        (folder / "boot.json").write_text(json.dumps(boot))
        command = command or [*ISOLATE, program("orvo-host")]
        super().__init__([*command, *options, "boot.json"], folder)

    def finish(self):
        usage = super().finish()
        usage.cpu -= isolation_cpu()
        return usage

    def ask(self, request):
        self.popen.stdin.write(json.dumps(request).encode() + b"\n")
        self.popen.stdin.flush()
        answer = json.loads(self.popen.stdout.readline())
        if isinstance(answer, dict) and "@error" in answer:
            raise RuntimeError(answer["@error"])
        return answer

    def get(self, *path):
        return self.ask({"@get": path})

    def settle(self):
        self.ask({"@settle": True})

    def cpu(self):
        """Seconds used so far."""
        return int(Path(f"/proc/{self.popen.pid}/schedstat").read_text().split()[0]) / 1e9

    def wake_ups(self):
        """How often it has gone to sleep so far."""
        status = Path(f"/proc/{self.popen.pid}/status").read_text()
        return int(status.split("\nvoluntary_ctxt_switches:")[1].split()[0])


def print_row(name, what, value, limit, verdict, detail):
    print(f"{name:<16}{what:<58}{value:>8}{limit:>8}  {verdict:<8}{detail}".rstrip(), flush=True)


def run_case(name):
    """Prints the case's figures, and returns whether all are within their limits."""
    all_met = True
    with tempfile.TemporaryDirectory(dir=ROOT / "build") as folder:
        for figure in CASES[name](Path(folder)):
            limit = "" if figure.limit is None else f"{figure.limit:g}"
            verdict = "MISSED" if figure.is_missed() else "ok" if limit else ""
            value = f"{figure.value:.2f}" if isinstance(figure.value, float) else figure.value
            print_row(name, figure.what, value, limit, verdict, figure.detail)
            all_met &= not figure.is_missed()
    return all_met


def main(arguments, description):
    for module in sorted((ROOT / "bench").glob("*.py")):
        importlib.import_module(module.stem)
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--list", action="store_true", help="name the cases")
    parser.add_argument("cases", nargs="*", metavar="CASE")
    options = parser.parse_args(arguments)
    if options.list:
        print(*CASES, sep="\n")
        return 0
    if unknown := set(options.cases) - set(CASES):
        parser.error(f"no case {', '.join(sorted(unknown))}; there are {', '.join(CASES)}")

    (ROOT / "build").mkdir(exist_ok=True)
    print_row("case", "figure", "value", "limit", "", "")
    return 0 if all([run_case(name) for name in options.cases or CASES]) else 1
