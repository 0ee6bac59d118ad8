"""Runs one command on a private Xvfb display and answers its exit status; 77 (skipped)
when Xvfb cannot start. For window tests whose behaviour depends on a real X server, such
as the keyboard focus."""
import os
import subprocess
import sys

from x_display import Xvfb, XvfbUnavailable


def main():
    command = sys.argv[1:]
    if not command:
        print("usage: on_xvfb.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    try:
        server = Xvfb()
    except XvfbUnavailable as error:
        print(f"skipped: {error}")
        return 77
    try:
        env = dict(os.environ, DISPLAY=server.display, QT_QPA_PLATFORM="xcb")
        if "ASAN_OPTIONS" in env:
            # The X keyboard library reads length-bounded atom names with strndup, which
            # strict string checks take for an overflow.
            env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        return subprocess.run(command, env=env, timeout=600).returncode
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
