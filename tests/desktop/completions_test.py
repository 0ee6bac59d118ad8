#!/usr/bin/env python3
"""The shell completions: each file loads in its shell without a word on stderr and
registers its program; option values complete as they should (folders for DIR, files and
folders for FILE and PATH, nothing for numbers and extensions); and the options offered
for "-" are the options the manual page documents. bash is always checked, zsh and fish
where they are installed."""
import argparse
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from doc_tools import page_mentions, page_options  # noqa: E402

FOLDERS = {"alpha", "two words"}
FILES = {"beta.txt"}
EVERYTHING = FOLDERS | FILES

# A command line with the cursor at its end, what must be offered and what must not.
CASES = [
    ("duplora-cli --dest-t", {"--dest-tree"}, set()),
    ("duplora-cli --pres", {"--preserve"}, set()),
    ("duplora-cli -d ", FOLDERS, FILES),
    ("duplora-cli --dest ", FOLDERS, FILES),
    ("duplora-cli --dest=", FOLDERS, FILES),
    ("duplora-cli -t al", {"alpha"}, FILES),
    ("duplora-cli --target-directory ", FOLDERS, FILES),
    ("duplora-cli --dest-tree=", FOLDERS, FILES),
    ("duplora-cli -f ", FOLDERS, FILES),
    ("duplora-cli --files-in ", FOLDERS, FILES),
    ("duplora-cli -s ", EVERYTHING, set()),
    ("duplora-cli -S ", EVERYTHING, set()),
    ("duplora-cli --dests-from ", EVERYTHING, set()),
    ("duplora-cli ", EVERYTHING, set()),
    ("duplora-cli -n -- ", EVERYTHING, set()),
    ("duplora-cli -e ", set(), EVERYTHING),
    ("duplora-cli -p ", set(), EVERYTHING),
    ("duplora-cli --jobs ", set(), EVERYTHING),
    ("duplora --ver", {"--version"}, set()),
    ("duplora ", EVERYTHING, set()),
]

ZSH_CAPTURE = r"""
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PROMPT= ; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'compadd() { builtin compadd -O hits "$@"; print -rl -- "<hit>${^hits[@]}" >>$CAPTURE'
zpty -w z '  builtin compadd "$@" }'
zpty -w z "CAPTURE=${(q)3}"
zpty -w z "$2"$'\t'
zpty -w z $'\C-u'"print D\"\"ONE"
zpty -r z out '*DONE*'
zpty -d z
"""


def bash_words(line):
    """The words bash hands a completion function, with "=" a word of its own as the
    default COMP_WORDBREAKS has it."""
    words = []
    for token in line.split(" "):
        words += [piece for piece in re.split(r"(=)", token) if piece] or [""]
    return words


def bash_offers(files, line, cwd):
    words = bash_words(line)
    script = r"""
files=$1 words=$2
while IFS= read -r f; do source "$f"; done <<< "$files"
eval "COMP_WORDS=($words)"
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$3 COMP_POINT=${#3}
function=$(complete -p "${COMP_WORDS[0]}")
function=${function#*-F } function=${function%% *}
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""
    quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, "_",
                           "\n".join(map(str, files)), quoted, line],
                          cwd=cwd, capture_output=True, text=True, check=True)
    return done.stdout.splitlines(), done.stderr


def zsh_offers(folder, line, cwd):
    with tempfile.NamedTemporaryFile("r", suffix=".hits") as capture:
        done = subprocess.run(["zsh", "-f", "-c", ZSH_CAPTURE, "_", str(folder), line,
                               capture.name], cwd=cwd, capture_output=True, text=True,
                              timeout=120)
        hits = [h[len("<hit>"):] for h in capture.read().splitlines() if h.startswith("<hit>")]
    return [h.replace("\\ ", " ") for h in hits], done.stderr


def fish_offers(files, line, cwd):
    sources = "; ".join(f"source '{f}'" for f in files)
    done = subprocess.run(["fish", "--no-config", "-c", f"{sources}; complete -C '{line}'"],
                          cwd=cwd, capture_output=True, text=True)
    return [o.split("\t")[0] for o in done.stdout.splitlines()], done.stderr


def names(offers, line):
    """The offers as plain names: no "--opt=" before them, no "/" after folders."""
    head = line.split(" ")[-1]
    prefix = head[:head.index("=") + 1] if head.startswith("--") and "=" in head else ""
    return {o[len(prefix):].rstrip("/") if o.startswith(prefix) else o for o in offers}


def check_cases(shell, offers_for, problems):
    for line, wanted, unwanted in CASES:
        offers, errors = offers_for(line)
        got = names(offers, line)
        if errors:
            problems.append(f"{shell}: '{line}': stderr {errors!r}")
        if not wanted <= got or got & unwanted:
            problems.append(f"{shell}: '{line}' offers {sorted(got)}: expected "
                            f"{sorted(wanted)} among them, none of {sorted(unwanted)}")


def check_options(shell, offers_for, pages, problems):
    """The options offered for "-": duplora-cli's are its page's, duplora's include its
    page's and name nothing the page does not mention (Qt's -platform is in the text)."""
    for program in ("duplora-cli", "duplora"):
        page = pages / f"{program}.1"
        offers, errors = offers_for(f"{program} -")
        got = {o for o in offers if o.startswith("-")}
        documented = page_options(page)
        if program == "duplora-cli":
            ok = got == documented
        else:
            ok = documented <= got <= page_mentions(page)
        if errors or not ok:
            problems.append(f"{shell}: '{program} -' offers {sorted(got)}; {page.name} "
                            f"documents {sorted(documented)}; stderr {errors!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--completions", required=True)
    parser.add_argument("--pages", required=True, help="the folder of the built manual pages")
    args = parser.parse_args()
    completions = Path(args.completions).resolve()
    pages = Path(args.pages).resolve()
    problems = []
    work = Path(tempfile.mkdtemp(prefix="duplora-completions-"))
    try:
        for folder in FOLDERS:
            (work / folder).mkdir()
        for name in FILES:
            (work / name).write_text("x")

        bash_files = [completions / "bash" / p for p in ("duplora-cli", "duplora")]
        for program, path in zip(("duplora-cli", "duplora"), bash_files):
            done = subprocess.run(["bash", "--norc", "--noprofile", "-c",
                                   f"source '{path}' && complete -p {program}"],
                                  capture_output=True, text=True)
            if done.returncode != 0 or done.stderr:
                problems.append(f"bash: {path} does not load: {done.stderr}")
        bash = lambda line: bash_offers(bash_files, line, work)  # noqa: E731
        check_cases("bash", bash, problems)
        check_options("bash", bash, pages, problems)
        print("completions: bash checked")

        if shutil.which("zsh"):
            for program in ("duplora-cli", "duplora"):
                done = subprocess.run(
                    ["zsh", "-f", "-c", f"fpath=('{completions / 'zsh'}' $fpath); "
                     "autoload -Uz compinit && compinit -u -D && "
                     f"autoload +X -Uz _{program} && print -r -- ${{_comps[{program}]}}"],
                    capture_output=True, text=True)
                if done.stdout.strip() != f"_{program}" or done.stderr:
                    problems.append(f"zsh: _{program} does not load: {done.stdout}{done.stderr}")
            zsh = lambda line: zsh_offers(completions / "zsh", line, work)  # noqa: E731
            check_cases("zsh", zsh, problems)
            check_options("zsh", zsh, pages, problems)
            print("completions: zsh checked")
        else:
            print("completions: zsh is not installed: its completions are not checked")

        if shutil.which("fish"):
            fish_files = [completions / "fish" / f"{p}.fish" for p in ("duplora-cli", "duplora")]
            fish = lambda line: fish_offers(fish_files, line, work)  # noqa: E731
            check_cases("fish", fish, problems)
            check_options("fish", fish, pages, problems)
            print("completions: fish checked")
        else:
            print("completions: fish is not installed: its completions are not checked")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
