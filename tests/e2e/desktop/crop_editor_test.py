#!/usr/bin/python3
"""The crop editor as a user drives it, through its accessibility tree.

Starts the real tarn-orvane in its title ripper window with the authored disc
"feature", selects title 3 (SMPTE bars, 352x288, 4:3) with a click on its row,
presses "Crop video", waits for the editor's lines over the playing title,
moves the left, right and bottom lines with the arrow buttons to the yellow
to red bars (56,0 248x192), confirms, converts only that row and checks the
output's picture with ffprobe and ffmpeg: the profile's size for that crop,
yellow at the left edge, red at the right, nothing of the grey and blue bars
or of the stripes below them. Run inside run-under-xvfb.
Usage: crop_editor_test.py PROGRAM_DIR DISCS_DIR WORK_DIR [SCREENSHOT]
"""
import json
import os
import subprocess
import sys
import time

import pyatspi
from atspi_driver import (by_name_role, click, fail, find, find_app, grid_rows, press, start_program, stop_program,
                          wait_for)

PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:4]
SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 else None
CROP_ROW = 2  # title 3
# The moves to 56,0 248x192, in 4-pixel steps.
MOVES = [("Right left crop line", 14), ("Left right crop line", 12), ("Up bottom crop line", 24)]
# "MP4 Original Size" keeping the aspect: 248 x 4/3 / (352/288) = 270 wide,
# both sides up to a multiple of 4.
OUTPUT_SIZE = (272, 192)


def cell(table, row, column):
    return table.queryTable().getAccessibleAt(row, column)


def screenshot_of(accessible, path):
    """The screen's part where `accessible` lies, as a picture file."""
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (e.width, e.height, e.x, e.y), path],
                   check=False)


def picture_at(path, seconds, width, height):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-ss", str(seconds), "-i", path, "-frames:v", "1", "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    if len(raw) != width * height * 3:
        fail("decoded %d bytes for a %dx%d picture" % (len(raw), width, height))
    return lambda x, y: tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3])


def check_output(path):
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "json",
         path], capture_output=True, text=True, check=True).stdout)
    size = (probe["streams"][0]["width"], probe["streams"][0]["height"])
    if size != OUTPUT_SIZE:
        fail("output picture %dx%d, expected %dx%d" % (size + OUTPUT_SIZE))
    w, h = size
    at = picture_at(path, 10, w, h)
    yellow = lambda p: p[0] > 140 and p[1] > 140 and p[2] < 70
    red = lambda p: p[0] > 140 and p[1] < 70 and p[2] < 70
    # Grey, black and white (the first bar and the stripes), and the blue bar.
    away = lambda p: (abs(p[0] - p[1]) < 30 and abs(p[1] - p[2]) < 30) or (p[2] > 140 and p[0] < 70 and p[1] < 70)
    for y in range(3, h - 3):
        if not yellow(at(3, y)) or not red(at(w - 4, y)):
            fail("row %d runs from %s to %s, not from yellow to red" % (y, at(3, y), at(w - 4, y)))
        left_over = [x for x in range(3, w - 3) if away(at(x, y))]
        if left_over:
            fail("row %d keeps cropped-away colours at x %s" % (y, left_over[:5]))
    print("output: %s, %dx%d, yellow to red only" % (path, w, h))


def main():
    # The title ripper window starts.
    program = start_program(PROGRAM_DIR, os.path.join(DISCS_DIR, "feature"), WORK, start_screen=1)
    videos = os.path.join(WORK, "videos")
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        table = wait_for("the titles grid", lambda: find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)
        wait_for("three titles in the grid", lambda: [row[4] for row, _ in grid_rows(table)] == ["Ready"] * 3, 30)

        # Select title 3 (it has no subtitles, so its list holds only "None").
        click(cell(table, CROP_ROW, 1))
        subtitles = find(app, by_name_role("Subtitles", pyatspi.ROLE_COMBO_BOX))
        wait_for("title 3 selected", lambda: subtitles.getChildAtIndex(0).childCount == 1, 10)

        press(app, "Crop video")
        editor = wait_for("the crop editor", lambda: find(app, by_name_role("Video Crop", pyatspi.ROLE_DIALOG)), 20)
        aspect = lambda: find(editor, lambda a: a.name.startswith("Trimed video aspect ratio: "))
        # The lines are drawn once the editor's title seek reached title 3.
        wait_for("the lines around the whole picture",
                 lambda: aspect() and aspect().name == "Trimed video aspect ratio: 1.33", 40)
        for name, times in MOVES:
            for _ in range(times):
                press(editor, name)
        wait_for("the trimmed aspect", lambda: aspect().name == "Trimed video aspect ratio: 1.41", 10)
        if SCREENSHOT:
            time.sleep(1.5)  # a few pictures with the moved lines
            screenshot_of(editor, SCREENSHOT)
        press(editor, "OK")
        wait_for("the editor closed", lambda: find(app, by_name_role("Video Crop", pyatspi.ROLE_DIALOG)) is None, 20)

        # Convert only title 3.
        for index, (_, checked) in enumerate(grid_rows(table)):
            if checked != (index == CROP_ROW):
                click(cell(table, index, 0), 10)  # its check box
                time.sleep(0.5)
        wait_for("only title 3 checked",
                 lambda: [checked for _, checked in grid_rows(table)] == [i == CROP_ROW for i in range(3)], 10)
        destination = grid_rows(table)[CROP_ROW][0][3]
        press(app, "Start now")
        wait_for('"Mission accomplished!"', lambda: find(app, lambda a: a.name == "Mission accomplished!"), 240)
        press(app, "OK")
        output = os.path.join(videos, "TarnOrvane", destination)
        if not os.path.isfile(output):
            fail("no output file " + output)
        check_output(output)
    finally:
        stop_program(program)
    print("PASS")


main()
