#!/usr/bin/env python3
# Draws the skin's PNG images from signed distance shapes (anti-aliased, straight alpha) and writes
# them byte for byte the same on every run; called by make-images.sh, Python 3 standard library only.
import math
import os
import struct
import sys
import zlib

# The palette of resources/skin/XML/Theme.xml.
WINDOW = "#121419"
PANEL = "#1B1E25"
RAISED = "#232730"
FIELD = "#2A2F3A"
FIELD_HOT = "#2F3440"
LINE = "#363C49"
LINE_HOT = "#4A5262"
TEXT = "#E8EAEE"
MUTED = "#98A0AE"
DISABLED = "#5B6270"
ACCENT = "#1FB8FF"
ACCENT_HOT = "#4CC8FF"
ACCENT_PRESSED = "#1693CC"
DANGER = "#FF5468"
INK = "#0B1016"
WHITE = "#FFFFFF"
BLACK = "#000000"


def rgb(c):
    c = c.lstrip("#")
    return (int(c[0:2], 16) / 255.0, int(c[2:4], 16) / 255.0, int(c[4:6], 16) / 255.0)


def mix(a, b, t):
    """Colour a moved towards b by t (0..1), as a hex string."""
    ca, cb = rgb(a), rgb(b)
    return "#" + "".join("%02X" % round((x + (y - x) * t) * 255) for x, y in zip(ca, cb))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


# ---- shapes: functions (x, y) -> signed distance in pixels, negative inside ----


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hw, hh = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r

    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def seg_dist(x, y, ax, ay, bx, by):
    ex, ey = bx - ax, by - ay
    wx, wy = x - ax, y - ay
    ll = ex * ex + ey * ey
    t = clamp((wx * ex + wy * ey) / ll) if ll > 0 else 0.0
    return math.hypot(wx - ex * t, wy - ey * t)


def polyline(pts, width, closed=False):
    """A stroke along the points with round caps and joins."""
    segs = list(zip(pts, pts[1:] + ([pts[0]] if closed else [])))
    h = width / 2.0

    def f(x, y):
        return min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - h

    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vi, vj = pts[i], pts[j]
            ex, ey = vj[0] - vi[0], vj[1] - vi[1]
            wx, wy = x - vi[0], y - vi[1]
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1, c2, c3 = y >= vi[1], y < vj[1], ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                s = -s
            j = i
        return s * math.sqrt(d)

    return f


def arc(cx, cy, r, a0, a1, width):
    """A stroke along a circle from angle a0 to a1 (degrees, clockwise on screen, 0 = right)."""
    h = width / 2.0
    span = (a1 - a0) % 360.0
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))

    def f(x, y):
        t = (math.degrees(math.atan2(y - cy, x - cx)) - a0) % 360.0
        if t <= span:
            d = abs(math.hypot(x - cx, y - cy) - r)
        else:
            d = min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1]))
        return d - h

    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def inter(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(f, k):
    return lambda x, y: f(x, y) - k


def outline(f, width):
    """The band of the given width just inside the shape's edge."""
    return sub(f, grow(f, -width))


# ---- canvas ----


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [0.0] * (w * h * 4)  # premultiplied RGBA

    def paint(self, shape, color, alpha=1.0, soft=1.0):
        """Paints colour over the canvas where the shape lies; colour and alpha may depend on (x, y)."""
        fixed = None if callable(color) else rgb(color)
        p = self.p
        for y in range(self.h):
            for x in range(self.w):
                cx, cy = x + 0.5, y + 0.5
                cov = clamp(0.5 - shape(cx, cy) / soft)
                if cov <= 0.0:
                    continue
                a = cov * (alpha(cx, cy) if callable(alpha) else alpha)
                if a <= 0.0:
                    continue
                c = fixed if fixed else rgb(color(cx, cy))
                i = (y * self.w + x) * 4
                k = 1.0 - a
                p[i] = c[0] * a + p[i] * k
                p[i + 1] = c[1] * a + p[i + 1] * k
                p[i + 2] = c[2] * a + p[i + 2] * k
                p[i + 3] = a + p[i + 3] * k

    def erase(self, shape, soft=1.0):
        p = self.p
        for y in range(self.h):
            for x in range(self.w):
                cov = clamp(0.5 - shape(x + 0.5, y + 0.5) / soft)
                if cov > 0.0:
                    i = (y * self.w + x) * 4
                    for j in range(4):
                        p[i + j] *= 1.0 - cov

    def field(self, color, alpha_fn):
        """Sets every pixel to colour at an alpha computed per pixel (for glows)."""
        c = rgb(color)
        for y in range(self.h):
            for x in range(self.w):
                a = clamp(alpha_fn(x + 0.5, y + 0.5))
                i = (y * self.w + x) * 4
                self.p[i : i + 4] = [c[0] * a, c[1] * a, c[2] * a, a]

    def rows(self):
        out = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = (y * self.w + x) * 4
                a = self.p[i + 3]
                a8 = round(clamp(a) * 255)
                if a8 == 0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(round(clamp(self.p[i + j] / a) * 255) for j in range(3)) + bytes([a8])
            out.append(bytes(row))
        return out

    def save(self, path):
        write_png(path, self.w, self.h, self.rows())


def write_png(path, w, h, rows):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def vgrad(y0, c0, y1, c1):
    return lambda x, y: mix(c0, c1, clamp((y - y0) / (y1 - y0)))


# ---- common/ ----


def top_edge(shape):
    """A 1 px crescent along the top of a shape, for a light catching its upper edge."""
    return sub(shape, lambda x, y: shape(x, y - 1.0))


def button(fill, line, highlight=0.0, shade=0.0, w=24, h=24, r=6):
    im = Image(w, h)
    outer = rrect(0, 0, w, h, r)
    inner = rrect(1, 1, w - 1, h - 1, r - 1)
    if line:
        im.paint(outer, line)
        im.paint(inner, fill)
    else:
        im.paint(outer, fill)
        inner = outer
    if highlight:
        im.paint(top_edge(inner), WHITE, highlight)
    if shade:
        im.paint(top_edge(inner), BLACK, shade)
    return im


def flat_hot():
    im = Image(24, 24)
    im.paint(rrect(0, 0, 24, 24, 6), TEXT, 0.07)
    return im


def swatch_hot():
    im = Image(24, 24)
    im.paint(outline(rrect(0, 0, 24, 24, 6), 2), ACCENT)
    im.paint(outline(rrect(2, 2, 22, 22, 4), 1), WINDOW, 0.75)
    return im


def check(fill, line, mark=None):
    im = Image(18, 18)
    im.paint(rrect(0, 0, 18, 18, 4), line)
    if fill != line:
        im.paint(rrect(1, 1, 17, 17, 3), fill)
    if mark:
        im.paint(polyline([(4.6, 9.3), (7.5, 12.1), (13.4, 6.1)], 2.0), mark)
    return im


def radio(fill, line, dot=None, ring=1.0):
    im = Image(18, 18)
    im.paint(circle(9, 9, 9), line)
    im.paint(circle(9, 9, 9 - ring), fill)
    if dot:
        im.paint(circle(9, 9, 4), dot)
    return im


def switch(track, line, knob, on, shadow=0.3):
    im = Image(36, 20)
    pill = rrect(0, 0, 36, 20, 10)
    if line:
        im.paint(pill, line)
        im.paint(rrect(1, 1, 35, 19, 9), track)
    else:
        im.paint(pill, track)
    kx = 26 if on else 10
    if shadow:
        im.paint(circle(kx, 10.8, 7.2), BLACK, shadow, soft=1.8)
    im.paint(circle(kx, 10, 7 if on else 6.5), knob)
    return im


def chevron_down(cx, cy, w, h, width):
    return polyline([(cx - w / 2, cy - h / 2), (cx, cy + h / 2), (cx + w / 2, cy - h / 2)], width)


def combo(fill, line, arrow, w=64, h=32):
    im = button(fill, line, w=w, h=h)
    im.paint(chevron_down(w - 15, h / 2, 8, 4.2, 1.6), arrow)
    return im


def bar(color, w, h, y0, y1, highlight=0.0):
    im = Image(w, h)
    r = (y1 - y0) / 2.0
    shape = rrect(0, y0, w, y1, r)
    im.paint(shape, color)
    if highlight:
        im.paint(inter(shape, top_edge(shape)), WHITE, highlight)
    return im


def vbar(color, w, h, x0, x1):
    im = Image(w, h)
    im.paint(rrect(x0, 0, x1, h, (x1 - x0) / 2.0), color)
    return im


def slider_thumb(hot):
    im = Image(16, 16)
    if hot:
        im.paint(circle(8, 8, 8), ACCENT, 0.22)
    im.paint(circle(8, 8.5, 7.2), BLACK, 0.35, soft=1.5)
    im.paint(circle(8, 8, 7), ACCENT_HOT if hot else ACCENT)
    im.paint(circle(8, 8, 4.6), WHITE if hot else TEXT)
    return im


def tab(selected):
    w, h = 24, 36
    im = Image(w, h)
    body = rrect(0, 0, w, h + 4, 4)  # rounded at the top only
    if selected:
        im.paint(body, lambda x, y: ACCENT, lambda x, y: 0.02 + 0.10 * clamp((y - 4) / (h - 7)) ** 1.5)
        im.paint(rrect(0, h - 3, w, h + 3, 1.5), ACCENT)
    else:
        im.paint(body, TEXT, 0.045)
    return im


def arrow(direction):
    im = Image(16, 16)
    pts = [(4.5, 6.25), (8, 9.75), (11.5, 6.25)]
    rot = {"down": lambda p: p, "up": lambda p: (p[0], 16 - p[1]), "right": lambda p: (p[1], p[0]),
           "left": lambda p: (16 - p[1], p[0])}[direction]
    im.paint(polyline([rot(p) for p in pts], 1.75), MUTED)
    return im


S = 1.5  # icon stroke


def icon(shapes, color=MUTED):
    im = Image(16, 16)
    for s in shapes:
        im.paint(s, color)
    return im


def tray():
    return polyline([(2.75, 9.75), (2.75, 13.25), (13.25, 13.25), (13.25, 9.75)], S)


ICONS = {
    "icon_add": lambda: icon([polyline([(8, 3), (8, 13)], S), polyline([(3, 8), (13, 8)], S)]),
    "icon_delete": lambda: icon([
        polyline([(2.5, 4.25), (13.5, 4.25)], S),
        polyline([(6.25, 4.25), (6.25, 2.25), (9.75, 2.25), (9.75, 4.25)], S),
        outline(rrect(3.5, 4.25, 12.5, 14.5, 1.75), S),
        polyline([(6.75, 7), (6.75, 11.75)], 1.2),
        polyline([(9.25, 7), (9.25, 11.75)], 1.2),
    ]),
    "icon_edit": lambda: icon([
        polyline([(10.75, 2.75), (13.25, 5.25), (5.5, 13), (2.5, 13.5), (3, 10.5)], S, closed=True),
        polyline([(9, 4.5), (11.5, 7)], S),
    ]),
    "icon_copy": lambda: icon([
        outline(rrect(5.75, 5.75, 13.75, 13.75, 2), S),
        sub(outline(rrect(2.25, 2.25, 10.25, 10.25, 2), S), rrect(4.5, 4.5, 15, 15, 3)),
    ]),
    "icon_import": lambda: icon([
        tray(), polyline([(8, 2.5), (8, 10)], S), polyline([(4.75, 6.75), (8, 10), (11.25, 6.75)], S)]),
    "icon_export": lambda: icon([
        tray(), polyline([(8, 10), (8, 2.5)], S), polyline([(4.75, 5.75), (8, 2.5), (11.25, 5.75)], S)]),
    "icon_reset": lambda: icon([
        arc(8, 8.5, 5.25, -70, 200, S),
        polygon([(2.2, 5.6), (6.4, 3.6), (6.9, 8.0)]),
    ]),
    "icon_save": lambda: icon([
        sub(polygon([(2, 2), (11.5, 2), (14, 4.5), (14, 14), (2, 14)]),
            polygon([(3.5, 3.5), (10.9, 3.5), (12.5, 5.1), (12.5, 12.5), (3.5, 12.5)])),
        outline(rrect(5, 2.5, 10.5, 6.25, 0.5), S),
        outline(rrect(4.5, 8.75, 11.5, 13.5, 0.5), S),
    ]),
    "icon_menu": lambda: icon([polyline([(3, y), (13, y)], S) for y in (4.25, 8, 11.75)]),
    "icon_record": lambda: icon([circle(8, 8, 5)], DANGER),
}


def common(out):
    imgs = {
        "btn_normal": button(FIELD, LINE, highlight=0.045),
        "btn_hot": button(FIELD_HOT, LINE_HOT, highlight=0.06),
        "btn_pushed": button(RAISED, LINE_HOT, shade=0.18),
        "btn_disabled": button(mix(RAISED, FIELD, 0.3), mix(LINE, RAISED, 0.25)),
        "btn_accent_normal": button(ACCENT, None, highlight=0.22),
        "btn_accent_hot": button(ACCENT_HOT, None, highlight=0.28),
        "btn_accent_pushed": button(ACCENT_PRESSED, None, shade=0.15),
        "btn_flat_hot": flat_hot(),
        "swatch_hot": swatch_hot(),
        "check_normal": check(FIELD, LINE_HOT),
        "check_hot": check(FIELD_HOT, ACCENT),
        "check_selected": check(ACCENT, ACCENT, INK),
        "check_disabled": check(RAISED, LINE),
        "radio_normal": radio(FIELD, LINE_HOT),
        "radio_hot": radio(FIELD_HOT, ACCENT),
        "radio_selected": radio(FIELD, ACCENT, ACCENT, ring=1.75),
        "radio_disabled": radio(RAISED, LINE),
        "switch_off": switch(FIELD, LINE_HOT, MUTED, False),
        "switch_off_hot": switch(FIELD_HOT, MUTED, TEXT, False),
        "switch_on": switch(ACCENT, None, WHITE, True),
        "switch_disabled": switch(RAISED, LINE, DISABLED, False, shadow=0.0),
        "edit_normal": button(FIELD, LINE),
        "edit_hot": button(FIELD, LINE_HOT),
        "edit_focus": button(FIELD, ACCENT),
        "edit_disabled": button(RAISED, mix(LINE, RAISED, 0.25)),
        "combo_normal": combo(FIELD, LINE, MUTED),
        "combo_hot": combo(FIELD_HOT, LINE_HOT, TEXT),
        "combo_pushed": combo(RAISED, ACCENT, ACCENT),
        "combo_disabled": combo(RAISED, mix(LINE, RAISED, 0.25), DISABLED),
        # The bar sits in rows 8..12 of the slider's 20 px height, so the images stretch 1:1.
        "slider_track": bar(LINE, 16, 20, 8, 12),
        "slider_fill": bar(ACCENT, 16, 20, 8, 12),
        # Vertical sliders (16 px wide): the bar in columns 6..10, stretched between 4 px ends.
        "slider_vtrack": vbar(LINE, 16, 16, 6, 10),
        "slider_vfill": vbar(ACCENT, 16, 16, 6, 10),
        "slider_thumb": slider_thumb(False),
        "slider_thumb_hot": slider_thumb(True),
        "progress_track": bar(LINE, 16, 8, 0, 8),
        "progress_fill": bar(ACCENT, 16, 8, 0, 8, highlight=0.25),
        "tab_hot": tab(False),
        "tab_selected": tab(True),
    }
    for d in ("left", "right", "up", "down"):
        imgs["arrow_" + d] = arrow(d)
    for name, make in ICONS.items():
        imgs[name] = make()
    save_all(out, "common", imgs)


# ---- key/ ----
# A 48x48 cap 9-sliced with 8 px corners: every curve stays inside the corners.
CAP = (2, 2, 46, 46, 6)


def face(pushed):
    return rrect(4, 5, 44, 44, 3) if pushed else rrect(4, 4, 44, 43, 3)


def keycap(edge, skirt, top, bottom, shadow, pushed=False, highlight=0.07):
    im = Image(48, 48)
    im.paint(rrect(2, 3, 46, 47, 6), BLACK, shadow, soft=2.0)
    im.paint(rrect(*CAP), edge)
    im.paint(rrect(3, 3, 45, 45, 5), skirt)
    f = face(pushed)
    im.paint(f, vgrad(4, top, 43, bottom))
    im.paint(top_edge(f), WHITE, highlight)
    return im


def key_light():
    cap, f = rrect(*CAP), face(False)

    def alpha(x, y):
        dc, df = cap(x, y), f(x, y)
        cin, fin = clamp(0.5 - dc), clamp(0.5 - df)
        glow = 0.5 * math.exp(-((dc - 0.2) / 1.1) ** 2)  # light spilling past the cap's edge
        skirt = 0.36 * cin * (1.0 - fin)  # the translucent sides
        rim = 0.22 * math.exp(-(df / 0.8) ** 2) * cin  # the face's edge catching the light
        r = math.hypot((x - 24) / 15.5, (y - 23.5) / 15.5)
        legend = 0.15 * (1.0 - r ** 3) ** 2 if r < 1.0 else 0.0
        lit = fin * (0.17 + legend)
        a = 0.0
        for part in (glow, skirt, rim, lit):
            a = a + part - a * part
        return a

    im = Image(48, 48)
    im.field(WHITE, alpha)
    return im


def key_set():
    im = Image(48, 48)
    im.paint(circle(43, 5, 3), WINDOW, 0.6)
    im.paint(circle(43, 5, 2.25), ACCENT)
    return im


def key_unset():
    im = Image(48, 48)
    im.paint(outline(rrect(0, 0, 48, 48, 8), 2), ACCENT)
    im.paint(outline(rrect(2, 2, 46, 46, 6), 1), ACCENT, 0.3)
    return im


def led_light():
    def alpha(x, y):
        r = math.hypot(x - 16, y - 16) / 16.0
        if r >= 1.0:
            return 0.0
        return (0.45 + 0.55 * math.exp(-(r / 0.35) ** 2)) * (1.0 - r * r) ** 2

    im = Image(32, 32)
    im.field(WHITE, alpha)
    return im


def keys(out):
    save_all(out, "key", {
        "key_normal": keycap(LINE, mix(PANEL, RAISED, 0.4), mix(FIELD, FIELD_HOT, 0.4), mix(RAISED, FIELD, 0.3),
                             0.45),
        "key_hot": keycap(LINE_HOT, mix(RAISED, FIELD, 0.2), mix(FIELD_HOT, LINE, 0.45), FIELD, 0.45,
                          highlight=0.09),
        "key_pushed": keycap(LINE_HOT, mix(PANEL, RAISED, 0.3), RAISED, mix(PANEL, RAISED, 0.6), 0.2, pushed=True,
                             highlight=0.03),
        "key_light": key_light(),
        "key_set": key_set(),
        "key_unset": key_unset(),
        "led_light": led_light(),
    })


# ---- power/ ----


# The battery of the power row, 28 x 16, its terminal on the left. Its inside is left clear: the
# row's level bar lies there (BATTERY_BAR, the bar's charge at its right end), so the icon never
# shows a charge of its own.
BATTERY_BAR = (6, 5, 24, 11)


def battery(color, bolt=False):
    im = Image(28, 16)
    body = sub(rrect(3, 2, 27, 14, 3), rrect(4.5, 3.5, 25.5, 12.5, 1.5))
    im.paint(body, color)
    im.paint(rrect(0.5, 5.5, 2.5, 10.5, 1), color)
    if bolt:
        pts = [(17.0, 3.0), (12.4, 8.7), (15.0, 8.7), (14.0, 13.0), (18.6, 7.1), (16.0, 7.1)]
        # A dark rim keeps the bolt apart from the charge drawn under it.
        im.paint(grow(polygon(pts), 1.3), INK)
        im.paint(polygon(pts), TEXT)
    return im


def level_part(color):
    im = Image(6, 6)
    im.paint(rrect(0, 0, 6, 6, 1.5), color)
    return im


def wireless():
    im = Image(20, 16)
    for r in (4.0, 7.6, 11.2):
        im.paint(arc(10, 14.5, r, 225, 315, 1.75), MUTED)
    im.paint(circle(10, 13.6, 1.6), MUTED)
    return im


def phone(r, color=MUTED, dashed=False):
    im = Image(24, 24)
    ring = sub(rrect(6, 1.5, 18, 22.5, r), rrect(7.5, 3, 16.5, 21, max(r - 1.5, 0.5)))
    if dashed:
        def dash(x, y):
            # 2 px on, 2 px off along the straight sides; the corners stay whole.
            if 1.5 + r <= y <= 22.5 - r and (x < 8 or x > 16):
                return int(y - 1.5 - r + 1) % 4 < 2
            if 6 + r <= x <= 18 - r and (y < 4 or y > 20):
                return int(x - 6 - r + 1) % 4 < 2
            return True

        im.paint(lambda x, y: ring(x, y) if dash(x, y) else 1.0, color)
    else:
        im.paint(ring, color)
    return im


def phones(out):
    iphone = phone(3.5)
    iphone.paint(rrect(10, 4.5, 14, 6.25, 0.9), MUTED)
    iphone.paint(polyline([(10.5, 19), (13.5, 19)], 1.0), MUTED, 0.8)
    samsung = phone(2.0)
    samsung.paint(circle(12, 5.4, 1.15), MUTED)
    samsung.paint(polyline([(18.9, 6.5), (18.9, 9.5)], 1.2), MUTED)
    other = phone(2.5)
    other.paint(polyline([(10.5, 5), (13.5, 5)], 1.2), MUTED)
    other.paint(outline(circle(12, 18.5, 1.5), 1.0), MUTED)
    return {"Phone_type_iphone": iphone, "Phone_type_samsung": samsung, "Phone_type_other": other,
            "Phone_type_no_device": phone(3.0, DISABLED, dashed=True)}


def power(out):
    imgs = {
        "powered": battery(MUTED),
        "powering": battery(MUTED, bolt=True),
        "power": battery(TEXT),
        "level_fill": level_part(ACCENT),
        "level_empty": level_part(LINE),
        "wireless": wireless(),
    }
    imgs.update(phones(out))
    save_all(out, "power", imgs)


# ---- macro/ ----


def macro(out):
    ms = 1.5
    kb = [outline(rrect(1.5, 3.5, 14.5, 12.5, 2), ms)]
    for y in (6.1, 8.3):
        for x in (4.2, 6.6, 9.0, 11.4):
            kb.append(rrect(x - 0.65, y - 0.65, x + 0.65, y + 0.65, 0.2))
    kb.append(polyline([(5.5, 10.4), (10.5, 10.4)], 1.2))
    head = 3.2
    move = [polyline([(8, 2), (8, 14)], ms), polyline([(2, 8), (14, 8)], ms)]
    for (ax, ay), (dx, dy) in (((8, 2), (0, 1)), ((8, 14), (0, -1)), ((2, 8), (1, 0)), ((14, 8), (-1, 0))):
        move.append(polyline([(ax + dx * head - dy * head * 0.8, ay + dy * head - dx * head * 0.8), (ax, ay),
                              (ax + dx * head + dy * head * 0.8, ay + dy * head + dx * head * 0.8)], ms))
    save_all(out, "macro", {
        "press": icon([polyline([(8, 2.5), (8, 13)], 1.75), polyline([(3.75, 8.75), (8, 13), (12.25, 8.75)], 1.75)],
                      ACCENT),
        "release": icon([polyline([(8, 13.5), (8, 3)], 1.75), polyline([(3.75, 7.25), (8, 3), (12.25, 7.25)], 1.75)],
                        MUTED),
        "keyboard": icon(kb),
        "mouse": icon([outline(rrect(4, 1.5, 12, 14.5, 4), ms), polyline([(8, 4.25), (8, 6.5)], ms)]),
        "move": icon(move),
        "delay": icon([outline(circle(8, 8.5, 6.25), ms), polyline([(8, 5), (8, 8.5), (10.5, 10)], ms),
                       polyline([(6.5, 1.25), (9.5, 1.25)], 1.2)]),
    })


# ---- common/device_ico/: the device bar's tab icons (60x48, shown whole by the device tab) ----


def device_glyph(kind):
    """The device's outline, centred in the 60x48 tab."""
    w = 1.75
    if kind == "kb":
        shapes = [outline(rrect(12, 15, 48, 33, 3), w), polyline([(21, 28.5), (39, 28.5)], w)]
        for y in (20.25, 24.25):
            for i in range(6):
                x = 17.5 + i * 5
                shapes.append(rrect(x - 1, y - 1, x + 1, y + 1, 0.4))
        return shapes
    if kind == "ms":
        return [outline(rrect(22, 8, 38, 40, 8), w), polyline([(30, 8.5), (30, 19)], w),
                polyline([(22.5, 19), (37.5, 19)], w)]
    if kind in ("hard_mp", "soft_mp"):
        shapes = [outline(rrect(10, 14, 50, 34, 4 if kind == "hard_mp" else 7), w)]
        if kind == "hard_mp":
            shapes.append(polyline([(14, 30), (46, 30)], 1.0))
        else:
            shapes.append(arc(43, 34, 7, 180, 270, 1.25))
        return shapes
    if kind == "hd":
        return [arc(30, 26, 12, 180, 360, w), rrect(15, 24, 21, 36, 2.5), rrect(39, 24, 45, 36, 2.5)]
    if kind == "hub":
        return [outline(rrect(13, 19, 47, 29, 3), w)] + [rrect(x - 2, 22.5, x + 2, 25.5, 0.5) for x in (20, 27, 34, 41)]
    return [outline(rrect(19, 11, 41, 37, 4), w), polyline([(26.5, 21), (27, 18.5), (30, 17), (33, 18.5), (33.5, 21),
                                                             (30, 24), (30, 27)], w), circle(30, 31.5, 1.25)]


def device_icon(kind, selected, synchro):
    im = Image(60, 48)
    if selected:
        im.paint(rrect(0, 0, 60, 52, 4), lambda x, y: ACCENT, lambda x, y: 0.02 + 0.10 * clamp((y - 4) / 41.0) ** 1.5)
        im.paint(rrect(0, 45, 60, 51, 1.5), ACCENT)
    for shape in device_glyph(kind):
        im.paint(shape, TEXT if selected else MUTED)
    if synchro:
        # The mark of synchronised lighting: two arrows chasing round a small ring.
        im.erase(circle(52, 8, 7.5))
        im.paint(arc(52, 8, 4.5, 200, 340, 1.5), ACCENT)
        im.paint(arc(52, 8, 4.5, 20, 160, 1.5), ACCENT)
        im.paint(polygon([(55.4, 2.2), (58.6, 5.6), (54.4, 6.4)]), ACCENT)
        im.paint(polygon([(48.6, 13.8), (45.4, 10.4), (49.6, 9.6)]), ACCENT)
    return im


def device_icons(out):
    imgs = {}
    for kind in ("kb", "ms", "hard_mp", "soft_mp", "hd", "hub", "unknow"):
        for state, selected, synchro in (("normal", False, False), ("selected", True, False),
                                         ("synchro_normal", False, True), ("synchro_selected", True, True)):
            imgs["%s_device_%s" % (kind, state)] = device_icon(kind, selected, synchro)
    save_all(out, os.path.join("common", "device_ico"), imgs)


def save_all(out, folder, imgs):
    d = os.path.join(out, folder)
    os.makedirs(d, exist_ok=True)
    for name, im in sorted(imgs.items()):
        im.save(os.path.join(d, name + ".png"))


# ---- device/: the pictures of the mouse, the mouse pad and the headset ----
# Each is drawn in the coordinates of its device page's picture panel (less the offset the
# skin places it at), so that the key and light controls of the page lie on their parts.


def soft_shadow(im, shape, strength=0.55, spread=6.0, dy=3.0):
    im.paint(lambda x, y: shape(x, y - dy), BLACK, strength, soft=spread)


def egg(cx, cy, a, b, taper, n=72):
    """A mouse seen from above: an oval narrower at the front (top) by `taper`."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        c, s_ = math.cos(t), math.sin(t)
        pts.append((cx + a * s_ * (1.0 - taper * c), cy - b * c))
    return polygon(pts), pts


# Panel coordinates of the mouse: the body's centre and half sizes (see mousedevice.xml).
MOUSE_OFFSET = (20, 2)
MOUSE_SIZE = (270, 262)
MOUSE_BODY = (155, 139, 96, 122, 0.13)
MOUSE_SPLIT_Y = 124  # where the two buttons end on the body
# The rectangles of the left and right button controls, which their images fill.
MOUSE_LEFT = (60, 16, 152, 124)
MOUSE_RIGHT = (158, 16, 250, 124)


def mouse_shape(ox=0, oy=0):
    cx, cy, a, b, k = MOUSE_BODY
    f, _ = egg(cx - ox, cy - oy, a, b, k)
    return f


def mouse_light_spots():
    """Seven light zones down each flank, just inside the body's edge, front to back."""
    cx, cy, a, b, k = MOUSE_BODY
    spots = []
    for side in (-1, 1):
        col = []
        for i in range(7):
            y = 78 + i * 25.0
            c = (cy - y) / b
            s_ = math.sqrt(max(0.0, 1 - c * c))
            x = cx + side * (a * s_ * (1.0 - k * c) - 12)
            col.append((round(x), round(y)))
        spots.append(col)
    return spots


def mouse_pictures():
    ox, oy = MOUSE_OFFSET
    w, h = MOUSE_SIZE
    body = mouse_shape(ox, oy)
    im = Image(w, h)
    # The cable leaves the front.
    cx = MOUSE_BODY[0] - ox
    im.paint(polyline([(cx, 0), (cx, 10), (cx + 2, 18)], 5), LINE)
    soft_shadow(im, body)
    im.paint(body, vgrad(10, FIELD, 250, PANEL))
    im.paint(outline(body, 1.2), LINE_HOT)
    # The light channel round the flanks, where the zones shine.
    im.paint(sub(outline(grow(body, -5), 8), lambda x, y: (oy + 56) - y), WINDOW, 0.75)
    # Seam between the two buttons and the line where they end.
    seam_y = MOUSE_SPLIT_Y - oy
    im.paint(inter(body, polyline([(cx, 8), (cx, seam_y)], 1.6)), WINDOW)
    im.paint(inter(body, polyline([(0, seam_y), (w, seam_y)], 1.6)), WINDOW, 0.9)
    # Logo plate and the tail light's window.
    im.paint(outline(rrect(140 - ox, 192 - oy, 170 - ox, 228 - oy, 10), 1.2), LINE_HOT)
    im.paint(rrect(141 - ox, 236 - oy, 169 - ox, 256 - oy, 8), WINDOW, 0.8)
    # The side buttons sit on the flanks; their caps beside the body are joined to their places.
    bx, by, ba, bb, bk = MOUSE_BODY

    def edge(y, side):
        c = (by - y) / bb
        return bx + side * ba * math.sqrt(max(0.0, 1 - c * c)) * (1.0 - bk * c)

    for y, side, cap_x in ((79, -1, 64), (117, -1, 64), (155, -1, 64), (117, 1, 246), (155, 1, 246)):
        e = edge(y, side)
        im.paint(polyline([(cap_x - ox, y - oy), (e - ox, y - oy)], 1.4), LINE_HOT)
        im.paint(rrect(e - 3 - ox, y - 11 - oy, e + 3 - ox, y + 11 - oy, 3), LINE_HOT)
    imgs = {"mouse_body": im}

    # The two buttons are the front of the shell, cut at the seam; each control's image is the
    # part of the body its rectangle covers.
    def shell_shape(x0, y0, left):
        b = mouse_shape(x0, y0)
        seam = (cx + ox) - x0
        half = (lambda x, y: x - (seam - 1.5)) if left else (lambda x, y: (seam + 1.5) - x)
        cut = inter(b, half, lambda x, y: y - (MOUSE_SPLIT_Y - y0 - 1.5))
        return sub(cut, rrect(seam - 13, 16 - y0 + 20, seam + 13, MOUSE_SPLIT_Y - y0 + 20, 10))

    def shell(x0, y0, x1, y1, left, fill, line, highlight):
        cut = shell_shape(x0, y0, left)
        im = Image(x1 - x0, y1 - y0)
        im.paint(cut, fill)
        im.paint(outline(cut, 1.2), line)
        im.paint(top_edge(cut), WHITE, highlight)
        return im

    def shell_mark(x0, y0, x1, y1, left):
        """The frame of a button under edit, along the shell's own edge."""
        im = Image(x1 - x0, y1 - y0)
        im.paint(outline(shell_shape(x0, y0, left), 2.0), ACCENT)
        return im

    for left, (x0, y0, x1, y1), name in ((True, MOUSE_LEFT, "mouse_left"), (False, MOUSE_RIGHT, "mouse_right")):
        imgs[name] = shell(x0, y0, x1, y1, left, vgrad(0, FIELD_HOT, 100, FIELD), LINE, 0.08)
        imgs[name + "_hot"] = shell(x0, y0, x1, y1, left, vgrad(0, mix(FIELD_HOT, LINE, 0.5), 100, FIELD_HOT),
                                    LINE_HOT, 0.1)
        imgs[name + "_pushed"] = shell(x0, y0, x1, y1, left, RAISED, ACCENT_PRESSED, 0.0)
        imgs[name + "_unset"] = shell_mark(x0, y0, x1, y1, left)

    def wheel(fill, ridge):
        im = Image(28, 40)
        im.paint(rrect(3, 1, 25, 39, 8), WINDOW)
        im.paint(rrect(7, 4, 21, 36, 6), fill)
        for y in range(9, 34, 5):
            im.paint(polyline([(9, y), (19, y)], 1.2), ridge)
        return im

    # The second view: the zones laid out front to back along one light guide, a chip under each.
    strip = Image(760, 64)
    tube = rrect(0.5, 0.5, 759.5, 63.5, 31.5)
    strip.paint(tube, vgrad(0, FIELD, 64, PANEL))
    strip.paint(outline(tube, 1.0), LINE)
    guide = rrect(12, 22, 748, 42, 10)
    strip.paint(guide, WINDOW, 0.8)
    strip.paint(top_edge(guide), WHITE, 0.05)
    for i in range(15):
        x = 36 + 49 * i
        strip.paint(rrect(x - 4, 30, x + 4, 34, 1), LINE_HOT)
    imgs["mouse_strip"] = strip

    imgs["mouse_wheel"] = wheel(LINE, FIELD)
    imgs["mouse_wheel_hot"] = wheel(LINE_HOT, LINE)
    imgs["mouse_wheel_pushed"] = wheel(ACCENT_PRESSED, LINE_HOT)
    return imgs


PAD_SIZE = (860, 240)
PAD_RIM = (20, 20, 840, 220, 26)  # the mat's edge, where the light strip runs


def pad_picture():
    w, h = PAD_SIZE
    x0, y0, x1, y1, r = PAD_RIM
    mat = rrect(x0 - 6, y0 - 6, x1 + 6, y1 + 6, r + 6)
    surface = rrect(x0 + 8, y0 + 8, x1 - 8, y1 - 8, r - 8)
    im = Image(w, h)
    soft_shadow(im, mat, 0.6, 8.0, 4.0)
    # The lit rim: a translucent strip round the cloth.
    im.paint(mat, mix(PANEL, RAISED, 0.5))
    im.paint(outline(mat, 1.2), LINE_HOT)
    im.paint(outline(rrect(x0 - 3, y0 - 3, x1 + 3, y1 + 3, r + 3), 6), WINDOW, 0.7)

    # Cloth: a fine weave, darker towards the bottom right.
    def cloth(x, y):
        t = clamp((x / w + y / h) / 2.0)
        base = mix(mix(RAISED, PANEL, 0.2), PANEL, t)
        return base if ((int(x) + int(y)) // 2) % 2 else mix(base, WINDOW, 0.18)

    im.paint(surface, cloth)
    im.paint(outline(surface, 1.0), LINE)
    # Stitching inside the edge.
    sx0, sy0, sx1, sy1 = x0 + 14, y0 + 14, x1 - 14, y1 - 14
    stitch = outline(rrect(sx0, sy0, sx1, sy1, r - 14), 1.0)
    im.paint(inter(stitch, lambda x, y: -math.sin((x + y) * 0.55)), LINE_HOT, 0.8)
    # The logo corner, where the last zone lights.
    im.paint(rrect(752, 152, 804, 192, 12), WINDOW, 0.7)
    im.paint(outline(rrect(752, 152, 804, 192, 12), 1.0), LINE_HOT)
    im.paint(polygon([(778, 160), (792, 184), (764, 184)]), LINE_HOT)
    return im


HEADSET_SIZE = (560, 260)
HEADSET_CUPS = ((145, 175), (415, 175))


def headset_picture():
    w, h = HEADSET_SIZE
    im = Image(w, h)
    (lx, ly), (rx, ry) = HEADSET_CUPS
    # Headband: an arch over both cups with a cushion under it.
    band = arc(280, 190, 165, 200, 340, 18)
    cushion = arc(280, 196, 150, 206, 334, 10)
    soft_shadow(im, band, 0.5)
    im.paint(band, vgrad(20, FIELD_HOT, 120, RAISED))
    im.paint(outline(band, 1.2), LINE_HOT)
    im.paint(cushion, PANEL)
    # Yokes holding the cups.
    for cx in (lx, rx):
        yoke = sub(outline(rrect(cx - 62, 88, cx + 62, 230, 50), 7), rrect(0, 150, w, h, 0))
        im.paint(yoke, LINE)
        im.paint(outline(yoke, 1.0), LINE_HOT)
    # Microphone boom from the left cup, its capsule where the microphone light sits.
    boom = polyline([(lx - 60, 205), (lx - 85, 212), (lx - 110, 204), (28, 196)], 6)
    im.paint(boom, LINE)
    for cx, cy in HEADSET_CUPS:
        cup = rrect(cx - 82, cy - 72, cx + 82, cy + 72, 66)
        soft_shadow(im, cup)
        im.paint(cup, vgrad(cy - 72, FIELD, cy + 72, PANEL))
        im.paint(outline(cup, 1.2), LINE_HOT)
        # The ring of light round the cup's face, then the grille inside it.
        im.paint(outline(circle(cx, cy, 62), 12), WINDOW, 0.8)
        im.paint(circle(cx, cy, 40), mix(PANEL, WINDOW, 0.4))
        im.paint(outline(circle(cx, cy, 40), 1.0), LINE)
        for i in range(-3, 4):
            for j in range(-3, 4):
                px, py = cx + i * 9, cy + j * 9
                if math.hypot(px - cx, py - cy) < 32:
                    im.paint(circle(px, py, 2.0), LINE)
    im.paint(rrect(4, 184, 30, 208, 10), RAISED)
    im.paint(outline(rrect(4, 184, 30, 208, 10), 1.2), LINE_HOT)
    return im


def zone_light(horizontal):
    """The light of one zone of a strip: a bar with a soft glow, white so that it takes a tint."""
    def alpha(x, y):
        u, v = (x - 14) / 14.0, (y - 14) / 14.0
        if not horizontal:
            u, v = v, u
        bar = clamp(1.0 - max(0.0, abs(u) - 0.55) / 0.45) * math.exp(-(v / 0.22) ** 2)
        halo = 0.35 * clamp(1.0 - math.hypot(u * 0.8, v)) ** 2
        return bar * 0.95 + halo - bar * halo

    im = Image(28, 28)
    im.field(WHITE, alpha)
    return im


HEADSET_RING = 56  # radius of the ring of lights on each cup
HEADSET_ZONES = (-90, -30, 30, 90, 150, 210)  # the six zones' angles, clockwise from the top


def ring_zone(angle, size=48):
    """One sixth of a cup's light ring, white so that it takes a tint, in a box centred on it."""
    a = math.radians(angle)
    cx, cy = size / 2.0 - HEADSET_RING * math.cos(a), size / 2.0 - HEADSET_RING * math.sin(a)
    band = arc(cx, cy, HEADSET_RING, angle - 25, angle + 25, 6)

    def alpha(x, y):
        d = band(x, y)
        core = clamp(0.5 - d)
        halo = 0.4 * math.exp(-(max(d, 0.0) / 3.5) ** 2)
        return core * 0.95 + halo - core * halo

    im = Image(size, size)
    im.field(WHITE, alpha)
    return im


def devices(out):
    imgs = mouse_pictures()
    for i, angle in enumerate(HEADSET_ZONES):
        imgs["ring_%d" % i] = ring_zone(angle)
    imgs["mousepad"] = pad_picture()
    imgs["headset"] = headset_picture()
    imgs["zone_h"] = zone_light(True)
    imgs["zone_v"] = zone_light(False)
    save_all(out, "device", imgs)


# ---- preview: the images as the UI layer draws them (9-slice, tint), for checking the look ----


def read_png(path):
    """Reads a PNG written by write_png (8-bit RGBA, filter 0) into an Image."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos : pos + 8])
        if tag == b"IHDR":
            w, h = struct.unpack(">II", data[pos + 8 : pos + 16])
        elif tag == b"IDAT":
            idat += data[pos + 8 : pos + 8 + n]
        pos += 12 + n
    raw = zlib.decompress(idat)
    im = Image(w, h)
    for y in range(h):
        row = raw[y * (w * 4 + 1) + 1 : (y + 1) * (w * 4 + 1)]
        for x in range(w):
            r, g, b, a = (v / 255.0 for v in row[x * 4 : x * 4 + 4])
            im.p[(y * w + x) * 4 : (y * w + x) * 4 + 4] = [r * a, g * a, b * a, a]
    return im


def blit(dst, src, x0, y0, w, h, corner=(0, 0, 0, 0), tint=None):
    """Draws src 9-sliced into the rectangle, like the UI layer; tint = (colour, level) lights it."""
    cl, ct, cr, cb = corner

    def axis(d, size, ssize, lo, hi):
        if d < lo:
            return d
        if d >= size - hi:
            return ssize - (size - d)
        return lo + int((d - lo) * (ssize - lo - hi) / max(size - lo - hi, 1))

    tc = rgb(tint[0]) if tint else None
    for dy in range(h):
        sy = axis(dy, h, src.h, ct, cb)
        for dx in range(w):
            sx = axis(dx, w, src.w, cl, cr)
            si, di = (sy * src.w + sx) * 4, ((y0 + dy) * dst.w + x0 + dx) * 4
            px = src.p[si : si + 4]
            if tint:
                level = tint[1] / 255.0
                inten = max(px[0], px[1], px[2])
                px = [tc[0] * level * inten, tc[1] * level * inten, tc[2] * level * inten, px[3]]
            k = 1.0 - px[3]
            for j in range(4):
                dst.p[di + j] = px[j] + dst.p[di + j] * k


def preview(skin, path):
    cache = {}

    def img(name):
        if name not in cache:
            cache[name] = read_png(os.path.join(skin, name + ".png"))
        return cache[name]

    W, H = 900, 470
    c = Image(W, H)
    c.paint(rrect(0, 0, W, H), PANEL)
    c.paint(rrect(10, 10, W - 10, H - 10, 8), LINE)
    c.paint(rrect(11, 11, W - 11, H - 11, 7), RAISED)
    c6 = (6, 6, 6, 6)
    x = 24
    for n in ("btn_normal", "btn_hot", "btn_pushed", "btn_disabled", "btn_accent_normal", "btn_accent_hot",
              "btn_accent_pushed", "btn_flat_hot"):
        blit(c, img("common/" + n), x, 24, 80, 32, c6)
        x += 88
    x = 24
    for n in ("edit_normal", "edit_hot", "edit_focus", "edit_disabled"):
        blit(c, img("common/" + n), x, 68, 120, 32, c6)
        x += 128
    for i, n in enumerate(("combo_normal", "combo_hot", "combo_pushed", "combo_disabled")):
        blit(c, img("common/" + n), 24 + i * 176, 112, 168, 32 if i % 2 == 0 else 30, (6, 6, 30, 6))
    x = 24
    for n in ("check_normal", "check_hot", "check_selected", "check_disabled", "radio_normal", "radio_hot",
              "radio_selected", "radio_disabled"):
        blit(c, img("common/" + n), x, 163, 18, 18)
        x += 28
    for n in ("switch_off", "switch_off_hot", "switch_on", "switch_disabled"):
        blit(c, img("common/" + n), x, 162, 36, 20)
        x += 46
    c.paint(rrect(x, 160, x + 24, 184, 6), DANGER)
    c.paint(outline(rrect(x, 160, x + 24, 184, 6), 1), LINE)
    blit(c, img("common/swatch_hot"), x, 160, 24, 24, c6)
    x += 34
    for n in ("tab_hot", "tab_selected"):
        blit(c, img("common/" + n), x, 154, 84, 36, (4, 4, 4, 6) if n == "tab_selected" else (4, 4, 4, 4))
        x += 88
    blit(c, img("common/slider_track"), 24, 200, 240, 20, (4, 0, 4, 0))
    blit(c, img("common/slider_fill"), 24, 200, 150, 20, (4, 0, 4, 0))
    blit(c, img("common/slider_thumb"), 24 + 142, 202, 16, 16)
    blit(c, img("common/slider_track"), 284, 200, 240, 20, (4, 0, 4, 0))
    blit(c, img("common/slider_fill"), 284, 200, 60, 20, (4, 0, 4, 0))
    blit(c, img("common/slider_thumb_hot"), 284 + 52, 202, 16, 16)
    blit(c, img("common/progress_track"), 544, 206, 190, 8, (4, 4, 4, 4))
    blit(c, img("common/progress_fill"), 544, 206, 120, 8, (4, 4, 4, 4))
    x = 24
    for n in ("icon_add", "icon_delete", "icon_edit", "icon_copy", "icon_import", "icon_export", "icon_reset",
              "icon_save", "icon_menu", "icon_record", "arrow_left", "arrow_right", "arrow_up", "arrow_down"):
        blit(c, img("common/" + n), x, 236, 16, 16)
        x += 26
    for n in ("press", "release", "keyboard", "mouse", "move", "delay"):
        blit(c, img("macro/" + n), x, 236, 16, 16)
        x += 26
    x = 24
    # Each battery at 60 %, its level bar under it as the power row lays them out.
    bx0, by0, bx1, by1 = BATTERY_BAR
    for n in ("powered", "powering", "power"):
        blit(c, img("power/level_fill"), x + bx0, 268 + by0, bx1 - bx0, by1 - by0, (2, 2, 2, 2))
        blit(c, img("power/level_empty"), x + bx0, 268 + by0, (bx1 - bx0) * 40 // 100, by1 - by0, (2, 2, 2, 2))
        blit(c, img("power/" + n), x, 268, 28, 16)
        x += 38
    blit(c, img("power/wireless"), x, 268, 20, 16)
    x += 32
    for n in ("Phone_type_iphone", "Phone_type_samsung", "Phone_type_other", "Phone_type_no_device"):
        blit(c, img("power/" + n), x, 264, 24, 24)
        x += 32
    # A strip of device keys: plain, hot, pushed, lit in several colours and levels, marked.
    c.paint(rrect(16, 300, W - 16, H - 16, 6), WINDOW)
    k8 = (8, 8, 8, 8)
    x, y = 28, 312
    for n in ("key_normal", "key_hot", "key_pushed"):
        blit(c, img("key/" + n), x, y, 44, 44, k8)
        x += 48
    lights = [("#FF0000", 255), ("#00FF00", 255), ("#0000FF", 255), ("#FFFFFF", 255), ("#FF8000", 255),
              ("#FF00FF", 140), ("#00FFFF", 60), ("#FF0000", 0)]
    for col, lvl in lights:
        blit(c, img("key/key_normal"), x, y, 44, 44, k8)
        blit(c, img("key/key_light"), x, y, 44, 44, k8, (col, lvl))
        x += 48
    for col, lvl in (("#FF0000", 255), ("#00FF00", 255), ("#0000FF", 255)):
        blit(c, img("key/key_normal"), x, y, 96, 44, k8)
        blit(c, img("key/key_light"), x, y, 96, 44, k8, (col, lvl))
        x += 100
    x, y = 28, 370
    blit(c, img("key/key_normal"), x, y, 44, 44, k8)
    blit(c, img("key/key_set"), x, y, 44, 44, k8)
    x += 48
    blit(c, img("key/key_normal"), x, y, 44, 44, k8)
    blit(c, img("key/key_unset"), x, y, 44, 44, k8)
    x += 48
    blit(c, img("key/key_normal"), x, y, 44, 44, k8)
    blit(c, img("key/key_light"), x, y, 44, 44, k8, ("#1FB8FF", 255))
    blit(c, img("key/key_unset"), x, y, 44, 44, k8)
    blit(c, img("key/key_set"), x, y, 44, 44, k8)
    x += 48
    blit(c, img("key/key_normal"), x, y, 240, 44, k8)
    blit(c, img("key/key_light"), x, y, 240, 44, k8, ("#FF0000", 255))
    blit(c, img("key/key_set"), x, y, 240, 44, k8)
    x += 250
    for col in ("#FF0000", "#00FF00", "#0000FF", "#FFFFFF"):
        blit(c, img("key/led_light"), x, y + 6, 32, 32, tint=(col, 255))
        x += 40
    blit(c, img("key/led_light"), x, y, 80, 44, tint=("#FF00FF", 255))
    c.save(path)


# ---- title bars, backgrounds and the program icon ----


def gear():
    teeth = [polyline([(8 + 4 * math.cos(a), 8 + 4 * math.sin(a)), (8 + 6.4 * math.cos(a), 8 + 6.4 * math.sin(a))], 1.9)
             for a in (math.radians(22.5 + 45 * i) for i in range(8))]
    return [sub(union(circle(8, 8, 4.4), *teeth), circle(8, 8, 2.4))]


TITLE_ICONS = {
    "icon_close": lambda: icon([polyline([(4, 4), (12, 12)], S), polyline([(12, 4), (4, 12)], S)]),
    "icon_min": lambda: icon([polyline([(3.5, 8.5), (12.5, 8.5)], S)]),
    "icon_max": lambda: icon([outline(rrect(3, 3, 13, 13, 1.5), S)]),
    "icon_restore": lambda: icon([
        outline(rrect(2.5, 5.5, 10.5, 13.5, 1.5), S),
        sub(outline(rrect(5.5, 2.5, 13.5, 10.5, 1.5), S), rrect(1.75, 4.75, 11.25, 14.25, 2)),
    ]),
    # A palette: the background picker.
    "icon_skin": lambda: icon([
        sub(outline(circle(8, 8, 6.25), S), circle(11.6, 11.2, 2.6)),
        circle(5.2, 6.6, 1.1), circle(8.3, 4.6, 1.1), circle(11.3, 6.6, 1.1),
    ]),
    "icon_settings": lambda: icon(gear()),
    "icon_game": lambda: icon([
        outline(rrect(1.5, 4.5, 14.5, 12.5, 4), S),
        polyline([(5, 6.75), (5, 10.25)], 1.3), polyline([(3.25, 8.5), (6.75, 8.5)], 1.3),
        circle(10.5, 7.5, 1.05), circle(12, 9.6, 1.05),
    ]),
    "icon_cloud": lambda: icon([outline(union(circle(5.5, 9.5, 3.25), circle(9, 7, 4.25), circle(12, 10, 2.75),
                                              rrect(5.5, 9, 12, 12.75, 0)), S)]),
    "icon_eye": lambda: icon([
        outline(inter(circle(8, 13.5, 9.5), circle(8, 2.5, 9.5)), S),
        circle(8, 8, 2.1),
    ]),
    "icon_music": lambda: icon([
        circle(4.5, 12, 2.2), circle(11.5, 10.5, 2.2),
        polyline([(6.4, 12), (6.4, 3.5), (13.4, 2), (13.4, 10.5)], S),
    ]),
    "icon_light": lambda: icon([
        outline(union(circle(8, 6.5, 4.5), rrect(6, 8, 10, 11.5, 0.5)), S),
        polyline([(6.25, 13.75), (9.75, 13.75)], S),
    ]),
}


def close_hot():
    im = Image(24, 24)
    im.paint(rrect(0, 0, 24, 24, 6), DANGER, 0.85)
    return im


def title_bar(out):
    imgs = {name: make() for name, make in TITLE_ICONS.items()}
    imgs["btn_close_hot"] = close_hot()
    save_all(out, "common", imgs)


def glow(cx, cy, r, color, strength):
    """A soft light of the given colour that fades out at distance r."""
    return lambda x, y: (color, strength * clamp(1.0 - math.hypot(x - cx, y - cy) / r) ** 2)


BAYER4 = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))


def backdrop(w, h, base, lights, pattern=None, scale=1.0):
    """A dark field lit by soft lights, with an optional pattern over it; the pattern takes the
    point and a pixel's size on the half-size canvas and gives (colour, alpha) or None."""
    im = Image(w, h)
    p = im.p
    b = rgb(base)
    lit = [(rgb(c), f) for c, f in ((l(0, 0)[0], l) for l in lights)]
    px = 1.0 / scale
    for y in range(h):
        for x in range(w):
            r, g, bl = b
            for c, f in lit:
                a = f(x + 0.5, y + 0.5)[1]
                r, g, bl = r + (c[0] - r) * a, g + (c[1] - g) * a, bl + (c[2] - bl) * a
            if pattern:
                over = pattern((x + 0.5) * px, (y + 0.5) * px, px)
                if over:
                    c, a = rgb(over[0]), clamp(over[1])
                    r, g, bl = r + (c[0] - r) * a, g + (c[1] - g) * a, bl + (c[2] - bl) * a
            # A 4x4 ordered dither keeps the dark gradients free of bands.
            d = (BAYER4[y % 4][x % 4] + 0.5) / 16.0 - 0.5
            i = (y * w + x) * 4
            p[i : i + 4] = [clamp(r + d / 255.0), clamp(g + d / 255.0), clamp(bl + d / 255.0), 1.0]
    return im


def falloff(cx, cy, r):
    return lambda x, y: clamp(1.0 - math.hypot(x - cx, y - cy) / r) ** 2


def dot_grid(x, y, px):
    """Dots on a square grid, brighter where the light from the lower right reaches them."""
    gx, gy = (x % 10.0) - 5.0, (y % 10.0) - 5.0
    cov = clamp(0.5 - (math.hypot(gx, gy) - 0.8) / px)
    if cov <= 0.0:
        return None
    return (ACCENT, cov * (0.10 + 0.45 * falloff(500, 320, 430)(x, y)))


def carbon(x, y, px):
    """A twill weave of dark fibre, its sheen fading towards the bottom."""
    u, v = (x + y) / 5.0, (x - y) / 5.0
    fu, fv = u - math.floor(u), v - math.floor(v)
    over = (int(math.floor(u)) + int(math.floor(v))) % 2
    t = fu if over else fv
    sheen = math.sin(math.pi * t) ** 2
    fade = clamp(1.0 - y / 360.0)
    return (LINE_HOT, (0.08 + 0.24 * sheen) * fade)


STREAKS = [(-40, 210, 560, 40, 0.7), (-40, 250, 560, 95, 0.5), (60, 330, 540, 150, 0.4),
           (-40, 150, 380, 10, 0.3), (200, 340, 560, 230, 0.35)]


def streaks(x, y, px):
    """Thin light trails rising to the right, each brightest at its head."""
    best = None
    for x0, y0, x1, y1, k in STREAKS:
        ex, ey = x1 - x0, y1 - y0
        t = clamp(((x - x0) * ex + (y - y0) * ey) / (ex * ex + ey * ey))
        d = math.hypot(x - (x0 + ex * t), y - (y0 + ey * t))
        line = clamp(0.5 - (d - 0.45) / px) + 0.25 * math.exp(-(d / 6.0) ** 2)
        a = k * line * t ** 1.5
        if best is None or a > best:
            best = a
    return (ACCENT, best) if best and best > 0.002 else None


def hex_mesh(x, y, px):
    """A honeycomb of fine lines that glows under the device picture."""
    r = 12.0
    w3 = math.sqrt(3.0) * r
    # The nearest of the two offset lattices of hexagon centres.
    best = None
    for ox, oy in ((0.0, 0.0), (w3 / 2.0, 1.5 * r)):
        qx = (x - ox) - w3 * round((x - ox) / w3)
        qy = (y - oy) - 3.0 * r * round((y - oy) / (3.0 * r))
        d = math.hypot(qx, qy)
        if best is None or d < best[0]:
            best = (d, qx, qy)
    _, qx, qy = best
    ax, ay = abs(qx), abs(qy)
    # Distance to the edge of the hexagon (pointy top, apothem w3 / 2) from inside.
    edge = max(ax, 0.5 * ax + math.sqrt(3.0) / 2.0 * ay) - w3 / 2.0
    cov = clamp(0.5 - (abs(edge) - 0.35) / px)
    if cov <= 0.0:
        return None
    return (ACCENT, cov * (0.05 + 0.30 * falloff(250, 110, 300)(x, y)))


# Backgrounds are drawn at half size (the window stretches them to 1000 x 640), and again at the
# size of the picker's tiles, which would show bands if the UI shrank the big ones. Lights are
# (x, y, radius, colour, strength) on the half-size canvas. Each image has a look of its own in
# the one palette: the plain default, a dot grid, a fibre weave, light trails and a honeycomb.
BACKGROUNDS = {
    "background": (WINDOW, [(40, -40, 420, ACCENT, 0.10), (520, 360, 300, PANEL, 0.9)], None),
    "bg_1": (WINDOW, [(500, 320, 460, ACCENT, 0.12)], dot_grid),
    "bg_2": (PANEL, [(250, 420, 460, WINDOW, 0.95)], carbon),
    "bg_3": (WINDOW, [(500, 60, 380, ACCENT_PRESSED, 0.10)], streaks),
    "bg_4": (mix(WINDOW, PANEL, 0.5), [(250, 440, 500, WINDOW, 0.95), (250, 110, 260, ACCENT_PRESSED, 0.08)],
             hex_mesh),
}
TILE = (84, 52)


def render_background(name, w, h):
    base, lights, pattern = BACKGROUNDS[name]
    sx, sy = w / 500.0, h / 320.0
    sr = (sx + sy) / 2.0
    return backdrop(w, h, base, [glow(x * sx, y * sy, r * sr, c, k) for x, y, r, c, k in lights], pattern, sx)


def backgrounds(out):
    save_all(out, "common", {"background": render_background("background", 500, 320)})
    imgs = {}
    for name in BACKGROUNDS:
        if name != "background":
            imgs[name] = render_background(name, 500, 320)
        imgs[name + "_tile"] = render_background(name, *TILE)
    save_all(out, "skin", imgs)


def program_icon(size):
    """The program's icon: a cyan key cap with a light bar, at any size (drawn on a 32 grid)."""
    k = size / 32.0
    im = Image(size, size)
    im.paint(lambda x, y: rrect(2, 2, 30, 30, 7)(x / k, y / k) * k, ACCENT_PRESSED)
    im.paint(lambda x, y: rrect(3, 3, 29, 27, 6)(x / k, y / k) * k, ACCENT)
    im.paint(lambda x, y: rrect(8, 8, 24, 12, 2)(x / k, y / k) * k, INK, 0.85)
    im.paint(lambda x, y: rrect(8, 15, 15, 19, 2)(x / k, y / k) * k, INK, 0.85)
    im.paint(lambda x, y: rrect(17, 15, 24, 19, 2)(x / k, y / k) * k, INK, 0.85)
    im.paint(lambda x, y: rrect(8, 22, 24, 24.5, 1.25)(x / k, y / k) * k, WHITE, 0.9)
    return im


def write_ico(path, images):
    """An .ico of 32-bit images (BMP entries with an empty AND mask), smallest first."""
    entries, blobs = [], []
    for im in images:
        w = h = im.w
        rows = im.rows()
        xor = b"".join(bytes(b for px in range(w) for b in (r[px * 4 + 2], r[px * 4 + 1], r[px * 4], r[px * 4 + 3]))
                       for r in reversed(rows))
        mask_row = ((w + 31) // 32) * 4
        blob = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor), 0, 0, 0, 0) + xor + b"\0" * (mask_row * h)
        entries.append((w, h))
        blobs.append(blob)
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (w, h), blob in zip(entries, blobs):
        data += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(data + b"".join(blobs))


def program_icons(ico_path):
    write_ico(ico_path, [program_icon(s) for s in (16, 24, 32, 48)])


def main():
    if sys.argv[1] == "--preview":
        preview(sys.argv[2], sys.argv[3])
        return
    if sys.argv[1] == "--mouse-lights":
        for col in mouse_light_spots():
            print(col)
        return
    out = sys.argv[1]
    common(out)
    device_icons(out)
    keys(out)
    power(out)
    macro(out)
    title_bar(out)
    backgrounds(out)
    devices(out)
    if len(sys.argv) > 2:
        program_icons(sys.argv[2])


if __name__ == "__main__":
    main()
