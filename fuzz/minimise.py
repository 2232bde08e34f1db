#!/usr/bin/env python3
"""Picks a small corpus out of the inputs of a fuzz run.

    python3 fuzz/minimise.py TARGET OUT-DIR [--least N] DIR...

libFuzzer's own set-cover merge first takes the inputs of the DIRs (and of OUT-DIR) down
to a set that covers every edge they cover. Each of those is then run on its own for
the edges it covers, and the inputs are taken greedily, the one adding most edges
first, as long as the next adds at least N edges (3 unless told): the few dozen inputs
that reach most of the program, which the fuzzer grows back from in seconds. OUT-DIR
is replaced by them; files whose names do not look like libFuzzer's (seed-*, crash-*)
are kept whatever they cover.
"""

import argparse
import os
import re
import shutil
import subprocess
import tempfile

FLAGS = ["-use_counters=0", "-use_value_profile=0"]


def edges_of(target, path, scratch):
    """The indices of the edges one input covers, from a merge of it alone."""
    one = os.path.join(scratch, "one")
    empty = os.path.join(scratch, "empty")
    for d in (one, empty):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    shutil.copy(path, one)
    control = os.path.join(scratch, "control")
    if os.path.exists(control):
        os.remove(control)
    subprocess.run([target, "-merge=1", "-merge_control_file=" + control] + FLAGS + [empty, one],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    edges = set()
    if not os.path.exists(control):   # libFuzzer merges no empty file
        return edges
    with open(control) as f:
        for line in f:
            if line.startswith("COV "):
                edges.update(int(x) for x in line.split()[2:])
    return edges


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target")
    parser.add_argument("out")
    parser.add_argument("dirs", nargs="+")
    parser.add_argument("--least", type=int, default=3)
    args = parser.parse_args()
    target = os.path.abspath(args.target)
    hashed = re.compile(r"^[0-9a-f]{40}$")

    with tempfile.TemporaryDirectory() as scratch:
        covered = os.path.join(scratch, "cover")
        os.makedirs(covered)
        inputs = [os.path.abspath(d) for d in [args.out] + args.dirs if os.path.isdir(d)]
        subprocess.run([target, "-set_cover_merge=1"] + FLAGS + [covered] + inputs,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        kept = [os.path.join(args.out, n) for n in sorted(os.listdir(args.out)) if not hashed.match(n)]
        kept_copies = os.path.join(scratch, "kept")
        os.makedirs(kept_copies)
        for path in kept:
            shutil.copy(path, kept_copies)

        candidates = {n: edges_of(target, os.path.join(covered, n), scratch) for n in os.listdir(covered)}
        have = set()
        for path in kept:
            have |= edges_of(target, path, scratch)
        chosen = []
        while candidates:
            name, edges = max(candidates.items(), key=lambda kv: (len(kv[1] - have), -len(kv[0])))
            if len(edges - have) < args.least:
                break
            chosen.append(name)
            have |= edges
            del candidates[name]

        for n in os.listdir(args.out):
            os.remove(os.path.join(args.out, n))
        for n in os.listdir(kept_copies):
            shutil.copy(os.path.join(kept_copies, n), args.out)
        for n in chosen:
            shutil.copy(os.path.join(covered, n), args.out)
        print("%d inputs kept by name, %d chosen, %d edges" % (len(kept), len(chosen), len(have)))


if __name__ == "__main__":
    main()
