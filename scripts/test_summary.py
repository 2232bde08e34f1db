#!/usr/bin/env python3
"""The test command's last lines: what each ctest pass gave, every skipped test with its
reason, and one line that says whether everything passed.

Usage: test_summary.py NAME=RESULTS.xml [NAME=RESULTS.xml ...]
(each RESULTS.xml as ctest --output-junit writes it; NAME says which pass it was)

A test gives its reason for skipping as a line "SKIPPED: reason" in its output (the test
programs' main prints it for GTEST_SKIP; e2e_skip and e2e_skip_part in tests/e2e/lib.sh).
A test that passed with such a line skipped a part of itself and is named too. A pass
whose file is missing or unreadable (its ctest did not finish) counts as one failure.

The last line is "all tests: N passed, N failed" (", N skipped" when any were); the exit
status is 1 when anything failed.
"""
import re
import sys
import xml.etree.ElementTree as ET

REASON = re.compile(r"^SKIPPED: (.*)$", re.MULTILINE)


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    passed = failed = skipped = 0
    notes = []
    for argument in sys.argv[1:]:
        name, _, path = argument.partition("=")
        try:
            cases = ET.parse(path).getroot().iter("testcase")
        except (OSError, ET.ParseError) as error:
            print(f"{name}: no results ({error})")
            failed += 1
            continue
        counts = {"passed": 0, "failed": 0, "skipped": 0}
        for case in cases:
            test = case.get("name", "?")
            output = case.findtext("system-out") or ""
            reasons = REASON.findall(output)
            skip = case.find("skipped")
            status = case.get("status")
            if status == "run":
                counts["passed"] += 1
                notes += [f"passed, with a part skipped: {test} ({name}): {reason}" for reason in reasons]
            elif status in ("notrun", "disabled") and skip is not None and \
                    skip.get("message", "").startswith(("SKIP_", "Disabled")):
                counts["skipped"] += 1
                notes.append(f"skipped: {test} ({name}): {'; '.join(reasons) or 'no reason given'}")
            else:
                counts["failed"] += 1
                notes.append(f"FAILED: {test} ({name})")
        passed += counts["passed"]
        failed += counts["failed"]
        skipped += counts["skipped"]
        total = sum(counts.values())
        line = f"{name}: {counts['passed']} of {total} tests passed"
        if counts["failed"]:
            line += f", {counts['failed']} failing"
        if counts["skipped"]:
            line += f", {counts['skipped']} not run (skipped)"
        print(line)
    for note in notes:
        print(note)
    print(f"all tests: {passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
