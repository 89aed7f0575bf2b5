#!/usr/bin/python3
"""The update notice as a user meets it, through the accessibility tree.

Runs the real tarn-orvane from a copy of the program folder whose link.ini
names an HTTP server on 127.0.0.1 announcing version 1.0.1 (the program is
1.0.0), waits for the notifier with the notice to slide in, clicks it and
checks that the desktop's web browser (a script here, made the handler of
web addresses for this run) was asked for the server's download page; then ends the program with SIGTERM and checks the day of the
check was saved. Run inside run-under-xvfb.
Usage: update_notice_test.py PROGRAM_DIR WORK_DIR [SCREENSHOT]
"""
import functools
import http.server
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

from atspi_driver import click, fail, find, find_app, screenshot, wait_for

PROGRAM_DIR, WORK = sys.argv[1:3]
SCREENSHOT = sys.argv[3] if len(sys.argv) > 3 else None
NOTICE = ("The latest copy version 1.0.1 is now available.\nThe update is free for you.\n"
          "Download from official hosting now?")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/" % server.server_address[1]


def program_copy(folder, server):
    """The program itself copied (it finds its folder from its own path),
    everything else linked, with a link.ini of its own."""
    os.makedirs(folder)
    for name in os.listdir(PROGRAM_DIR):
        if name == "tarn-orvane":
            shutil.copy2(os.path.join(PROGRAM_DIR, name), folder)
        elif name != "link.ini":
            os.symlink(os.path.join(PROGRAM_DIR, name), os.path.join(folder, name))
    with open(os.path.join(folder, "link.ini"), "w") as f:
        f.write("[Link]\nTitle=Tarn Orvane 1.0.0\nVersion=1.0.0\nUpdate Server=%s\n" % server)
    return os.path.join(folder, "tarn-orvane")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    site, home = os.path.join(WORK, "site"), os.path.join(WORK, "home")
    os.makedirs(os.path.join(site, "configure"))
    os.makedirs(home)
    with open(os.path.join(site, "configure", "orvane_configure.ini"), "w") as f:
        f.write("[UpdateInfo]\nVersion=1.0.1\n")
    with open(os.path.join(home, "Settings.ini"), "w") as f:
        f.write("[General Setting]\nStart Screen=1\n")
    server = serve(site)
    program = program_copy(os.path.join(WORK, "program"), server)
    opened = os.path.join(WORK, "browser-opened")
    browser = os.path.join(WORK, "browser")
    with open(browser, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> %s\n' % opened)
    os.chmod(browser, 0o755)
    # The script is this run's handler of web addresses (and $BROWSER).
    config, data = os.path.join(WORK, "config"), os.path.join(WORK, "data")
    os.makedirs(config)
    os.makedirs(os.path.join(data, "applications"))
    with open(os.path.join(data, "applications", "tarn-test-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Test browser\nExec=%s %%u\n"
                "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % browser)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/http=tarn-test-browser.desktop\n"
                "x-scheme-handler/https=tarn-test-browser.desktop\n")

    env = dict(os.environ, TARN_ORVANE_HOME=home + "/", BROWSER=browser, XDG_CONFIG_HOME=config,
               XDG_DATA_HOME=data, XDG_DATA_DIRS=data)
    started = int(time.time())
    proc = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the program on the accessibility bus", find_app, 30)
        notice = wait_for("the update notice",
                          lambda: find(app, lambda a: a is not None and a.name == NOTICE), 30)
        time.sleep(0.6)  # fully slid in
        screenshot(SCREENSHOT)
        click(notice)
        wanted = server + "download.htm"
        wait_for("the browser asked for " + wanted,
                 lambda: os.path.exists(opened) and wanted in open(opened).read().split("\n"), 20)
    finally:
        proc.send_signal(signal.SIGTERM)
        code = proc.wait(30)
    if code != 0:
        fail("the program ended with %d" % code)
    settings = open(os.path.join(home, "Settings.ini")).read()
    line = [l for l in settings.splitlines() if l.startswith("Auto Update Last Check Date=")]
    if not line or int(line[0].split("=", 1)[1]) < started:
        fail("the day of the check was not saved: " + settings)
    print("update notice shown, its click opened " + wanted)


main()
