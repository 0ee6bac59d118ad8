"""A private X server and the hands of a person in front of it: xdotool for the mouse and
keyboard, xclip for the clipboard, ImageMagick's import for screenshots, and a close request
sent the way a window manager's close button sends it."""
import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import time

from desktop_tools import wait_for


class XvfbUnavailable(Exception):
    pass


class Xvfb:
    """Starts Xvfb on a free display number; raises XvfbUnavailable when it cannot."""

    def __init__(self, width=1280, height=1024, timeout=30):
        if shutil.which("Xvfb") is None:
            raise XvfbUnavailable("Xvfb is not installed")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as error:
            raise XvfbUnavailable(f"Xvfb could not be run: {error}") from error
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.process.kill()
            _, err = self.process.communicate()
            raise XvfbUnavailable("Xvfb did not start: " + err.decode(errors="replace").strip())
        self.display = ":" + number.strip().decode()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Desk:
    """The mouse, keyboard, clipboard and eyes on one display."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        self.program = None  # the process under test: every wait ends when it does

    def check_program(self):
        if self.program is not None and self.program.poll() is not None:
            raise RuntimeError(f"the program ended with status {self.program.returncode}")

    def run(self, *args, timeout=30, input_bytes=None):
        result = subprocess.run(list(args), env=self.env, capture_output=True, timeout=timeout,
                                input=input_bytes)
        if result.returncode != 0:
            raise RuntimeError(f"{args[0]} failed ({result.returncode}): "
                               + result.stderr.decode(errors="replace"))
        return result.stdout

    def xdotool(self, *args, timeout=30):
        return self.run("xdotool", *args, timeout=timeout).decode(errors="replace")

    # Windows.

    def visible_windows(self):
        """Visible top-level windows with a name, by id."""
        self.check_program()
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                env=self.env, capture_output=True, timeout=30)
        windows = {}
        for line in result.stdout.decode().split():
            try:
                windows[int(line)] = self.xdotool("getwindowname", line).strip()
            except RuntimeError:
                pass  # gone meanwhile
        return windows

    def wait_window_named(self, name, timeout, besides=()):
        """Waits for a visible window with exactly this name that is none of those besides;
        answers its id."""
        def found():
            matches = [w for w, n in self.visible_windows().items()
                       if n == name and w not in besides]
            return matches[0] if matches else None
        return wait_for(found, timeout, f'a window named "{name}"')

    def wait_window_gone(self, window, timeout, what):
        """Waits until the window has been absent from two listings in a row."""
        absent = [0]

        def gone():
            absent[0] = absent[0] + 1 if window not in self.visible_windows() else 0
            return absent[0] >= 2
        wait_for(gone, timeout, what)

    def wait_focus(self, window, timeout=15):
        """Waits until the window has the keyboard focus, asking for it once if needed."""
        def focused():
            try:
                return int(self.xdotool("getwindowfocus").strip()) == window
            except (RuntimeError, ValueError):
                return False
        try:
            wait_for(focused, timeout / 2, "the focus")
        except TimeoutError:
            self.xdotool("windowfocus", "--sync", str(window))
            wait_for(focused, timeout / 2, f"the focus on window {window}")

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", str(window)).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values

    def close_window(self, window):
        """Asks the window to close, as a window manager's close button does
        (WM_DELETE_WINDOW)."""
        xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("padding", ctypes.c_long * 12)]

        display = xlib.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise RuntimeError("cannot open the display to close a window")
        try:
            event = ClientMessage()
            event.type = 33  # ClientMessage
            event.display = display
            event.window = window
            event.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.data[1] = 0  # CurrentTime
            if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
                raise RuntimeError("the close request could not be sent")
            xlib.XFlush(display)
        finally:
            xlib.XCloseDisplay(display)

    # Hands.

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y), "click", "1")

    def type_text(self, text):
        self.xdotool("type", "--delay", "15", "--", text, timeout=120)

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    # Clipboard.

    def set_clipboard(self, text):
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], env=self.env,
                       input=text.encode(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=True)

    def clipboard(self):
        self.check_program()
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=15)
        return result.stdout if result.returncode == 0 else None

    def clipboard_after(self, action, timeout, what, repeat_every=None):
        """Puts a marker on the clipboard, runs the action, and waits for the clipboard to
        change; answers its new bytes. With repeat_every, an action that may be lost (a key
        press) is repeated after that many seconds without a change."""
        marker = f"journey marker {time.monotonic()}".encode()
        self.set_clipboard(marker.decode())
        wait_for(lambda: self.clipboard() == marker, 15, "the marker on the clipboard")

        def changed():
            clip = self.clipboard()
            return clip if clip not in (None, marker) else None

        deadline = time.monotonic() + timeout
        while True:
            action()
            left = deadline - time.monotonic()
            try:
                return wait_for(changed, min(left, repeat_every or left), what)
            except TimeoutError:
                if time.monotonic() >= deadline:
                    raise TimeoutError(f"timed out after {timeout}s waiting for {what}")

    # Eyes.

    def screenshot(self, path, window="root"):
        path.parent.mkdir(parents=True, exist_ok=True)
        self.run("import", "-window", str(window), str(path), timeout=60)
