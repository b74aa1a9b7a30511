#!/usr/bin/env python3
"""Writes the four default recoil tables resources/DefaultData/ShootData_<gun>.Shoot.

Each gun has 30 bullets of six events (press, release, move x, move y with the bullet's
pause, two zero moves). The compensation pulls down by a growing amount that levels off,
with a slight sideways drift of its own per gun. The files are written byte for byte as the
program's JSON writer writes them (three-space indent, CRLF), so that a save changes only the values.

With --skin the script prints instead the dots of each gun's pattern for the pages of
"shoot_image_display_switch" in resources/skin/XML/CustomControlXML/ShootControl.xml.
"""
import math
import os
import sys

BULLETS = 30
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# delay (ms between shots), base pull, extra pull, how fast it levels, sideways drift
GUNS = [
    dict(delay=90, base=2, extra=6, tau=4.0, drift=lambda i: round(1.6 * math.sin(i / 4.5))),
    dict(delay=70, base=1, extra=4, tau=3.0, drift=lambda i: 1 if i % 4 == 3 else 0),
    dict(delay=110, base=3, extra=7, tau=6.0, drift=lambda i: -round(i / 12)),
    dict(delay=160, base=4, extra=5, tau=2.0, drift=lambda i: (1 if i % 2 else -1) if i > 2 else 0),
]


def bullet_moves(gun):
    """(x, y) per bullet: x > 0 moves right, x < 0 left; y > 0 pulls down."""
    g = GUNS[gun]
    return [(g["drift"](i), round(g["base"] + g["extra"] * (1 - math.exp(-i / g["tau"])))) for i in range(BULLETS)]


def events(gun):
    out = []
    for x, y in bullet_moves(gun):
        # "down" on a horizontal move is to the left, "up" on a vertical move is downwards.
        xdir = "down" if x < 0 else "up"
        ydir = "down" if y < 0 else "up"
        out += [
            ("down", 1, 10, 1),
            ("up", 1, 0, 1),
            (xdir, abs(x), 5, 4),
            (ydir, abs(y), GUNS[gun]["delay"], 5),
            (xdir, 0, 0, 4),
            (ydir, 0, 0, 5),
        ]
    return out


def styled(gun):
    lines = ["{", '   "Events" : [']
    evs = events(gun)
    for n, (action, button, delay, kind) in enumerate(evs):
        lines += [
            "      {",
            '         "Action" : "%s",' % action,
            '         "Button" : %d,' % button,
            '         "Delay" : %d,' % delay,
            '         "Type" : %d' % kind,
            "      }" + ("," if n + 1 < len(evs) else ""),
        ]
    lines += ["   ]", "}", "", ""]
    return "\r\n".join(lines)


def skin_dots(gun, width=208, height=84, dot=4):
    # The spray climbs against the pull; the first shot sits at the bottom centre.
    pts, cx, cy = [], 0.0, 0.0
    for x, y in bullet_moves(gun):
        pts.append((cx, cy))
        cx -= x
        cy -= y
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    span_x = max(1.0, max(abs(v) for v in xs) * 2)
    span_y = max(1.0, -min(ys))
    scale = min((height - 2 * dot) / span_y, 6.0)
    # Sideways drift is small beside the climb; it is drawn three times wider to be seen.
    scale_x = min((width - 2 * dot) / span_x, 3 * scale)
    out = []
    for px, py in pts:
        left = int(round(width / 2 + px * scale_x - dot / 2))
        top = int(round(height - dot + py * scale - dot / 2))
        out.append(
            '<Control float="true" pos="%d,%d,%d,%d" bkcolor="#FF1FB8FF" borderround="4,4"/>'
            % (left, top, left + dot, top + dot)
        )
    return out


def main():
    if "--skin" in sys.argv:
        for gun in range(len(GUNS)):
            print("<!-- gun %d -->" % gun)
            print("\n".join(skin_dots(gun)))
        return
    folder = os.path.join(ROOT, "resources", "DefaultData")
    os.makedirs(folder, exist_ok=True)
    for gun in range(len(GUNS)):
        with open(os.path.join(folder, "ShootData_%d.Shoot" % gun), "wb") as f:
            f.write(styled(gun).encode("ascii"))


if __name__ == "__main__":
    main()
