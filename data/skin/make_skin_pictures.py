#!/usr/bin/env python3
"""Draws the desktop program's pictures as SVG files into this folder: the
image buttons' three faces (normal, hover, pressed), the 18 profile category
icons, the preview pane's background and the application icon. Every
picture is vector art in one palette, so it stays sharp at any scaling.
Run it after changing a glyph; its output is kept in the repository."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette: deep slate for surfaces, a teal-blue accent, warm amber highlight.
ACCENT = ("#2d8fd0", "#1a6aa3")        # top, bottom of a normal face
ACCENT_HOVER = ("#4aa8e6", "#2582c0")
ACCENT_PRESSED = ("#15598a", "#104a73")
AMBER = "#f3b23c"
WHITE = "#ffffff"

# Glyphs on a 24 x 24 grid, drawn in white (stroke unless filled).
def stroke(colour=WHITE):
    return f'fill="none" stroke="{colour}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"'


S = stroke()
A = stroke(AMBER)
F = f'fill="{WHITE}"'
GLYPHS = {
    "add": f'<circle cx="12" cy="12" r="7.5" {S}/><circle cx="12" cy="12" r="2" {F}/>'
           f'<path d="M19 3v6M16 6h6" {A}/>',
    "trim": f'<path d="M4 8h16M4 16h16" {S}/><path d="M8 5v6M16 13v6" {A}/>',
    "crop": f'<path d="M7 3v14h14M3 7h14v14" {S}/>',
    "switch": f'<path d="M4 9h13l-3-3M20 15H7l3 3" {S}/>',
    "play": f'<path d="M8.5 5.5v13l10-6.5z" {F} stroke="{WHITE}" stroke-width="1.2" stroke-linejoin="round"/>',
    "pause": f'<rect x="6.5" y="5.5" width="4" height="13" rx="1" {F}/><rect x="13.5" y="5.5" width="4" height="13" rx="1" {F}/>',
    "stop": f'<rect x="6.5" y="6.5" width="11" height="11" rx="1.5" {F}/>',
    "settings": f'<path d="M5 7h8M17 7h2M5 17h2M11 17h8M5 12h4M13 12h6" {S}/>'
                f'<circle cx="15" cy="7" r="2" {S}/><circle cx="9" cy="17" r="2" {S}/><circle cx="11" cy="12" r="2" {S}/>',
    "folder": f'<path d="M3.5 7.5a1.5 1.5 0 0 1 1.5-1.5h4l2 2h8a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H5a1.5 1.5 0 0 1-1.5-1.5z" {S}/>',
    "start": f'<path d="M7 4.5l11 7.5-11 7.5z" {F} stroke="{WHITE}" stroke-width="1.5" stroke-linejoin="round"/>'
             f'<path d="M3 8v8" {A}/>',
    "about": f'<circle cx="12" cy="7" r="1.6" {F}/><path d="M12 11v7M10 18h4" {S}/>',
    "help": f'<path d="M8.8 8.6a3.3 3.3 0 1 1 4.6 3c-.9.4-1.4 1.1-1.4 2v.8" {S}/><circle cx="12" cy="18" r="1.5" {F}/>',
    "home": f'<path d="M4 11.5L12 4.5l8 7M6.5 9.5V19h11V9.5" {S}/><path d="M10 19v-5h4v5" {S}/>',
    # The player's chapter steps, DVD menu and sound.
    "previous": f'<path d="M6 6v12" {S}/><path d="M18 6.5v11l-9-5.5z" {F}/>',
    "next": f'<path d="M18 6v12" {S}/><path d="M6 6.5v11l9-5.5z" {F}/>',
    "menu": f'<rect x="4" y="5" width="16" height="14" rx="2" {S}/><path d="M8 10h8M8 14h5" {A}/>',
    "sound": f'<path d="M4 9.5h3.5L12 6v12l-4.5-3.5H4z" {F}/><path d="M15 9a4 4 0 0 1 0 6M17.5 6.5a7.5 7.5 0 0 1 0 11" {S}/>',
    "muted": f'<path d="M4 9.5h3.5L12 6v12l-4.5-3.5H4z" {F}/><path d="M15 9.5l5 5M20 9.5l-5 5" {A}/>',
    # The crop dialogs' line moves.
    "up": f'<path d="M12 19V5M6 11l6-6 6 6" {S}/>',
    "down": f'<path d="M12 5v14M6 13l6 6 6-6" {S}/>',
    "left": f'<path d="M19 12H5M11 6l-6 6 6 6" {S}/>',
    "right": f'<path d="M5 12h14M13 6l6 6-6 6" {S}/>',
}

# The buttons of the windows, by face name.
BUTTONS = list(GLYPHS)


def gradient(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def button_face(glyph, state):
    colours = {"normal": ACCENT, "hover": ACCENT_HOVER, "pressed": ACCENT_PRESSED}[state]
    shift = 0.6 if state == "pressed" else 0
    shine = "" if state == "pressed" else \
        '<path d="M6 14a18 14 0 0 1 36 0" fill="#ffffff" opacity="0.16"/>'
    ring = "#0c3a5c" if state == "pressed" else "#0f4f7d"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
            f'<defs>{gradient("face", *colours)}</defs>'
            f'<rect x="2" y="3" width="44" height="44" rx="11" fill="#000000" opacity="0.18"/>'
            f'<rect x="2" y="2" width="44" height="43" rx="11" fill="url(#face)" stroke="{ring}" stroke-width="1"/>'
            f'{shine}'
            f'<g transform="translate({12 + shift} {11.5 + shift})">{GLYPHS[glyph]}</g></svg>\n')


# Category glyphs on a 24 x 24 grid; index = profileIconIndex.
def phone(label):
    return (f'<rect x="7" y="2.5" width="10" height="19" rx="2" {S}/><path d="M10.5 18.5h3" {S}/>'
            f'<text x="12" y="12.6" font-family="DejaVu Sans, sans-serif" font-size="4.2" font-weight="bold" '
            f'fill="{WHITE}" text-anchor="middle">{label}</text>')


REEL = f'<rect x="3.5" y="5" width="17" height="14" rx="2" {S}/><path d="M7 5v14M17 5v14M3.5 12h3.5M17 12h3.5" {S}/>'
CATEGORIES = [
    ("#5b6b7d", f'<circle cx="12" cy="12" r="8" {S}/><path d="M12 7.5V12l3 2" {S}/>'),            # recent
    ("#2d8fd0", phone("3GP")),
    ("#2f7fc1", phone("3G2")),
    ("#2577b5", phone("MP4")),
    ("#3a9a8a", f'<rect x="6" y="2.5" width="12" height="19" rx="2.5" {S}/><rect x="8.5" y="5.5" width="7" height="10" rx="0.5" {F} opacity="0.85"/>'),
    ("#4a86a8", f'<rect x="5.5" y="3" width="13" height="18" rx="2" {S}/><path d="M8 7h8M8 10.5h8M8 14h5" {S}/><path d="M18 17l3 3" {S}/>'),
    ("#6f62c4", f'<rect x="6.5" y="2.5" width="11" height="19" rx="2" {S}/><circle cx="12" cy="15" r="3" {S}/><rect x="9" y="5.5" width="6" height="4" rx="0.5" {F}/>'),
    ("#c0504d", f'<path d="M6 8h12a4 4 0 0 1 4 4v1a4 4 0 0 1-7 2.6H9A4 4 0 0 1 2 13v-1a4 4 0 0 1 4-4z" {S}/><path d="M6.5 11v3M5 12.5h3" {S}/><circle cx="16.5" cy="11.5" r="1" {F}/><circle cx="18.5" cy="13.5" r="1" {F}/>'),
    ("#3b5f86", f'<rect x="2.5" y="4.5" width="19" height="12.5" rx="1.5" {S}/><path d="M8.5 20.5h7M12 17v3.5" {S}/>'),
    ("#d9822b", f'<circle cx="12" cy="12" r="8.5" {S}/><path d="M3.5 12h17M12 3.5c3 3 3 14 0 17M12 3.5c-3 3-3 14 0 17" {S}/>'),
    ("#c2403a", f'<path d="M15.5 4.5c-3.5 0-5 2-5.5 5l-1.5 6c-.5 2.5-2 4-4.5 4" {S}/><path d="M8 11h7" {S}/>'),
    ("#2e9e5b", f'<path d="M7 18.5a4.5 4.5 0 0 1-.6-9A6 6 0 0 1 18 8.6a4.2 4.2 0 0 1-.5 9.9z" {S}/><path d="M12 16v-6M9.5 12.5L12 10l2.5 2.5" {S}/>'),
    ("#5e7388", REEL),
    ("#667b90", REEL),
    ("#70859a", REEL),
    ("#7a8fa4", REEL),
    ("#a1559e", f'<path d="M9 17.5V6l10-2v11.5" {S}/><circle cx="6.5" cy="17.5" r="2.5" {F}/><circle cx="16.5" cy="15.5" r="2.5" {F}/>'),
    ("#4d5e70", f'<rect x="4" y="4" width="6.5" height="6.5" rx="1.2" {F}/><rect x="13.5" y="4" width="6.5" height="6.5" rx="1.2" {F}/>'
                f'<rect x="4" y="13.5" width="6.5" height="6.5" rx="1.2" {F}/><rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.2" {F}/>'),
]


def category_icon(colour, glyph):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{colour}"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0.82"/></linearGradient></defs>'
            f'<rect x="1" y="1" width="30" height="30" rx="7" fill="url(#g)"/>'
            f'<rect x="1" y="1" width="30" height="30" rx="7" fill="none" stroke="#000000" stroke-opacity="0.18"/>'
            f'<g transform="translate(4 4)">{glyph}</g></svg>\n')


# The 72 profile icons of the profile menu (a profile's ProfileIcon): its
# family's glyph over a badge naming the format; the spare ones a film frame.
PROFILE_ICONS = [
    (8, "MP4"), (8, "TV"),
    (1, "3GP"), (1, "3GP"), (1, "3GP"), (1, "3GP"), (1, "3GP"),
    (2, "3G2"), (2, "3G2"), (2, "3G2"),
    (3, "MP4"), (3, "H.264"),
    (4, "H.264"), (4, "MP4"),
    (5, "MP4"),
    (6, "MP4"), (6, "H.264"), (6, "MP4"), (6, "H.264"), (6, "DVD"),
    (7, "MP4"), (7, "AVC"), (7, "16:9"),
    (9, "FLV"), (9, "FLV"), (9, "H.264"),
    (10, "SWF"), (10, "SWF"),
    (11, "FLV"), (11, "MP4"),
    (16, "M4A"), (16, "AMR"), (16, "MP3"), (16, "WAV"), (16, "AU"),
]
PROFILE_ICON_COUNT = 72


def profile_icon(index):
    if index < len(PROFILE_ICONS):
        category, label = PROFILE_ICONS[index]
        colour, glyph = CATEGORIES[category]
    else:
        colour, glyph, label = CATEGORIES[12 + index % 4][0], REEL, ""
    badge = "" if not label else (
        f'<rect x="4" y="24.5" width="28" height="9" rx="2.5" fill="#ffffff" opacity="0.94"/>'
        f'<text x="18" y="31.6" font-family="DejaVu Sans, sans-serif" font-size="7" font-weight="bold" '
        f'fill="{colour}" text-anchor="middle">{label}</text>')
    top = 2 if label else 6
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="36" height="36" viewBox="0 0 36 36">'
            f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{colour}"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0.8"/></linearGradient></defs>'
            f'<rect x="1" y="1" width="34" height="34" rx="8" fill="url(#g)"/>'
            f'<rect x="1" y="1" width="34" height="34" rx="8" fill="none" stroke="#000000" stroke-opacity="0.18"/>'
            f'<g transform="translate(8 {top}) scale(0.84)">{glyph}</g>{badge}</svg>\n')


# The arrow at the end of a category row of the profile menu.
def menu_arrow():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">'
            '<path d="M3 1.5L7 5 3 8.5" fill="none" stroke="#3b5f86" stroke-width="1.6" '
            'stroke-linecap="round" stroke-linejoin="round"/></svg>\n')


def disc(cx, cy, r, opacity):
    return (f'<g opacity="{opacity}"><circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#discSheen)"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.3}" fill="#0b1a26"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.12}" fill="#1d3346"/></g>')


def background():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="394" height="216" viewBox="0 0 394 216">'
            '<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="#16324a"/><stop offset="1" stop-color="#0a1520"/></linearGradient>'
            '<radialGradient id="discSheen" cx="0.35" cy="0.3" r="0.9">'
            '<stop offset="0" stop-color="#7fc4ee"/><stop offset="0.45" stop-color="#2d6f9e"/>'
            '<stop offset="0.75" stop-color="#6a4f9c"/><stop offset="1" stop-color="#1c3d5a"/></radialGradient></defs>'
            '<rect width="394" height="216" fill="url(#bg)"/>'
            + disc(300, 150, 120, 0.35) +
            '<path d="M0 170C90 140 180 190 394 120V216H0z" fill="#ffffff" opacity="0.04"/>'
            '<g transform="translate(155 66)" opacity="0.9">'
            '<rect x="0" y="0" width="84" height="84" rx="20" fill="#ffffff" opacity="0.08"/>'
            '<path d="M32 24v36l30-18z" fill="#ffffff" opacity="0.85"/></g></svg>\n')


def app_icon():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
            '<defs><linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#2d8fd0"/><stop offset="1" stop-color="#123f63"/></linearGradient>'
            '<radialGradient id="discSheen" cx="0.35" cy="0.3" r="0.9">'
            '<stop offset="0" stop-color="#e8f6ff"/><stop offset="0.4" stop-color="#9fd3f5"/>'
            '<stop offset="0.7" stop-color="#b39ddb"/><stop offset="1" stop-color="#7fb2d8"/></radialGradient></defs>'
            '<rect x="12" y="16" width="232" height="232" rx="52" fill="#000000" opacity="0.25"/>'
            '<rect x="12" y="8" width="232" height="232" rx="52" fill="url(#tile)"/>'
            '<circle cx="112" cy="118" r="78" fill="url(#discSheen)"/>'
            '<circle cx="112" cy="118" r="24" fill="#123f63"/><circle cx="112" cy="118" r="10" fill="#2d8fd0"/>'
            f'<rect x="150" y="140" width="76" height="80" rx="14" fill="{AMBER}"/>'
            '<path d="M176 160v40l30-20z" fill="#ffffff"/></svg>\n')


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for glyph in BUTTONS:
        for state in ("normal", "hover", "pressed"):
            write(f"button_{glyph}_{state}.svg", button_face(glyph, state))
    for index, (colour, glyph) in enumerate(CATEGORIES):
        write(f"profile_{index:02d}.svg", category_icon(colour, glyph))
    for index in range(PROFILE_ICON_COUNT):
        write(f"profile_icon_{index:02d}.svg", profile_icon(index))
    write("menu_arrow.svg", menu_arrow())
    write("ScreenBackground.svg", background())
    write("tarn-orvane.svg", app_icon())


if __name__ == "__main__":
    main()
