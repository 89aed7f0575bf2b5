#!/usr/bin/env python3
"""Writes the two player movies installed beside the program and copied
beside the HTML pages of FLV and SWF outputs:

- flv_player.swf plays the FLV file named by its `file` parameter (FlashVars
  or the movie's query string, or the bare query "flv_player.swf?NAME.flv")
  with a NetStream into a Video object, and has a play/pause button.
- swf_player.swf shows the SWF movie named by its `movie_name` parameter
  (FlashVars or query string), or, without one, the movie its page names
  (the page's fs_player embed or its set_movie('NAME') call, read through
  ExternalInterface). The movie replaces the player in level 0, so it plays
  at its own frame rate.

Both are uncompressed SWF 8 movies with ActionScript 1/2 byte code (DoAction)
written by the small assembler below; no Flash authoring tool is needed.
The output is the same bytes on every run.

Run from anywhere: python3 data/make_player_movies.py [OUTPUT_FOLDER]
With --check it writes nothing and fails when the folder's movies differ
from what it would write.
"""
import os
import struct
import sys

# ---------------------------------------------------------------------------
# SWF records.


class Bits:
    """Big-endian bit writer for the packed SWF records."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def signed(self, value, count):
        self.unsigned(value & ((1 << count) - 1), count)

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def rect(xmin, xmax, ymin, ymax, nbits=16):
    b = Bits()
    b.unsigned(nbits, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, nbits)
    return b.bytes()


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def cstring(text):
    return text.encode("utf-8") + b"\0"


TWIPS = 20

# ---------------------------------------------------------------------------
# ActionScript byte code: a tiny expression tree compiled to AVM1 actions.
# Branch offsets count from the end of the branch action, so each block is
# compiled first and its length decides the jumps around it.


class Undefined:
    pass


UNDEFINED = Undefined()


def action(code, payload=b""):
    if code < 0x80:
        return bytes([code])
    return bytes([code]) + struct.pack("<H", len(payload)) + payload


def push(value):
    if isinstance(value, Undefined):
        item = b"\x03"
    elif value is None:
        item = b"\x02"
    elif isinstance(value, bool):
        item = b"\x05" + bytes([1 if value else 0])
    elif isinstance(value, int):
        item = b"\x07" + struct.pack("<i", value)
    elif isinstance(value, float):
        raw = struct.pack("<d", value)  # AVM1 doubles store their high word first
        item = b"\x06" + raw[4:] + raw[:4]
    else:
        item = b"\x00" + cstring(value)
    return action(0x96, item)


def emit(node):
    """Byte code that leaves the value of `node` on the stack."""
    if isinstance(node, (str, int, float, bool, Undefined)) or node is None:
        return push(node)
    return node.code()


class Node:
    def __add__(self, other):
        return Op(0x47, self, other)


class V(Node):
    """A variable by name (scope chain, then the timeline)."""

    def __init__(self, name):
        self.name = name

    def code(self):
        return push(self.name) + action(0x1C)


class M(Node):
    """A member of an object."""

    def __init__(self, obj, name):
        self.obj, self.name = obj, name

    def code(self):
        return emit(self.obj) + push(self.name) + action(0x4E)


def arguments(args):
    return b"".join(emit(a) for a in reversed(args)) + push(len(args))


class Call(Node):
    """A function call by name."""

    def __init__(self, name, *args):
        self.name, self.args = name, args

    def code(self):
        return arguments(self.args) + push(self.name) + action(0x3D)


class Meth(Node):
    """A method call on an object."""

    def __init__(self, obj, name, *args):
        self.obj, self.name, self.args = obj, name, args

    def code(self):
        return arguments(self.args) + emit(self.obj) + push(self.name) + action(0x52)


class New(Node):
    def __init__(self, name, *args):
        self.name, self.args = name, args

    def code(self):
        return arguments(self.args) + push(self.name) + action(0x40)


class Op(Node):
    """A binary operation: 0x47 add, 0x49 equals, 0x48 less than, 0x0B
    subtract, 0x0C multiply, 0x0D divide, 0x66 strictly equals."""

    def __init__(self, code, a, b):
        self.op, self.a, self.b = code, a, b

    def code(self):
        return emit(self.a) + emit(self.b) + action(self.op)


class Not(Node):
    def __init__(self, a):
        self.a = a

    def code(self):
        return emit(self.a) + action(0x12)


class Func(Node):
    """An anonymous function; `body` is a list of statements."""

    def __init__(self, params, body):
        self.params, self.body = params, body

    def code(self):
        body = block(self.body)
        header = cstring("") + struct.pack("<H", len(self.params))
        header += b"".join(cstring(p) for p in self.params) + struct.pack("<H", len(body))
        return action(0x9B, header) + body


class Obj(Node):
    """A new empty object."""

    def code(self):
        return push(0) + action(0x43)


def Sub(a, b):
    return Op(0x0B, a, b)


def Mul(a, b):
    return Op(0x0C, a, b)


def Div(a, b):
    return Op(0x0D, a, b)


def Eq(a, b):
    return Op(0x49, a, b)


def Less(a, b):
    return Op(0x48, a, b)


# Statements.


class Set:
    def __init__(self, name, value):
        self.name, self.value = name, value

    def code(self):
        return push(self.name) + emit(self.value) + action(0x1D)


class Local:
    def __init__(self, name, value):
        self.name, self.value = name, value

    def code(self):
        return push(self.name) + emit(self.value) + action(0x3C)


class SetM:
    def __init__(self, obj, name, value):
        self.obj, self.name, self.value = obj, name, value

    def code(self):
        return emit(self.obj) + push(self.name) + emit(self.value) + action(0x4F)


class Do:
    """An expression whose value is dropped."""

    def __init__(self, value):
        self.value = value

    def code(self):
        return emit(self.value) + action(0x17)


class If:
    def __init__(self, cond, then, otherwise=()):
        self.cond, self.then, self.otherwise = cond, then, otherwise

    def code(self):
        then = block(self.then)
        otherwise = block(self.otherwise)
        if otherwise:
            then += action(0x99, struct.pack("<h", len(otherwise)))
        return emit(Not(self.cond)) + action(0x9D, struct.pack("<h", len(then))) + then + otherwise


class While:
    def __init__(self, cond, body):
        self.cond, self.body = cond, body

    def code(self):
        test = emit(Not(self.cond))
        body = block(self.body)
        back = -(len(test) + 5 + len(body) + 5)
        return test + action(0x9D, struct.pack("<h", len(body) + 5)) + body + action(0x99, struct.pack("<h", back))


class Return:
    def __init__(self, value):
        self.value = value

    def code(self):
        return emit(self.value) + action(0x3E)


class Stop:
    def code(self):
        return action(0x07)


def block(statements):
    return b"".join(s.code() for s in statements)


def do_action(statements):
    return tag(12, block(statements) + b"\0")


# ---------------------------------------------------------------------------
# Pieces shared by both players.

ROOT = V("_root")
STAGE = V("Stage")


def stage_setup():
    """The movie keeps its pixel size and sits in the top left corner; the
    page's box decides the visible area."""
    return [SetM(STAGE, "scaleMode", "noScale"), SetM(STAGE, "align", "TL")]


def parameter(target, name):
    """Sets `target` to the movie parameter `name`: the FlashVars or query
    variable, else "name=VALUE" in the movie's own address (a parameter
    Ruffle or a plug-in left unparsed)."""
    return [
        Set(target, M(ROOT, name)),
        If(Eq(V(target), UNDEFINED), [Set(target, "")]),
        If(Eq(V(target), ""), [
            Set("_u", M(ROOT, "_url")),
            Set("_k", Meth(V("_u"), "indexOf", name + "=")),
            If(Not(Less(V("_k"), 0)), [
                Set("_v", Meth(V("_u"), "substr", V("_k") + len(name) + 1)),
                Set("_e", Meth(V("_v"), "indexOf", "&")),
                If(Not(Less(V("_e"), 0)), [Set("_v", Meth(V("_v"), "substr", 0, V("_e")))]),
                Set(target, Call("unescape", V("_v"))),
            ]),
        ]),
    ]


def bare_query(target):
    """When `target` is still empty: the whole query of the movie's address,
    as in "flv_player.swf?NAME.flv"."""
    return [
        If(Eq(V(target), ""), [
            Set("_u", M(ROOT, "_url")),
            Set("_k", Meth(V("_u"), "indexOf", "?")),
            If(Not(Less(V("_k"), 0)), [
                Set("_v", Meth(V("_u"), "substr", V("_k") + 1)),
                If(Less(Meth(V("_v"), "indexOf", "="), 0), [Set(target, Call("unescape", V("_v")))]),
            ]),
        ]),
    ]


def message_field():
    """A text field over the player for the name of a movie that cannot be
    played, hidden until `show_message(text)` fills it."""
    fmt = V("_fmt")
    return [
        Do(Meth(ROOT, "createTextField", "message", 30, 0, 0, 10, 10)),
        Set("_fmt", New("TextFormat")),
        SetM(fmt, "font", "_sans"),
        SetM(fmt, "size", 14),
        SetM(fmt, "color", 0xFFFFFF),
        SetM(fmt, "align", "center"),
        SetM(M(ROOT, "message"), "wordWrap", True),
        SetM(M(ROOT, "message"), "background", True),
        SetM(M(ROOT, "message"), "backgroundColor", 0x000000),
        Do(Meth(M(ROOT, "message"), "setNewTextFormat", fmt)),
        SetM(M(ROOT, "message"), "_visible", False),
        Set("show_message", Func(["text"], [
            SetM(M(ROOT, "message"), "_visible", True),
            SetM(M(ROOT, "message"), "_x", 8),
            SetM(M(ROOT, "message"), "_y", Sub(Div(M(STAGE, "height"), 2), 12)),
            SetM(M(ROOT, "message"), "_width", Sub(M(STAGE, "width"), 16)),
            SetM(M(ROOT, "message"), "_height", 48),
            SetM(M(ROOT, "message"), "text", V("text")),
        ])),
    ]


# Post-processing replaces a player movie beside a page only when it holds
# this text (an earlier copy of ours), never someone else's file of that name.
MARKER = "Tarn Orvane player movie"


def header_tags(name):
    """FileAttributes (may use the network, has metadata) and the Metadata
    tag that names the player and carries the marker."""
    metadata = ('<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
                '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">'
                '<dc:title>%s</dc:title><dc:description>%s</dc:description>'
                '</rdf:Description></rdf:RDF>' % (name, MARKER))
    return tag(69, struct.pack("<I", 0x11)) + tag(77, cstring(metadata))


def movie(name, version, width, height, fps, tags):
    body = header_tags(name) + b"".join(tags) + tag(1, b"") + tag(0, b"")  # ShowFrame, End
    header_rest = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<HH", fps << 8, 1)
    length = 8 + len(header_rest) + len(body)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + header_rest + body


# ---------------------------------------------------------------------------
# flv_player.swf


def rounded_rect(clip, x, y, w, h, r):
    """Drawing calls of a rounded rectangle on `clip`."""
    steps = [("moveTo", x + r, y), ("lineTo", x + w - r, y), ("curveTo", x + w, y, x + w, y + r),
             ("lineTo", x + w, y + h - r), ("curveTo", x + w, y + h, x + w - r, y + h),
             ("lineTo", x + r, y + h), ("curveTo", x, y + h, x, y + h - r),
             ("lineTo", x, y + r), ("curveTo", x, y, x + r, y)]
    return [Do(Meth(clip, s[0], *s[1:])) for s in steps]


def polygon(clip, points):
    first, rest = points[0], points[1:]
    return [Do(Meth(clip, "moveTo", *first))] + [Do(Meth(clip, "lineTo", *p)) for p in rest + [first]]


# How long the FLV player waits for the first bytes of its stream before it
# names the file as one it cannot play.
NOT_STARTED_SECONDS = 10


def flv_player_script():
    button = M(ROOT, "button")
    ns = V("ns")
    draw_button = Func([], [
        Do(Meth(button, "clear")),
        Do(Meth(button, "beginFill", 0x000000, 55)),
        *rounded_rect(button, 0, 0, 36, 36, 8),
        Do(Meth(button, "endFill")),
        Do(Meth(button, "beginFill", 0xFFFFFF, 100)),
        If(V("paused"),
           polygon(button, [(13, 10), (27, 18), (13, 26)]),
           polygon(button, [(11, 10), (16, 10), (16, 26), (11, 26)]) +
           polygon(button, [(20, 10), (25, 10), (25, 26), (20, 26)])),
        Do(Meth(button, "endFill")),
    ])
    layout = Func([], [
        SetM(M(ROOT, "video"), "_x", 0),
        SetM(M(ROOT, "video"), "_y", 0),
        SetM(M(ROOT, "video"), "_width", M(STAGE, "width")),
        SetM(M(ROOT, "video"), "_height", M(STAGE, "height")),
        SetM(button, "_x", 8),
        SetM(button, "_y", Sub(M(STAGE, "height"), 44)),
    ])
    toggle = Func([], [
        If(V("ended"), [
            Do(Meth(ns, "seek", 0)),
            Do(Meth(ns, "pause", False)),
            Set("ended", False),
            Set("paused", False),
        ], [
            Set("paused", Not(V("paused"))),
            Do(Meth(ns, "pause", V("paused"))),
        ]),
        Do(Call("draw_button")),
    ])
    on_status = Func(["info"], [
        If(Eq(M(V("info"), "code"), "NetStream.Play.Stop"), [
            Set("ended", True),
            Set("paused", True),
            Do(Call("draw_button")),
        ]),
        If(Eq(M(V("info"), "code"), "NetStream.Play.StreamNotFound"), [
            Do(Call("show_message", Op(0x47, "Cannot play ", V("file")))),
        ]),
    ])
    # Not every player reports a missing file (Ruffle does not): once a
    # second the stream is asked whether anything arrived; one that has
    # nothing after a while is named as a file that cannot play, until
    # something does arrive.
    arrived = Op(0x48, 0, M(ns, "bytesLoaded"))
    playing = Op(0x48, 0, M(ns, "time"))
    watch_start = Func([], [
        Set("_waited", V("_waited") + 1),
        If(arrived, [Set("_arrived", True)]),
        If(playing, [Set("_arrived", True)]),
        If(V("_arrived"), [
            Do(Call("clearInterval", V("_wait"))),
            SetM(M(ROOT, "message"), "_visible", False),
        ], [
            If(Not(Less(V("_waited"), NOT_STARTED_SECONDS)), [
                Do(Call("show_message", Op(0x47, "Cannot play ", V("file")))),
            ]),
        ]),
    ])
    return [
        *stage_setup(),
        *parameter("file", "file"),
        *bare_query("file"),
        Set("paused", False),
        Set("ended", False),
        Set("_waited", 0),
        Set("_arrived", False),
        *message_field(),
        Do(Meth(ROOT, "createEmptyMovieClip", "button", 20)),
        Set("draw_button", draw_button),
        Set("layout", layout),
        SetM(button, "onRelease", toggle),
        SetM(button, "useHandCursor", True),
        Set("_listener", Obj()),
        SetM(V("_listener"), "onResize", V("layout")),
        Do(Meth(STAGE, "addListener", V("_listener"))),
        Set("nc", New("NetConnection")),
        Do(Meth(V("nc"), "connect", None)),
        Set("ns", New("NetStream", V("nc"))),
        SetM(ns, "onStatus", on_status),
        Do(Meth(ns, "setBufferTime", 1)),
        Do(Meth(M(ROOT, "video"), "attachVideo", ns)),
        SetM(M(ROOT, "video"), "smoothing", True),
        Do(Call("layout")),
        Do(Call("draw_button")),
        If(Eq(V("file"), ""), [Do(Call("show_message", "No movie named (file=NAME.flv)"))], [
            Do(Meth(ns, "play", V("file"))),
            Set("_wait", Call("setInterval", watch_start, 1000)),
        ]),
        Stop(),
    ]


def define_video(character_id, width, height):
    """DefineVideoStream of no frames: a Video object a NetStream is attached
    to; codec Sorenson H.263, smoothing on."""
    return tag(60, struct.pack("<HHHHBB", character_id, 0, width, height, 0x01, 2))


def place_named(character_id, depth, name):
    """PlaceObject2 with a character, the identity matrix and an instance
    name."""
    return tag(26, bytes([0x26]) + struct.pack("<HH", depth, character_id) + bytes([0x00]) + cstring(name))


def flv_player():
    width, height = 320, 240
    return movie("flv_player", 8, width, height, 25, [
        tag(9, bytes([0, 0, 0])),  # SetBackgroundColor: black
        define_video(1, width, height),
        place_named(1, 1, "video"),
        do_action(flv_player_script()),
    ])


# ---------------------------------------------------------------------------
# swf_player.swf

# Finds the movie the page names: a fs_player embed other than this player,
# else the set_movie('NAME') call of the page's onload attribute.
PAGE_MOVIE_QUERY = (
    "function(){"
    "var e=document.getElementsByName('fs_player');"
    "for(var i=0;i<e.length;i++){var s=e[i].getAttribute('src');"
    "if(s&&!/swf_player\\.swf/i.test(s))return s;}"
    "var o=document.body?document.body.getAttribute('onload'):null;"
    "var m=o?/set_movie\\('([^']*)'\\)/.exec(o):null;"
    "return m?m[1]:'';}"
)


def swf_player_script():
    external = M(M(V("flash"), "external"), "ExternalInterface")
    return [
        *stage_setup(),
        *parameter("movie", "movie_name"),
        If(Eq(V("movie"), ""), [
            If(M(external, "available"), [
                Set("movie", Meth(external, "call", PAGE_MOVIE_QUERY)),
                If(Eq(V("movie"), None), [Set("movie", "")]),
                If(Eq(V("movie"), UNDEFINED), [Set("movie", "")]),
            ]),
        ]),
        *message_field(),
        If(Eq(V("movie"), ""), [Do(Call("show_message", "No movie named (movie_name=NAME.swf)"))], [
            Do(Call("show_message", Op(0x47, "Loading ", V("movie")))),
            # Level 0: the movie replaces the player and plays at its own
            # frame rate. Only a failed load leaves the player to hear of it.
            Set("_loader", New("MovieClipLoader")),
            Set("_listener", Obj()),
            SetM(V("_listener"), "onLoadError", Func([], [
                Do(Call("show_message", Op(0x47, "Cannot play ", V("movie")))),
            ])),
            Do(Meth(V("_loader"), "addListener", V("_listener"))),
            Do(Meth(V("_loader"), "loadClip", V("movie"), 0)),
        ]),
        Stop(),
    ]


def swf_player():
    return movie("swf_player", 8, 320, 240, 25, [
        tag(9, bytes([0, 0, 0])),  # SetBackgroundColor: black
        do_action(swf_player_script()),
    ])


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    here = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    stale = []
    for name, data in (("flv_player.swf", flv_player()), ("swf_player.swf", swf_player())):
        path = os.path.join(here, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(path)
        else:
            with open(path, "wb") as out:
                out.write(data)
    if stale:
        print("not what make_player_movies.py writes now (run it again): " + ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
