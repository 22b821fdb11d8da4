"""Tests of the content pipeline's runner (python3 -m unittest test_make_all,
from tools/content/; ctest runs it as ContentPipeline.MakeAll)."""
import os
import tempfile
import textwrap
import unittest

import make_all


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.saved = make_all.REPO, make_all.RESOURCES
        make_all.REPO = self.root
        make_all.RESOURCES = os.path.join(self.root, "Resources")

    def tearDown(self):
        make_all.REPO, make_all.RESOURCES = self.saved
        self.dir.cleanup()

    def registry(self, text):
        path = os.path.join(self.root, "generators.txt")
        write(path, textwrap.dedent(text))
        return make_all.read_registry(path)

    def generator(self, name, body):
        write(os.path.join(self.root, name), "import os, sys\nout = sys.argv[1]\n" + textwrap.dedent(body))


class Registry(Scratch):
    def test_lines_name_a_script_and_the_paths_it_owns(self):
        generators = self.registry("""
            # comment
            a.py  td/one td/two/   # trailing comment
            b.py  td/three.csv
        """)
        self.assertEqual([(g.script, g.paths, g.name) for g in generators],
                         [("a.py", ["td/one", "td/two"], "a"), ("b.py", ["td/three.csv"], "b")])

    def test_bad_lines_are_refused(self):
        for text in ("a.py\n", "a.py /abs\n", "a.py td/../x\n", "a.py td/x\nb.py td/x/y\n", "a.py td td/sub\n"):
            with self.subTest(text=text), self.assertRaises(make_all.RegistryError):
                self.registry(text)


class Runs(Scratch):
    def test_differences_name_changed_new_and_stale_files_of_owned_paths_only(self):
        self.generator("g.py", """
            for name, text in (("td/own/same.txt", "same"), ("td/own/changed.txt", "new"),
                               ("td/own/new.txt", "x")):
                os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
                open(os.path.join(out, name), "w").write(text)
        """)
        for name, text in (("td/own/same.txt", "same"), ("td/own/changed.txt", "old"), ("td/own/stale.txt", "y"),
                           ("td/hand.csv", "kept")):
            write(os.path.join(make_all.RESOURCES, name), text)
        g = self.registry("g.py td/own\n")[0]
        made = os.path.join(self.root, "made")
        make_all.run(g, made)
        self.assertEqual(make_all.differences(g, made, make_all.RESOURCES),
                         [("differs", "td/own/changed.txt"), ("not committed", "td/own/new.txt"),
                          ("not made", "td/own/stale.txt")])
        make_all.install(g, made)
        self.assertEqual(make_all.differences(g, made, make_all.RESOURCES), [])
        self.assertEqual(make_all.all_files(make_all.RESOURCES),
                         {"td/hand.csv", "td/own/same.txt", "td/own/changed.txt", "td/own/new.txt"})

    def test_a_generator_that_writes_outside_what_it_owns_or_fails_is_stopped(self):
        self.generator("stray.py", """
            os.makedirs(os.path.join(out, "td"), exist_ok=True)
            open(os.path.join(out, "td", "other.txt"), "w").write("x")
        """)
        self.generator("fails.py", "sys.exit(3)\n")
        stray, fails = self.registry("stray.py td/own\nfails.py td/mine\n")
        for g in (stray, fails):
            with self.subTest(g.script), self.assertRaises(make_all.RegistryError):
                make_all.run(g, os.path.join(self.root, "made-" + g.name))


if __name__ == "__main__":
    unittest.main()
