#!/usr/bin/env python3
"""CPU per navigation key of the whole program in an 80 x 25 pseudo-terminal.

Starts brantok on a database in a fresh pty, waits for its first complete EDIT screen,
then for each kind of key types a script of that key (with the keys that bring the list
back to where it can act again) as fast as the program takes it, and waits until the
program has written nothing for 0.2 s. The program's CPU time over the script (its
time on the CPU, from /proc/PID/schedstat: user and system, the terminal's reads and
writes included) divided by the keys typed is the figure; the bytes it wrote to the
terminal, divided likewise, are the bytes per key.

    bench/keys_pty.py BRANTOK DIRECTORY_WITH_PARTFILE.DB
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

KEYS = {
    "PgDn": b"\x1b[6~", "PgUp": b"\x1b[5~", "Up": b"\x1b[A", "Down": b"\x1b[B",
    "Home": b"\x1b[H", "End": b"\x1b[F", "Left": b"\x1b[D", "Right": b"\x1b[C",
    "CtrlLeft": b"\x1b[1;5D", "CtrlRight": b"\x1b[1;5C",
}

# (name, set-up keys, key, times, rounds): as in browse_bench.
CASES = [
    ("PgDn", ["Home"], "PgDn", 150, 8),
    ("PgUp", ["End"], "PgUp", 150, 8),
    ("Down", ["Home"], "Down", 1000, 2),
    ("Up", ["End"], "Up", 1000, 2),
    ("Home / End", ["End"], "Home", 1, 500),
    ("Right", ["CtrlLeft"], "Right", 3, 300),
    ("Left", ["CtrlRight"], "Left", 3, 300),
    ("CtrlRight / CtrlLeft", ["CtrlLeft"], "CtrlRight", 1, 500),
]


def cpu_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


class Pty:
    def __init__(self, argv, cwd):
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("COLORTERM", None)
        env["BRANTOK_PRINTER"] = os.devnull
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""
        self.total = 0

    def pump(self, to_send=b"", until=None, quiet=0.2, timeout=120.0):
        """Sends to_send while reading what the program writes; returns once it is all
        sent and either `until` has been read or, without one, the program has written
        nothing for `quiet` seconds."""
        deadline = time.time() + timeout
        seen = b""
        last_output = time.time()
        while time.time() < deadline:
            want_write = [self.fd] if to_send else []
            readable, writable, _ = select.select([self.fd], want_write, [], 0.05)
            if readable:
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    raise SystemExit("the program ended")
                self.total += len(chunk)
                seen = (seen + chunk)[-4096:]
                last_output = time.time()
            if writable and to_send:
                n = os.write(self.fd, to_send[:1024])
                to_send = to_send[n:]
            if to_send:
                continue
            if until is not None and until in seen:
                return
            if until is None and time.time() - last_output >= quiet:
                return
        raise SystemExit("timed out waiting for %r" % until)

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, directory = os.path.abspath(sys.argv[1]), sys.argv[2]
    term = Pty([program], directory)
    term.pump(until=b"3000:1501")
    print("%-22s %12s %14s" % ("key", "CPU per key", "bytes per key"))
    for name, setup, key, times, rounds in CASES:
        script = b""
        typed = 0
        for _ in range(rounds):
            for k in setup:
                script += KEYS[k]
                typed += 1
            script += KEYS[key] * times
            typed += times
        cpu_before, bytes_before = cpu_ns(term.pid), term.total
        term.pump(script)
        cpu = cpu_ns(term.pid) - cpu_before
        sent = term.total - bytes_before
        print("%-22s %9.1f us %14.0f" % (name, cpu / 1000.0 / typed, sent / typed))
    term.end()


if __name__ == "__main__":
    main()
