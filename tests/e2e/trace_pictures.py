"""The pictures a run sent to its terminal, in order with its file steps, read back from an
strace log (strace -xx -s 1000000 -e trace=write,pread64,pwrite64 -o LOG): every write
to the terminal is one picture, replayed on a small model of the terminal, which knows
only what the program's painter sends (cursor moves, clearing, attributes, UTF-8 text).

    steps(log) -> [("picture", [25 rows of text]) | ("pread64", size) | ("pwrite64", size)]
"""

import re

CALL = re.compile(r'^(?:\d+ +)?(write|pread64|pwrite64)\((\d+), "((?:\\x[0-9a-f]{2})*)"(?:\.\.\.)?, (\d+)')
SEQUENCE = re.compile(rb'\x1b\[([0-9;?]*)([ ]?)([@-~])')


class Screen:
    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.x, self.y = 0, 0

    def feed(self, data):
        at = 0
        text = bytearray()
        while at < len(data):
            if data[at] == 0x1b:
                self.put(text)
                text.clear()
                m = SEQUENCE.match(data, at)
                if not m:
                    raise ValueError("unknown sequence at %r" % data[at:at + 10])
                self.sequence(m.group(1).decode(), m.group(3).decode())
                at = m.end()
            else:
                text.append(data[at])
                at += 1
        self.put(text)

    def sequence(self, params, final):
        if params.startswith("?") or final in "mq":
            return
        numbers = [int(p) if p else 1 for p in params.split(";")] if params else []
        if final == "H":
            self.y = (numbers[0] if numbers else 1) - 1
            self.x = (numbers[1] if len(numbers) > 1 else 1) - 1
        elif final == "G":
            self.x = (numbers[0] if numbers else 1) - 1
        elif final == "J":
            self.rows = [[" "] * 80 for _ in range(25)]

    def put(self, text):
        for ch in bytes(text).decode("utf-8"):
            if 0 <= self.y < 25 and 0 <= self.x < 80:
                self.rows[self.y][self.x] = ch
            self.x += 1

    def text(self):
        return ["".join(row) for row in self.rows]


def steps(log):
    screen = Screen()
    terminal = None
    out = []
    for line in open(log, encoding="ascii", errors="replace"):
        m = CALL.match(line)
        if not m:
            continue
        call, fd, data = m.group(1), int(m.group(2)), bytes.fromhex(m.group(3).replace("\\x", ""))
        if call == "write":
            if terminal is None and b"\x1b[?1049h" in data:
                terminal = fd
            if fd != terminal:
                continue
            screen.feed(data)
            out.append(("picture", screen.text()))
        else:
            out.append((call, int(m.group(4))))
    return out


def shows(picture, text):
    return any(text in row for row in picture)


def last_picture_before(steps, index):
    """The screen as the terminal showed it when step `index` began."""
    for kind, value in reversed(steps[:index]):
        if kind == "picture":
            return value
    return [" " * 80] * 25
