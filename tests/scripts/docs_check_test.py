# The README and docs check on a small checkout of its own: it passes the tree as made, and
# fails, naming the fault, on each fault planted in a copy.
import contextlib
import io
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts/lib'))
import docs_check  # noqa: E402

TREE = {
    'README.md': """# Tool

![The window](docs/shot.png)

## Getting started

```sh
git clone <address> tool && cd tool
bash scripts/start.sh    # starts it
bash scripts/test.sh     # tests it
```

See [the guide](docs/guide.md#a-classs-list-on-linux), [its top](docs/guide.md),
[this section](#getting-started) and [the site](https://example.org/x#y).
`bash scripts/test.sh 10-tests` runs one stage.
""",
    'docs/guide.md': """# Guide

## A class's list: on Linux

Back to the [README](../README.md#getting-started); `scripts/start.sh` starts it.

```sh
bash scripts/test.sh 10-tests
```

## Again
## Again
[The second one](#again-1).
""",
    'docs/shot.png': '',
    'scripts/start.sh': '',
    'scripts/test.sh': '',
    'scripts/test.d/10-tests.sh': '',
    '.ci/run': '(cd "$clone" && bash scripts/test.sh) || status=$?\n',
}

# name | file | text replaced | its replacement | what the FAILED line's reasons say
FAULTS = [
    ('a link to a file that is not there', 'README.md', '(docs/guide.md)', '(docs/gide.md)', 'there is no docs/gide.md'),
    ('an image that is not there', 'README.md', '(docs/shot.png)', '(docs/shots.png)', 'there is no docs/shots.png'),
    ('an anchor into another file', 'README.md', 'guide.md#a-classs-list-on-linux', 'guide.md#a-class-s-list-on-linux',
     'guide.md has no heading #a-class-s-list-on-linux'),
    ('an anchor within the file', 'docs/guide.md', '(#again-1)', '(#again-2)', 'guide.md has no heading #again-2'),
    ('a link out of the checkout', 'docs/guide.md', '(../README.md#getting-started)', '(../../README.md)', 'outside the checkout'),
    ('a link that runs over two lines', 'README.md', '[its top](docs/guide.md)', '[its\ntop](docs/guides.md)',
     'there is no docs/guides.md'),
    ('a script in code that is not there', 'docs/guide.md', '`scripts/start.sh` starts', '`scripts/begin.sh` starts',
     'scripts/begin.sh: not in the checkout'),
    ('a stage that is not there', 'docs/guide.md', 'test.sh 10-tests\n```', 'test.sh 11-tests\n```',
     '11-tests: no such stage'),
    ('another test command', 'README.md', 'bash scripts/test.sh     #', 'bash scripts/check.sh    #',
     "first code block runs ['scripts/start.sh', 'scripts/check.sh']"),
    ('a command with more on its line', 'README.md', 'bash scripts/start.sh    #', 'bash scripts/start.sh --x #',
     "first code block runs ['scripts/test.sh']"),
    ('a command whose script is gone', None, 'scripts/start.sh', None, 'scripts/start.sh, which the README runs, is not there'),
    ('CI running another command', '.ci/run', 'bash scripts/test.sh)', 'bash scripts/test.sh 10-tests)',
     ".ci/run does not run the README's test command"),
]


def run_check(top):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = docs_check.main([str(top)])
    return status, out.getvalue()


class DocsCheck(unittest.TestCase):
    def setUp(self):
        self.top = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.top)
        for name, text in TREE.items():
            path = self.top / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding='utf-8')

    def test_the_tree_as_made_passes(self):
        status, out = run_check(self.top)
        self.assertEqual(status, 0, out)
        self.assertNotIn('FAILED', out)
        self.assertIn('ok: the links of README.md (5)', out)

    def test_each_fault_fails_and_is_named(self):
        for name, file, old, new, said in FAULTS:
            with self.subTest(name):
                self.setUp()
                if file is None:
                    (self.top / old).unlink()
                else:
                    path = self.top / file
                    text = path.read_text(encoding='utf-8')
                    self.assertIn(old, text)
                    path.write_text(text.replace(old, new, 1), encoding='utf-8')
                status, out = run_check(self.top)
                self.assertEqual(status, 1, out)
                self.assertIn(said, out)


if __name__ == '__main__':
    unittest.main()
