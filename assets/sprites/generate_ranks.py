#!/usr/bin/env python3
"""Writes the career rungs' pictures the prestige catalogue names (the rank medal, its face, its extra and the
extra while locked, and the lock) and the locations' pictures. A higher rung's medal has more points, more
light and a rarer colour; a later location is a bigger building. Run: python3 assets/sprites/generate_ranks.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import (HERE, HIGHLIGHT, OUTLINE, TIER_DARK, TIERS, circle, glow, line, mix, path, rect, star,
                    star_points, write)

GREY = "#5F656B"


def tier_of(index, count):
    return min(4, (index - 1) * 5 // count)


def medal(index, count):
    t = tier_of(index, count)
    c, d = TIERS[t], TIER_DARK[t]
    out = glow(64, 58, 60, c) if index > count // 2 else ""
    out += path("M40 8 L56 8 L64 40 L48 40 Z", "#3FA9F5") + path("M88 8 L72 8 L64 40 L80 40 Z", "#FF5A6E")
    points = 4 + index
    out += f'<polygon points="{star_points(64, 74, 48, 38, points)}" fill="{d}" stroke="{OUTLINE}" stroke-width="3"/>'
    out += circle(64, 74, 32, c) + star(64, 74, 18 + index, HIGHLIGHT, False)
    for i in range(min(index, 5)):
        out += circle(64 + (i - (min(index, 5) - 1) / 2) * 12, 120, 4, HIGHLIGHT, False)
    return out


def emoji(index, count):
    c = TIERS[tier_of(index, count)]
    mouth = "M40 76 Q64 %d 88 76" % (84 + index * 2)
    out = circle(64, 64, 50, "#FFD24A") + circle(46, 54, 6, OUTLINE, False) + circle(82, 54, 6, OUTLINE, False)
    out += path(mouth + " Q64 %d 40 76 Z" % (90 + index * 3), OUTLINE)
    if index >= 4:
        out += rect(32, 44, 28, 18, c, 6) + rect(68, 44, 28, 18, c, 6) + line(60, 52, 68, 52)
    if index >= 7:
        out += path("M34 26 L44 6 L54 22 L64 2 L74 22 L84 6 L94 26 Z", "#FFD24A")
    return out


def extra(index, count, locked):
    c = GREY if locked else TIERS[tier_of(index, count)]
    out = rect(20, 50, 88, 62, c, 8) + rect(14, 36, 100, 20, mix(c, HIGHLIGHT, 0.3), 6) + rect(58, 36, 12, 76, "#FF5A6E" if not locked else "#3A2F5E", 0)
    out += path("M64 36 Q40 10 34 28 Q34 38 64 36 Q88 38 94 28 Q88 10 64 36", "#FF5A6E" if not locked else "#3A2F5E")
    if locked:
        out += lock(0.55, 92, 92)
    else:
        out += star(104, 22, 12, "#FFD24A")
    return out


def lock(k=1.0, cx=64, cy=64):
    body = (path("M44 58 L44 40 Q44 20 64 20 Q84 20 84 40 L84 58", "none", True, 'stroke-width="10"') +
            rect(32, 56, 64, 52, "#9AA0A6", 8) + circle(64, 78, 7, OUTLINE, False) + rect(61, 80, 6, 16, OUTLINE, 2, False))
    return f'<g transform="translate({cx} {cy}) scale({k}) translate(-64 -64)">{body}</g>'


def location(i, count):
    t = min(4, i * 5 // count)
    c = TIERS[t]
    w = 56 + i * 8
    h = 40 + i * 7
    x, y = 64 - w / 2, 112 - h
    out = glow(64, 64, 60, c) if i >= count - 2 else ""
    if i == 0:  # a garage: a shed with a roller door
        out += path(f"M{x} {y + 14} L64 {y - 8} L{x + w} {y + 14} L{x + w} 112 L{x} 112 Z", "#9AA0A6")
        out += rect(x + 10, y + 26, w - 20, 112 - y - 26, "#5F656B", 2)
        out += "".join(line(x + 12, y + 34 + k * 8, x + w - 12, y + 34 + k * 8, OUTLINE, 2) for k in range(3))
        return out
    out += path(f"M{x - 6} {y + 4} L64 {y - 22 - i * 2} L{x + w + 6} {y + 4} Z", TIER_DARK[t])
    out += rect(x, y, w, h, c, 4)
    cols = 2 + i // 2
    rows = 1 + i // 3
    for r in range(rows):
        for k in range(cols):
            wx = x + 8 + k * (w - 16) / cols
            out += rect(wx, y + 8 + r * 18, (w - 16) / cols - 6, 12, "#FFE6A0" if (r + k + i) % 2 else "#9FD8FF", 2)
    out += rect(60, 112 - 22, 14, 22, "#3A2F5E", 3)
    if i >= 4:
        out += rect(58, y - 40 - i * 2, 4, 22, OUTLINE, 1, False) + path(f"M62 {y - 40 - i * 2} L80 {y - 34 - i * 2} L62 {y - 28 - i * 2} Z", "#FF5A6E")
    if i >= 6:
        out += star(104, 20, 12, "#FFD24A")
    return out


def main():
    cat = os.path.join(HERE, "..", "Catalogues")
    setup = json.load(open(os.path.join(cat, "PrestigeSetup.json")))
    count = len(setup["prestige"])
    write(setup["iconBlocked"], lock())
    for rung in setup["prestige"]:
        i = rung["index"]
        write(rung["icon"], medal(i, count))
        write(rung["iconEmoji"], emoji(i, count))
        write(rung["iconExtra"], extra(i, count, False))
        write(rung["iconExtraBlocked"], extra(i, count, True))
    locations = json.load(open(os.path.join(cat, "LocationSetup.json")))["locationData"]
    for i, loc in enumerate(locations):
        write(loc["icon"], location(i, len(locations)))


if __name__ == "__main__":
    main()
