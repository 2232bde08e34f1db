#!/usr/bin/env python3
"""Start-up time of a whole process in an 80 x 25 pseudo-terminal.

Runs a command in a fresh pty again and again and measures the wall time from just
before the process is forked until its output holds the markers, in the order given
(the last things its first complete screen shows), then ends it with the quit keys and
SIGTERM. Also reports the CPU time the process used (user + system, from wait4), which
for a program that then sits waiting for a key is its start-up's CPU.

    bench/startup_pty.py [--runs N] [--keys BYTES] [--env NAME=VALUE ...]
                         --marker TEXT [--marker TEXT ...] -- COMMAND ARGS...

Markers and keys take Python escapes ("\\x1b[?25l"). The child gets TERM=xterm-256color
and LANG=C.UTF-8 unless --env says otherwise; --env NAME= removes NAME.
Prints: min / median / max wall time in ms, and the median CPU time in ms.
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


def unescape(text):
    return text.encode("latin-1", "backslashreplace").decode("unicode_escape").encode("latin-1")


def one_run(argv, markers, quit_keys, env, timeout=20.0):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""
    found_at = 0        # where the markers found so far end in `seen`
    pending = list(markers)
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
        while pending:
            at = seen.find(pending[0], found_at)
            if at < 0:
                break
            found_at = at + len(pending[0])
            pending.pop(0)
        if not pending:
            elapsed = time.perf_counter() - start
            break
    try:
        if quit_keys:
            os.write(fd, quit_keys)
            time.sleep(0.05)
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass
    _, _, usage = os.wait4(pid, 0)
    os.close(fd)
    if elapsed is None:
        sys.exit("markers not seen: %r (output ends %r)" % (pending, seen[-200:]))
    return elapsed * 1000.0, (usage.ru_utime + usage.ru_stime) * 1000.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--marker", action="append", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--keys", default="")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--label", default="")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    env = dict(os.environ)
    env["TERM"] = "xterm-256color"
    env["LANG"] = "C.UTF-8"
    for item in args.env:
        name, _, value = item.partition("=")
        if value:
            env[name] = value
        else:
            env.pop(name, None)
    markers = [unescape(m) for m in args.marker]
    keys = unescape(args.keys)
    one_run(args.command, markers, keys, env)   # warm the page cache
    runs = [one_run(args.command, markers, keys, env) for _ in range(args.runs)]
    wall = [w for w, _ in runs]
    cpu = [c for _, c in runs]
    label = args.label or " ".join(args.command)[-40:]
    print("%-40s min %6.2f ms  median %6.2f ms  max %6.2f ms  cpu %5.2f ms  (%d runs)" % (
        label, min(wall), statistics.median(wall), max(wall), statistics.median(cpu), len(runs)))


if __name__ == "__main__":
    main()
