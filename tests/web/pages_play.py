#!/usr/bin/env python3
"""The web pages of FLV and SWF outputs, played in a real browser.

Converts one title of the authored "feature" disc (title 4: rgbtestsrc, a red,
a green and a blue band over each other, each fading in from black on the
left), named with a space and letters outside ASCII, with one profile of each
FLV and SWF family into ONE output folder
through tarn-orvane-cli, serves that folder from a local HTTP server on
127.0.0.1, opens every page in headless Chromium and checks on its screenshot
that the player shows the title's picture: the three bands in their order,
each filling a good part of the player, not an empty or flat box.

It also checks that the conversions of one title into one folder keep every
page, each naming its own movie, and plays both player movies through the
pages' <object> elements (the route a page takes when its <embed> is not
used): flv_player.swf with its `file` parameter and swf_player.swf with the
movie it reads from its page.

Chromium runs the pages in real time, driven through its DevTools pipe; the
last screenshot of each page is kept in WORK/shots/. Only the standard
library, ffmpeg (to read the PNG screenshots) and Chromium are used.

  pages_play.py --cli CLI --disc DISC --chromium CHROMIUM --work WORK
"""
import argparse
import base64
import fcntl
import functools
import http.server
import json
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

TITLE = 4
# The movie title naming the outputs: a space and letters outside ASCII must
# reach the browser's requests intact.
NAME = "Été à Paris"
# Profile, what it makes.
PROFILES = [
    (140, "FLV with Sorenson H.263 video and MP3 sound"),
    (142, "FLV with H.264 video and MP3 sound"),
    (160, "SWF with Sorenson H.263 video and MP3 sound"),
]
# Screenshots, one a second, before a page that shows no picture fails: a
# loaded machine takes a while to compile Ruffle's WebAssembly. The pages run
# in real time: under Chromium's virtual time Ruffle's H.264 decoding (the
# browser's WebCodecs) drops the pictures whose decoding has not finished.
PICTURE_WAIT = 45
# The screenshots are judged at half their size in each direction.
SHRINK = 2
WINDOW = (1000, 720)  # the browser window, wide enough for a 640x480 player


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def convert(cli, disc, home, out, profile):
    """Runs one conversion and returns the path it reports as completed."""
    # With the program's log on stderr, a failure shows how far the job got
    # (the title seek's attempts, the engine's events).
    run = subprocess.run([cli, "--home", home, "--verbose", "rip", disc, "--title", str(TITLE), "--name", NAME,
                          "--yes", "--profile", str(profile), "--output-folder", out],
                         capture_output=True, text=True, timeout=600)
    done = re.findall(r"^Completed (.+)$", run.stdout, re.M)
    if run.returncode != 0 or len(done) != 1:
        log = "\n".join(run.stderr.splitlines()[-300:])
        fail("profile %d did not convert (status %d):\n%s\nthe program's log, its last 300 lines:\n%s" %
             (profile, run.returncode, run.stdout, log))
    return done[0]


def page_movie_names(page_text):
    """Every movie file name the page's markup refers to (the players'
    parameters, the SWF embed and set_movie call), without the players."""
    names = set(re.findall(r'flv_player\.swf\?(?:file=)?([^"]+)"', page_text))
    names |= set(re.findall(r"set_movie\('([^']*)'\)", page_text))
    names |= {n for n in re.findall(r'<embed src="([^"]+)"', page_text) if not n.startswith("flv_player.swf")}
    return names


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".swf": "application/x-shockwave-flash"})

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Headless Chromium driven through its DevTools pipe (fd 3 carries our
    commands, fd 4 its answers, each a JSON text ended by a NUL byte), so a
    page runs in real time while the test takes screenshots of it."""

    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="tarn-chromium-")
        to_chromium, self.commands = os.pipe()
        self.answers, from_chromium = os.pipe()
        # Out of the way of the numbers the child needs.
        to_chromium = fcntl.fcntl(to_chromium, fcntl.F_DUPFD, 10)
        from_chromium = fcntl.fcntl(from_chromium, fcntl.F_DUPFD, 10)

        def pipes_at_3_and_4():
            os.dup2(to_chromium, 3)
            os.dup2(from_chromium, 4)

        # The autoplay switch stands for the visitor's click: without it Ruffle
        # waits behind its play button, as sound may not start on its own.
        cmd = [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
               "--user-data-dir=" + self.profile, "--window-size=%d,%d" % WINDOW, "--remote-debugging-pipe",
               "about:blank"]
        self.process = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=pipes_at_3_and_4,
                                        pass_fds=(3, 4))
        for fd in (to_chromium, from_chromium):
            os.close(fd)
        self.next_id = 0
        self.buffer = b""

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                ready, _, _ = select.select([self.answers], [], [], 60)
                chunk = os.read(self.answers, 1 << 20) if ready else b""
                if not chunk:
                    fail("Chromium stopped answering (%s)" % method)
                self.buffer += chunk
            text, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    fail("Chromium refused %s: %s" % (method, answer["error"]))
                return answer["result"]

    def open(self, url):
        """A new tab showing `url`: (its target, its session)."""
        target = self.call("Target.createTarget", url=url)["targetId"]
        return target, self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]

    def close_tab(self, target):
        self.call("Target.closeTarget", targetId=target)

    def screenshot(self, session, png):
        data = self.call("Page.captureScreenshot", session, format="png")["data"]
        with open(png, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close")
        except SystemExit:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.answers)
        shutil.rmtree(self.profile, ignore_errors=True)


def read_png(png):
    """The screenshot as rgb24 bytes (read by ffmpeg, every SHRINK-th pixel
    of every SHRINK-th row) and its width in those pixels."""
    with open(png, "rb") as f:
        header = f.read(24)
    w, h = (n // SHRINK for n in struct.unpack(">II", header[16:24]))
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", png, "-vf", "scale=%d:%d:flags=neighbor" % (w, h),
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    if len(raw) != w * h * 3:
        fail("%s is not a %dx%d picture" % (png, w, h))
    return raw, w


def picture_verdict(png, width, height):
    """Why the screenshot does not show the title's three bands in a player
    of width x height, or "" when it does."""
    raw, w = read_png(png)
    counts = {"red": 0, "green": 0, "blue": 0}
    rows = {"red": 0, "green": 0, "blue": 0}
    for i in range(0, len(raw), 3):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        colour = None
        if r > 150 and g < 60 and b < 60:
            colour = "red"
        elif g > 150 and r < 60 and b < 60:
            colour = "green"
        elif b > 150 and r < 60 and g < 60:
            colour = "blue"
        if colour:
            counts[colour] += 1
            rows[colour] += (i // 3) // w
    # Each band is a third of the player, bright over its right half or so.
    least = width * height // 3 // 4 // (SHRINK * SHRINK)
    short = [c for c, n in counts.items() if n < least]
    if short:
        return "too little %s (%s; at least %d each expected)" % (", ".join(short), counts, least)
    mean = {c: rows[c] / counts[c] for c in counts}
    if not mean["red"] < mean["green"] < mean["blue"]:
        return "the bands are not red over green over blue (mean rows %s)" % mean
    return ""


def check_page(browser, base_url, page, width, height, shots, label):
    """Opens the page and looks at it once a second until the player shows
    the title's picture, for at most PICTURE_WAIT screenshots."""
    target, session = browser.open(base_url + urllib.parse.quote(page))
    png = os.path.join(shots, label + ".png")
    why = ""
    for second in range(1, PICTURE_WAIT + 1):
        time.sleep(1)
        browser.screenshot(session, png)
        why = picture_verdict(png, width, height)
        if not why:
            print("ok: %s plays (%s, after %d s)" % (page, label, second), flush=True)
            browser.close_tab(target)
            return
    fail("%s shows no picture of the title: %s; see %s" % (page, why, png))


def page_size(page_text):
    m = re.search(r'WIDTH="?(\d+)"? HEIGHT="?(\d+)"?', page_text)
    return int(m.group(1)), int(m.group(2))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--disc", required=True)
    parser.add_argument("--chromium", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not shutil.which(args.chromium):
        fail("Chromium (%s) is missing: scripts/bootstrap installs Debian's chromium" % args.chromium)
    shutil.rmtree(args.work, ignore_errors=True)
    out = os.path.join(args.work, "out") + "/"
    home = os.path.join(args.work, "home")
    shots = os.path.join(args.work, "shots")
    os.makedirs(shots)
    program = os.path.dirname(os.path.realpath(args.cli)) + "/"

    # Every conversion of the one title goes into the one folder.
    pages = []
    for profile, what in PROFILES:
        movie = convert(args.cli, args.disc, home, out, profile)
        name = os.path.basename(movie)
        page = os.path.splitext(name)[0] + ".html"
        if not os.path.exists(out + page):
            fail("profile %d (%s): %s has no page %s" % (profile, what, name, page))
        pages.append((profile, what, name, page))
    names = [p[2] for p in pages]
    if len(set(names)) != len(names) or len({p[3] for p in pages}) != len(pages):
        fail("the conversions share a name: %s" % names)
    for profile, what, name, page in pages:
        with open(out + page, encoding="utf-8") as f:
            text = f.read()
        referred = page_movie_names(text)
        if referred != {name}:
            fail("%s names %s instead of only its own movie %s" % (page, sorted(referred), name))
        if text.count('<script src="ruffle/ruffle.js"></script>\n') != 1:
            fail("%s does not load Ruffle from the folder beside it" % page)
    for copy in ("flv_player.swf", "swf_player.swf", "ruffle/ruffle.js"):
        with open(out + copy, "rb") as a, open(program + copy, "rb") as b:
            if a.read() != b.read():
                fail("%s beside the pages is not the program folder's copy" % copy)

    server = serve(out)
    base_url = "http://127.0.0.1:%d/" % server.server_address[1]
    browser = Browser(args.chromium)
    try:
        for profile, what, name, page in pages:
            with open(out + page, encoding="utf-8") as f:
                text = f.read()
            width, height = page_size(text)
            check_page(browser, base_url, page, width, height, shots, "profile%d" % profile)
            # The same page without its <embed>: Ruffle plays the <object>,
            # that is flv_player.swf?file=NAME or swf_player.swf, which reads
            # the movie's name from the page.
            lines = text.split("\n")
            kept = [l for l in lines if not l.startswith("<embed ") and not l.startswith("swLiveConnect=")]
            if profile == 140:
                # The FLV page's embed line also closes its <object>.
                kept = [l if not l.startswith("<param name=\"wmode\"") else l + "</object></td></tr>" for l in kept]
            if profile in (140, 160):
                variant = "object-%s" % page
                with open(out + variant, "w", encoding="utf-8") as f:
                    f.write("\n".join(kept))
                check_page(browser, base_url, variant, width, height, shots, "profile%d-object" % profile)
    finally:
        browser.close()
        server.shutdown()
    print("every page plays its movie", flush=True)


if __name__ == "__main__":
    main()
