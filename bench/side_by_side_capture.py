#!/usr/bin/env python3
"""Full-screen capture to PNG, whole process, side by side: our command line against
scrot, maim and ImageMagick's import (and flameshot where it runs without a desktop
session), on private Xvfb displays of each size, showing each content, with all CPUs
and pinned to a few. Rounds are interleaved (every tool once per round, in an order
that turns from round to round), so a busy machine weighs on all alike. For each case
it prints each tool's median time and file size, and the ratios ours/tool of the
rounds as min-median-max.

    python3 bench/side_by_side_capture.py [--rounds 5] [--sizes 1920x1080,3840x2160,7680x4320]
        [--cpus all,0-1,0-3] [--contents screenshot,photo] [--build build/release]

Needs a release build (cmake --preset release && cmake --build --preset release) and
the packages named in scripts/install-bench-deps.sh: xvfb, openbox, x11-utils, scrot,
maim, imagemagick and plasma-workspace-wallpapers, whose photograph of a forest path
(/usr/share/wallpapers/Path/contents/images/2560x1600.jpg) is the photo content,
scaled to fill the screen. The screenshot-like content is the picture of the test
suite (bench/ScreenshotLikeWallpaper.cpp). This script installs nothing.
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

PHOTO = Path("/usr/share/wallpapers/Path/contents/images/2560x1600.jpg")
OURS = "pelimond-screenshot"


def tool_commands(build):
    return {
        OURS: lambda f: [str(build / "pelimond-screenshot"), "--capture", "screen", "--output", f],
        "scrot": lambda f: ["scrot", "--overwrite", "--silent", f],
        "maim": lambda f: ["maim", "--hidecursor", f],
        "import": lambda f: ["import", "-window", "root", f],
        "flameshot": lambda f: ["flameshot", "full", "--path", f],
    }


class Display:
    """A private Xvfb with openbox; ended, by their ids, when the block ends."""

    def __init__(self, width, height, work):
        self.size = f"{width}x{height}"
        self.work = work
        self.processes = []

    def __enter__(self):
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-noreset", "-screen", "0",
             f"{self.size}x24"], pass_fds=[write], stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=f":{number}")
        subprocess.run(["xdpyinfo"], env=self.env, check=True, stdout=subprocess.DEVNULL)
        self.processes.append(subprocess.Popen(["openbox"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self.wait_for_window_manager()
        return self

    def wait_for_window_manager(self):
        # Openbox clears the root window as it starts: the content goes up after that.
        for _ in range(200):
            answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    env=self.env, capture_output=True, text=True).stdout
            if "window id" in answer:
                return
            time.sleep(0.05)
        raise RuntimeError("openbox did not start")

    def __exit__(self, *_):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()

    def show(self, content, build):
        wallpaper = [str(build / "bench" / "pmds-screenshot-like-wallpaper")]
        if content == "photo":
            scaled = self.work / f"photo-{self.size}.png"
            subprocess.run(["convert", str(PHOTO), "-resize", f"{self.size}^", "-gravity",
                            "center", "-extent", self.size, str(scaled)], check=True)
            wallpaper.append(str(scaled))
        subprocess.run(wallpaper, env=self.env, check=True)


def runs_here(tool, command, display, work):
    """Whether the tool writes a file on this display (flameshot needs more than Xvfb)."""
    if shutil.which(command("x")[0]) is None:
        return False
    probe = work / f"probe-{tool}.png"
    try:
        subprocess.run(command(str(probe)), env=display.env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return False
    return probe.exists() and probe.stat().st_size > 0


def timed_run(command, env, pin):
    prefix = [] if pin == "all" else ["taskset", "-c", pin]
    start = time.perf_counter()
    result = subprocess.run(prefix + command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} ended with {result.returncode}")
    return elapsed


def compare(tools, commands, display, pin, rounds, work):
    times = {tool: [] for tool in tools}
    sizes = {}
    for round_ in range(rounds):
        order = tools[round_ % len(tools):] + tools[:round_ % len(tools)]
        for tool in order:
            file = work / f"{tool}.png"
            file.unlink(missing_ok=True)
            times[tool].append(timed_run(commands[tool](str(file)), display.env, pin))
            sizes[tool] = file.stat().st_size
    return times, sizes


def report(title, times, sizes):
    print(f"\n{title}")
    print(f"  {'tool':20} {'median ms':>10} {'file bytes':>11}   ours/tool per round min-median-max")
    ours = times[OURS]
    for tool, samples in times.items():
        ratios = sorted(a / b for a, b in zip(ours, samples))
        spread = "" if tool == OURS else (
            f"{ratios[0]:.2f}-{statistics.median(ratios):.2f}-{ratios[-1]:.2f}")
        print(f"  {tool:20} {statistics.median(samples):10.1f} {sizes[tool]:11d}   {spread}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", default="1920x1080,3840x2160,7680x4320")
    parser.add_argument("--cpus", default="all,0-1,0-3",
                        help="'all', or CPU lists for taskset -c")
    parser.add_argument("--contents", default="screenshot,photo")
    parser.add_argument("--build", type=Path, default=Path("build/release"))
    args = parser.parse_args()
    os.chdir(Path(__file__).resolve().parent.parent)
    for needed in ["Xvfb", "openbox", "xdpyinfo", "xprop", "convert", "taskset"]:
        if shutil.which(needed) is None:
            sys.exit(f"missing: {needed} (bash scripts/install-bench-deps.sh)")
    if not (args.build / "pelimond-screenshot").exists():
        sys.exit(f"build first: no {args.build}/pelimond-screenshot")
    if "photo" in args.contents and not PHOTO.exists():
        sys.exit(f"missing: {PHOTO} (plasma-workspace-wallpapers)")
    commands = tool_commands(args.build)
    print(f"{os.cpu_count()} CPUs; {args.rounds} rounds per case")
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        for size in args.sizes.split(","):
            width, height = (int(v) for v in size.split("x"))
            with Display(width, height, work) as display:
                tools = [t for t in commands if runs_here(t, commands[t], display, work)]
                skipped = sorted(set(commands) - set(tools))
                if skipped:
                    print(f"\n{size}: not run here: {', '.join(skipped)}")
                for content in args.contents.split(","):
                    display.show(content, args.build)
                    for pin in args.cpus.split(","):
                        times, sizes = compare(tools, commands, display, pin, args.rounds, work)
                        where = "all CPUs" if pin == "all" else f"CPUs {pin}"
                        report(f"{size} {content}, {where}", times, sizes)


if __name__ == "__main__":
    main()
