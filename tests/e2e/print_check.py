#!/usr/bin/env python3
"""Checks for the printed reports, used by the end-to-end print tests.

  print_check.py database N PATH      a database of N parts (accented and box characters
                                      among their texts)
  print_check.py pdf LST PDF PAPER    the PDF holds the print file as the printer prints
                                      it: one page per printed page, of the paper's size
                                      (a4 or letter), every line whole inside the page,
                                      its text the print file's line by line (runs of
                                      blanks compared as one)
  print_check.py text LST TXT         TXT is the print file as UTF-8 text
Exits non-zero with the first difference found.
"""

import html
import re
import struct
import subprocess
import sys

PAPERS = {"a4": (595.276, 841.89), "letter": (612.0, 792.0)}

# Code page 437 as the program shows it: the control range as its PC glyphs.
LOW = "\u0020☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(b):
    if b < 0x20:
        return LOW[b]
    if b == 0x7F:
        return "⌂"
    return bytes([b]).decode("cp437")


def field(width, text):
    data = text.encode("cp437")[:width]
    return bytes([len(data)]) + data.ljust(width, b" ")


def real48(value):
    """A Real48 of a small non-negative value with at most two decimals."""
    if value == 0:
        return bytes(6)
    exponent = 0
    mantissa = value
    while mantissa >= 1:
        mantissa /= 2
        exponent += 1
    while mantissa < 0.5:
        mantissa *= 2
        exponent -= 1
    bits = int(round((mantissa * 2 - 1) * (1 << 39)))   # 39 fraction bits below the hidden 1
    return bytes([exponent + 128]) + (bits & ((1 << 39) - 1)).to_bytes(5, "little")


def database(count, path):
    descriptions = ["ÉCROU ½ POUCE", "RONDELLE ü", "╔═╗ CADRE", "RESSORT ß", "VIS Ñ 3/4"]
    with open(path, "wb") as out:
        for i in range(count):
            rec = b"".join([
                field(16, "P%05d" % (i + 1)),
                field(16, descriptions[i % len(descriptions)]),
                field(12, "ACME ▒"),
                field(12, "BOLTCO"),
                field(20, "ÇA Ö %d ░▓█" % i),
                real48((i % 40) * 0.25 + 1),
                real48((i % 40) * 0.5 + 2),
                struct.pack("<hh", i % 17, 5),
                field(11, " 1-Mar-2026" if i % 9 else "<D>"),
                field(5, "B%d" % (i % 12)),
            ])
            assert len(rec) == 115
            out.write(rec)


def printed_pages(data, lines_per_page):
    """The print file as the printer prints it: pages of lines (lists of characters by
    position), only pages that hold text."""
    pages, page, line, x = [], [], [], 0
    def end_line():
        nonlocal line, x
        page.append("".join(line))
        line, x = [], 0
    def end_page():
        nonlocal page
        end_line()
        if any(l.strip() for l in page):
            pages.append(page)
        page = []
    for b in data:
        if b in (0x0F, 0x12):
            continue
        if b == 0x0C:
            end_page()
        elif b == 0x0D:
            x = 0
        elif b == 0x0A:
            end_line()
            if len(page) >= lines_per_page:
                end_page()
        else:
            while len(line) <= x:
                line.append(" ")
            line[x] = glyph(b)
            x += 1
    end_page()
    return [[" ".join(l.split()) for l in p if l.strip()] for p in pages]


def pdf_pages(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True).stdout.decode()
    pages = []
    for m in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', out, re.S):
        width, height = float(m.group(1)), float(m.group(2))
        words = [(float(a), float(b), float(c), float(d), html.unescape(w)) for a, b, c, d, w in re.findall(
            r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">(.*?)</word>', m.group(3))]
        pages.append((width, height, words))
    return pages


def check_pdf(lst, pdf, paper):
    width, height = PAPERS[paper]
    lines_per_page = int((height - 72) / 12)
    expected = printed_pages(open(lst, "rb").read(), lines_per_page)
    got = pdf_pages(pdf)
    if len(got) != len(expected):
        sys.exit("%s: %d pages, the print file prints %d" % (pdf, len(got), len(expected)))
    for n, ((w, h, words), lines) in enumerate(zip(got, expected), 1):
        if abs(w - width) > 1 or abs(h - height) > 1:
            sys.exit("page %d is %.1f x %.1f, not %s" % (n, w, h, paper))
        for x0, y0, x1, y1, word in words:
            if x0 < 0 or x1 > w or y0 < 0 or y1 > h:
                sys.exit("page %d: %r at %.1f..%.1f is not inside the page" % (n, word, x0, x1))
        rows = {}
        for x0, y0, x1, y1, word in words:
            rows.setdefault(round(y1), []).append((x0, word))
        text = [" ".join(w for _, w in sorted(rows[y])) for y in sorted(rows)]
        if text != lines:
            for a, b in zip(text + [""] * len(lines), lines + [""] * len(text)):
                if a != b:
                    sys.exit("page %d: the PDF has\n  %r\nwhere the print file has\n  %r" % (n, a, b))
    print("%s: %d pages as printed on %s" % (pdf, len(got), paper))


def check_text(lst, txt):
    data = open(lst, "rb").read()
    want, line = [], ""
    for b in data:
        if b in (0x0F, 0x12, 0x0D):
            continue
        if b == 0x0C:
            if line:
                want.append(line + "\n")
            line = ""
        elif b == 0x0A:
            want.append(line + "\n")
            line = ""
        else:
            line += glyph(b)
    want = "".join(want) + line
    got = open(txt, encoding="utf-8").read()
    if got != want:
        sys.exit("%s is not the print file as text" % txt)


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "database":
        database(int(sys.argv[2]), sys.argv[3])
    elif what == "pdf":
        check_pdf(sys.argv[2], sys.argv[3], sys.argv[4])
    elif what == "text":
        check_text(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
