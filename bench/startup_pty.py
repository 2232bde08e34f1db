#!/usr/bin/env python3
"""Start-up time of a whole process in an 80 x 25 pseudo-terminal.

Runs a command in a fresh pty again and again and measures the wall time from the start
of the process until its output contains a marker (the last thing the first complete
screen shows), then ends it. Prints min / median / max in milliseconds.

    bench/startup_pty.py --marker TEXT [--runs N] [--keys BYTES] -- COMMAND ARGS...
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time


def one_run(argv, marker, quit_keys, timeout=20.0):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ.setdefault("LANG", "C.UTF-8")
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.perf_counter()
    seen = b""
    elapsed = None
    deadline = start + timeout
    while time.perf_counter() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if marker in seen:
            elapsed = time.perf_counter() - start
            break
    try:
        if quit_keys:
            os.write(fd, quit_keys)
            time.sleep(0.05)
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    if elapsed is None:
        sys.exit("marker not seen: %r" % marker)
    return elapsed * 1000.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--marker", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--keys", default="")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    keys = args.keys.encode().decode("unicode_escape").encode("latin-1")
    times = [one_run(args.command, args.marker.encode(), keys) for _ in range(args.runs)]
    print("%-40s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%d runs)" % (
        " ".join(args.command)[-40:], min(times), statistics.median(times), max(times), len(times)))


if __name__ == "__main__":
    main()
