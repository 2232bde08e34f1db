#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets and the key dictionary.

    python3 fuzz/seeds.py

database_fuzz seeds (fuzz/corpus/database_fuzz/seed-*): database files of 115-byte
records, ordinary ones and the odd things other software can leave in one.
keys_fuzz seeds (fuzz/corpus/keys_fuzz/seed-*): the fault bytes, then key bytes that
add, change, delete, search, print and clean up. fuzz/keys_fuzz.dict: the key bytes of
the common steps. KEYS must list the keys of KeyTable in fuzz/keys_fuzz.cpp in order.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- keys_fuzz ------------------------------------------------------------------------

KEYS = [
    "F1", "F2", "F3", "F4", "F5", "F6", "F9", "F10",
    "Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End",
    "CtrlLeft", "CtrlRight", "Ins", "Del", "Backspace", "Esc", "Enter", "Enter2",
    "Enter3", "F10b", "Y", "N", "y", "0", "1", "2",
    "5", "9", "-", "+", ".", " ", "A-ahead", "S",
    "P", "R", "I", "N2", "G", "B", "O", "L",
    "T", "W", "K", "E", "D", "C", "M", "<",
    "e-acute", "Bel", "ShiftF1", "F7", "P107", "SPRING", "KEEP DRY", "A",
]
assert len(KEYS) == 64
INDEX = {k: i for i, k in enumerate(KEYS)}


def keys(*names):
    """Key bytes: a name from KEYS, or a string typed a character at a time."""
    out = bytearray()
    for name in names:
        if name in INDEX:
            out.append(INDEX[name])
        else:
            for ch in name:
                out.append(INDEX[ch])   # a KeyError: the character has no key byte
    return bytes(out)


NO_FAULT = bytes([0, 0, 0])


def fault(op_class, nth, code, run=0, printer=0, database=0):
    """The three header bytes: op_class 0-7, nth 1-16, code 0-7, run 0-3, printer 0-7,
    database 0-3 (25 parts, 45, 1, no file)."""
    return bytes([0x80 | op_class | (nth - 1) << 3, code | run << 3 | printer << 5, database])


def header(printer=0, database=0):
    """The header bytes of a run without a file fault."""
    return bytes([0, printer << 5, database])


KEY_SEEDS = {
    "browse": NO_FAULT + keys("PgDn", "End", "Right", "Right", "Right", "Left", "CtrlLeft",
                              "Home", "Down", "PgDn", "PgUp", "F9", "Esc", "F6", "Esc", "F10"),
    "form-adjust": NO_FAULT + keys("Enter", "-", "1", "Enter", "Enter", "Enter", "F10"),
    "form-walk": NO_FAULT + keys("Enter", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "PgDn",
                                 "Down", "Down", "F9", "Esc", "F10", "N"),
    "add-part": NO_FAULT + keys("F1", "P9", "Enter", "BOLT", "Enter", "BOLTON", "Enter",
                                "Enter", "KEEP DRY", "Enter", "B1", "Enter", "5", "Enter",
                                "9", "Enter", "1.5", "Enter", "2", "F3", "F10"),
    "add-then-leave": NO_FAULT + keys("F1", "P1", "Enter", "NOT", "F10", "Y", "F10"),
    "delete-cleanup": NO_FAULT + keys("Enter", "F5", "Y", "F10", "F3", "Esc", "End", "F10"),
    "find-part": NO_FAULT + keys("F2", "F2", "P107", "Enter", "Enter", "F10"),
    "find-missing": NO_FAULT + keys("F2", "F2", "PW", "Enter", "Esc", "F10", "F10"),
    "search-text": NO_FAULT + keys("F2", "F3", "SPRING", "Enter", "Right", "Right", "F4",
                                   "Esc", "Enter", "F2", "F4", "KEEP DRY", "Enter", "End",
                                   "Enter"),
    "reports": NO_FAULT + keys("F4", "Enter", "Esc", "Down", "Enter", "F4", "Esc", "Enter",
                               "Down", "Enter", "Down", "Enter", "S", "Enter", "Enter", "F10",
                               "Down", "Down", "Enter", "F4", "Enter", "F10"),
    "print-abort": NO_FAULT + keys("F4", "A-ahead", "Enter", "Esc", "F10"),
    "three-pages": header(database=1) + keys("PgDn", "PgDn", "Down", "Down", "Down", "End", "Up",
                                             "PgUp", "Up", "Up", "PgUp", "Home", "F10"),
    "one-part": header(database=2) + keys("Enter", "F5", "Y", "F10", "F3", "Esc", "Enter",
                                          "F10", "F4", "Enter", "Esc", "F10"),
    "first-start": header(database=3) + keys("F1", "P1", "Enter", "BOLT", "F3", "F10", "F10",
                                             "F6", "Esc", "F10"),
    "restart-after-abort": fault(3, 2, 0, 3) + keys("F3", "A", "Enter", "F10", "F3", "Esc"),
    "save-write-fails": fault(3, 1, 0) + keys("Enter", "5", "F3", "R", "F10"),
    "save-write-abort": fault(3, 1, 1) + keys("Enter", "5", "F3", "A"),
    "cleanup-rename-fails": fault(5, 1, 3) + keys("Enter", "F5", "Y", "F10", "F3", "R", "Esc"),
    "cleanup-write-fails": fault(3, 2, 0, 1) + keys("F3", "R", "R", "Esc", "F10"),
    "startup-read-fails": fault(2, 3, 4) + keys("R", "F10"),
    "print-file-fails": fault(1, 3, 2) + keys("F4", "Enter", "R", "Esc", "F10"),
    "printer-off-line": header(printer=4) + keys("F4", "Enter", "R", "A", "Esc", "F10"),
    "printer-fails": header(printer=6) + keys("F4", "Enter", "R", "R", "A", "Esc", "F10"),
}

DICTIONARY = {
    "open_form_adjust_save": keys("Enter", "-", "5", "F3"),
    "add_part": keys("F1", "P9", "Enter"),
    "save": keys("F3"),
    "delete": keys("F5", "Y"),
    "cleanup": keys("F3", "Esc"),
    "find_part": keys("F2", "F2", "P107", "Enter"),
    "search_description": keys("F2", "F3", "SPRING", "Enter"),
    "search_comment": keys("F2", "F4", "KEEP DRY", "Enter"),
    "master_print": keys("F4", "Enter"),
    "depleted": keys("F4", "Down", "Enter"),
    "selected_field": keys("F4", "Down", "Down", "Enter", "Enter"),
    "totals": keys("F4", "Up", "Enter"),
    "print_sublist": keys("F4", "Esc"),
    "pan_end": keys("Right", "Right", "Right"),
    "retry": keys("R"),
    "abort": keys("A"),
    "leave": keys("F10"),
}

# ---- database_fuzz --------------------------------------------------------------------


def real48(value):
    if value == 0:
        return bytes(6)
    m, e = math.frexp(abs(value))
    exponent = e + 128
    fraction = round((2 * m - 1) * 2 ** 39)
    if fraction >= 2 ** 39:
        fraction = 0
        exponent += 1
    raw = fraction.to_bytes(5, "little")
    last = raw[4] | (0x80 if value < 0 else 0)
    return bytes([exponent]) + raw[:4] + bytes([last])


def text(value, capacity, length=None):
    data = value.encode("latin-1")[:capacity]
    n = len(data) if length is None else length
    return bytes([n]) + data.ljust(capacity, b" ")


def record(number, description="BOLT M6", supplier1="ACME", supplier2="SMITH",
           comment="KEEP DRY", cost=1.25, price=2.5, qty=5, minqty=2,
           modified=" 1-Mar-2026", location="A1", lengths=None, raw_cost=None, raw_price=None):
    lengths = lengths or {}
    out = (text(number.ljust(16), 16, lengths.get("number")) +
           text(description.ljust(16), 16, lengths.get("description")) +
           text(supplier1.ljust(12), 12, lengths.get("supplier1")) +
           text(supplier2.ljust(12), 12, lengths.get("supplier2")) +
           text(comment.ljust(20), 20, lengths.get("comment")) +
           (raw_cost if raw_cost is not None else real48(cost)) +
           (raw_price if raw_price is not None else real48(price)) +
           struct.pack("<hh", qty, minqty) +
           text(modified, 11, lengths.get("modified")) +
           text(location.ljust(5), 5, lengths.get("location")))
    assert len(out) == 115
    return out


def stock(n):
    names = ["BIG SPRING 10MM", "SPRINGS", "WASHER", "BOLT M6", "NUT"]
    return b"".join(
        record("P%d" % (100 + i * 7 % 50), names[i % 5], comment="KEEP DRY" if i % 3 else "SPARE",
               cost=i * 1.25, price=i * 2.5, qty=i % 4, minqty=2,
               modified="<D>" if i % 9 == 3 else " 1-Mar-2026", location="B12" if i % 4 == 0 else "A1")
        for i in range(n))


DATABASE_SEEDS = {
    "empty": b"",
    "three-parts": record("A100", "SPRING") + record("B200", "WASHER", qty=0) +
    record("C300", "NUT", modified="<D>"),
    "two-pages": stock(25),
    "control-bytes": record("CTL\x07\x0a", "RING\x0d\x1b[2J", "\x00\x00", "\xff\xfe", "BELL\x07\x08\x09") +
    record("\x1b[31m", "ESC", comment="\x0d\x0a\x0c\x7f"),
    "odd-lengths": record("LONG", "DESC", lengths={"number": 200, "description": 0, "comment": 255,
                                                    "modified": 99, "location": 9}) +
    record("", "", lengths={"number": 0}) + record("SHORT", lengths={"number": 2}),
    "extreme-values": record("E1", qty=-32768, minqty=32767, raw_cost=bytes([255] * 6),
                             raw_price=bytes([1, 0, 0, 0, 0, 0x80])) +
    record("E2", qty=32767, minqty=-1, cost=-5.5, price=1e30) +
    record("E3", qty=0, minqty=0, cost=0.001, price=9999.999),
    "unsorted-duplicates": record("ZZ") + record("AA") + record("ZZ") + record("  MM") +
    record("aa") + record("") + record("AA"),
    "partial-tail": stock(2) + b"\x05PART7" + bytes(40),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for name, data in KEY_SEEDS.items():
        write(os.path.join(HERE, "corpus", "keys_fuzz", "seed-" + name), data)
    for name, data in DATABASE_SEEDS.items():
        write(os.path.join(HERE, "corpus", "database_fuzz", "seed-" + name), data)
    with open(os.path.join(HERE, "keys_fuzz.dict"), "w") as f:
        f.write("# Key bytes of keys_fuzz for the common steps (written by fuzz/seeds.py).\n")
        for name, data in DICTIONARY.items():
            f.write('%s="%s"\n' % (name, "".join("\\x%02X" % b for b in data)))


if __name__ == "__main__":
    main()
