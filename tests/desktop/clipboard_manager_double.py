#!/usr/bin/env python3
"""A stand-in for a desktop's clipboard manager: it owns the CLIPBOARD_MANAGER selection and,
when a program that is ending asks it to keep the clipboard (target SAVE_TARGETS), fetches
the clipboard's text from that program, writes it to a file and answers that it was saved.

Usage: clipboard_manager_double.py SAVED_FILE  (prints "ready" once it owns the selection)
"""
import ctypes
import ctypes.util
import sys

SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("padding", ctypes.c_long * 16)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


def load_xlib():
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    p, ul, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    xlib.XOpenDisplay.restype = p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ul
    xlib.XDefaultRootWindow.argtypes = [p]
    xlib.XCreateSimpleWindow.restype = ul
    xlib.XCreateSimpleWindow.argtypes = [p, ul, i, i, ctypes.c_uint, ctypes.c_uint,
                                         ctypes.c_uint, ul, ul]
    xlib.XInternAtom.restype = ul
    xlib.XInternAtom.argtypes = [p, ctypes.c_char_p, i]
    xlib.XSetSelectionOwner.argtypes = [p, ul, ul, ul]
    xlib.XGetSelectionOwner.restype = ul
    xlib.XGetSelectionOwner.argtypes = [p, ul]
    xlib.XConvertSelection.argtypes = [p, ul, ul, ul, ul, ul]
    xlib.XNextEvent.argtypes = [p, ctypes.POINTER(Event)]
    xlib.XSendEvent.argtypes = [p, ul, i, ctypes.c_long, ctypes.POINTER(Event)]
    xlib.XGetWindowProperty.argtypes = [p, ul, ul, ctypes.c_long, ctypes.c_long, i, ul,
                                        ctypes.POINTER(ul), ctypes.POINTER(i), ctypes.POINTER(ul),
                                        ctypes.POINTER(ul), ctypes.POINTER(ctypes.c_void_p)]
    xlib.XFree.argtypes = [p]
    xlib.XFlush.argtypes = [p]
    return xlib


def main():
    saved_file = sys.argv[1]
    xlib = load_xlib()
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("clipboard manager double: cannot open the display")

    def atom(name):
        return xlib.XInternAtom(display, name, 0)

    manager, save_targets = atom(b"CLIPBOARD_MANAGER"), atom(b"SAVE_TARGETS")
    clipboard, utf8, kept = atom(b"CLIPBOARD"), atom(b"UTF8_STRING"), atom(b"DOUBLE_KEPT")
    window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display),
                                      0, 0, 1, 1, 0, 0, 0)
    xlib.XSetSelectionOwner(display, manager, window, 0)
    if xlib.XGetSelectionOwner(display, manager) != window:
        sys.exit("clipboard manager double: could not own CLIPBOARD_MANAGER")
    print("ready", flush=True)

    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        if event.type != SELECTION_REQUEST:
            continue
        request = SelectionRequest.from_buffer_copy(event.request)
        saved = request.selection == manager and request.target == save_targets
        if saved:
            # Fetch the text while its owner waits for the answer.
            xlib.XConvertSelection(display, clipboard, utf8, kept, window, request.time)
            while True:
                xlib.XNextEvent(display, ctypes.byref(event))
                if event.type == SELECTION_NOTIFY and event.notify.requestor == window:
                    break
            text = b""
            if event.notify.property == kept:
                kind, form, count, after = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(),
                                            ctypes.c_ulong())
                data = ctypes.c_void_p()
                xlib.XGetWindowProperty(display, window, kept, 0, 1 << 24, 1, 0,
                                        ctypes.byref(kind), ctypes.byref(form),
                                        ctypes.byref(count), ctypes.byref(after),
                                        ctypes.byref(data))
                if data.value:
                    text = ctypes.string_at(data, count.value)
                    xlib.XFree(data)
            with open(saved_file, "wb") as out:
                out.write(text)
        answer = Event()
        answer.notify.type = SELECTION_NOTIFY
        answer.notify.requestor = request.requestor
        answer.notify.selection = request.selection
        answer.notify.target = request.target
        # A request without a property is answered in its target (the old convention).
        answer.notify.property = (request.property or request.target) if saved else 0
        answer.notify.time = request.time
        xlib.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(answer))
        xlib.XFlush(display)
        if saved:
            print("saved", flush=True)
            return 0


if __name__ == "__main__":
    sys.exit(main())
