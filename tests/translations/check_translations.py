#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The translations follow the sources, and the sources keep the designed texts.

lupdate reads the sources into a copy of each committed .ts file, as
`update_translations` would. Then:
- the copy holds what the committed file holds: no text in the sources is
  missing from it, none is left over in it;
- lrelease finds every entry finished (it reports unfinished entries and
  untranslated texts), and every translation keeps its source's %1, %2, ...;
- the source texts lupdate finds are the designed Chinese texts, byte for
  byte, as translations/designed-texts.txt lists them;
- no Chinese string literal in the sources escapes the translations: each is
  a translatable text, or one of the few that are not shown to the user as
  words of the interface (NOT_SHOWN).

Usage: check_translations.py SOURCE_DIR LUPDATE LRELEASE [LUPDATE_OPTION...]
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(\d+)")
CHINESE = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# Literals before which a translatable text begins: the macro, its context
# and any literals already joined to it.
TRANSLATABLE = re.compile(r'(?:VESKARIN_UI_TEXT|QT_TRANSLATE_NOOP|QT_TR_NOOP|\btr)\(\s*'
                          r'(?:"(?:[^"\\\n]|\\.)*"\s*,\s*)?(?:"(?:[^"\\\n]|\\.)*"\s*)*$')
# Chinese literals that stay Chinese in every language: the fonts' family
# names, and the headings of the .info files beside kept copies, which other
# programs and the next start read.
NOT_SHOWN = {'"宋体"', '"黑体"', '"# 程序结束时未保存的文字,在同名的 .txt 文件里\\n"',
             '"# 保存时直接写入的文件原来的内容,在同名的 .txt 文件里\\n"'}
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}


def text_of(element):
    """An element's text with lupdate's <byte value="xd"/> for the characters XML cannot hold."""
    if element is None:
        return ""
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            text += chr(int(child.get("value")[1:], 16))
        text += child.tail or ""
    return text


def messages(ts_file):
    """Every entry of a .ts file: (context, source) -> (translation, its type)."""
    entries = {}
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = text_of(context.find("name"))
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            entries[(name, text_of(message.find("source")))] = (text_of(translation), kind)
    return entries


def designed_texts(listing):
    texts = set()
    for line in listing.read_text(encoding="utf-8").split("\n"):
        if not line or line.startswith("# "):
            continue
        texts.add(re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], line))
    return texts


def shown(text):
    return text.encode("unicode_escape").decode("ascii") if text.isascii() else repr(text)


def compare(committed, fresh, name):
    faults = []
    for key in sorted(fresh.keys() - committed.keys()):
        faults.append(f"{name}: {key[0]}: {shown(key[1])} is in the sources, not in the file")
    for key in sorted(committed.keys() - fresh.keys()):
        faults.append(f"{name}: {key[0]}: {shown(key[1])} is in the file, no longer in the sources")
    return faults


def check_entries(entries, name):
    faults = []
    for (context, source), (translation, kind) in sorted(entries.items()):
        if kind or not translation:
            faults.append(f"{name}: {context}: {shown(source)} is not translated ({kind or 'empty'})")
        elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(translation)):
            faults.append(f"{name}: {context}: {shown(source)} and its translation {shown(translation)} "
                          "differ in their placeholders")
    return faults


def check_release(lrelease, ts_file, qm_file, name):
    """lrelease's own count of finished and unfinished entries."""
    run = subprocess.run([lrelease, str(ts_file), "-qm", str(qm_file)], capture_output=True, text=True)
    report = run.stdout + run.stderr
    if run.returncode != 0:
        return [f"{name}: lrelease failed ({run.returncode}):\n{report}"]
    counted = re.search(r"Generated (\d+) translation\(s\) \((\d+) finished and (\d+) unfinished\)", report)
    if not counted:
        return [f"{name}: lrelease said no count:\n{report}"]
    faults = []
    if counted.group(3) != "0":
        faults.append(f"{name}: lrelease finds {counted.group(3)} unfinished entries")
    if "untranslated" in report:
        faults.append(f"{name}: lrelease: {report.strip()}")
    return faults


def blanked_comments(code):
    """The code with its comments turned into spaces, lines kept; literals are left alone."""
    def blank(match):
        text = match.group(0)
        return text if text.startswith('"') else re.sub(r"[^\n]", " ", text)
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/', blank, code, flags=re.S)


def untranslated_literals(source_dir):
    """Chinese string literals of src/ that are not translatable texts."""
    faults = []
    for path in sorted((source_dir / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        code = blanked_comments(path.read_text(encoding="utf-8"))
        for literal in LITERAL.finditer(code):
            if not CHINESE.search(literal.group(0)) or literal.group(0) in NOT_SHOWN:
                continue
            if TRANSLATABLE.search(code[max(0, literal.start() - 4000):literal.start()]):
                continue
            line = code.count("\n", 0, literal.start()) + 1
            faults.append(f"{path.relative_to(source_dir)}:{line}: {literal.group(0)} is shown untranslated "
                          "(write it as VESKARIN_UI_TEXT)")
    return faults


def main():
    source_dir = pathlib.Path(sys.argv[1])
    lupdate, lrelease, options = sys.argv[2], sys.argv[3], sys.argv[4:]
    ts_files = sorted((source_dir / "translations").glob("*.ts"))
    if not ts_files:
        print("no .ts file under translations/")
        return 1
    faults = []
    found_sources = set()
    with tempfile.TemporaryDirectory() as work:
        for ts_file in ts_files:
            copy = pathlib.Path(work) / ts_file.name
            shutil.copyfile(ts_file, copy)
            run = subprocess.run([lupdate, *options, str(source_dir / "src"), "-ts", str(copy)],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"lupdate failed ({run.returncode}):\n{run.stdout}{run.stderr}")
                return 1
            fresh = messages(copy)
            found_sources |= {source for _, source in fresh}
            faults += compare(messages(ts_file), fresh, ts_file.name)
            faults += check_entries(fresh, ts_file.name)
            faults += check_release(lrelease, copy, copy.with_suffix(".qm"), ts_file.name)
    designed = designed_texts(source_dir / "translations" / "designed-texts.txt")
    for text in sorted(found_sources - designed):
        faults.append(f"designed-texts.txt: the sources have {shown(text)}, which is not a designed text")
    for text in sorted(designed - found_sources):
        faults.append(f"designed-texts.txt: {shown(text)} is in no source")
    faults += untranslated_literals(source_dir)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults in the translations")
        return 1
    print(f"{len(found_sources)} source texts, all designed; every translation finished")
    return 0


if __name__ == "__main__":
    sys.exit(main())
