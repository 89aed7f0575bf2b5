#!/usr/bin/python3
"""The title ripper as a user drives it, through its accessibility tree.

Starts the real tarn-orvane with an authored disc on its command line, reads
the titles and the checked main movie from the grid, presses "Start now",
waits for "Mission accomplished!" and the row's "Completed", and checks the
output with ffprobe. Run inside run-under-xvfb.
Usage: title_ripper_batch_test.py PROGRAM_DIR DISCS_DIR WORK_DIR [SCREENSHOT]
"""
import json
import os
import subprocess
import sys

import pyatspi

from atspi_driver import (by_name_role, fail, find, find_app, grid_rows, screenshot, start_program, stop_program,
                          wait_for)

PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:4]
SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 else None
EXPECTED_ROWS = [
    ("Title01(5Chapters) 16:9", "00:01:12", False),
    ("Title02(6Chapters) 16:9", "00:01:04", True),
    ("Title03(6Chapters) 4:3", "00:01:06", False),
]


def main():
    # The test's own folder under the build tree, fresh for every run; the
    # folders the program opens are noted instead of shown in a file browser.
    program = start_program(PROGRAM_DIR, os.path.join(DISCS_DIR, "feature"), WORK, start_screen=1)
    videos = os.path.join(WORK, "videos")
    opened = os.path.join(WORK, "opened.txt")
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        table = wait_for("the titles grid", lambda: find(app, by_name_role("Titles", pyatspi.ROLE_TABLE)), 30)
        rows = wait_for("three titles in the grid",
                        lambda: (lambda r: r if len(r) == 3 and r[0][0][4] == "Ready" else None)(grid_rows(table)), 30)
        for (cells, checked), (source, duration, main_movie) in zip(rows, EXPECTED_ROWS):
            if cells[0] != source or cells[1] != duration or checked != main_movie:
                fail("grid row %r checked=%s, expected %s %s checked=%s" % (cells, checked, source, duration,
                                                                            main_movie))
        destination = rows[1][0][3]
        print("grid:", [r[0] for r in rows])
        screenshot(SCREENSHOT and SCREENSHOT.replace(".png", "-loaded.png"))

        start = find(app, by_name_role("Start now", pyatspi.ROLE_PUSH_BUTTON))
        if start is None:
            fail('no "Start now" button')
        start.queryAction().doAction(0)

        def mission_box():
            box = find(app, lambda a: a is not None and a.name == "Mission accomplished!")
            return box

        def progress_shown():
            return find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PROGRESS_BAR)

        if wait_for("the progress dialog", lambda: progress_shown() or mission_box(), 120):
            screenshot(SCREENSHOT and SCREENSHOT.replace(".png", "-batch.png"))
        wait_for('"Mission accomplished!"', mission_box, 600)
        status = wait_for('the row\'s "Completed"',
                          lambda: (lambda r: r[1][0][4] if r[1][0][4] == "Completed" else None)(grid_rows(table)),
                          30)
        print("status:", status)
        ok = wait_for("the OK button", lambda: find(app, by_name_role("OK", pyatspi.ROLE_PUSH_BUTTON)), 10)
        ok.queryAction().doAction(0)

        output = os.path.join(videos, "TarnOrvane", destination)
        if not os.path.isfile(output):
            fail("no output file " + output)
        probe = json.loads(subprocess.run(
            ["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of", "json", output],
            capture_output=True, text=True, check=True).stdout)
        kinds = sorted(s["codec_type"] for s in probe["streams"])
        duration = float(probe["format"]["duration"])
        if kinds != ["audio", "video"] or not 62.0 <= duration <= 66.0:
            fail("output %s holds %s for %.2f s" % (output, kinds, duration))
        print("output: %s, %s, %.2f s" % (output, kinds, duration))
        opened_folders = wait_for("the output folder opened", lambda: os.path.isfile(opened) and open(opened).read(),
                                  10)
        if "TarnOrvane" not in opened_folders:
            fail("opened " + opened_folders)
    finally:
        stop_program(program)
    print("PASS")


main()
