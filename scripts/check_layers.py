#!/usr/bin/env python3
"""Fails when an include goes against the layers of the source tree.

The folders of src/ form layers; each may include its own headers and those of the
layers below it, never one above. The platform's sub-folders are layers of their own at
the bottom. The stack, bottom first:

    platform (the seam, platform/platform.h) < platform/host < platform/console
      < {platform/files, platform/print, platform/terminal}
      < screen < database < {list, help} < {editor, reports} < browse < shell

Folders on one level may not include each other.

A header whose first comment lines say "Private to FOLDER/" is that folder's own: it is
included only from within FOLDER. Outside src/, the tests of a folder (tests/AREA/ for
src/AREA/...), the fuzz harnesses and the benchmarks may include the private headers of
what they test; nothing else may (tools/ are programs like the main one).

Usage: check_layers.py SRC [OTHER ...]   (OTHER: the folders outside src/ to check for
private includes, such as tests fuzz bench tools)

Each fault is printed as FILE:LINE with what is wrong, and the exit status is 1.
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["platform/host"],
    ["platform/console"],
    ["platform/files", "platform/print", "platform/terminal"],
    ["screen"],
    ["database"],
    ["list", "help"],
    ["editor", "reports"],
    ["browse"],
    ["shell"],
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
PRIVATE = re.compile(r"^//\s*Private to ([A-Za-z0-9_/]+?)/?[:.\s]")
# Outside src/: who may include a private header of which folder.
PRIVATE_READERS = {"fuzz": "", "bench": ""}  # any folder


def folder_of(relative: pathlib.PurePosixPath) -> str:
    """The layer a file of src/ (or an include path) belongs to."""
    parts = relative.parts
    if parts[0] == "platform" and len(parts) > 2:
        return f"platform/{parts[1]}"
    return parts[0]


def private_owner(header: pathlib.Path) -> str | None:
    """The folder a header says it is private to, from its opening comment lines."""
    try:
        lines = header.read_text(errors="replace").splitlines()[:12]
    except OSError:
        return None
    for line in lines:
        match = PRIVATE.match(line.strip())
        if match:
            return match.group(1)
    return None


def includes(path: pathlib.Path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def sources(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        if path.suffix in (".h", ".cpp", ".c") and path.is_file():
            yield path


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    src = pathlib.Path(sys.argv[1])
    others = [pathlib.Path(p) for p in sys.argv[2:]]
    faults = []
    edges = {}
    owners = {}

    def owner(include: str) -> str | None:
        if include not in owners:
            owners[include] = private_owner(src / include)
        return owners[include]

    for path in sources(src):
        relative = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        folder = folder_of(relative)
        if folder not in LEVEL:
            faults.append(f"{path}: folder '{folder}' has no place in the layer stack")
            continue
        for number, include in includes(path):
            if "/" not in include:
                continue
            target = folder_of(pathlib.PurePosixPath(include))
            private = owner(include)
            if private and private != folder:
                faults.append(f"{path}:{number}: {folder} includes {include}, private to {private}/")
            if target == folder:
                continue
            edges.setdefault((folder, target), f"{path}:{number}")
            if target not in LEVEL:
                faults.append(f"{path}:{number}: {folder} includes '{target}', not a folder of the stack")
            elif LEVEL[target] >= LEVEL[folder]:
                where = "above it" if LEVEL[target] > LEVEL[folder] else "on its own level"
                faults.append(f"{path}:{number}: {folder} includes {target}, {where}")
    for (a, b), place in sorted(edges.items()):
        if a < b and (b, a) in edges:
            faults.append(f"{place}: {a} and {b} include each other (also {edges[(b, a)]})")

    # Outside src/: only the tests of a folder, the fuzz harnesses and the benchmarks
    # reach its private headers.
    for root in others:
        for path in sources(root):
            relative = path.relative_to(root).parts
            for number, include in includes(path):
                private = owner(include) if "/" in include else None
                if not private:
                    continue
                area = relative[0] if len(relative) > 1 else ""
                allowed = root.name in PRIVATE_READERS or (
                    root.name == "tests" and area and (private == area or private.startswith(area + "/")))
                if not allowed:
                    faults.append(f"{path}:{number}: {root.name}/ includes {include}, private to {private}/")

    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} include(s) against the stack")
        return 1
    print("layer check: every include goes down the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
