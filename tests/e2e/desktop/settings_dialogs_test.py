#!/usr/bin/python3
"""The settings dialogs as a user drives them, through the accessibility tree.

Starts the real tarn-orvane in its player/recorder window, opens "General
Settings", chooses "List Dialog", types another output folder and saves;
opens "Output format Settings" from its button (no before-recording box
there), types a file name and confirms. After SIGTERM the settings file
holds the start screen and the folder, and the next start opens the title
ripper window. Run inside run-under-xvfb.
Usage: settings_dialogs_test.py PROGRAM_DIR WORK_DIR [SCREENSHOT]
"""
import os
import sys

import pyatspi
from atspi_driver import (by_name_role, fail, field, find, find_app, press, screenshot, start_program, stop_program,
                          text_of, wait_for)

PROGRAM_DIR, WORK = sys.argv[1:3]
SCREENSHOT = sys.argv[3] if len(sys.argv) > 3 else None


def dialog(app, title):
    return wait_for('the "%s" dialog' % title, lambda: find(app, by_name_role(title, pyatspi.ROLE_DIALOG)), 20)


def text_field(root, name):
    return wait_for('the "%s" field' % name, lambda: field(root, name), 10)


def set_text(accessible, text):
    accessible.queryEditableText().setTextContents(text)


def checked(accessible):
    return accessible.getState().contains(pyatspi.STATE_CHECKED)


def main():
    folder = os.path.join(WORK, "films")
    proc = start_program(PROGRAM_DIR, None, WORK, start_screen=0)
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        press(app, "General Settings")
        general = dialog(app, "General Setting")
        player = wait_for("DVD Player", lambda: find(general, by_name_role("DVD Player", pyatspi.ROLE_RADIO_BUTTON)), 10)
        if not checked(player):
            fail('"DVD Player" is not chosen for Start Screen 0')
        ripper = find(general, by_name_role("List Dialog", pyatspi.ROLE_RADIO_BUTTON))
        ripper.queryAction().doAction(0)
        wait_for('"List Dialog" chosen and "DVD Player" cleared', lambda: checked(ripper) and not checked(player), 10)
        set_text(text_field(general, "Output Folder"), folder)
        screenshot(SCREENSHOT)
        press(general, "Save")
        wait_for("the general settings closed", lambda: not find(app, by_name_role("General Setting", pyatspi.ROLE_DIALOG)), 10)

        press(app, "Output format Settings")
        output = dialog(app, "Ouput Setting")
        box = find(output, lambda a: a is not None and a.name == "Display Output Setting Dialog before ripper")
        if box is not None and box.getState().contains(pyatspi.STATE_SHOWING):
            fail("the before-recording box shows in the dialog opened from its button")
        name = text_field(output, "Output File Name")
        if not text_of(name).startswith("Unknow."):
            fail("the file name field shows %r" % text_of(name))
        if text_of(text_field(output, "Output Folder")) != folder + "/":
            fail("the output settings show the folder %r" % text_of(text_field(output, "Output Folder")))
        set_text(name, "holiday.mp4")
        press(output, "OK")
        wait_for("the output settings closed", lambda: not find(app, by_name_role("Ouput Setting", pyatspi.ROLE_DIALOG)), 10)
    finally:
        stop_program(proc, exit_code=0)

    settings = open(os.path.join(WORK, "home", "Settings.ini")).read()
    for line in ("Start Screen=1", "Output Folder=" + folder + "/"):
        if line not in settings.splitlines():
            fail("%r missing from the saved settings:\n%s" % (line, settings))

    proc = start_program(PROGRAM_DIR, None, WORK, fresh=False)
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        wait_for("the title ripper window's title grid",
                 lambda: find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TABLE), 20)
    finally:
        stop_program(proc, exit_code=0)
    print("general and output settings saved; the next start opened the title ripper window")


main()
