#!/usr/bin/env python3
"""The command line's whole-process times, interleaved side by side:

  start-up  `--version` and `--help` of each build against `scrot --version`;
  capture   `--capture screen --output F.png` of each build against scrot on a private
            Xvfb desktop (screenshot-like content), with all cores and pinned to two.

    python3 bench/command_line_start.py [--rounds N] [--size WxH] BUILD [BUILD...]

Each BUILD is a build folder holding pelimond-screenshot (the first one also its
bench/pmds-screenshot-like-wallpaper); the last one is the reference, e.g. a build of the
code before a change. Every round runs each command once, in a rotating order, so a busy
machine weighs on all alike; each line gives the median time and the ratios per round,
as min-median-max, to scrot and to the same command of the reference build.
Needs Xvfb, openbox and scrot; installs nothing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def wall_ms(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def interleaved(commands, rounds, env):
    """Times of each named command, one run of each per round, order rotating."""
    times = {name: [] for name in commands}
    names = list(commands)
    for round_number in range(rounds):
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            argv = commands[name]
            times[name].append(wall_ms(argv() if callable(argv) else argv, env))
    return times


def spread(values, peers):
    ratios = [v / p for v, p in zip(values, peers)]
    return f"{min(ratios):.2f}-{statistics.median(ratios):.2f}-{max(ratios):.2f}"


def report(title, times, peer, builds):
    """Each command's median, and its ratios per round to the peer tool and to the
    same command of the reference build (the last one named)."""
    reference = builds[-1]
    print(f"\n{title}")
    print(f"  {'command':44} {'median ms':>10}  {'/ ' + peer:>20}  {'/ ' + str(reference):>28}")
    for name, values in times.items():
        build, _, command = name.partition(" ")
        same = f"{reference} {command}"
        to_reference = spread(values, times[same]) if build in map(str, builds) else ""
        print(f"  {name:44} {statistics.median(values):10.1f}  {spread(values, times[peer]):>20}"
              f"  {to_reference:>28}")


class Desktop:
    """A private Xvfb display with openbox and the screenshot-like wallpaper."""

    def __init__(self, size, wallpaper):
        self.folder = Path(tempfile.mkdtemp())
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", f"{size}x24"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.env = dict(os.environ, DISPLAY=":" + display.readline().strip(),
                            XDG_RUNTIME_DIR=str(self.folder))
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        subprocess.run([wallpaper], env=self.env, check=True)

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            process.wait()
        shutil.rmtree(self.folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--size", default="3840x2160")
    parser.add_argument("builds", nargs="+", type=Path)
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "scrot"):
        if not shutil.which(tool):
            sys.exit(f"missing: {tool}")
    programs = {f"{b} ": (b / "pelimond-screenshot").resolve() for b in args.builds}
    if any(" " in str(b) for b in args.builds):
        sys.exit("build folders with spaces in their names are not supported")

    starts = {"scrot --version": ["scrot", "--version"]}
    for label, program in programs.items():
        starts[f"{label}--version"] = [str(program), "--version"]
        starts[f"{label}--help"] = [str(program), "--help"]
    report("start-up", interleaved(starts, args.rounds * 4, dict(os.environ)), "scrot --version",
           args.builds)

    desktop = Desktop(args.size, str(args.builds[0] / "bench/pmds-screenshot-like-wallpaper"))
    try:
        out = desktop.folder / "shot.png"

        def fresh(argv):
            def command():
                out.unlink(missing_ok=True)
                return argv
            return command

        for cores, pin in (("all cores", []), ("taskset -c 0,1", ["taskset", "-c", "0,1"])):
            captures = {"scrot": fresh(pin + ["scrot", "--overwrite", "--silent", str(out)])}
            for label, program in programs.items():
                captures[f"{label}capture screen"] = fresh(
                    pin + [str(program), "--capture", "screen", "--output", str(out)])
            report(f"capture of the {args.size} screen to PNG, {cores}",
                   interleaved(captures, args.rounds, desktop.env), "scrot", args.builds)
    finally:
        desktop.close()
    print(f"\ncores: {os.cpu_count()}")


if __name__ == "__main__":
    main()
