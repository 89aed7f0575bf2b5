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

Screenshots are kept in WORK/shots/. Only the standard library, ffmpeg (to
read the PNG screenshots) and Chromium are used.

  pages_play.py --cli CLI --disc DISC --chromium CHROMIUM --work WORK
"""
import argparse
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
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
# Virtual time for Ruffle to start and show a picture; a page that shows
# none yet is opened again with more (a loaded machine is slower to compile
# Ruffle's WebAssembly).
BUDGETS_MS = (10000, 20000, 40000)
WINDOW = (1000, 720)


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def convert(cli, disc, home, out, profile):
    """Runs one conversion and returns the path it reports as completed."""
    run = subprocess.run([cli, "--home", home, "rip", disc, "--title", str(TITLE), "--name", NAME, "--yes",
                          "--profile", str(profile), "--output-folder", out],
                         capture_output=True, text=True, timeout=600)
    done = re.findall(r"^Completed (.+)$", run.stdout, re.M)
    if run.returncode != 0 or len(done) != 1:
        fail("profile %d did not convert (status %d):\n%s%s" % (profile, run.returncode, run.stdout, run.stderr))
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


def screenshot(chromium, url, png, budget_ms):
    if os.path.exists(png):
        os.remove(png)
    with tempfile.TemporaryDirectory(prefix="tarn-chromium-") as profile:
        # The autoplay switch stands for the visitor's click: without it Ruffle
        # waits behind its play button, as sound may not start on its own.
        cmd = [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
               "--user-data-dir=" + profile, "--window-size=%d,%d" % WINDOW,
               "--virtual-time-budget=%d" % budget_ms, "--screenshot=" + png, url]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=120 + budget_ms // 1000)
    if run.returncode != 0 or not os.path.exists(png):
        fail("Chromium took no screenshot of %s (status %d):\n%s" % (url, run.returncode, run.stderr[-2000:]))


def read_png(png):
    """The screenshot as rows of (r, g, b) bytes, read by ffmpeg."""
    w, h = WINDOW
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True, check=True).stdout
    if len(raw) != w * h * 3:
        fail("%s is not a %dx%d picture" % (png, w, h))
    return raw, w, h


def picture_verdict(png, width, height):
    """Why the screenshot does not show the title's three bands in a player
    of width x height, or "" when it does."""
    raw, w, _ = read_png(png)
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
    least = width * height // 3 // 4
    short = [c for c, n in counts.items() if n < least]
    if short:
        return "too little %s (%s; at least %d each expected)" % (", ".join(short), counts, least)
    mean = {c: rows[c] / counts[c] for c in counts}
    if not mean["red"] < mean["green"] < mean["blue"]:
        return "the bands are not red over green over blue (mean rows %s)" % mean
    return ""


def check_page(chromium, base_url, folder, page, width, height, shots, label):
    url = base_url + urllib.parse.quote(page)
    why = ""
    for attempt, budget in enumerate(BUDGETS_MS):
        png = os.path.join(shots, "%s-%d.png" % (label, attempt))
        screenshot(chromium, url, png, budget)
        why = picture_verdict(png, width, height)
        if not why:
            print("ok: %s plays (%s, %d ms of virtual time)" % (page, label, budget), flush=True)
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
    try:
        for profile, what, name, page in pages:
            with open(out + page, encoding="utf-8") as f:
                text = f.read()
            width, height = page_size(text)
            check_page(args.chromium, base_url, out, page, width, height, shots, "profile%d" % profile)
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
                check_page(args.chromium, base_url, out, variant, width, height, shots,
                           "profile%d-object" % profile)
    finally:
        server.shutdown()
    print("every page plays its movie", flush=True)


if __name__ == "__main__":
    main()
