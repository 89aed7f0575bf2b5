"""What the desktop tests share to drive the program through its
accessibility tree (python3-pyatspi) and to look at the screen."""
import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def start_program(program_dir, disc, work, start_screen=None, general=None, fresh=True):
    """Starts tarn-orvane on `disc` (None: without one) in a fresh `work`
    folder: its own settings folder (work/home), videos folder (work/videos)
    and an xdg-open that notes the folders the program opens in
    work/opened.txt instead of showing them. `start_screen` 1 starts in the
    title ripper, 0 in the player; `general` holds more "General Setting"
    keys and values. With `fresh` False the folder is kept as an earlier
    start left it (what that program saved is what this one reads).
    Returns the process."""
    home, videos, bin_dir = (os.path.join(work, d) for d in ("home", "videos", "bin"))
    if fresh:
        shutil.rmtree(work, ignore_errors=True)
        for d in (home, videos, bin_dir):
            os.makedirs(d, exist_ok=True)
        general = dict(general or {})
        if start_screen is not None:
            general["Start Screen"] = start_screen
        if general:
            with open(os.path.join(home, "Settings.ini"), "w") as f:
                f.write("[General Setting]\n" + "".join("%s=%s\n" % item for item in general.items()))
        with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\necho "$1" >> "%s"\n' % os.path.join(work, "opened.txt"))
        os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    env = dict(os.environ, TARN_ORVANE_HOME=home, XDG_VIDEOS_DIR=videos, SDL_AUDIODRIVER="dummy",
               PATH=bin_dir + ":" + os.environ["PATH"])
    return subprocess.Popen([os.path.join(program_dir, "tarn-orvane")] + ([disc] if disc else []), env=env)


def fail(message):
    """Ends the test; with TARN_FAIL_SCREENSHOT set, the screen as it was
    is kept in that file."""
    print("FAIL: " + message, file=sys.stderr)
    screenshot(os.environ.get("TARN_FAIL_SCREENSHOT"))
    sys.exit(1)


def wait_for(what, probe, timeout):
    """Polls probe() until it returns something true; the app may be busy
    (a title seek runs on its GUI thread), so calls that time out retry."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception:  # a busy or changing tree: look again
            pass
        time.sleep(0.5)
    fail("timed out waiting for " + what)


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tarn-orvane":
            return app
    return None


def find(root, predicate):
    """Breadth-first search that skips what cannot be read and does not walk
    into tables (their cells are read through the table interface)."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        try:
            if node is not root and predicate(node):
                return node
            if node.getRole() == pyatspi.ROLE_TABLE:
                continue
            queue.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return None


def by_name_role(name, role=None):
    """Matches the accessible of that name, of that role if one is given."""
    return lambda a: a is not None and a.name == name and (role is None or a.getRole() == role)


def click(accessible, x=None):
    """A real mouse click on the control: `x` pixels from its left, or in
    its middle (what selects a grid row or ticks its check box)."""
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(e.x + (e.width // 2 if x is None else x), e.y + e.height // 2, "b1c")


def grid_rows(table):
    t = table.queryTable()
    rows = []
    for r in range(t.nRows):
        cells = [t.getAccessibleAt(r, c) for c in range(t.nColumns)]
        checked = cells[0].getState().contains(pyatspi.STATE_CHECKED)
        rows.append(([c.name for c in cells], checked))
    return rows


def text_of(accessible):
    t = accessible.queryText()
    return t.getText(0, t.characterCount)


def field(root, name):
    """A text field by its name (a line edit is an entry or a text)."""
    return find(root, lambda a: a is not None and a.name == name and
                a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))


def press(root, name, timeout=20, unanswered_ok=False):
    """Presses the push button of that name below `root` once it is there.
    With `unanswered_ok` a press whose answer does not come back counts: the
    program handles it at once and may stay busy with it (a recording's stop
    waits for the encoder)."""
    button = wait_for('the "%s" button' % name, lambda: find(root, by_name_role(name, pyatspi.ROLE_PUSH_BUTTON)),
                      timeout)
    try:
        button.queryAction().doAction(0)
    except GLib.GError as error:
        if not unanswered_ok:
            raise
        print("press %s: %s" % (name, error.message))
    # The press is an animated click of 100 ms; a second press of the same
    # button during it would be lost.
    time.sleep(0.15)


def wait_end(program, timeout, failure):
    """The exit code of the program once it ends within `timeout` seconds;
    one that does not is killed and the test fails with `failure`."""
    try:
        return program.wait(timeout)
    except subprocess.TimeoutExpired:
        program.kill()
        fail(failure)


def stop_program(program, exit_code=None):
    """Ends the program as SIGTERM does; it must end within 20 s, and with
    `exit_code` if one is given."""
    program.terminate()
    code = wait_end(program, 20, "the program did not end on SIGTERM")
    if exit_code is not None and code != exit_code:
        fail("the program ended with %d" % code)


def screenshot(path):
    if path:
        subprocess.run(["import", "-window", "root", path], check=False)
