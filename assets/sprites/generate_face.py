#!/usr/bin/env python3
"""Writes the streamer's face parts, one picture per part and emotion: Face/eyebrows_<emotion>,
Face/eyes_<emotion> and Face/mouth_<emotion>. Each is drawn in the middle band of a transparent square, so
the three cards stack on the face. Run: python3 assets/sprites/generate_face.py
"""
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HIGHLIGHT, OUTLINE, circle, ellipse, line, path, write

EMOTIONS = ["calm", "blink", "smile", "laugh", "wtf", "angry", "rage", "surprise", "talk", "sleep"]
RED = "#E0282E"


def brows(e):
    if e in ("angry", "rage"):
        c = RED if e == "rage" else OUTLINE
        return line(14, 52, 52, 72, c, 12) + line(114, 52, 76, 72, c, 12)
    if e in ("wtf", "surprise"):
        return path("M14 58 Q33 34 52 52", "none", False, f'stroke="{OUTLINE}" stroke-width="11" stroke-linecap="round"') + \
            path("M76 52 Q95 34 114 58", "none", False, f'stroke="{OUTLINE}" stroke-width="11" stroke-linecap="round"')
    if e in ("sleep", "blink"):
        return line(16, 66, 50, 66, OUTLINE, 10) + line(78, 66, 112, 66, OUTLINE, 10)
    lift = 54 if e in ("smile", "laugh", "talk") else 60
    return path(f"M16 68 Q33 {lift} 50 66", "none", False, f'stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"') + \
        path(f"M78 66 Q95 {lift} 112 68", "none", False, f'stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"')


def eyes(e):
    if e in ("blink", "sleep"):
        return path("M14 64 Q33 78 52 64", "none", False, f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"') + \
            path("M76 64 Q95 78 114 64", "none", False, f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"')
    if e == "laugh":
        return path("M14 70 Q33 48 52 70", "none", False, f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"') + \
            path("M76 70 Q95 48 114 70", "none", False, f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"')
    r = {"wtf": 20, "surprise": 22, "angry": 14, "rage": 15}.get(e, 17)
    ry = r * (0.6 if e in ("angry", "rage") else 1.0)
    pupil = RED if e == "rage" else OUTLINE
    out = ""
    for cx in (33, 95):
        out += ellipse(cx, 64, r, ry, HIGHLIGHT, True, 'stroke-width="4"')
        out += circle(cx + (3 if e != "wtf" else 0), 66, r * 0.5, pupil, False)
        out += circle(cx + 6, 58, r * 0.18, HIGHLIGHT, False)
    return out


def mouth(e):
    pink = "#E85A70"
    if e in ("smile",):
        return path("M28 56 Q64 92 100 56", "none", False, f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"')
    if e == "laugh":
        return path("M24 50 L104 50 Q100 100 64 100 Q28 100 24 50 Z", OUTLINE) + \
            path("M40 84 Q64 70 88 84 Q80 98 64 98 Q48 98 40 84 Z", pink, False)
    if e in ("wtf", "surprise"):
        return ellipse(64, 68, 16 if e == "surprise" else 12, 20, OUTLINE) + ellipse(64, 76, 8, 8, pink, False)
    if e in ("angry", "rage"):
        teeth = '<rect x="40" y="60" width="48" height="12" fill="#FFFFFF"/>' if e == "rage" else ""
        return path("M28 76 Q64 48 100 76", "none", False, f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"') + teeth
    if e == "talk":
        return ellipse(64, 66, 24, 14, OUTLINE) + ellipse(64, 72, 14, 6, pink, False)
    if e == "sleep":
        return ellipse(64, 66, 8, 6, OUTLINE) + path("M92 36 L108 36 L92 52 L108 52", "none", False,
                                                      f'stroke="{OUTLINE}" stroke-width="5"')
    return path("M36 64 Q64 78 92 64", "none", False, f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"')


def main():
    for e in EMOTIONS:
        write(f"Face/eyebrows_{e}", brows(e))
        write(f"Face/eyes_{e}", eyes(e))
        write(f"Face/mouth_{e}", mouth(e))


if __name__ == "__main__":
    main()
