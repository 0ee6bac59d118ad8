"""Helpers shared by the manual page and completion tests: the options a program's --help
lists, and the options a manual page documents."""
import re

# An option token: -x or --long-name, not the tail of a hyphenated word such as non-blank.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z0-9][\w-]*")


def help_options(text):
    """Every option at the start of an option line of a --help text: the lines that begin
    with blanks and a dash, up to the first run of two blanks that opens the description."""
    options = set()
    for line in text.splitlines():
        if re.match(r"\s+-", line):
            column = re.split(r"\s{2,}", line.strip())[0]
            options |= set(OPTION.findall(column))
    return options


def unroff(line):
    """The text of one roff line: no macro name, font changes, quotes or zero-width marks."""
    line = re.sub(r"^\.\w+\s*", "", line)
    line = re.sub(r"\\f(\[\w*\]|\w)", "", line)
    line = line.replace("\\-", "-").replace("\\&", "").replace("\\c", "").replace("\\%", "")
    return line.replace('"', "")


def page_sections(path):
    """The lines of a manual page source by section name (.SH)."""
    sections = {}
    name = None
    for line in open(path, encoding="utf-8").read().splitlines():
        if line.startswith(".SH"):
            name = unroff(line).strip()
            sections[name] = []
        elif name is not None:
            sections[name].append(line)
    return sections


def page_options(path):
    """The options the page's OPTIONS section documents: every option in the tag line of
    each .TP paragraph there."""
    options = set()
    lines = page_sections(path).get("OPTIONS", [])
    for tag, line in zip(lines, lines[1:]):
        if tag.startswith(".TP"):
            options |= set(OPTION.findall(unroff(line)))
    return options


def page_mentions(path):
    """Every option named anywhere in the page."""
    text = "\n".join(unroff(line) for line in open(path, encoding="utf-8").read().splitlines())
    return set(OPTION.findall(text))
