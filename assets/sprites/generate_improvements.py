#!/usr/bin/env python3
"""Writes one picture per room improvement the avatar catalogue names (posters, toys, consoles, trophies...).
Each is drawn from a few shapes so it still says what it is at 48 px; the room stands the same picture on a
card where the improvement stands. Run: python3 assets/sprites/generate_improvements.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HERE, HIGHLIGHT, circle, dashed_line, ellipse, line, path, rect, star, write

GREY, GREEN, BLUE, VIOLET, GOLD, RED, ORANGE, BROWN = ("#9AA0A6", "#4CD964", "#3FA9F5", "#A66BFF", "#FFD24A",
                                                       "#FF5A6E", "#FF9F1C", "#8A5A3A")
DARK = "#2A1F47"


def poster(back, motif):
    return rect(24, 12, 80, 104, back, 4) + rect(32, 20, 64, 72, DARK, 2, False) + motif + \
        rect(36, 98, 56, 8, HIGHLIGHT, 3, False, 'opacity="0.7"') + circle(64, 10, 4, GREY)


def posters(back1, back2):
    return (rect(10, 24, 52, 70, back1, 4) + star(36, 56, 16, GOLD) +
            rect(66, 34, 52, 70, back2, 4) + circle(92, 66, 14, HIGHLIGHT, True))


def console(body, accent, pads=1):
    out = rect(18, 50, 92, 40, body, 10) + rect(28, 60, 44, 10, DARK, 3, False) + circle(90, 70, 7, accent)
    for i in range(pads):
        x = 30 + i * 44
        out += rect(x, 96, 36, 20, body, 8) + circle(x + 10, 106, 3, DARK, False) + circle(x + 26, 106, 3, accent, False)
    return out


def cup(color, size):
    k = 0.7 + 0.15 * size
    body = (path("M40 20 L88 20 L84 60 Q64 80 44 60 Z", color) +
            path("M40 28 Q22 28 26 44 Q30 54 44 56 M88 28 Q106 28 102 44 Q98 54 84 56", "none") +
            rect(58, 72, 12, 18, color) + rect(40, 90, 48, 14, DARK, 3) + star(64, 40, 10, HIGHLIGHT, False))
    return f'<g transform="translate(64 64) scale({k}) translate(-64 -64)">{body}</g>'


def guitar(color):
    return (rect(60, 8, 8, 60, BROWN) + rect(56, 4, 16, 12, DARK, 3) +
            path("M64 60 Q40 56 40 78 Q40 90 48 94 Q36 104 48 116 Q64 124 80 116 Q92 104 80 94 Q88 90 88 78 Q88 56 64 60 Z", color) +
            circle(64, 96, 7, DARK) + line(64, 20, 64, 110, HIGHLIGHT, 1))


def toys(colors):
    out = rect(12, 100, 104, 10, BROWN, 3)
    for i, c in enumerate(colors):
        x = 28 + i * 36
        out += ellipse(x, 82, 14, 18, c) + circle(x, 56, 12, c) + circle(x - 4, 54, 2, DARK, False) + \
            circle(x + 4, 54, 2, DARK, False) + circle(x - 9, 45, 5, c) + circle(x + 9, 45, 5, c)
    return out


def sword(x, color):
    return (path(f"M{x} 10 L{x + 8} 22 L{x + 8} 86 L{x - 8} 86 L{x - 8} 22 Z", color) +
            rect(x - 18, 86, 36, 8, GOLD, 3) + rect(x - 4, 94, 8, 22, BROWN, 2))


PICTURES = {
    "poster": poster(BLUE, star(64, 56, 24, GOLD)),
    "poster17": poster(RED, circle(64, 56, 22, GOLD) + circle(64, 56, 10, RED)),
    "poster18": poster(GREEN, path("M40 84 L64 30 L88 84 Z", HIGHLIGHT)),
    "poster19": poster(VIOLET, rect(44, 36, 40, 40, BLUE, 6) + star(64, 56, 12, HIGHLIGHT, False)),
    "poster20": poster(GOLD, path("M36 80 L52 40 L64 64 L76 40 L92 80 Z", VIOLET)),
    "posters_3_1": posters(ORANGE, BLUE),
    "posters_3_2": posters(VIOLET, GREEN),
    "kover": rect(12, 40, 104, 72, RED, 8) + rect(22, 50, 84, 52, ORANGE, 4, False) +
    dashed_line(22, 76, 106, 8, 6, f'stroke="{GOLD}" stroke-width="6"'),
    "grib": path("M16 64 Q16 18 64 18 Q112 18 112 64 Z", RED) + rect(48, 62, 32, 48, "#FFF3D6", 10) +
    circle(44, 40, 8, HIGHLIGHT, False) + circle(78, 32, 6, HIGHLIGHT, False) + circle(92, 50, 5, HIGHLIGHT, False),
    "dendy": console(GREY, RED, 2),
    "sega": console(DARK, BLUE, 1),
    "playstation": console("#E6E6EE", VIOLET, 2),
    "cartridges": "".join(rect(14 + i * 36, 28 + (i % 2) * 10, 30, 76, c, 4) + rect(20 + i * 36, 40 + (i % 2) * 10, 18, 26, HIGHLIGHT, 2, False)
                          for i, c in enumerate((RED, BLUE, GREEN))),
    "disc": circle(64, 64, 48, "#D8DDF0") + circle(64, 64, 14, DARK) + circle(64, 64, 5, HIGHLIGHT) +
    path("M34 40 Q44 28 60 26", "none", False, f'stroke="{VIOLET}" stroke-width="6" stroke-linecap="round"'),
    "cells": "".join(rect(14 + (i % 3) * 34, 18 + (i // 3) * 34, 30, 30, c, 4)
                     for i, c in enumerate((BLUE, GOLD, RED, GREEN, VIOLET, ORANGE, GREY, BLUE, GOLD))),
    "toys": toys((BROWN, GOLD, BLUE)),
    "toys_3_1": toys((GREEN, RED, VIOLET)),
    "toys_3_2": toys((ORANGE, BLUE, GOLD)),
    "rogataiatoy": ellipse(64, 84, 30, 30, VIOLET) + circle(64, 54, 22, VIOLET) +
    path("M46 40 L36 12 L54 34 M82 40 L92 12 L74 34", GOLD) + circle(56, 52, 4, DARK, False) + circle(72, 52, 4, DARK, False),
    "guitar": guitar(RED),
    "guitar_2": guitar(BLUE) + star(100, 24, 12, GOLD),
    "cup_1": cup("#C98A4B", 1),
    "cup_2": cup("#C8CDD6", 2),
    "cup_3": cup(GOLD, 3) + star(104, 18, 10, GOLD) + star(22, 24, 8, GOLD),
    "lighters": "".join(rect(22 + i * 30, 50, 22, 56, c, 4) + path(f"M{33 + i * 30} 46 Q{23 + i * 30} 30 {33 + i * 30} 14 Q{43 + i * 30} 30 {33 + i * 30} 46 Z", ORANGE)
                        for i, c in enumerate((RED, BLUE, GREEN))),
    "lamp": path("M36 60 L92 60 L78 20 L50 20 Z", GOLD) + rect(60, 60, 8, 40, GREY) + rect(36, 100, 56, 12, DARK, 5) +
    path("M40 64 L20 110 L108 110 L88 64 Z", GOLD, False, 'opacity="0.25"'),
    "cactus": rect(48, 20, 32, 80, GREEN, 16) + path("M48 60 L32 60 L32 36", "none", True, 'stroke-width="10"') +
    path("M80 52 L96 52 L96 32", "none", True, 'stroke-width="10"') + path("M36 96 L92 96 L84 120 L44 120 Z", ORANGE) +
    circle(64, 18, 6, RED),
    "blaster": path("M14 50 L92 50 L104 60 L92 70 L50 70 L42 106 L24 106 L30 70 L14 70 Z", GREY) +
    rect(92, 56, 24, 8, BLUE, 3) + circle(116, 60, 6, BLUE, False, 'opacity="0.7"') + rect(30, 54, 40, 6, RED, 2, False),
    "swords": sword(44, "#D8DDF0") + sword(84, "#C8CDD6"),
    "katana": f'<g transform="rotate(-35 64 64)">{path("M60 4 Q72 30 68 88 L60 88 Q64 30 60 4 Z", "#E6E6EE")}'
              f'{rect(52, 86, 24, 6, GOLD, 2)}{rect(58, 92, 12, 30, RED, 3)}</g>',
    "greenscreen": rect(14, 14, 100, 80, GREEN, 4) + line(20, 94, 12, 120, DARK, 5) + line(108, 94, 116, 120, DARK, 5) +
    rect(14, 10, 100, 8, GREY, 3),
    "shlem": path("M20 80 Q20 20 64 20 Q108 20 108 80 L108 100 L20 100 Z", BLUE) +
    path("M32 56 L96 56 L92 80 L36 80 Z", DARK) + rect(40, 60, 20, 6, HIGHLIGHT, 3, False, 'opacity="0.6"'),
    "clock": circle(64, 64, 48, HIGHLIGHT) + circle(64, 64, 40, "#FFF3D6", False) + line(64, 64, 64, 34, DARK, 5) +
    line(64, 64, 86, 72, RED, 4) + circle(64, 64, 5, DARK),
    "onair": rect(10, 38, 108, 52, RED, 12) + rect(20, 48, 88, 32, "#FF8A98", 6, False) +
    circle(38, 64, 8, HIGHLIGHT, False) + rect(54, 58, 44, 12, HIGHLIGHT, 6, False),
    "skate": rect(10, 54, 108, 18, ORANGE, 9) + path("M18 60 L110 60", "none", False, f'stroke="{VIOLET}" stroke-width="4"') +
    circle(34, 86, 10, GREY) + circle(94, 86, 10, GREY),
}


def main():
    catalogue = json.load(open(os.path.join(HERE, "..", "Catalogues", "BaseAvatar.json")))
    for name in catalogue["improvements"]:
        key = name[len("improvement_"):]
        write(name, PICTURES[key])


if __name__ == "__main__":
    main()
