#!/usr/bin/python3
"""The movie editor and the movie title as a user drives them, through the
accessibility tree.

Starts the real tarn-orvane with an authored disc, opens the movie editor
for the main movie's row with "Set start time and end time", waits for the
title to play in it, sets the start and end marks through the range
slider's accessible values, presses OK and sees the grid show the range.
Renames the title through the grid's menu ("Set Movie Title...", opened
with a right click on the row) with a name that tries to leave the output
folder, converts, and checks with ffprobe that the output, named inside
the output folder, holds exactly the marked seconds. Run inside
run-under-xvfb.
Usage: movie_editor_test.py PROGRAM_DIR DISCS_DIR WORK_DIR [SCREENSHOT]
"""
import json
import os
import subprocess
import sys
import time

import pyatspi

from atspi_driver import (by_name_role, fail, field, find, find_app, grid_rows, press, screenshot, start_program,
                          stop_program, text_of, wait_for)

PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:4]
SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 else None
START, END = 10.0, 22.0


def seconds(clock):
    h, m, s = (int(x) for x in clock.split(":"))
    return h * 3600 + m * 60 + s


def main():
    program = start_program(PROGRAM_DIR, os.path.join(DISCS_DIR, "feature"), WORK, start_screen=1)
    videos = os.path.join(WORK, "videos")
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        table = wait_for("the titles grid", lambda: find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)
        wait_for("three titles in the grid", lambda: len(grid_rows(table)) == 3, 30)
        row = 1  # the main movie, checked and selected after loading
        print("grid:", [r[0] for r in grid_rows(table)])

        # The editor plays the row's title in its pane.
        press(app, "Set start time and end time")
        editor = wait_for("the movie editor", lambda: find(app, by_name_role("Movie Editor", pyatspi.ROLE_DIALOG)),
                          20)
        position = wait_for("the playing position field", lambda: field(editor, "Playing position"), 10)
        wait_for("the title playing in the editor", lambda: seconds(text_of(position)) >= 3, 60)
        ok = find(editor, by_name_role("OK", pyatspi.ROLE_PUSH_BUTTON))
        if not ok.getState().contains(pyatspi.STATE_ENABLED):
            fail("OK is not enabled while the title plays")
        screenshot(SCREENSHOT and SCREENSHOT.replace(".png", "-playing.png"))

        # The marks through the slider's accessible values, in seconds.
        marks = {}
        for name in ("Start mark", "End mark", "Position"):
            marks[name] = wait_for('the slider part "%s"' % name,
                                   lambda n=name: find(editor, by_name_role(n, pyatspi.ROLE_SLIDER)), 10)
        end_value = marks["End mark"].queryValue()
        if abs(end_value.maximumValue - 64.0) > 0.5:
            fail("the slider ends at %.1f s, not at the title's 64 s" % end_value.maximumValue)
        marks["Start mark"].queryValue().currentValue = START
        end_value.currentValue = END
        expected = {"Start Time": "00:00:10", "End Time": "00:00:22", "Selected Length": "00:00:12"}
        for name, value in expected.items():
            shown = wait_for('the "%s" field' % name,
                             lambda n=name, v=value: (lambda t: t if t == v else None)(text_of(field(editor, n))), 10)
            print("%s: %s" % (name, shown))
        read_back = (marks["Start mark"].queryValue().currentValue, end_value.currentValue)
        if read_back != (START, END):
            fail("the marks read back as %r" % (read_back,))
        press(editor, "OK")
        wait_for("the editor to close", lambda: find(app, by_name_role("Movie Editor", pyatspi.ROLE_DIALOG)) is None,
                 20)
        cells = wait_for("the row's range", lambda: (lambda c: c if c[2] == "00:00:10 <-> 00:00:22" else None)(
            grid_rows(table)[row][0]), 10)
        print("row:", cells)

        # The movie title from the grid's menu: a name that would leave the
        # output folder names a file inside it.
        cell = table.queryTable().getAccessibleAt(row, 0).queryComponent()
        x, y, w, h = cell.getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b3c")  # a right click on the row
        time.sleep(1)
        for key in (0xFF54, 0xFF54, 0xFF0D):  # Down to its second item, "Set Movie Title...", and Enter
            pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
            time.sleep(0.2)
        dialog = wait_for("the movie title dialog",
                          lambda: find(app, by_name_role("Movie Title", pyatspi.ROLE_DIALOG)), 10)
        edit = field(dialog, "Movie Title")
        if text_of(edit) != "feature":
            fail("the dialog starts with %r" % text_of(edit))
        edit.queryEditableText().setTextContents("../Trip")
        press(dialog, "OK")
        destination = wait_for("the renamed destination", lambda: (lambda c: c[3] if c[3].startswith(".._Trip")
                                                                   else None)(grid_rows(table)[row][0]), 10)
        print("destination:", destination)
        if destination != ".._Trip[2].mp4":
            fail("destination " + destination)

        press(app, "Start now")
        wait_for('"Mission accomplished!"',
                 lambda: find(app, lambda a: a is not None and a.name == "Mission accomplished!"), 300)
        press(app, "OK")
        if grid_rows(table)[row][0][4] != "Completed":
            fail("the row reads " + grid_rows(table)[row][0][4])
        folder = os.path.join(videos, "TarnOrvane")
        output = os.path.join(folder, destination)
        if not os.path.isfile(output):
            fail("no output %s; the folder holds %s" % (output, os.listdir(folder)))
        if os.listdir(os.path.dirname(folder)) != ["TarnOrvane"]:
            fail("files beside the output folder: %s" % os.listdir(os.path.dirname(folder)))
        # The output holds the marked seconds: its pictures (at the profile's
        # 29.97 a second) to one picture, its sound to one AAC frame.
        probe = json.loads(subprocess.run(
            ["ffprobe", "-v", "error", "-count_frames", "-show_entries",
             "stream=codec_type,nb_read_frames,avg_frame_rate,duration", "-of", "json", output],
            capture_output=True, text=True, check=True).stdout)["streams"]
        video = next(s for s in probe if s["codec_type"] == "video")
        audio = next(s for s in probe if s["codec_type"] == "audio")
        num, den = (int(x) for x in video["avg_frame_rate"].split("/"))
        frames = int(video["nb_read_frames"])
        pictures = frames * den / num
        sound = float(audio["duration"])
        print("output: %s, %d pictures at %s (%.3f s), sound %.3f s" % (output, frames, video["avg_frame_rate"],
                                                                        pictures, sound))
        if abs(sound - (END - START)) > 1024 / 48000:
            fail("the output's sound lasts %.3f s, the marked range %.1f s" % (sound, END - START))
        if abs(pictures - (END - START)) > den / num + 1e-6:
            fail("the output's pictures last %.3f s, the marked range %.1f s" % (pictures, END - START))
    finally:
        stop_program(program)
    print("PASS")


if __name__ == "__main__":
    main()
