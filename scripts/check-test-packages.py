#!/usr/bin/python3
"""Fails when a test needs something that the test command does not install.

It lists the Python modules the Python tests import (following the
project's own modules they import), the programs the C++ tests start (the
first word of each string in tests/) and the programs the test command's
scripts run, and finds the Debian package that holds each one on this
machine. Each must come from a package that a given list names, from one of
their dependencies, or from a package every Debian system has (essential or
required). A module or program that is missing here fails too.

  scripts/check-test-packages.py scripts/packages.txt
"""
import ast
import importlib.util
import os
import re
import shutil
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The scripts that scripts/test.sh runs, itself included.
TEST_SCRIPTS = [
    "scripts/test.sh",
    "scripts/setup.sh",
    "scripts/install-packages.sh",
    "scripts/with-display.sh",
    "scripts/sanitizer-env.sh",
    "scripts/fuzz.sh",
    "scripts/check-format.sh",
]

# Python modules whose Debian package is not python3-<name in lower case>,
# for the message when the module is missing.
MODULE_PACKAGES = {"PIL": "python3-pil", "yaml": "python3-yaml"}

# Words before a command that are not the command.
SHELL_PREFIXES = {"if", "then", "else", "elif", "while", "until", "do", "time", "!", "exec", "env", "sudo", "$SUDO"}


def shown_path(path):
    path = os.path.abspath(path)
    return os.path.relpath(path, REPO) if path.startswith(REPO + os.sep) else path


def read_list(path):
    names = []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line)
    return names


def installed_packages():
    """name -> (depends, essential or required), and virtual name -> providers."""
    packages, provides = {}, {}
    with open("/var/lib/dpkg/status") as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith((" ", "\t")) and key:
                fields[key] += " " + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if "installed" not in fields.get("Status", "").split() or "Package" not in fields:
            continue
        name = fields["Package"]
        deps = []
        for field in ("Depends", "Pre-Depends"):
            for clause in fields.get(field, "").split(","):
                choices = [re.split(r"[ (:]", c.strip(), 1)[0] for c in clause.split("|") if c.strip()]
                if choices:
                    deps.append(choices)
        base = fields.get("Essential") == "yes" or fields.get("Priority") == "required"
        packages[name] = (deps, base)
        for p in fields.get("Provides", "").split(","):
            p = re.split(r"[ (]", p.strip(), 1)[0]
            if p:
                provides.setdefault(p, []).append(name)
    return packages, provides


def closure(roots, packages, provides):
    """Every installed package that installing the roots brings along."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in [name] + provides.get(name, []):
            if real in packages and real not in seen:
                seen.add(real)
                for choices in packages[real][0]:
                    todo.extend(choices)
    return seen


def owners(paths):
    """path -> Debian package that holds it, for the paths dpkg knows."""
    found = {}
    for path in paths:
        for candidate in (path, os.path.realpath(path)):
            result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if result.returncode == 0:
                found[path] = result.stdout.split(":", 1)[0].split(",")[0].strip()
                break
            # /usr-merged systems list some files under /bin or /lib.
            alt = re.sub(r"^/usr/", "/", candidate)
            result = subprocess.run(["dpkg-query", "-S", alt], capture_output=True, text=True)
            if alt != candidate and result.returncode == 0:
                found[path] = result.stdout.split(":", 1)[0].split(",")[0].strip()
                break
    return found


def python_tests():
    tests = []
    for top in ("tests", "tools"):
        for folder, _, files in os.walk(os.path.join(REPO, top)):
            tests += [os.path.join(folder, f) for f in files if re.match(r"test_.*\.py$", f)]
    return sorted(tests)


def python_imports(test):
    """(module, importing file) for the outside modules a test file needs."""
    folder = os.path.dirname(test)
    todo, seen, needed = [test], set(), []
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        with open(path) as f:
            tree = ast.parse(f.read(), path)
        for node in ast.walk(tree):
            if isinstance(node, ast.Import):
                names = [a.name for a in node.names]
            elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
                names = [node.module]
            else:
                continue
            for name in names:
                top = name.split(".")[0]
                local = os.path.join(folder, top + ".py")
                if os.path.exists(local):
                    todo.append(local)
                elif top not in sys.stdlib_module_names:
                    needed.append((top, path))
    return needed


def cpp_words():
    """First words of the string literals in the C++ test files that start
    programs: the programs they start."""
    words = {}
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    starts = re.compile(r"\b(popen|system|exec[lv]p?e?|posix_spawnp?)\s*\(")
    for folder, _, files in os.walk(os.path.join(REPO, "tests")):
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, f)
            with open(path, errors="replace") as text:
                source = text.read()
            if not starts.search(source):
                continue
            for match in literal.finditer(source):
                parts = [p for p in match.group(1).split() if not re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", p)]
                if parts and re.fullmatch(r"[A-Za-z][A-Za-z0-9_.+-]*", parts[0]):
                    words.setdefault(parts[0], path)
    return words


def shell_commands(text):
    """The commands of a shell script as lists of words, roughly: quoted
    texts become one word, command substitutions commands of their own."""
    text = re.sub(r"\\\n", " ", text)
    text = re.sub(r"<<-?'?(\w+)'?.*?\n.*?\n\1\n", "\n", text, flags=re.S)
    text = re.sub(r"(^|\s)#[^\n]*", "\\1", text)
    text = re.sub(r"\$\(\(.*?\)\)", "$N", text)
    text = re.sub(r"\$\{[^{}]*\}", "$V", text)
    text = re.sub(r"=\([^()]*\)", "=$A", text)
    commands = []
    while True:
        inner = re.findall(r"\$\(([^()]*)\)", text)
        if not inner:
            break
        commands += inner
        text = re.sub(r"\$\(([^()]*)\)", "$S", text)
    # The compilers a build is configured with run too.
    commands += re.findall(r"_COMPILER=([A-Za-z][A-Za-z0-9_.+-]*)", text)
    text = re.sub(r"'[^']*'|\"(?:[^\"\\]|\\.)*\"", "$Q", text)
    result = []
    for command in [text] + commands:
        for piece in re.split(r"\|\||&&|[|;()`{}\n]", command):
            parts = piece.split()
            while parts and (parts[0] in SHELL_PREFIXES or re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\[.*\])?\+?=", parts[0])):
                parts.pop(0)
            if parts and parts[0] not in ("for", "case", "select", "in", "esac"):
                result.append(parts)
                # A wrapper's command runs too.
                if parts[0].endswith("with-display.sh") and len(parts) > 1:
                    result.append(parts[1:])
    return result


def shell_words():
    """Words at a command's place in the test command's scripts, less their
    own functions and the shell's builtins."""
    words, functions = {}, set()
    builtins = set(subprocess.run(["bash", "-c", "compgen -b -k"], capture_output=True, text=True).stdout.split())
    for script in TEST_SCRIPTS:
        path = os.path.join(REPO, script)
        if not os.path.exists(path):
            continue
        with open(path) as f:
            text = f.read()
        functions |= set(re.findall(r"(?m)^\s*([A-Za-z_][A-Za-z0-9_-]*)\(\)", text))
        for parts in shell_commands(text):
            if re.fullmatch(r"[A-Za-z][A-Za-z0-9_.+-]*", parts[0]):
                words.setdefault(parts[0], path)
    return {w: p for w, p in words.items() if w not in functions and w not in builtins}


def main():
    lists = sys.argv[1:] or [os.path.join(REPO, "scripts/packages.txt")]
    listed = []
    for path in lists:
        listed += read_list(path)
    packages, provides = installed_packages()
    base = [name for name, (_, required) in packages.items() if required]
    reachable = closure(listed + base, packages, provides)
    shown = ", ".join(shown_path(p) for p in lists)

    problems = []
    needs = []  # (what, path on this machine or None, why, package to name when missing)
    for test in python_tests():
        for module, importer in python_imports(test):
            spec = importlib.util.find_spec(module)
            origin = spec.origin if spec and spec.origin not in (None, "built-in", "frozen") else None
            if origin is None and spec and spec.submodule_search_locations:
                origin = list(spec.submodule_search_locations)[0]
            why = "Python module %s (imported by %s)" % (module, os.path.relpath(importer, REPO))
            needs.append((why, origin, MODULE_PACKAGES.get(module, "python3-" + module.lower())))
    for word, where in sorted({**cpp_words(), **shell_words()}.items()):
        path = shutil.which(word)
        # A word of a C++ string that is no program here is a plain word.
        if path or where.endswith(".sh"):
            needs.append(("program %s (run by %s)" % (word, os.path.relpath(where, REPO)), path, None))

    owner = owners([path for _, path, _ in needs if path])
    for why, path, guess in needs:
        if path is None:
            hint = " (%s?)" % guess if guess else ""
            problems.append("%s is not installed; no list names a package for it%s" % (why, hint))
        elif path not in owner:
            # Not a Debian file: the project's own (build/...) or the user's.
            if not os.path.realpath(path).startswith(("/usr/", "/bin/", "/sbin/", "/lib")):
                continue
            problems.append("%s is %s, which no Debian package holds" % (why, path))
        elif owner[path] not in reachable:
            problems.append("%s comes from the package %s, which %s does not install" % (why, owner[path], shown))
    for problem in sorted(set(problems)):
        print("check-test-packages: " + problem)
    if problems:
        print("check-test-packages: FAILED: add the packages to %s" % shown)
        return 1
    print("check-test-packages: every module and program the tests need comes from %s" % shown)
    return 0


if __name__ == "__main__":
    sys.exit(main())
