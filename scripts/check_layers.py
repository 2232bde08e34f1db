#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it in the stack, or when two
folders include each other.

The folders of src/ form layers; each may include its own headers and those of the
layers below it, never one above. The stack, bottom first:

    platform < screen < database < {list, help} < {editor, reports} < browse < shell

Folders on one level may not include each other. Each violation is printed as
FILE:LINE with the two folders, and the exit status is 1.
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["screen"],
    ["database"],
    ["list", "help"],
    ["editor", "reports"],
    ["browse"],
    ["shell"],
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"')


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in LEVEL:
            faults.append(f"{path}: folder '{folder}' has no place in the layer stack")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) == folder:
                continue
            target = match.group(1)
            edges.setdefault((folder, target), f"{path}:{number}")
            if target not in LEVEL:
                faults.append(f"{path}:{number}: {folder} includes '{target}', not a folder of the stack")
            elif LEVEL[target] >= LEVEL[folder]:
                where = "above it" if LEVEL[target] > LEVEL[folder] else "on its own level"
                faults.append(f"{path}:{number}: {folder} includes {target}, {where}")
    for (a, b), place in sorted(edges.items()):
        if a < b and (b, a) in edges:
            faults.append(f"{place}: {a} and {b} include each other (also {edges[(b, a)]})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} include(s) against the stack")
        return 1
    print("layer check: every include goes down the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
