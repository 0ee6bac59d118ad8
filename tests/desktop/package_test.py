#!/usr/bin/env python3
"""The Debian package: cpack makes duplora_<version>_<arch>.deb, which holds exactly the
installed layout under /usr (the program folder with its files, the launcher link, the
command-line program, the desktop files, the manual pages, the completions where Debian's
shells look, the copyright and the changelog), owned by root with the usual modes. Its
Depends come from the linked libraries and name Qt. Both programs answer --version from the
unpacked tree, the window finds its sample files there, and lintian finds no error."""
import argparse
import filecmp
import gzip
import os
import shutil
import stat
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from desktop_tools import (DESKTOP_FILE_NAME, answer_or_window, expected_snapshot,  # noqa: E402
                           private_environment, read_settings, temporary_root, unscramble)


class Checks:
    def __init__(self):
        self.problems = []

    def check(self, condition, message):
        if not condition:
            self.problems.append(message)
        return condition


def expected_files(source, build):
    """Each file of the package (path below the root) with the file it must equal, or None
    for a program (stripped, so not the build's bytes) and for the launcher link."""
    files = {
        "usr/bin/duplora": None,
        "usr/bin/duplora-cli": None,
        "usr/lib/duplora/duplora": None,
        f"usr/share/applications/{DESKTOP_FILE_NAME}.desktop":
            source / "desktop" / f"{DESKTOP_FILE_NAME}.desktop",
        f"usr/share/metainfo/{DESKTOP_FILE_NAME}.metainfo.xml":
            source / "desktop" / f"{DESKTOP_FILE_NAME}.metainfo.xml",
        f"usr/share/icons/hicolor/scalable/apps/{DESKTOP_FILE_NAME}.svg":
            source / "desktop" / f"{DESKTOP_FILE_NAME}.svg",
        "usr/share/doc/duplora/copyright": build / "debian" / "copyright",
        "usr/share/doc/duplora/changelog.gz": build / "debian" / "changelog.gz",
    }
    for page in ("duplora.1", "duplora-cli.1"):
        files[f"usr/share/man/man1/{page}.gz"] = build / "man" / f"{page}.gz"
    for program in ("duplora", "duplora-cli"):
        files[f"usr/share/bash-completion/completions/{program}"] = (
            source / "completions" / "bash" / program)
        files[f"usr/share/zsh/vendor-completions/_{program}"] = (
            source / "completions" / "zsh" / f"_{program}")
        files[f"usr/share/fish/vendor_completions.d/{program}.fish"] = (
            source / "completions" / "fish" / f"{program}.fish")
    data = source / "data"
    for path in data.rglob("*"):
        if path.is_file():
            files[f"usr/lib/duplora/{path.relative_to(data)}"] = path
    return files


def make_package(build, out):
    subprocess.run(["cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"),
                    "-B", str(out)], check=True, stdout=subprocess.DEVNULL)
    return sorted(out.glob("*.deb"))


def check_tree(checks, root, listing, files):
    found = {str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir()}
    checks.check(found == set(files),
                 f"the package holds {sorted(found - set(files))} more and "
                 f"{sorted(set(files) - found)} less than expected")
    launcher = root / "usr/bin/duplora"
    checks.check(launcher.is_symlink() and os.readlink(launcher) == "../lib/duplora/duplora",
                 "usr/bin/duplora is not the link ../lib/duplora/duplora")
    programs = {"usr/bin/duplora-cli", "usr/lib/duplora/duplora"}
    for name, original in files.items():
        path = root / name
        if path.is_symlink() or not path.exists():
            continue
        mode = stat.S_IMODE(path.lstat().st_mode)
        wanted = 0o755 if name in programs else 0o644
        checks.check(mode == wanted, f"{name} has mode {mode:o}, expected {wanted:o}")
        if original is not None:
            checks.check(filecmp.cmp(original, path, shallow=False),
                         f"{name} is not a copy of {original}")
    for path in root.rglob("*"):
        if path.is_dir():
            mode = stat.S_IMODE(path.stat().st_mode)
            checks.check(mode == 0o755, f"{path.relative_to(root)}/ has mode {mode:o}")
    owners = {line.split()[1] for line in listing.splitlines()}
    checks.check(owners == {"root/root"}, f"the package's entries are owned by {owners}")


def check_documents(checks, root, build):
    for page in ("duplora.1", "duplora-cli.1"):
        packed = gzip.decompress((root / "usr/share/man/man1" / f"{page}.gz").read_bytes())
        checks.check(packed == (build / "man" / page).read_bytes(),
                     f"{page}.gz does not unpack to the built page")
    copyright_text = (root / "usr/share/doc/duplora/copyright").read_text()
    checks.check(copyright_text.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
        and "\nLicense: Expat\n Permission is hereby granted" in copyright_text,
        "the copyright file is not the machine-readable one with the MIT licence")


def check_fields(checks, deb, version, arch):
    def field(name):
        return subprocess.run(["dpkg-deb", "-f", str(deb), name], check=True,
                              capture_output=True, text=True).stdout.strip()
    for name, wanted in (("Package", "duplora"), ("Version", version), ("Architecture", arch),
                         ("Section", "utils"), ("Priority", "optional"),
                         ("Homepage", "https://duplora.example.com/")):
        checks.check(field(name) == wanted, f"{name}: {field(name)!r}, expected {wanted!r}")
    checks.check("<" in field("Maintainer") and field("Description"),
                 "no maintainer address or no description")
    depends = field("Depends")
    print(f"package: Depends: {depends}")
    for library in ("libqt6widgets6", "libqt6core6", "qt6-qpa-plugins", "libc6"):
        checks.check(library in depends, f"Depends does not name {library}: {depends!r}")


def check_programs(checks, root, version, scratch):
    done = subprocess.run([str(root / "usr/bin/duplora-cli"), "--version"],
                          capture_output=True, text=True)
    checks.check(done.returncode == 0 and done.stdout == f"duplora-cli {version}\n",
                 f"duplora-cli --version: exit {done.returncode}, {done.stdout!r} "
                 f"{done.stderr!r}")

    env = private_environment(scratch, QT_QPA_PLATFORM="offscreen")
    answer = answer_or_window([str(root / "usr/bin/duplora"), "--version"], env, scratch)
    if checks.check(answer is not None, "duplora opened its window for --version"):
        status, output, errors = answer
        checks.check(status == 0 and output == f"duplora {version}\n",
                     f"duplora --version: exit {status}, {output!r} {errors!r}")

    # Started plainly, the window finds its program folder in the unpacked tree: it takes
    # its sample snapshot there.
    env = private_environment(scratch / "window", QT_QPA_PLATFORM="offscreen")
    answer = answer_or_window([str(root / "usr/bin/duplora")], env, scratch)
    checks.check(answer is None, f"duplora exited instead of opening its window: {answer}")
    folder = Path(os.path.realpath(root / "usr/lib/duplora"))
    stored = unscramble(read_settings(env).get("Snapshot", ""))
    checks.check(stored == expected_snapshot(folder),
                 f"the window's snapshot names {stored!r}, expected the samples of {folder}")


def check_lintian(checks, deb):
    if not checks.check(shutil.which("lintian"), "lintian is not installed (scripts/setup)"):
        return
    done = subprocess.run(["lintian", str(deb)], capture_output=True, text=True)
    said = [line for line in (done.stdout + done.stderr).splitlines()
            if not line.startswith("running with root privileges")]
    for line in said:
        print(f"package: lintian: {line}")
    errors = [line for line in said if line.startswith("E:")]
    checks.check(not errors, f"lintian reports errors: {errors}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    build = Path(args.build_dir)
    source = Path(args.source_dir)
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True).stdout.strip()
    checks = Checks()
    scratch = temporary_root("duplora-package-")
    try:
        debs = make_package(build, scratch / "out")
        name = f"duplora_{args.version}_{arch}.deb"
        if not checks.check([d.name for d in debs] == [name],
                            f"cpack made {[d.name for d in debs]}, expected {name}"):
            return 1
        deb = debs[0]
        root = scratch / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        listing = subprocess.run(["dpkg-deb", "-c", str(deb)], check=True,
                                 capture_output=True, text=True).stdout
        check_tree(checks, root, listing, expected_files(source, build))
        check_documents(checks, root, build)
        check_fields(checks, deb, args.version, arch)
        check_programs(checks, root, args.version, scratch / "run")
        check_lintian(checks, deb)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for problem in checks.problems:
        print(f"FAIL: {problem}")
    if not checks.problems:
        print(f"package: {name} checked")
    return 1 if checks.problems else 0


if __name__ == "__main__":
    sys.exit(main())
