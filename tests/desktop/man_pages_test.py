#!/usr/bin/env python3
"""The manual pages: every option a program's --help lists is documented in the OPTIONS
section of its page (the page may document more), and groff and man read both pages
without a warning."""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from desktop_tools import answer_or_window, private_environment, temporary_root  # noqa: E402
from doc_tools import help_options, page_options  # noqa: E402


def undocumented(program, help_text, page):
    listed = help_options(help_text)
    if not listed:
        return [f"{program} --help lists no options:\n{help_text}"]
    missing = sorted(listed - page_options(page))
    print(f"man: {program} --help lists {len(listed)} options, all but {missing} in {page.name}")
    return [f"{page.name} does not document {option}, which {program} --help lists"
            for option in missing]


def formatter_warnings(page):
    """What groff and man say about the page, as lintian runs them."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
    said = []
    runs = [["groff", "-man", "-ww", "-z", str(page)],
            ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)]]
    for command in runs:
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        if done.returncode != 0 or done.stderr:
            said.append(f"{' '.join(command)} (exit {done.returncode}):\n{done.stderr}")
    return said


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--pages", required=True, help="the folder of the built pages")
    args = parser.parse_args()
    pages = Path(args.pages)
    problems = []

    done = subprocess.run([args.cli, "--help"], capture_output=True, text=True)
    if done.returncode != 0:
        problems.append(f"duplora-cli --help exited {done.returncode}: {done.stderr}")
    problems += undocumented("duplora-cli", done.stdout, pages / "duplora-cli.1")

    root = temporary_root("duplora-man-")
    try:
        env = private_environment(root, QT_QPA_PLATFORM="offscreen")
        answer = answer_or_window([args.window, "--help"], env, root)
        if answer is None:
            problems.append("duplora opened its window for --help instead of answering")
        else:
            status, output, errors = answer
            if status != 0:
                problems.append(f"duplora --help exited {status}: {errors}")
            problems += undocumented("duplora", output, pages / "duplora.1")
    finally:
        shutil.rmtree(root, ignore_errors=True)

    for page in ("duplora.1", "duplora-cli.1"):
        problems += formatter_warnings(pages / page)
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
