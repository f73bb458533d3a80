#!/usr/bin/python3
"""Checks that every #include "<folder>/..." in src/, app/ and tools/ runs down the floors.

A file may include its own folder and any folder on a lower floor. Two folders that share a
floor may not include each other. A folder of src/ (or of src/services/) that is on no floor
is an error too, so a new folder has to be given its place here first.

Usage: scripts/check_layers.py [repository root]   (exit 0 when clean, 1 otherwise)
"""
import os
import re
import sys

# The floors, bottom first. This list is the one statement of the allowed order;
# docs/architecture.md draws it.
FLOORS = [
    ["platform"],
    ["level"],
    ["contracts", "art"],
    ["boardcore"],
    ["services/analytics", "services/sound"],
    ["services/remote"],
    ["services/ads"],
    ["services/shell"],
    ["bubbles"],
    ["board"],
    ["cannon"],
    ["ingame"],
    ["play"],
    ["rewards"],
    ["popups", "map"],
    ["composition"],
    ["editor"],
    ["app", "tools"],
]

# Folders that may use only these parts of the platform: the board's core runs without a scene,
# a window or a task, so nothing of those may reach it.
PLATFORM_ONLY = {
    "boardcore": ["platform/container/", "platform/core/", "platform/log/", "platform/math/"],
}

FLOOR_OF = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_of_include(path):
    """The floor folder an include names, or None for a local include ("Foo.h")."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "services" and len(parts) >= 3:
        return "services/" + parts[1]
    return parts[0] if parts[0] in FLOOR_OF or parts[0] == "services" else None


def folder_of_file(rel):
    """The floor folder of a file given relative to the repository root."""
    parts = rel.split("/")
    if parts[0] in ("app", "tools"):
        return parts[0]
    if parts[1] == "services" and len(parts) >= 4:
        return "services/" + parts[2]
    return parts[1]


def describe(folder):
    return f"{folder} (floor {FLOOR_OF[folder] + 1} of {len(FLOORS)})"


def check(root):
    problems = []
    for top in ("src", "app", "tools"):
        base = os.path.join(root, top)
        if top == "src":
            for name in sorted(os.listdir(base)):
                if not os.path.isdir(os.path.join(base, name)):
                    continue
                names = ([f"services/{s}" for s in sorted(os.listdir(os.path.join(base, name)))
                          if os.path.isdir(os.path.join(base, name, s))] if name == "services" else [name])
                problems += [f"src/{n}/: a folder on no floor (add it to FLOORS in scripts/check_layers.py)"
                             for n in names if n not in FLOOR_OF]
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for filename in sorted(filenames):
                if not filename.endswith(SOURCE_ENDINGS):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, filename), root).replace(os.sep, "/")
                here = folder_of_file(rel)
                if here not in FLOOR_OF:
                    continue  # reported once for the folder above
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        there = folder_of_include(m.group(1))
                        allowed = PLATFORM_ONLY.get(here)
                        if there == "platform" and allowed and not m.group(1).startswith(tuple(allowed)):
                            problems.append(f'{rel}:{number}: #include "{m.group(1)}": {here} may use only '
                                            + ", ".join(allowed) + " of the platform")
                            continue
                        if there is None or there == here:
                            continue
                        if there not in FLOOR_OF:
                            problems.append(f'{rel}:{number}: #include "{m.group(1)}": {there} is on no floor')
                        elif FLOOR_OF[there] > FLOOR_OF[here]:
                            problems.append(f'{rel}:{number}: #include "{m.group(1)}" runs upward: '
                                            f"{describe(here)} may not include {describe(there)}")
                        elif FLOOR_OF[there] == FLOOR_OF[here]:
                            problems.append(f'{rel}:{number}: #include "{m.group(1)}" runs sideways: '
                                            f"{here} and {there} share floor {FLOOR_OF[here] + 1} "
                                            "and may not include each other")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(f"check_layers: {p}")
    if problems:
        print(f"check_layers: {len(problems)} include(s) break the floors (bottom first: "
              + " | ".join(", ".join(f) for f in FLOORS) + ")")
        return 1
    print(f"check_layers: every include runs down the {len(FLOORS)} floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
