#!/usr/bin/env python3
"""The install: cmake --install lays the program out in one folder with its program-folder
files, puts a launcher in bin/, and adds the desktop entry, the metainfo and the icon. The
installed program, started from its launcher, finds its sample files: the snapshot it stores
at its first start names the samples of the installed program folder."""
import argparse
import filecmp
import os
import shutil
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from desktop_tools import (DESKTOP_FILE_NAME, expected_snapshot, install,  # noqa: E402
                           private_environment, read_settings, temporary_root, unscramble,
                           wait_for)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def desktop_entry(path):
    values = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values[key] = value
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    root = temporary_root("duplora-install-")
    try:
        prefix = root / "prefix"
        launcher = install(args.build_dir, prefix)
        program_folder = prefix / "lib" / "duplora"

        # The launcher is a link into the program folder, where the program file sits with
        # every program-folder file the source tree's data/ holds.
        check(launcher.is_symlink(), f"{launcher} is not a symbolic link")
        check(os.readlink(launcher) == "../lib/duplora/duplora",
              f"{launcher} points at {os.readlink(launcher)}")
        check(os.access(program_folder / "duplora", os.X_OK), "the program file is missing")
        data = Path(args.source_dir) / "data"
        for source in data.rglob("*"):
            if source.is_file():
                installed = program_folder / source.relative_to(data)
                check(installed.is_file() and filecmp.cmp(source, installed, shallow=False),
                      f"{installed} is not a copy of {source}")
        check(len(list((program_folder / "Samples").iterdir())) >= 4, "too few sample files")
        # The command-line program needs no program folder: it sits in bin/ itself.
        cli = prefix / "bin" / "duplora-cli"
        check(cli.is_file() and not cli.is_symlink() and os.access(cli, os.X_OK),
              f"{cli} is not an installed program")

        # The desktop files, named after the desktop file name the program announces.
        share = prefix / "share"
        entry = share / "applications" / f"{DESKTOP_FILE_NAME}.desktop"
        metainfo = share / "metainfo" / f"{DESKTOP_FILE_NAME}.metainfo.xml"
        icon = share / "icons" / "hicolor" / "scalable" / "apps" / f"{DESKTOP_FILE_NAME}.svg"
        for path in (entry, metainfo, icon):
            check(path.is_file(), f"{path} was not installed")
        values = desktop_entry(entry)
        check(values.get("Icon") == DESKTOP_FILE_NAME, f"Icon={values.get('Icon')}")
        check(values.get("Exec", "").split()[0] == "duplora", f"Exec={values.get('Exec')}")
        check(f"<launchable type=\"desktop-id\">{DESKTOP_FILE_NAME}.desktop</launchable>"
              in metainfo.read_text(), "the metainfo does not name the desktop entry")
        # The manual pages and the completions land below the prefix, where man and each
        # shell look when the prefix is theirs.
        for path in ("man/man1/duplora.1.gz", "man/man1/duplora-cli.1.gz",
                     "bash-completion/completions/duplora-cli",
                     "zsh/vendor-completions/_duplora-cli",
                     "fish/vendor_completions.d/duplora-cli.fish",
                     "doc/duplora/copyright"):
            check((share / path).is_file(), f"{share / path} was not installed")
        subprocess.run(["desktop-file-validate", str(entry)], check=True)
        subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", str(metainfo)],
                       check=True, stdout=subprocess.DEVNULL)

        # Started from the launcher, the program takes its snapshot of the installed samples.
        env = private_environment(root, QT_QPA_PLATFORM="offscreen")
        app = subprocess.Popen([str(launcher)], env=env, cwd=root, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        try:
            stored = wait_for(lambda: read_settings(env).get("Snapshot"), 120,
                              "the sample snapshot in the settings file")
        finally:
            app.send_signal(signal.SIGTERM)
            try:
                output, _ = app.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                app.kill()
                output, _ = app.communicate()
        real_folder = Path(os.path.realpath(program_folder))
        plain = unscramble(stored)
        check(plain == expected_snapshot(real_folder),
              f"the snapshot names {plain!r}, expected {expected_snapshot(real_folder)!r}\n"
              f"program output: {output.decode(errors='replace')}")
        print(f"install: the launcher started the program, which found {plain.count(b'|') + 1} "
              "sample files")
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
