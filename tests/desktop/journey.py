#!/usr/bin/env python3
"""A person's journey through Duplora on a real X server, with the real dialogs.

The program is installed into a private prefix and started from its launcher with a home
and settings folder of its own. Driven with real input events, a person adds two files
through the file-open dialog, adds a destination through the folder picker, types 1 into the
levels box, starts copying, reads "Done.", copies the summary to the clipboard and reads it
back from the X clipboard while the program runs; then loads the sample job, answers Yes to
open the sample folder, copies the samples to the desktop, and closes the window. The copies,
the clipboard text, the folder the desktop was asked to open and the stored settings are
checked. A screenshot of the window with the plan goes to <artifacts>/journey.png.

Exit status 77 (skipped) only when Xvfb cannot start.
"""
import argparse
import os
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from desktop_tools import (DESKTOP_FILE_NAME, expected_snapshot, install,  # noqa: E402
                           listing_order, private_environment, read_settings, temporary_root,
                           unscramble, wait_for)
from x_display import Desk, Xvfb, XvfbUnavailable  # noqa: E402

SKIP = 77
HOME_PAGE = "https://duplora.example.com/"
APP_TITLE = "Duplora"  # the main window's caption and the title of every plain box
ADD_FILES_TITLE = "Add File(s) - Hold Ctrl to select multiple files"
PICKER_TITLE = "Please select folder:"
TWIPS_PER_PIXEL = 15

# Places of the controls the journey uses, in twips from the window's top left (a control in
# a frame adds the frame's place).
CONTROLS = {
    "Add File(s)": (120, 2170, 3840, 405),
    "Load Sample/Example Files": (4080, 2680, 3840, 405),
    "Destination Add Folder(s)": (120, 5770, 3840, 405),
    "Text1": (8040 + 240, 60 + 300, 5775, 345),
    "Copy Summary To Clipboard": (8040 + 240, 1755 + 3330, 7320, 405),
    "Start Copying": (8040, 5770, 7800, 405),
}

# What a source file holds: line ends of both kinds, a non-ASCII letter and a zero byte.
A_BYTES = b"alpha\r\nline two\n\x00\xff end"
B_BYTES = "beta: Grüße aus dem Journey-Test\n".encode()


def centre(name):
    left, top, width, height = CONTROLS[name]
    return ((left + width // 2) // TWIPS_PER_PIXEL, (top + height // 2) // TWIPS_PER_PIXEL)


def box_copy_text(title, text, buttons):
    """What Ctrl+C in a message box puts on the clipboard."""
    line = "---------------------------\n"
    return (line + title + "\n" + line + text + "\n" + line + "   ".join(buttons) + "\n"
            + line).encode()


class Journey:
    def __init__(self, desk, app, main_window, artifacts, log):
        self.desk = desk
        self.app = app
        self.main = main_window
        self.artifacts = artifacts
        self.log = log

    def step(self, text):
        print(f"journey: {text}", flush=True)

    def click(self, control):
        self.desk.click(self.main, *centre(control))

    def open_dialog(self, control, title):
        """Clicks the control and waits for the window it opens, named by its title (boxes
        carry the application title, as the main window does)."""
        self.click(control)
        dialog = self.desk.wait_window_named(title, 60, besides={self.main})
        self.step(f"  window {dialog} opened: {title}")
        self.desk.wait_focus(dialog)
        return dialog

    def answer_box(self, dialog, expected_copy, answer_key, what):
        """Reads a message box through Ctrl+C, checks it, and answers it with a key."""
        copied = self.desk.clipboard_after(lambda: self.desk.key("ctrl+c"), 30,
                                           f"the text of {what}", repeat_every=3)
        if copied != expected_copy:
            raise AssertionError(f"{what} reads {copied!r}, expected {expected_copy!r}")
        self.desk.key(answer_key)
        self.desk.wait_window_gone(dialog, 30, f"{what} to close")


def check_equal(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: got {actual!r}, expected {expected!r}")


def check_summary_lines(what, clip, expected_lines):
    text = clip.decode("utf-8")
    check_equal(f"{what}: ends with CR LF", text.endswith("\r\n"), True)
    lines = text[:-2].split("\r\n")
    for number, (actual, expected) in enumerate(zip(lines, expected_lines), 1):
        check_equal(f"{what}: line {number}", actual, expected)
    check_equal(f"{what}: number of lines", len(lines), len(expected_lines))


def run(args, root):
    try:
        xvfb = Xvfb()
    except XvfbUnavailable as why:
        print(f"SKIP: the journey needs a virtual X server and {why}", flush=True)
        return SKIP
    try:
        return journey(args, root, xvfb)
    finally:
        xvfb.stop()


def journey(args, root, xvfb):
    artifacts = Path(args.artifacts)
    desk = Desk(xvfb.display)

    launcher = install(args.build_dir, root / "prefix")
    program_folder = Path(os.path.realpath(root / "prefix" / "lib" / "duplora"))

    # The desktop's "open" for folders and web pages: a stand-in that notes what it was given.
    stubs = root / "stubs"
    stubs.mkdir()
    opened = root / "opened.txt"
    (stubs / "xdg-open").write_text(textwrap.dedent(f"""\
        #!/bin/sh
        printf '%s\\n' "$*" >> '{opened}'
        """))
    (stubs / "xdg-open").chmod(0o755)

    env = private_environment(root, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
    if "ASAN_OPTIONS" in env:
        # The X keyboard library reads length-bounded atom names with strndup, which strict
        # string checks take for an overflow.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    env["PATH"] = f"{stubs}:{env['PATH']}"
    home = Path(env["HOME"])

    work = root / "work"
    sources = work / "Quarterly notes"
    destination = work / "Backup drive"
    sources.mkdir(parents=True)
    destination.mkdir()
    (sources / "a.txt").write_bytes(A_BYTES)
    (sources / "b.txt").write_bytes(B_BYTES)
    (sources / "c.txt").write_bytes(b"not chosen")

    log = open(root / "duplora.log", "wb")
    app = subprocess.Popen([str(launcher)], env=env, cwd=work, stdout=log,
                           stderr=subprocess.STDOUT)
    desk.program = app
    try:
        main_window = desk.wait_window_named(APP_TITLE, 120)
        j = Journey(desk, app, main_window, artifacts, log)
        # The desktop matches the window to its installed entry by the window's class.
        entry = root / "prefix" / "share" / "applications" / f"{DESKTOP_FILE_NAME}.desktop"
        wm_class = [line.split("=", 1)[1] for line in entry.read_text().splitlines()
                    if line.startswith("StartupWMClass=")][0]
        check_equal("the window's class",
                    desk.run("xprop", "-id", str(main_window), "WM_CLASS").decode().strip(),
                    f'WM_CLASS(STRING) = "{wm_class}", "{wm_class}"')
        geometry = desk.geometry(main_window)
        check_equal("window size", (geometry["WIDTH"], geometry["HEIGHT"]),
                    (15960 // TWIPS_PER_PIXEL, 6810 // TWIPS_PER_PIXEL))

        j.step("Add File(s): type the folder, then both names, in the file-open dialog")
        dialog = j.open_dialog("Add File(s)", ADD_FILES_TITLE)
        desk.type_text(str(sources))
        desk.key("Return")
        desk.type_text('"a.txt" "b.txt"')
        desk.key("Return")
        desk.wait_window_gone(dialog, 30, "the file-open dialog to close")

        j.step("Add Folder(s): type the destination in the folder picker")
        dialog = j.open_dialog("Destination Add Folder(s)", PICKER_TITLE)
        desk.type_text(str(destination))
        desk.key("Return")
        desk.wait_window_gone(dialog, 30, "the folder picker to close")

        j.step("type 1 into the levels box")
        j.click("Text1")
        desk.key("ctrl+a")
        desk.type_text("1")

        j.step("Start Copying, and read the closing box")
        box = j.open_dialog("Start Copying", APP_TITLE)
        j.answer_box(box, box_copy_text(APP_TITLE, "Done.", ["OK"]), "Return", 'the "Done." box')

        j.step("Copy Summary To Clipboard, and read it back while the program runs")
        clip = desk.clipboard_after(lambda: j.click("Copy Summary To Clipboard"), 30,
                                    "the summary on the clipboard")
        planned = [(sources / n, destination / "Quarterly notes" / n) for n in ("a.txt", "b.txt")]
        check_summary_lines("the summary on the clipboard", clip,
                            [f"{s} will be copied to {d}" for s, d in planned])
        for source, copy in planned:
            check_equal(f"bytes of {copy}", copy.read_bytes(), source.read_bytes())
        check_equal("files in the destination",
                    sorted(str(p.relative_to(destination)) for p in destination.rglob("*")),
                    ["Quarterly notes", "Quarterly notes/a.txt", "Quarterly notes/b.txt"])
        desk.screenshot(artifacts / "journey.png", main_window)

        j.step("Load Sample/Example Files, answer Yes to open the sample folder")
        box = j.open_dialog("Load Sample/Example Files", APP_TITLE)
        question = ("Would you like this software to open the folder where these sample files "
                    "are stored (so that you can view them before working with them)?")
        j.answer_box(box, box_copy_text(APP_TITLE, question, ["Yes", "No"]), "Return",
                     "the sample-folder question")
        sample_folder = (program_folder / "Samples").as_uri() + "/"
        wait_for(lambda: opened.exists() and sample_folder in opened.read_text().split("\n"),
                 30, "the desktop to be asked to open the sample folder")
        # About one start in a hundred also opens the home page.
        check_equal("what the desktop was asked to open",
                    [line for line in opened.read_text().split("\n")
                     if line and line != HOME_PAGE], [sample_folder])

        j.step("copy the sample job to the desktop")
        samples = listing_order([p.name for p in (program_folder / "Samples").iterdir()])
        desktop = home / "Desktop"
        clip = desk.clipboard_after(lambda: j.click("Copy Summary To Clipboard"), 30,
                                    "the sample plan on the clipboard")
        planned = ([(sources / n, desktop / "Quarterly notes" / n) for n in ("a.txt", "b.txt")]
                   + [(program_folder / "Samples" / n, desktop / "Samples" / n) for n in samples])
        check_summary_lines("the sample plan on the clipboard", clip,
                            [f"{s} will be copied to {d}" for s, d in planned])
        box = j.open_dialog("Start Copying", APP_TITLE)
        j.answer_box(box, box_copy_text(APP_TITLE, "Done.", ["OK"]), "Return",
                     'the "Done." box of the sample job')
        for source, copy in planned:
            check_equal(f"bytes of {copy}", copy.read_bytes(), source.read_bytes())

        j.step("close the window")
        desk.program = None  # ending is what comes next
        desk.close_window(main_window)
        code = app.wait(timeout=60)
        check_equal("exit status after closing the window", code, 0)
    except BaseException:
        desk.program = None
        print(f"journey: failed; windows on the display: {desk.visible_windows()}", flush=True)
        try:
            desk.screenshot(artifacts / "journey-failure.png")
            print(f"journey: screenshot of the display in {artifacts / 'journey-failure.png'}")
        except Exception as error:  # the first failure is the one to report
            print(f"journey: no screenshot: {error}")
        raise
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        log.close()
        output = (root / "duplora.log").read_bytes()
        if output:
            print("journey: the program's output:\n" + output.decode(errors="replace"))

    j.step("check the stored settings")
    settings = read_settings(env)
    check_equal("Preserve", settings.get("Preserve"), "1")
    check_equal("Check1", settings.get("Check1", "0"), "0")
    check_equal("Snapshot", unscramble(settings.get("Snapshot", "")),
                expected_snapshot(program_folder))
    print(f"journey: passed; screenshot in {artifacts / 'journey.png'}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    root = temporary_root("duplora-journey-")
    try:
        return run(args, root)
    finally:
        if args.keep:
            print(f"journey: kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
