#!/usr/bin/env python3
"""Packs a directory tree into a zip that depends on its contents alone.

Usage: zip_tree.py TREE ZIP SOURCE_DIR

Entries are the tree's files in sorted order, each dated from
SOURCE_DATE_EPOCH, else from the last commit of SOURCE_DIR, else 1980-01-01
(the earliest date a zip holds), with no extra fields: mode 755 for .exe and
.com, 644 for the rest, whatever the umask and the file times were.
"""
import os
import subprocess
import sys
import time
import zipfile

DOS_EPOCH = 315532800  # 1980-01-01 00:00 UTC


def epoch(source_dir):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"], capture_output=True,
                             text=True, check=True).stdout.strip()
        return int(out)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return DOS_EPOCH


def main():
    tree, target, source_dir = sys.argv[1:4]
    stamp = time.gmtime(max(epoch(source_dir), DOS_EPOCH))[:6]
    names = []
    for directory, dirs, files in os.walk(tree):
        for name in files:
            names.append(os.path.relpath(os.path.join(directory, name), tree).replace(os.sep, "/"))
    names.sort()
    # Written beside, then renamed: a failed run leaves no half zip behind.
    partial = target + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.create_system = 3
            program = name.lower().endswith((".exe", ".com"))
            entry.external_attr = (0o100755 if program else 0o100644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(tree, name), "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, target)


if __name__ == "__main__":
    main()
