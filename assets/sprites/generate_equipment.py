#!/usr/bin/env python3
"""Writes the equipment pictures the equipment catalogue names: for each kind its icon, its "none" picture and
every stage. One shape per kind, drawn from parameters, so a later stage is bigger, has more parts and more
light, and climbs the rarity ramp (grey, green, blue, violet, gold). Run: python3 assets/sprites/generate_equipment.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import (HIGHLIGHT, OUTLINE, TIER_DARK, TIERS, circle, dashed_ring, ellipse, glow, line, path, rect, star,
                    write, HERE)

BODY = "#3A2F5E"
SCREEN_OFF = "#1E1838"


def mouse(c, d, p):
    out = ellipse(64, 66, 34, 48, c) + path("M31 56 Q64 46 97 56", "none") + line(64, 18, 64, 52)
    out += rect(59, 28, 10, 18, d if p["lights"] else BODY, 5)
    if p["lights"]:
        out += path("M40 96 Q64 110 88 96", "none", False, f'stroke="{HIGHLIGHT}" stroke-width="4" opacity="0.8"')
    if p["extra"]:
        out += rect(26, 62, 8, 22, d, 3) + rect(94, 62, 8, 22, d, 3)
    return out + ellipse(48, 40, 7, 12, HIGHLIGHT, False, 'opacity="0.6"')


def keyboard(c, d, p):
    out = rect(12, 44, 104, 48, c, 10)
    rows, cols = (3, 7) if not p["extra"] else (4, 9)
    kw, kh = 88 / cols, 34 / rows
    for r in range(rows):
        for k in range(cols):
            fill = HIGHLIGHT if p["lights"] and (r + k) % 3 == 0 else d
            out += rect(20 + k * kw, 50 + r * kh, kw - 3, kh - 3, fill, 2, False)
    return out + rect(18, 46, 40, 4, HIGHLIGHT, 2, False, 'opacity="0.5"')


def monitor(c, d, p):
    out = rect(56, 86, 16, 18, BODY) + rect(36, 102, 56, 8, BODY, 4)
    out += rect(10, 20, 108, 70, c, 8) + rect(18, 28, 92, 54, "#9FD8FF" if p["lights"] else SCREEN_OFF, 4)
    if p["lights"]:
        out += path("M22 78 L48 52 L62 64 L84 40 L106 62 L106 78 Z", d, False, 'opacity="0.7"')
        out += circle(92, 40, 6, HIGHLIGHT, False)
    if p["extra"]:
        out += rect(10, 20, 108, 6, d, 3, False)
    return out + path("M22 32 L48 32 L22 56 Z", HIGHLIGHT, False, 'opacity="0.4"')


def computer(c, d, p):
    out = rect(34, 12, 60, 104, c, 8) + rect(42, 22, 44, 10, d, 3)
    fans = 2 if not p["extra"] else 3
    for i in range(fans):
        cy = 50 + i * 22
        out += circle(64, cy, 9, SCREEN_OFF) + circle(64, cy, 3, HIGHLIGHT if p["lights"] else d, False)
    if p["lights"]:
        out += rect(38, 40, 4, 66, HIGHLIGHT, 2, False, 'opacity="0.8"')
    return out + rect(40, 14, 6, 30, HIGHLIGHT, 3, False, 'opacity="0.5"')


def headphone(c, d, p):
    out = path("M26 74 Q26 22 64 22 Q102 22 102 74", "none", True, 'stroke-width="12"')
    out += path("M26 74 Q26 22 64 22 Q102 22 102 74", "none", False, f'stroke="{d}" stroke-width="6"')
    out += rect(14, 64, 26, 40, c, 10) + rect(88, 64, 26, 40, c, 10)
    if p["lights"]:
        out += circle(27, 84, 6, HIGHLIGHT, False) + circle(101, 84, 6, HIGHLIGHT, False)
    if p["extra"]:
        out += path("M20 98 Q30 118 52 114", "none", True, 'stroke-width="4"') + circle(54, 114, 4, d)
    return out + rect(18, 68, 6, 16, HIGHLIGHT, 3, False, 'opacity="0.5"')


def microphone(c, d, p):
    out = rect(58, 74, 12, 26, BODY) + rect(40, 100, 48, 10, BODY, 5)
    out += path("M38 58 Q38 88 64 88 Q90 88 90 58", "none", True, 'stroke-width="4"')
    out += rect(44, 14, 40, 62, c, 20)
    for y in range(26, 70, 8):
        out += line(50, y, 78, y, d, 2)
    if p["lights"]:
        out += circle(64, 70, 4, "#FF5A6E", False)
    if p["extra"]:
        out += path("M30 20 Q20 44 30 68 M98 20 Q108 44 98 68", "none", False, f'stroke="{d}" stroke-width="4"')
    return out + rect(50, 20, 6, 24, HIGHLIGHT, 3, False, 'opacity="0.5"')


def chair(c, d, p):
    out = line(64, 84, 64, 104, OUTLINE, 6) + line(38, 112, 90, 112, OUTLINE, 6)
    out += circle(38, 114, 4, BODY) + circle(90, 114, 4, BODY) + circle(64, 114, 4, BODY)
    out += rect(34, 12, 60, 66, c, 14) + rect(28, 70, 72, 16, c, 8)
    out += rect(46, 22, 36, 40, d, 10, False)
    if p["extra"]:
        out += rect(18, 56, 12, 28, d, 5) + rect(98, 56, 12, 28, d, 5)
    if p["lights"]:
        out += rect(58, 22, 12, 40, HIGHLIGHT, 6, False, 'opacity="0.7"')
    return out + rect(38, 16, 6, 40, HIGHLIGHT, 3, False, 'opacity="0.5"')


def router(c, d, p):
    antennas = p["antennas"]
    out = ""
    for i in range(antennas):
        x = 30 + i * (68 / max(1, antennas - 1)) if antennas > 1 else 64
        out += line(x, 70, x + (i - (antennas - 1) / 2) * 4, 18, OUTLINE, 6)
        out += line(x, 70, x + (i - (antennas - 1) / 2) * 4, 18, d, 3)
    out += rect(14, 66, 100, 34, c, 10)
    for i in range(5):
        fill = "#4CFF88" if p["lights"] or i < 2 else SCREEN_OFF
        out += circle(30 + i * 14, 84, 4, fill)
    if p["lights"]:
        out += path("M44 40 Q64 24 84 40 M52 50 Q64 40 76 50", "none", False,
                    f'stroke="{HIGHLIGHT}" stroke-width="4" stroke-linecap="round"')
    return out + rect(20, 70, 40, 4, HIGHLIGHT, 2, False, 'opacity="0.5"')


KINDS = {"mouse": mouse, "keyboard": keyboard, "monitor": monitor, "computer": computer,
         "headphone": headphone, "microphone": microphone, "chair": chair, "router": router}


def stage(kind, s, last):
    """Stage s of last: scale, colour tier, parts and light all climb with s."""
    t = s / max(1, last)
    tier = min(4, s * 5 // (last + 1))
    p = {"lights": t >= 0.3, "extra": t >= 0.55, "antennas": 1 + min(3, int(t * 4))}
    k = 0.8 + 0.2 * t
    body = KINDS[kind](TIERS[tier], TIER_DARK[tier], p)
    out = glow(64, 64, 62, TIERS[tier]) if t >= 0.75 else ""
    out += f'<g transform="translate(64 60) scale({k:.3f}) translate(-64 -60)">{body}</g>'
    if t >= 0.9:
        out += star(108, 20, 12, "#FFD24A") + star(20, 22, 8, "#FFD24A")
    # Pips along the bottom count the stage inside its tier.
    per = (last + 1) / 5
    inside = int(s - tier * per) + 1
    for i in range(min(inside, 8)):
        out += circle(64 + (i - (min(inside, 8) - 1) / 2) * 10, 122, 3.5, TIERS[tier], False)
    return out


def none(kind):
    """Nothing bought yet: the kind's shape as a faint shadow in a dashed ring, so the spot reads as empty."""
    body = KINDS[kind]("#3A2F5E", "#2A1F47", {"lights": False, "extra": False, "antennas": 1})
    return (f'<g opacity="0.35">{body}</g>' + dashed_ring(64, 64, 44, 10, 8, f'stroke="{HIGHLIGHT}" stroke-width="4" opacity="0.4"'))


def main():
    catalogue = json.load(open(os.path.join(HERE, "..", "Catalogues", "EquipmentsSetup.json")))
    for item in catalogue["EquipmentData"]:
        kind = item["icon"].split("_", 1)[1]
        stages = [pair["icon"] for pair in item["pair"]]
        write(item["startPair"]["icon"], none(kind))
        write(item["icon"], stage(kind, len(stages) // 3, len(stages) - 1))
        for s, name in enumerate(stages):
            write(name, stage(kind, s, len(stages) - 1))


if __name__ == "__main__":
    main()
