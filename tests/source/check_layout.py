#!/usr/bin/env python3
"""Checks the rule the sources are laid out by (docs/design.md): includes run one way, down the
folders of src/, and what differs by platform stays in its home.

    check_layout.py SRC_FOLDER

A file includes those of its own folder and those of the folders below it, never one above; only
src/page/ names the page's files; only src/platform/ and src/page/ ask which platform they are
built for. Prints each file and line that breaks the rule, and exits 1 where any does.
"""
import pathlib
import re
import sys

# The folders of src/, from the top down: each may include only what is below it.
LAYERS = ["", "page", "app", "widgets", "accessibility", "platform"]
PLATFORM_HOMES = {"platform", "page"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
PLATFORM_TEST = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(Q_OS_\w+|__EMSCRIPTEN__|_WIN32)")


def folder_of(path, src):
    relative = path.relative_to(src)
    return relative.parts[0] if len(relative.parts) > 1 else ""


# The folder of src/ an include names: its first part, or for a bare name, the including file's
# own folder where the file is there, else the top (src/ is on the include path).
def included_folder(included, path, src):
    parts = included.split("/")
    if len(parts) > 1:
        return parts[0] if parts[0] in LAYERS else None
    if (path.parent / included).exists():
        return folder_of(path, src)
    return "" if (src / included).exists() else None


def main():
    src = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = folder_of(path, src)
        if folder not in LAYERS:
            faults.append(f"{path.relative_to(src)}: in a folder the layout does not know")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{path.relative_to(src)}:{number}"
            match = INCLUDE.match(line)
            if match:
                included = match.group(1)
                target = included_folder(included, path, src)
                if target is None:
                    continue  # a generated file (ui_*.h, *.moc) or one from outside
                if target == "page" and folder != "page":
                    faults.append(f"{where}: names the page's {included} outside src/page/")
                elif LAYERS.index(target) < LAYERS.index(folder):
                    faults.append(f"{where}: includes {included}, from a folder above")
            if PLATFORM_TEST.match(line) and folder not in PLATFORM_HOMES:
                faults.append(f"{where}: asks which platform it is built for (src/platform/ does)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
