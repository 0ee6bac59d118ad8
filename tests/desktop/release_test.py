#!/usr/bin/env python3
"""The release the project builds is the newest one it announces: the newest release of the
AppStream metainfo (listed first, newest to oldest) and the newest entry of the Debian
changelog name the version of project() in CMakeLists.txt, with the same date."""
import argparse
import email.utils
import re
import sys
import xml.etree.ElementTree as ElementTree


def version_key(text):
    return tuple(int(part) for part in re.findall(r"\d+", text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--metainfo", required=True)
    parser.add_argument("--changelog", required=True)
    args = parser.parse_args()
    problems = []

    releases = ElementTree.parse(args.metainfo).getroot().findall("./releases/release")
    if not releases:
        print(f"FAIL: {args.metainfo} lists no release")
        return 1
    listed = [(r.get("version"), r.get("date")) for r in releases]
    if listed != sorted(listed, key=lambda r: (version_key(r[0]), r[1]), reverse=True):
        problems.append(f"the metainfo's releases are not listed newest first: {listed}")
    newest, newest_date = listed[0]
    if newest != args.version:
        problems.append(f"the metainfo's newest release is {newest}, the project is "
                        f"{args.version}")

    head, *entry = open(args.changelog, encoding="utf-8").read().splitlines()
    match = re.match(r"duplora \(([^)]+)\) ", head)
    if not match or match.group(1) != args.version:
        problems.append(f"the changelog's newest entry is '{head}', the project is "
                        f"{args.version}")
    trailer = next((line for line in entry if line.startswith(" -- ")), "")
    when = email.utils.parsedate_to_datetime(trailer.split(">", 1)[-1].strip())
    if when.date().isoformat() != newest_date:
        problems.append(f"the changelog dates {args.version} {when.date()}, the metainfo "
                        f"{newest_date}")

    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"release: {args.version} of {newest_date} in the metainfo and the changelog")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
