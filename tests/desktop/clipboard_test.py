#!/usr/bin/env python3
"""The clipboard outlives the program: on a real X server with a clipboard manager (a
stand-in that keeps what it is handed), the window loads the sample job, copies its summary
to the clipboard and is closed; on its way out the program hands the text to the manager.

Exit status 77 (skipped) only when Xvfb cannot start.
"""
import argparse
import select
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from desktop_tools import private_environment, temporary_root, wait_for  # noqa: E402
from x_display import Desk, Xvfb, XvfbUnavailable  # noqa: E402

SKIP = 77
APP_TITLE = "Duplora"
TWIPS_PER_PIXEL = 15
CONTROLS = {  # places in twips from the window's top left
    "Load Sample/Example Files": (4080, 2680, 3840, 405),
    "Copy Summary To Clipboard": (8040 + 240, 1755 + 3330, 7320, 405),
}


def centre(name):
    left, top, width, height = CONTROLS[name]
    return ((left + width // 2) // TWIPS_PER_PIXEL, (top + height // 2) // TWIPS_PER_PIXEL)


def check_equal(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: got {actual!r}, expected {expected!r}")


def read_line(process, timeout, what):
    """The next line the process prints, within the time allowed (its output is read
    unbuffered, one byte at a time, so no line waits in a buffer)."""
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    if not ready:
        raise TimeoutError(f"timed out after {timeout}s waiting for {what}")
    return process.stdout.readline().decode().strip()


def scenario(build_dir, root, xvfb):
    desk = Desk(xvfb.display)
    stubs = root / "stubs"
    stubs.mkdir()
    (stubs / "xdg-open").write_text(textwrap.dedent("""\
        #!/bin/sh
        exit 0
        """))
    (stubs / "xdg-open").chmod(0o755)
    env = private_environment(root, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    env["PATH"] = f"{stubs}:{env['PATH']}"

    saved = root / "saved.txt"
    manager = subprocess.Popen([sys.executable, str(Path(__file__).parent /
                                                    "clipboard_manager_double.py"), str(saved)],
                               env=desk.env, stdout=subprocess.PIPE, bufsize=0)
    log = open(root / "duplora.log", "wb")
    app = None
    try:
        check_equal("the clipboard manager", read_line(manager, 30, "the manager"), "ready")
        app = subprocess.Popen([str(Path(build_dir) / "bin" / "duplora")], env=env, cwd=root,
                               stdout=log, stderr=subprocess.STDOUT)
        desk.program = app
        main_window = desk.wait_window_named(APP_TITLE, 120)

        print("clipboard: Load Sample/Example Files, answer No", flush=True)
        desk.click(main_window, *centre("Load Sample/Example Files"))
        box = desk.wait_window_named(APP_TITLE, 60, besides={main_window})
        desk.wait_focus(box)
        desk.key("Escape")
        desk.wait_window_gone(box, 30, "the sample-folder question to close")

        print("clipboard: Copy Summary To Clipboard", flush=True)
        clip = desk.clipboard_after(lambda: desk.click(main_window,
                                                       *centre("Copy Summary To Clipboard")),
                                    30, "the summary on the clipboard")
        check_equal("the summary names the samples", b"will be copied to" in clip, True)

        print("clipboard: close the window", flush=True)
        desk.program = None
        desk.close_window(main_window)
        check_equal("exit status after closing the window", app.wait(timeout=60), 0)
        check_equal("what the clipboard manager was asked", read_line(manager, 10, "SAVE_TARGETS"),
                    "saved")
        check_equal("the text the clipboard manager keeps", saved.read_bytes(), clip)
        manager.wait(timeout=30)
    finally:
        for process in (app, manager):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        log.close()
        output = (root / "duplora.log").read_bytes()
        if output:
            print("clipboard: the program's output:\n" + output.decode(errors="replace"))
    print("clipboard: passed", flush=True)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    root = temporary_root("duplora-clipboard-")
    try:
        try:
            xvfb = Xvfb()
        except XvfbUnavailable as why:
            print(f"SKIP: the clipboard test needs a virtual X server and {why}", flush=True)
            return SKIP
        try:
            return scenario(args.build_dir, root, xvfb)
        finally:
            xvfb.stop()
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
