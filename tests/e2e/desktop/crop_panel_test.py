#!/usr/bin/python3
"""The crop panel of the player/recorder window as a user drives it, through
its accessibility tree.

Starts the real tarn-orvane in the player/recorder window with the authored
disc "feature" (title 1 plays: 352x288 at 16:9), opens "Crop video screen",
moves the left, right and bottom lines to 56,0 248x192, cancels once (the
crop is not kept), opens the panel again (the lines start around the whole
picture), moves them again and confirms; then records a few seconds and
checks with ffprobe that the recording holds that rectangle at the size the
profile gives it ("MP4 Original Size" keeping the aspect: 248 x 16/9 /
(352/288) = 360 wide, 192 high), where an uncropped recording is 864x486.
Run inside run-under-xvfb.
Usage: crop_panel_test.py PROGRAM_DIR DISCS_DIR WORK_DIR [SCREENSHOT]
"""
import glob
import json
import os
import subprocess
import sys
import time

import pyatspi
from atspi_driver import by_name_role, fail, find, find_app, press, start_program, stop_program, wait_for

PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:4]
SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 else None
MOVES = [("Right left crop line", 14), ("Left right crop line", 12), ("Up bottom crop line", 24)]
WHOLE = "Trimed video aspect ratio: 1.77"  # 511 x 288
CROPPED = "Trimed video aspect ratio: 1.88"  # 360 x 192
OUTPUT_SIZE = (360, 192)


def open_panel(app):
    press(app, "Crop video screen")
    panel = wait_for("the crop panel", lambda: find(app, by_name_role("Video Crop", pyatspi.ROLE_DIALOG)), 20)
    aspect = lambda: find(panel, lambda a: a.name.startswith("Trimed video aspect ratio: "))
    wait_for("the lines around the whole picture", lambda: aspect().name == WHOLE, 10)
    for name, times in MOVES:
        for _ in range(times):
            press(panel, name)
    wait_for("the trimmed aspect", lambda: aspect().name == CROPPED, 10)
    return panel


def closed(app):
    return find(app, by_name_role("Video Crop", pyatspi.ROLE_DIALOG)) is None


def main():
    # The disc plays at once (no fast-forward to a main movie) and records
    # without the settings shown first.
    program = start_program(PROGRAM_DIR, os.path.join(DISCS_DIR, "feature"), WORK, start_screen=0,
                            general={"Fast Forward to Main Movie": 0, "Shutdown Computer": 0,
                                     "Display_Output_Setting": 0})
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        wait_for('"Playing"', lambda: find(app, by_name_role("Playing", pyatspi.ROLE_LABEL)), 30)

        open_panel(app)
        press(app, "Cancel")
        wait_for("the panel closed", lambda: closed(app), 10)
        panel = open_panel(app)  # from the whole picture again: nothing was kept
        if SCREENSHOT:
            time.sleep(1.5)  # a few pictures with the moved lines
            subprocess.run(["import", "-window", "root", SCREENSHOT], check=False)
        press(panel, "OK")
        wait_for("the panel closed", lambda: closed(app), 10)

        press(app, "Start now")
        wait_for('"Recording"', lambda: find(app, by_name_role("Recording", pyatspi.ROLE_LABEL)), 30)
        # A moment of recording, then the stop: the rest of the title takes
        # only a few seconds to convert on an idle machine.
        time.sleep(1.5)
        press(app, "Cancel")
        named = lambda text: lambda: find(app, lambda a: a.name == text)
        wait_for('"Are you sure to cancel record?"', named("Are you sure to cancel record?"), 10)
        press(app, "Yes")
        # The stop waits for the encoder, which is slow on a loaded machine.
        wait_for('"Mission Stopped!"', named("Mission Stopped!"), 240)
        press(app, "OK")
        outputs = [p for p in glob.glob(os.path.join(WORK, "videos", "TarnOrvane", "*")) if os.path.isfile(p)]
        if len(outputs) != 1:
            fail("output folder holds %s" % outputs)
        probe = json.loads(subprocess.run(
            ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
             "json", outputs[0]], capture_output=True, text=True, check=True).stdout)
        size = (probe["streams"][0]["width"], probe["streams"][0]["height"])
        if size != OUTPUT_SIZE:
            fail("recorded picture %dx%d, expected %dx%d" % (size + OUTPUT_SIZE))
        print("output: %s, %dx%d" % (outputs[0], size[0], size[1]))
    finally:
        stop_program(program)
    print("PASS")


main()
