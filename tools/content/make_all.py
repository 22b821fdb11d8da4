#!/usr/bin/env python3
"""Runs the content generators listed in tools/content/generators.txt.

Every generator writes into a fresh temporary folder that stands for
Resources/; only then are its owned paths compared with, or copied into,
the committed Resources/. So a failing generator changes nothing, and a
generator that writes outside what it owns is caught.

    make_all.py                  regenerate everything
    make_all.py --check          say which committed files differ; exit 1 if any
    make_all.py --repeat         run each generator twice and say which files
                                 come out different (an undeterministic generator)
    make_all.py NAME ...         only the generators whose script is named NAME
                                 (file name without .py)

Use scripts/make-content.sh, which installs the generators' packages first.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(REPO, "Resources")
REGISTRY = os.path.join(HERE, "generators.txt")


class RegistryError(Exception):
    pass


class Generator:
    def __init__(self, script, paths, line):
        self.script = script
        self.paths = paths
        self.line = line

    @property
    def name(self):
        return os.path.splitext(os.path.basename(self.script))[0]


def _owns(owner, path):
    """Whether owned path `owner` covers `path` (both relative, '/'-separated)."""
    return path == owner or path.startswith(owner + "/")


def read_registry(path=REGISTRY):
    generators = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) < 2:
                raise RegistryError("%s:%d: a generator needs a script and at least one path" % (path, number))
            script, paths = line[0], [p.rstrip("/") for p in line[1:]]
            for p in paths:
                if os.path.isabs(p) or ".." in p.split("/") or not p:
                    raise RegistryError("%s:%d: %r is not a path inside Resources/" % (path, number, p))
            generators.append(Generator(script, paths, number))
    owned = [(p, g) for g in generators for p in g.paths]
    for i, (a, ga) in enumerate(owned):
        for b, gb in owned[i + 1:]:
            if _owns(a, b) or _owns(b, a):
                raise RegistryError("%s: %s (line %d) and %s (line %d) overlap"
                                    % (path, a, ga.line, b, gb.line))
    return generators


def files_under(root, rel):
    """The files at or under root/rel, as '/'-separated paths relative to root."""
    top = os.path.join(root, rel)
    if os.path.isfile(top):
        return {rel}
    found = set()
    for folder, _, names in os.walk(top):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def all_files(root):
    return files_under(root, ".") if os.path.isdir(root) else set()


def generator_env():
    """The same environment for every run, so nothing of the caller's leaks
    into the bytes (hash order, dates, locale)."""
    env = dict(os.environ)
    env.update({
        "PYTHONPATH": HERE,
        "PYTHONHASHSEED": "0",
        "PYTHONDONTWRITEBYTECODE": "1",
        "SOURCE_DATE_EPOCH": "0",
        "TZ": "UTC",
        "LC_ALL": "C.UTF-8",
    })
    return env


def run(generator, out):
    """Runs one generator into `out`; returns the files it wrote (relative)."""
    script = os.path.join(REPO, generator.script)
    if not os.path.isfile(script):
        raise RegistryError("%s (line %d) does not exist" % (generator.script, generator.line))
    os.makedirs(out, exist_ok=True)
    result = subprocess.run([sys.executable, script, out], cwd=REPO, env=generator_env())
    if result.returncode != 0:
        raise RegistryError("%s failed (exit %d)" % (generator.script, result.returncode))
    made = all_files(out)
    stray = sorted(f for f in made if not any(_owns(p, f) for p in generator.paths))
    if stray:
        raise RegistryError("%s wrote files it does not own: %s" % (generator.script, ", ".join(stray)))
    return made


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def differences(generator, made_root, committed_root):
    """(kind, path) for each owned file that is not the same in both trees:
    'differs', 'not committed' (made but absent) or 'not made' (committed but
    no longer made)."""
    made, committed = set(), set()
    for p in generator.paths:
        made |= files_under(made_root, p)
        committed |= files_under(committed_root, p)
    found = []
    for f in sorted(made | committed):
        if f not in committed:
            found.append(("not committed", f))
        elif f not in made:
            found.append(("not made", f))
        elif not same_bytes(os.path.join(made_root, f), os.path.join(committed_root, f)):
            found.append(("differs", f))
    return found


def install(generator, made_root):
    """Brings the committed owned paths to what was made, touching only the
    files that change."""
    changed = differences(generator, made_root, RESOURCES)
    for kind, f in changed:
        target = os.path.join(RESOURCES, f)
        if kind == "not made":
            os.remove(target)
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(made_root, f), target)
    for p in generator.paths:
        top = os.path.join(RESOURCES, p)
        for folder, _, _ in sorted(os.walk(top), reverse=True) if os.path.isdir(top) else []:
            if not os.listdir(folder) and folder != RESOURCES:
                os.rmdir(folder)
    return changed


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only, exit 1 on a difference")
    parser.add_argument("--repeat", action="store_true", help="run twice, report files that change between runs")
    parser.add_argument("names", nargs="*", help="generator script names (without .py) to run")
    args = parser.parse_args(argv)

    try:
        generators = read_registry()
    except RegistryError as e:
        print("make_all: %s" % e, file=sys.stderr)
        return 2
    if args.names:
        unknown = set(args.names) - {g.name for g in generators}
        if unknown:
            print("make_all: no generator named %s" % ", ".join(sorted(unknown)), file=sys.stderr)
            return 2
        generators = [g for g in generators if g.name in args.names]

    problems = 0
    with tempfile.TemporaryDirectory(prefix="td-content-") as scratch:
        for index, g in enumerate(generators):
            out = os.path.join(scratch, "%02d-%s" % (index, g.name))
            try:
                run(g, out)
                if args.repeat:
                    again = out + "-again"
                    run(g, again)
                    found = differences(g, again, out)
                    for kind, f in found:
                        print("%s: not the same on a second run (%s): %s" % (g.name, kind, f))
                elif args.check:
                    found = differences(g, out, RESOURCES)
                    for kind, f in found:
                        print("%s: %s: Resources/%s" % (g.name, kind, f))
                else:
                    found = []
                    changed = install(g, out)
                    print("%s: %d file%s changed" % (g.name, len(changed), "" if len(changed) == 1 else "s"))
                problems += len(found)
            except RegistryError as e:
                print("make_all: %s" % e, file=sys.stderr)
                return 2
    if args.check or args.repeat:
        print("make_all: %s" % ("%d difference%s" % (problems, "" if problems == 1 else "s") if problems
                                else "no differences"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
