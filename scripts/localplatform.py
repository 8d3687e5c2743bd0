"""What the demo (scripts/demo) and the benchmarks (bench/run) both need to run the
client here: the platform address it was built for, the platform simulator on that
address, and the tests' stand-in browser registered in a Wine prefix of their own.

The simulator's port is the build tree's own (from ORVANE_PLATFORM_URL); its start
waits until the simulator answers with this run's name, so a simulator of another
build tree on the same port is never taken for ours.
"""

import os
import re
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(SOURCE, "tests", "wine-run")
SIM = os.path.join(SOURCE, "tools", "platform-sim", "platform_sim.py")


def platform_address(build, who):
    """(url, port, base path) of the platform address `build` was configured with;
    ends the caller (named `who` in the message) when it is no loopback address."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        m = re.search(r"^ORVANE_PLATFORM_URL:STRING=(.*)$", f.read(), re.M)
    url = m.group(1) if m else ""
    m = re.match(r"^http://127\.0\.0\.1:(\d+)(/.*)$", url)
    if not m:
        raise SystemExit(f"[{who}] the client was built for {url!r}; the {who} needs the simulator's "
                         "loopback address http://127.0.0.1:PORT/.../client/gamecode/qvrz/")
    return url, int(m.group(1)), m.group(2)


def tree_update_key(build):
    """The secret key the build tree made for itself (no ORVANE_UPDATE_KEYS), or None."""
    key = os.path.join(build, "update-key", "orvane.key")
    return key if os.path.isfile(key) else None


def start_simulator(who, pidfile, port, base, log, files=None, sign_key=None):
    """Starts the simulator as a daemon; its run is named by `pidfile`'s path. With
    `sign_key` it signs what it serves, as the client's update key expects."""
    command = [sys.executable, SIM, "start", "--pidfile", pidfile, "--port", str(port), "--base-path", base,
               "--log", log]
    if files:
        command += ["--files", files]
    if sign_key:
        command += ["--sign-key", sign_key]
    started = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if started.returncode != 0:
        raise SystemExit(f"[{who}] the platform simulator did not start:\n{started.stderr}")


def stop_simulator(pidfile):
    subprocess.run([sys.executable, SIM, "stop", "--pidfile", pidfile], stdin=subprocess.DEVNULL)


def wine_run(state, *args, timeout=600, **options):
    """tests/wine-run with `state` as its build folder (prefix, HOME, display under state/wine)."""
    return subprocess.run([WINE_RUN, "--build", state, "--timeout", str(timeout), *args],
                          stdin=subprocess.DEVNULL, **options)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def prepare_wine_with_standin(who, build, state):
    """The Wine prefix under `state` (made on first use) with the stand-in browser
    registered for the WebBrowser class: Wine has no HTML engine here."""
    started = wine_run(state, "--start", capture_output=True, text=True)
    if started.returncode != 0:
        raise SystemExit(f"[{who}] the Wine prefix could not be prepared:\n{started.stderr}")
    reg = os.path.join(build, "tests", "standin", "register.reg")
    if wine_run(state, "regedit", "/S", windows_path(reg), capture_output=True).returncode != 0:
        raise SystemExit(f"[{who}] the stand-in browser could not be registered")


def display_of(state):
    """The DISPLAY wine-run uses for `state`: its own virtual display, or None."""
    display_file = os.path.join(state, "wine", "display")
    if os.path.isfile(display_file):
        with open(display_file) as f:
            return ":" + f.read().strip()
    return None
