#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what the test command ran: for each stage, how many test cases
passed, failed and were skipped, and every skip with its reason.

Usage: test-summary.py [--fuzz-log FILE] LABEL=JUNIT.xml ...

Each JUnit file is the one ctest writes (--output-junit). A program that
prints Qt Test's "Totals:" line (the end-to-end tests print one too) counts
by its rows; any other program counts as one case, by its ctest status.
A stage whose file is missing is reported as not run."""

import re
import sys
import xml.etree.ElementTree as ElementTree

TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped", re.M)
SKIP = re.compile(r"^SKIP\s*:\s*(.*)$", re.M)
# A known fault: a check marked to fail until the program is mended.
XFAIL = re.compile(r"^XFAIL\s*:\s*(.*)$", re.M)
FUZZED = re.compile(r"^fuzzed (.*)$", re.M)


def stage_counts(path):
    """(programs, passed, failed, skipped, [(program, reason)], [(program, known fault)])
    of one JUnit file."""
    tree = ElementTree.parse(path)
    programs = passed = failed = skipped = 0
    reasons = []
    known = []
    for case in tree.getroot().iter("testcase"):
        programs += 1
        name = case.get("name", "?")
        out = "".join(node.text or "" for node in case.iter("system-out"))
        totals = TOTALS.findall(out)
        for reason in SKIP.findall(out):
            reasons.append((name, reason.strip()))
        for fault in XFAIL.findall(out):
            if (name, fault.strip()) not in known:
                known.append((name, fault.strip()))
        if totals:
            passed += sum(int(t[0]) for t in totals)
            failed += sum(int(t[1]) for t in totals)
            skipped += sum(int(t[2]) for t in totals)
            # A program that ended before its last line (a crash, a timeout)
            # failed whatever its rows said.
            if case.get("status") == "fail" and not any(int(t[1]) for t in totals):
                failed += 1
            continue
        status = case.get("status")
        skip = case.find("skipped")
        if skip is not None or status in ("notrun", "disabled"):
            skipped += 1
            if not any(program == name for program, _ in reasons):
                message = skip.get("message", "") if skip is not None else status
                reasons.append((name, message or "skipped by its exit code"))
        elif status == "fail" or case.find("failure") is not None:
            failed += 1
        else:
            passed += 1
    return programs, passed, failed, skipped, reasons, known


def main(arguments):
    fuzz_log = None
    stages = []
    while arguments:
        argument = arguments.pop(0)
        if argument == "--fuzz-log":
            fuzz_log = arguments.pop(0)
        else:
            label, _, path = argument.partition("=")
            stages.append((label, path))

    print()
    print("Summary of the test command")
    all_reasons = []
    all_known = []
    for label, path in stages:
        try:
            programs, passed, failed, skipped, reasons, known = stage_counts(path)
        except (OSError, ElementTree.ParseError) as error:
            print(f"  {label}: not run ({error})")
            continue
        print(f"  {label}: {programs} programs, {passed + failed + skipped} cases: "
              f"{passed} passed, {failed} failed, {skipped} skipped")
        all_reasons += [(label, program, reason) for program, reason in reasons]
        all_known += [(label, program, fault) for program, fault in known]
    if fuzz_log is not None:
        try:
            with open(fuzz_log, encoding="utf-8", errors="replace") as log:
                fuzzed = FUZZED.findall(log.read())
        except OSError:
            fuzzed = []
        print(f"  fuzzing: {'; '.join(fuzzed) if fuzzed else 'no target ran'}")
    if all_reasons:
        print("  Skipped, each for what this machine is:")
        for label, program, reason in all_reasons:
            print(f"    {label}, {program}: {reason}")
    else:
        print("  Nothing was skipped.")
    if all_known:
        print("  Known faults, checked to fail until they are mended:")
        for label, program, fault in all_known:
            print(f"    {label}, {program}: {fault}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
