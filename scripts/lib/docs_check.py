# What the README and docs/ point at exists: the README's two commands and the scripts they
# run, which .ci/run runs too; every relative link and image, with its #anchor, in README.md
# and docs/*.md; and every file of the checkout that their code names. One line per check,
# "ok: WHAT" or "FAILED: WHAT" with the reasons below it; exits 1 when one failed.
# Usage: docs_check.py [CHECKOUT]   (default: the current folder)
import pathlib
import re
import sys
import unicodedata

# A command of the README: "bash scripts/NAME.sh", alone on its line but for a comment.
COMMAND = re.compile(r'^bash (scripts/[\w-]+\.sh)[ \t]*(#.*)?$')
COMMAND_NAMES = ['scripts/start.sh', 'scripts/test.sh']
FENCE = re.compile(r'^[ \t]*(```|~~~)')
INLINE_CODE = re.compile(r'(`+)(.+?)\1', re.S)
# [text](target) and ![alt](target); the text may run over lines, the target may carry a title.
LINK = re.compile(r'!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
REFERENCE = re.compile(r'^[ ]{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+"[^"]*")?\s*$', re.M)
HEADING = re.compile(r'^[ ]{0,3}(#{1,6})[ \t]+(.*?)[ \t#]*$')
# A path into the checkout as the docs write it in code: a top folder of ours, then the rest.
# A name with a placeholder (<target>, *, …) is checked up to it; one behind a variable is not.
TOP_FOLDERS = 'app|bench|cmake|data|docs|fuzz|packaging|quiz|scripts|tests|toolkit|tools'
CODE_PATH = re.compile(r'(?<![\w./$~-])(?:\./)?((?:' + TOP_FOLDERS + r')/[\w./+-]*)')
# A test stage by its name, as in `bash scripts/test.sh 10-tests 30-fuzz`.
STAGE = re.compile(r'(?<![\w./-])(\d\d-[a-z][a-z-]*[a-z])(?![\w.-])')


def split_fences(text):
    """The text outside fenced code blocks (the blocks' lines left empty), and the blocks."""
    prose, blocks, block = [], [], None
    for line in text.split('\n'):
        if FENCE.match(line):
            if block is None:
                block = []
            else:
                blocks.append(block)
                block = None
            prose.append('')
        elif block is not None:
            block.append(line)
            prose.append('')
        else:
            prose.append(line)
    return '\n'.join(prose), blocks


def slug(heading):
    """The anchor that GitHub gives a heading: lower case, punctuation dropped, blanks as '-'."""
    text = INLINE_CODE.sub(lambda m: m.group(2), heading)
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = text.lower()
    kept = ''.join(c for c in text if c in ' -_' or unicodedata.category(c)[0] in 'LNM')
    return kept.replace(' ', '-')


def anchors(path):
    prose, _ = split_fences(path.read_text(encoding='utf-8'))
    seen, result = {}, set()
    for line in prose.split('\n'):
        match = HEADING.match(line)
        if not match:
            continue
        base = slug(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else f'{base}-{count}')
    return result


class Checks:
    def __init__(self):
        self.failed = 0

    def report(self, what, problems):
        if problems:
            self.failed += 1
            print(f'FAILED: {what}')
            for problem in problems:
                print(f'  {problem}')
        else:
            print(f'ok: {what}')


def check_commands(top):
    problems = []
    readme = (top / 'README.md').read_text(encoding='utf-8')
    _, blocks = split_fences(readme)
    if not blocks:
        return ['the README has no code block']
    found = []
    for line in blocks[0]:
        match = COMMAND.match(line)
        if match:
            found.append(match.group(1))
    if found != COMMAND_NAMES:
        problems.append(f'the README\'s first code block runs {found or "nothing"}, '
                        f'not {" and ".join("bash " + name for name in COMMAND_NAMES)}')
    for name in found:
        if not (top / name).is_file():
            problems.append(f'{name}, which the README runs, is not there')
    ci = (top / '.ci/run').read_text(encoding='utf-8')
    test_command = 'bash ' + COMMAND_NAMES[-1]
    if not re.search(r'(^|[(;&|]\s*)' + re.escape(test_command) + r'\s*($|[);&|])', ci, re.M):
        problems.append(f'.ci/run does not run the README\'s test command, {test_command}')
    return problems


def check_links(top, document):
    problems = []
    prose, blocks = split_fences(document.read_text(encoding='utf-8'))
    prose = INLINE_CODE.sub('', prose)
    targets = [m.group(1) for m in LINK.finditer(prose)] + [m.group(1) for m in REFERENCE.finditer(prose)]
    for target in targets:
        if re.match(r'^[a-z][a-z0-9+.-]*:', target, re.I):
            continue  # a web address, which this machine does not reach
        name, _, anchor = target.partition('#')
        linked = (document.parent / name).resolve() if name else document.resolve()
        if not linked.is_relative_to(top.resolve()):
            problems.append(f'{target}: outside the checkout')
        elif not linked.exists():
            problems.append(f'{target}: there is no {linked.relative_to(top.resolve())}')
        elif anchor:
            if linked.suffix != '.md' or not linked.is_file():
                problems.append(f'{target}: an anchor into a file that has no headings')
            elif anchor not in anchors(linked):
                problems.append(f'{target}: {linked.name} has no heading #{anchor}')
    return problems, len(targets)


def check_code_paths(top, document):
    prose, blocks = split_fences(document.read_text(encoding='utf-8'))
    code = [m.group(2) for m in INLINE_CODE.finditer(prose)] + ['\n'.join(block) for block in blocks]
    problems = []
    for text in code:
        for match in CODE_PATH.finditer(text):
            path = match.group(1).rstrip('.')
            if not (top / path).exists():
                problems.append(f'{path}: not in the checkout')
        for match in STAGE.finditer(text):
            if not (top / 'scripts/test.d' / (match.group(1) + '.sh')).is_file():
                problems.append(f'{match.group(1)}: no such stage in scripts/test.d/')
    return sorted(set(problems))


def main(args):
    top = pathlib.Path(args[0] if args else '.')
    checks = Checks()
    checks.report("the README's two commands, which .ci/run runs too", check_commands(top))
    documents = [top / 'README.md'] + sorted((top / 'docs').glob('*.md'))
    for document in documents:
        name = document.relative_to(top)
        problems, count = check_links(top, document)
        checks.report(f'the links of {name} ({count})', problems)
        checks.report(f'the files and stages that the code of {name} names', check_code_paths(top, document))
    return 1 if checks.failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
