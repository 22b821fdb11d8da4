#!/usr/bin/env python3
"""Counts the includes across the game's folders: for every source folder
under Src/td, how many #include "td/<folder>/..." lines name each folder ("td" is the
game's top folder). Prints a Markdown table, rows from, columns to.

    tools/td-includes.py [repository root]
"""
import collections, os, re, sys

root = sys.argv[1] if len(sys.argv) > 1 else "."
base = os.path.join(root, "Src", "td")
pattern = re.compile(r'^\s*#\s*include\s+"td/([^"]+)"')
counts = collections.Counter()
for dirpath, _, files in os.walk(base):
    rel = os.path.relpath(dirpath, base)
    src = "td" if rel == "." else rel.split(os.sep)[0]
    for name in files:
        if not name.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(dirpath, name), encoding="utf-8") as f:
            for line in f:
                m = pattern.match(line)
                if m:
                    parts = m.group(1).split("/")
                    dst = "td" if len(parts) == 1 else parts[0]
                    counts[(src, dst)] += 1
folders = sorted({s for s, _ in counts} | {d for _, d in counts})
print("| from \\ to | " + " | ".join(folders) + " |")
print("|---" * (len(folders) + 1) + "|")
for s in folders:
    print(f"| {s} | " + " | ".join(str(counts.get((s, d), "")) or "." for d in folders) + " |")
