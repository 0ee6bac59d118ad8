"""Helpers shared by the install test and the journey test: installing into a private
prefix, a private home for the program, reading its settings file, and unscrambling the
stored sample snapshot."""
import os
import subprocess
import tempfile
import time
from pathlib import Path

SNAPSHOT_KEY = b"marigold"
DESKTOP_FILE_NAME = "com.example.Duplora"
SAMPLE_NAMES_FOLDER = "Samples"


def install(build_dir, prefix):
    """cmake --install of the build tree into prefix; answers the launcher's path."""
    subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(prefix)],
                   check=True, stdout=subprocess.DEVNULL)
    return Path(prefix) / "bin" / "duplora"


def private_environment(root, **extra):
    """An environment with its own home, settings folder and runtime folder, and nothing of
    the caller's desktop session."""
    root = Path(root)
    home = root / "home"
    runtime = root / "runtime"
    for folder in (home / ".config", home / ".local" / "share", home / ".cache", runtime):
        folder.mkdir(parents=True, exist_ok=True)
    runtime.chmod(0o700)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": str(home),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_DATA_HOME": str(home / ".local" / "share"),
        "XDG_CACHE_HOME": str(home / ".cache"),
        "XDG_RUNTIME_DIR": str(runtime),
        "LANG": "C.UTF-8",
    }
    # Sanitizer builds read their options from the environment.
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(extra)
    return env


def settings_file(env):
    return Path(env["XDG_CONFIG_HOME"]) / "Quillmark.conf"


def unescape_ini_value(raw):
    """A string value as Qt's ini writer stores it: quoted runs, backslash escapes, and
    \\x followed by hex digits for control characters."""
    out = []
    i = 0
    simple = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v",
              "0": "\0", '"': '"', "\\": "\\", "'": "'", "?": "?", ";": ";", ",": ",",
              "=": "="}
    while i < len(raw):
        ch = raw[i]
        if ch == '"':
            i += 1
            continue
        if ch == "\\" and i + 1 < len(raw):
            nxt = raw[i + 1]
            if nxt == "x":
                j = i + 2
                while j < len(raw) and raw[j] in "0123456789abcdefABCDEF":
                    j += 1
                out.append(chr(int(raw[i + 2:j], 16)))
                i = j
                continue
            out.append(simple.get(nxt, nxt))
            i += 2
            continue
        out.append(ch)
        i += 1
    return "".join(out)


def read_settings(env):
    """The [Duplora] section of the user's settings file as a dict of texts."""
    values = {}
    section = None
    path = settings_file(env)
    if not path.exists():
        return values
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
            continue
        if section == "Duplora" and "=" in line:
            key, value = line.split("=", 1)
            values[key] = unescape_ini_value(value)
    return values


def unscramble(stored):
    """The snapshot's plain bytes: each stored character is a code from 1 to 255 from which
    the key's code is taken, adding 255 below 1."""
    out = bytearray()
    for i, ch in enumerate(stored):
        code = ord(ch) if 1 <= ord(ch) <= 255 else ord("?")
        value = code - SNAPSHOT_KEY[i % len(SNAPSHOT_KEY)]
        out.append(value + 255 if value < 1 else value)
    return bytes(out)


def listing_order(names):
    """Folder listing order: letters without regard to case, then bytes."""
    return sorted(names, key=lambda n: (n.encode().lower(), n.encode()))


def expected_snapshot(program_folder):
    samples = Path(program_folder) / SAMPLE_NAMES_FOLDER
    names = listing_order([p.name for p in samples.iterdir() if not p.is_dir()])
    return "|".join(f"{program_folder}/{SAMPLE_NAMES_FOLDER}/{n}" for n in names).encode()


def wait_for(predicate, timeout, what, interval=0.1):
    """Polls until predicate() answers something true; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


def temporary_root(prefix):
    return Path(tempfile.mkdtemp(prefix=prefix))


def answer_or_window(command, env, cwd, timeout=120):
    """Runs the window program with arguments it should answer without a window (--help,
    --version). Answers (exit status, standard output, standard error) when it exits; None
    when it opened its window instead, which it shows by storing its sample snapshot, after
    stopping it."""
    app = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    try:
        wait_for(lambda: app.poll() is not None or read_settings(env).get("Snapshot"), timeout,
                 f"{command[0]} to answer {' '.join(command[1:])} or open its window")
        if app.poll() is not None:
            output, errors = app.communicate()
            return app.returncode, output.decode(errors="replace"), errors.decode(errors="replace")
        return None
    finally:
        if app.poll() is None:
            app.kill()
            app.communicate()
