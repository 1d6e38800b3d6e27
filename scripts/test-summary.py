#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what the test command ran: for each stage, how many test cases
passed, failed and were skipped, and every skip with its reason.

Usage: test-summary.py [--fuzz-log FILE] LABEL=JUNIT.xml ...

Each JUnit file is the one ctest writes (--output-junit). A program that
prints Qt Test's "Totals:" line (the end-to-end tests print one too) counts
by its rows: Qt Test's own set-up and clean-up (initTestCase,
cleanupTestCase), which it reports as passes, are no rows and are left out,
though a failure or a skip in them counts. Any other program counts as one
case, by its ctest status.

It exits with 1, after printing everything, when a stage was not run, when a
case failed, or when a program ran no row at all: a test program whose
functions went missing would otherwise pass, and count as two passes."""

import re
import sys
import xml.etree.ElementTree as ElementTree

TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped", re.M)
# Qt Test reports its set-up and clean-up functions as passes of their own.
SET_UP_PASSED = re.compile(r"^PASS\s*:\s*\S+::(?:initTestCase|cleanupTestCase)\(\)\s*$", re.M)
SKIP = re.compile(r"^SKIP\s*:\s*(.*)$", re.M)
# A known fault: a check marked to fail until the program is mended.
XFAIL = re.compile(r"^XFAIL\s*:\s*(.*)$", re.M)
FUZZED = re.compile(r"^fuzzed (.*)$", re.M)


class Stage:
    """What one JUnit file says."""

    def __init__(self):
        self.programs = self.passed = self.failed = self.skipped = 0
        self.reasons = []  # (program, why it was skipped)
        self.known = []  # (program, a known fault)
        self.empty = []  # programs that ran no row


def count_rows(stage, name, case, out, totals):
    """Adds a Qt Test program's rows, from its "Totals:" lines."""
    passed = sum(int(t[0]) for t in totals) - len(SET_UP_PASSED.findall(out))
    failed = sum(int(t[1]) for t in totals)
    skipped = sum(int(t[2]) for t in totals)
    # A program that ended before its last line (a crash, a timeout) failed
    # whatever its rows said.
    if case.get("status") == "fail" and failed == 0:
        failed = 1
    if passed + failed + skipped == 0:
        stage.empty.append(name)
        failed = 1
    stage.passed += passed
    stage.failed += failed
    stage.skipped += skipped


def count_program(stage, name, case):
    """Adds a program that reports no rows: one case, by its ctest status."""
    status = case.get("status")
    skip = case.find("skipped")
    if skip is not None or status in ("notrun", "disabled"):
        stage.skipped += 1
        if not any(program == name for program, _ in stage.reasons):
            message = skip.get("message", "") if skip is not None else status
            stage.reasons.append((name, message or "skipped by its exit code"))
    elif status == "fail" or case.find("failure") is not None:
        stage.failed += 1
    else:
        stage.passed += 1


def stage_counts(path):
    """The counts of one JUnit file, as a Stage."""
    tree = ElementTree.parse(path)
    stage = Stage()
    for case in tree.getroot().iter("testcase"):
        stage.programs += 1
        name = case.get("name", "?")
        out = "".join(node.text or "" for node in case.iter("system-out"))
        for reason in SKIP.findall(out):
            stage.reasons.append((name, reason.strip()))
        for fault in XFAIL.findall(out):
            if (name, fault.strip()) not in stage.known:
                stage.known.append((name, fault.strip()))
        totals = TOTALS.findall(out)
        if totals:
            count_rows(stage, name, case, out, totals)
        else:
            count_program(stage, name, case)
    return stage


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
    all_empty = []
    passing = True
    for label, path in stages:
        try:
            stage = stage_counts(path)
        except (OSError, ElementTree.ParseError) as error:
            print(f"  {label}: not run ({error})")
            passing = False
            continue
        print(f"  {label}: {stage.programs} programs, {stage.passed + stage.failed + stage.skipped} cases: "
              f"{stage.passed} passed, {stage.failed} failed, {stage.skipped} skipped")
        passing = passing and stage.failed == 0 and stage.programs > 0
        all_reasons += [(label, program, reason) for program, reason in stage.reasons]
        all_known += [(label, program, fault) for program, fault in stage.known]
        all_empty += [(label, program) for program in stage.empty]
    if fuzz_log is not None:
        try:
            with open(fuzz_log, encoding="utf-8", errors="replace") as log:
                fuzzed = FUZZED.findall(log.read())
        except OSError:
            fuzzed = []
        print(f"  fuzzing: {'; '.join(fuzzed) if fuzzed else 'no target ran'}")
        passing = passing and bool(fuzzed)
    if all_empty:
        print("  Ran no row, and so failed:")
        for label, program in all_empty:
            print(f"    {label}, {program}")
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
    return 0 if passing else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
