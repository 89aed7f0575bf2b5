#!/usr/bin/python3
"""The player/recorder window as a user drives it, through its accessibility
tree. Starts the real tarn-orvane (its default start screen is this window)
with an authored disc on its command line, in one of two ways:

  record: the disc plays ("Playing"); "Start now" records ("Recording")
          with the progress dialog over the window, which holds "Stop
          (Play/Record)"; the dialog's Cancel and "Yes" end it with "Mission
          Stopped!"; ffprobe finds the seconds that played in the recorded
          file.
  menu:   a second start hands the menu disc to the running window, which
          opens it in its menu; the keyboard moves the highlight
          to the second button and presses it; the second title (61 s)
          plays. The picture on screen has the 4:3 shape of the menu, then
          the 16:9 shape of the title.

  switch: without a disc the window switches to the title ripper, back to
          the player and to the title ripper again; "Start Screen" is saved
          with the last value (1).

Run inside run-under-xvfb.
Usage: player_recorder_test.py record|menu|switch PROGRAM_DIR DISCS_DIR WORK_DIR [SCREENSHOT]
"""
import glob
import json
import os
import re
import subprocess
import sys
import time
import traceback

import pyatspi

from atspi_driver import (by_name_role, fail, find, find_app, press, screenshot, start_program, stop_program,
                          wait_end, wait_for)

MODE, PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:5]
SCREENSHOT = sys.argv[5] if len(sys.argv) > 5 else None
TIME = re.compile(r"\[(\d\d):(\d\d):(\d\d) / (\d\d):(\d\d):(\d\d)\]")


def shown_time(app):
    """The time text as (position, length) in seconds, or None."""
    label = find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL and TIME.match(a.name or ""))
    if label is None:
        return None
    h, m, s, th, tm, ts = (int(g) for g in TIME.match(label.name).groups())
    return h * 3600 + m * 60 + s, th * 3600 + tm * 60 + ts


def start(disc):
    """Starts the program on `disc` (None: without one) in the player
    window; the disc plays at once, without the fast-forward to a main
    movie, and records without the settings shown first."""
    return start_program(PROGRAM_DIR, disc, WORK, general={"Fast Forward to Main Movie": 0, "Shutdown Computer": 0,
                                                            "Display_Output_Setting": 0})


def shot(suffix):
    screenshot(SCREENSHOT and SCREENSHOT.replace(".png", "-%s.png" % suffix))


def record(app):
    videos, opened = os.path.join(WORK, "videos"), os.path.join(WORK, "opened.txt")
    wait_for('"Playing"', lambda: find(app, by_name_role("Playing", pyatspi.ROLE_LABEL)), 30)
    wait_for("a few seconds of playback", lambda: (shown_time(app) or (0, 0))[0] >= 3, 30)
    shot("playing")
    started_at = shown_time(app)[0]
    press(app, "Start now", unanswered_ok=True)
    wait_for('"Recording"', lambda: find(app, by_name_role("Recording", pyatspi.ROLE_LABEL)), 30)
    # The time text moves on every 5 seconds of recorded playback.
    last = wait_for("ten seconds of recording",
                    lambda: (lambda t: t[0] if t and t[0] >= started_at + 10 else None)(shown_time(app)), 60)
    shot("recording")
    # The progress dialog holds the window while it records: the stop
    # button cannot be pressed, and the dialog's Cancel asks first.
    stop = find(app, by_name_role("Stop (Play/Record)", pyatspi.ROLE_PUSH_BUTTON))
    if stop is None or stop.getState().contains(pyatspi.STATE_SENSITIVE):
        fail('"Stop (Play/Record)" is not held while recording')
    press(app, "Cancel", unanswered_ok=True)
    wait_for('"Are you sure to cancel record?"', lambda: find(app, by_name_role("Are you sure to cancel record?")), 10)
    press(app, "Yes", unanswered_ok=True)
    wait_for('"Mission Stopped!"', lambda: find(app, by_name_role("Mission Stopped!")), 120)
    # Recording decodes the disc as fast as the conversion takes it, several
    # times real time, so it goes on between the reading above and the
    # "Yes"; the time text read once it has stopped bounds what it recorded.
    ended = shown_time(app)[0]
    press(app, "OK", unanswered_ok=True)
    # With the disc closed the stop button is there again.
    wait_for('"Stopped"', lambda: find(app, by_name_role("Stopped", pyatspi.ROLE_LABEL)), 10)
    outputs = [p for p in glob.glob(os.path.join(videos, "TarnOrvane", "*")) if os.path.isfile(p)]
    if len(outputs) != 1:
        fail("output folder holds %s" % outputs)
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of", "json", outputs[0]],
        capture_output=True, text=True, check=True).stdout)
    kinds = sorted(s["codec_type"] for s in probe["streams"])
    duration = float(probe["format"]["duration"])
    # It holds at least what was shown as played while recording, and no
    # more than the 5-second step after the time shown at its end (the stop
    # comes between two steps).
    played, played_at_end = last - started_at, ended - started_at
    if kinds != ["audio", "video"] or not played - 1 <= duration <= played_at_end + 6:
        fail("output %s holds %s for %.2f s; %d s were shown played, %d s at the end" %
             (outputs[0], kinds, duration, played, played_at_end))
    print("output: %s, %s, %.2f s for %d s shown played from %d s, %d s at the end" %
          (outputs[0], kinds, duration, played, started_at, played_at_end))
    wait_for("the output folder opened", lambda: os.path.isfile(opened) and "TarnOrvane" in open(opened).read(), 10)


def picture_shape(video):
    """Width / height of what the video pane shows that is not black (the
    pane around a picture of another shape stays black)."""
    e = video.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                         check=True).stdout
    # P6 header: magic, width, height, maximum value, each ended by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while raw[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[pos:end])
        pos = end
    width = int(fields[1])
    data = raw[pos + 1:]
    rows, columns = [], []
    for y in range(e.y, e.y + e.height):
        line = data[(y * width + e.x) * 3:(y * width + e.x + e.width) * 3]
        lit = [x for x in range(e.width) if max(line[x * 3:x * 3 + 3]) > 16]
        if lit:
            rows.append(y)
            columns += (lit[0], lit[-1])
    if not rows:
        return 0.0
    box = (max(columns) - min(columns) + 1, rows[-1] - rows[0] + 1)
    print("picture %dx%d in a %dx%d pane" % (box + (e.width, e.height)))
    return box[0] / box[1]


def expect_shape(video, what, ratio):
    shape = wait_for("the %s shown %.2f wide to 1 high" % (what, ratio),
                     lambda: (lambda r: r if abs(r - ratio) < 0.05 else None)(picture_shape(video)), 10)
    print("%s: %.3f" % (what, shape))


def menu(app):
    # The menu is a still: the time text shows nothing of a title yet.
    video = wait_for("the video pane", lambda: find(app, by_name_role("Video")), 30)
    time.sleep(3)
    shot("menu")
    expect_shape(video, "4:3 menu", 4 / 3)
    video.queryComponent().grabFocus()
    time.sleep(0.5)
    for keysym in (0xFF54, 0xFF0D):  # Down, Return
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        time.sleep(0.5)
    length = wait_for("the second title (61 s) playing",
                      lambda: (lambda t: t if t and t[1] == 61 and t[0] >= 1 else None)(shown_time(app)), 30)
    wait_for('"Playing"', lambda: find(app, by_name_role("Playing", pyatspi.ROLE_LABEL)), 10)
    print("plays title 2: %s" % (length,))
    expect_shape(video, "16:9 title", 16 / 9)
    shot("title")


def switch(app):
    press(app, "Switch to title ripper", timeout=30)
    wait_for("the title ripper window", lambda: find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)
    press(app, "Switch to DVD Player Recorder")
    wait_for("the player window again",
             lambda: find(app, by_name_role("Switch to title ripper", pyatspi.ROLE_PUSH_BUTTON)) and
             not find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)
    # A third switch leaves the title ripper as the last choice.
    press(app, "Switch to title ripper")
    wait_for("the title ripper window again", lambda: find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)


def main():
    if MODE == "switch":
        program = start(None)
        try:
            switch(wait_for("the program on the accessibility bus", find_app, 30))
        finally:
            stop_program(program)
        # The last switch's choice is what the program saved.
        saved = open(os.path.join(WORK, "home", "Settings.ini")).read()
        if "Start Screen=1" not in saved:
            fail("Settings.ini holds " + saved)
        print("PASS")
        return
    # The menu disc comes with a second start, which hands it to the
    # running window.
    disc = os.path.join(DISCS_DIR, "feature" if MODE == "record" else "menu")
    program = start(disc if MODE == "record" else None)
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        if MODE == "record":
            record(app)
        else:
            wait_for('"Stopped"', lambda: find(app, by_name_role("Stopped", pyatspi.ROLE_LABEL)), 30)
            code = wait_end(start_program(PROGRAM_DIR, disc, WORK, fresh=False), 30, "the second start did not end")
            if code != 0:
                fail("the second start ended with %d" % code)
            menu(app)
    except Exception:
        traceback.print_exc()
        raise
    finally:
        stop_program(program)
    print("PASS")


main()
