#!/usr/bin/python3
"""The profile menu and the customisation dialog as a user drives them,
with the mouse and through the accessibility tree.

Starts the real tarn-orvane in its title ripper window with a disc, reads the
drop-down lists (their labels as names, their entries as text), clicks the
profile button, rests the mouse on another category until the profile list
follows it, clicks "TV Video NTSC / PAL", which opens the customisation
dialog at once, chooses PAL there with the keyboard and confirms; the
button and the dialog opened again show the choice. Run inside
run-under-xvfb.
Usage: profile_menu_test.py PROGRAM_DIR DISCS_DIR WORK_DIR
"""
import sys
import time

import pyatspi
from atspi_driver import (by_name_role, click, fail, find, find_app, press, start_program, stop_program,
                          text_of, wait_for)

PROGRAM_DIR, DISCS_DIR, WORK = sys.argv[1:4]


def role(name, r):
    return lambda a: a is not None and a.name == name and a.getRole() == r


def items(lst):
    return [lst.getChildAtIndex(i) for i in range(lst.childCount)]


def visible_inside(item, lst):
    e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    l = lst.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.height > 0 and e.y >= l.y and e.y + e.height <= l.y + l.height


def main():
    program = start_program(PROGRAM_DIR, DISCS_DIR + "feature", WORK, start_screen=1)
    try:
        app = wait_for("the program", find_app, 30)
        wait_for("the titles grid", lambda: find(app, role("Titles", pyatspi.ROLE_TABLE)), 30)
        quick = wait_for("the quick settings", lambda: find(app, role("Profile Settings", pyatspi.ROLE_COMBO_BOX)), 10)
        if text_of(quick) != "Normal Quality":
            fail("the quick-setting list reads %r" % text_of(quick))

        selector = wait_for("the profile button", lambda: find(app, role("MP4 Original Size", pyatspi.ROLE_PUSH_BUTTON)), 10)
        click(selector)
        categories = wait_for("the category list", lambda: find(app, role("Profile categories", pyatspi.ROLE_LIST)), 10)
        profiles = find(app, role("Profiles", pyatspi.ROLE_LIST))
        current = [i.name for i in items(categories) if i.getState().contains(pyatspi.STATE_SELECTED)]
        if current != ["TV / Generic"]:
            fail("the menu opened on %r" % current)

        # The mouse rests on another category: the profile list follows it.
        other = next(i for i in items(categories) if i.name != "TV / Generic" and visible_inside(i, categories))
        e = other.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(e.x + e.width // 2, e.y + e.height // 2, "abs")
        wait_for("the hovered category's profiles", lambda: other.getState().contains(pyatspi.STATE_SELECTED), 5)
        if any(i.name == "TV Video NTSC / PAL" for i in items(profiles)):
            fail("the profile list did not follow the category under the mouse")

        # Back on the TV category, a click on the TV profile opens the dialog at once.
        tv = next(i for i in items(categories) if i.name == "TV / Generic")
        click(tv)
        row = wait_for("the TV profile", lambda: next((i for i in items(profiles) if i.name == "TV Video NTSC / PAL"), None), 5)
        click(row)
        dialog = wait_for("the customisation dialog", lambda: find(app, role("Settings", pyatspi.ROLE_DIALOG)), 20)
        mode = find(dialog, role("TV Mode", pyatspi.ROLE_COMBO_BOX))
        if text_of(mode) != "NTSC":
            fail("TV mode reads %r" % text_of(mode))
        mode.queryComponent().grabFocus()
        pyatspi.Registry.generateKeyboardEvent(0xff54, None, pyatspi.KEY_SYM)  # Down: the next entry
        wait_for("PAL chosen", lambda: text_of(mode) == "PAL", 5)
        size = find(dialog, role("Video Size", pyatspi.ROLE_COMBO_BOX))
        wait_for("the PAL size", lambda: text_of(size) == "720x576", 5)
        press(dialog, "OK")
        wait_for("the button naming the TV profile",
                 lambda: find(app, role("TV Video NTSC / PAL", pyatspi.ROLE_PUSH_BUTTON)), 10)

        press(app, "Customize profile, such as video size, video codec and so on.")
        dialog = wait_for("the dialog again", lambda: find(app, role("Settings", pyatspi.ROLE_DIALOG)), 20)
        if text_of(find(dialog, role("Video Size", pyatspi.ROLE_COMBO_BOX))) != "720x576":
            fail("the dialog did not keep PAL's size")
        press(dialog, "Cancel")
        print("profile menu and customisation: ok")
    finally:
        stop_program(program)


main()
