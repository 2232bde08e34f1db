"""Shelf labels read back for the end-to-end tests: a database of parts with numbers of
every kind, and a PDF of labels checked label by label (its page size, every barcode
decoded by zbarimg from the label's own rectangle, every word of its text inside the
rectangle of its label).

  label_check.py database PATH
  label_check.py check PDF LAYOUT DPI SKIP [--parts A,B,...] [--decode-upto N]
      --parts: the labels expected, in order (default: every part not marked deleted, in
      part-number order); --decode-upto: only numbers of up to N characters must decode.
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import partfile  # noqa: E402

# Numbers of every kind: letters and digits, blanks inside, the longest (16), a code
# page 437 letter, digits alone, the ten characters the 150-dpi check is for.
PARTS = [
    ("BOLT-M6", "HEX BOLT M6X20", "A12", "ACME"),
    ("AB 12 CD", "WASHER", "B3", "NUTS LTD"),
    ("ABCDEFGHIJ123456", "LONGEST NUMBER", "C4", "SUPPLIER1234"),
    ("MÜLLER½", "ÉCROU ½ POUCE", "A12", "ÜBER"),
    ("0123456789", "DIGITS", "E1", ""),
    ("X9Y8Z7W6V5", "TEN MIXED", "A12", "ZED"),
    ("Q", "ONE LETTER", "", ""),
]
DELETED = [("OLD-PART", "GONE", "A12", "ACME")]

MM = 72 / 25.4
# name: page (w, h), columns, rows, label (w, h), first label's corner, pitch (mm)
LAYOUTS = {
    "a4": ((210, 297), 3, 8, (70, 37), (0, 0.5), (70, 37)),
    "letter": ((215.9, 279.4), 3, 10, (66.675, 25.4), (4.7625, 12.7), (69.85, 25.4)),
    "roll": ((62, 29), 1, 1, (62, 29), (0, 0), (62, 29)),
}


def write_database(path):
    with open(path, "wb") as f:
        for number, description, location, supplier in PARTS + DELETED:
            part = {"Part Number": number, "Description": description, "Location": location,
                    "Supplier #1": supplier, "Qty": 5, "Min Qty": 1}
            if (number, description, location, supplier) in DELETED:
                part["Last Modified"] = "<D>"
            f.write(partfile.record_bytes(part))


def expected_order():
    return [p[0] for p in sorted(PARTS, key=lambda p: p[0].ljust(16).encode("cp437"))]


def label_rect(layout, slot):
    _, columns, rows, (w, h), (left, top), (px, py) = LAYOUTS[layout]
    column, row = slot % columns, slot // columns % rows
    return left + column * px, top + row * py, w, h


def page_sizes(pdf):
    info = subprocess.run(["pdfinfo", "-l", "999", pdf], capture_output=True, text=True, check=True).stdout
    return [(float(w), float(h)) for w, h in re.findall(r"Page +\d+ size: +([\d.]+) x ([\d.]+) pts", info)]


def words(pdf):
    """Every word of the PDF: (page, text, xMin, yMin, xMax, yMax) in points."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    out = []
    page = 0
    for line in html.splitlines():
        if "<page " in line:
            page += 1
        m = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>', line)
        if m:
            text = m.group(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"')
            out.append((page, text) + tuple(float(m.group(i)) for i in range(1, 5)))
    return out


def decode(pdf, page, rect, dpi, work):
    x, y, w, h = (round(v * dpi / 25.4) for v in rect)
    base = os.path.join(work, "label")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-x", str(x), "-y", str(y),
                    "-W", str(w), "-H", str(h), "-gray", "-png", "-singlefile", pdf, base], check=True)
    run = subprocess.run(["zbarimg", "-q", "--raw", base + ".png"], capture_output=True)
    return run.stdout.decode("utf-8", "replace").split("\n")[:-1] if run.stdout else []


def check(pdf, layout, dpi, skip, parts, decode_upto):
    faults = []
    (pw, ph), columns, rows = LAYOUTS[layout][0], LAYOUTS[layout][1], LAYOUTS[layout][2]
    per_page = columns * rows
    pages = (skip + len(parts) + per_page - 1) // per_page
    sizes = page_sizes(pdf)
    if len(sizes) != pages:
        faults.append(f"{len(sizes)} pages, expected {pages}")
    for i, (w, h) in enumerate(sizes):
        if abs(w - pw * MM) > 0.6 or abs(h - ph * MM) > 0.6:
            faults.append(f"page {i + 1} is {w} x {h} pt, expected {pw} x {ph} mm")
    found = words(pdf)
    placed = set()
    with tempfile.TemporaryDirectory() as work:
        for n, number in enumerate(parts):
            slot = skip + n
            page = slot // per_page + 1
            rect = label_rect(layout, slot)
            if decode_upto is None or len(number) <= decode_upto:
                got = decode(pdf, page, rect, dpi, work)
                if got != [number]:
                    faults.append(f"label {slot} ({number}) decodes as {got} at {dpi} dpi")
            x, y, w, h = (v * MM for v in rect)
            mine = [wd for wd in found if wd[0] == page and x - 0.5 <= wd[2] and wd[4] <= x + w + 0.5
                    and y - 0.5 <= wd[3] and wd[5] <= y + h + 0.5]
            placed.update(mine)
            text = " ".join(wd[1] for wd in mine)
            if number not in text:
                faults.append(f"label {slot} does not show {number!r}: {text!r}")
    for wd in found:
        if wd not in placed:
            faults.append(f"the word {wd[1]!r} on page {wd[0]} lies outside its label: {wd[2:]}")
    for f in faults:
        print(f"{pdf} ({layout}): {f}", file=sys.stderr)
    return not faults


def main(argv):
    if argv[1] == "database":
        write_database(argv[2])
        return 0
    if argv[1] == "order":
        print("\n".join(expected_order()))
        return 0
    pdf, layout, dpi, skip = argv[2], argv[3], int(argv[4]), int(argv[5])
    parts, decode_upto = expected_order(), None
    rest = argv[6:]
    while rest:
        if rest[0] == "--parts":
            parts = rest[1].split(",")
        elif rest[0] == "--decode-upto":
            decode_upto = int(rest[1])
        rest = rest[2:]
    return 0 if check(pdf, layout, dpi, skip, parts, decode_upto) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
