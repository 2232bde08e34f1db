"""Database files read and written byte by byte for the end-to-end tests, apart from the
program: 115-byte records, length-counted texts, the six-byte real of Cost and Price."""

import math
from fractions import Fraction

RECORD = 115
TEXTS = [("Part Number", 0, 16), ("Description", 17, 16), ("Supplier #1", 34, 12),
         ("Supplier #2", 47, 12), ("Comment", 60, 20), ("Location", 109, 5)]


def real48_value(b):
    """The exact value of six bytes."""
    if b[0] == 0:
        return Fraction(0)
    fraction = int.from_bytes(b[1:6], "little") & ((1 << 39) - 1)
    value = (1 + Fraction(fraction, 1 << 39)) * Fraction(2) ** (b[0] - 129)
    return -value if b[5] & 0x80 else value


def real48_bytes(x):
    """The six bytes nearest a double (ties to the even fraction)."""
    if x == 0:
        return bytes(6)
    m, k = math.frexp(abs(x))
    exponent = k + 128
    fraction = round((2 * Fraction(m) - 1) * (1 << 39))
    if fraction == 1 << 39:
        fraction, exponent = 0, exponent + 1
    b = bytearray([exponent]) + fraction.to_bytes(5, "little")
    if x < 0:
        b[5] |= 0x80
    return bytes(b)


def text(rec, at, size):
    n = min(rec[at], size)
    return rec[at + 1:at + 1 + n].decode("cp437")


def records(path):
    data = open(path, "rb").read()
    out = []
    for i in range(len(data) // RECORD):
        rec = data[i * RECORD:(i + 1) * RECORD]
        part = {name: text(rec, at, size) for name, at, size in TEXTS}
        part["Cost"] = rec[81:87]
        part["Price"] = rec[87:93]
        part["Qty"] = int.from_bytes(rec[93:95], "little", signed=True)
        part["Min Qty"] = int.from_bytes(rec[95:97], "little", signed=True)
        part["Last Modified"] = text(rec, 97, 11)
        out.append(part)
    return out


def record_bytes(part):
    """One record from a dict of the fields above (texts padded with blanks)."""
    rec = bytearray(RECORD)
    for name, at, size in TEXTS:
        t = part.get(name, "").ljust(size).encode("cp437")
        rec[at] = len(t)
        rec[at + 1:at + 1 + len(t)] = t
    rec[81:87] = real48_bytes(part.get("Cost", 0.0))
    rec[87:93] = real48_bytes(part.get("Price", 0.0))
    rec[93:95] = part.get("Qty", 0).to_bytes(2, "little", signed=True)
    rec[95:97] = part.get("Min Qty", 0).to_bytes(2, "little", signed=True)
    stamp = part.get("Last Modified", " 1-Mar-2026").encode("cp437")
    rec[97] = len(stamp)
    rec[98:98 + len(stamp)] = stamp
    return bytes(rec)
