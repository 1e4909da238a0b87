#!/usr/bin/env python3
"""Draws the slot machine screen's frame animations and header plates: a sparkle in four steps for each
look (gold for the default machine, violet for the premium one) and a plate behind the win header."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = "#120D22"
LOOKS = {"simple": ("#FFD24A", "#FFF3C4"), "premium": ("#B57BFF", "#EBDCFF")}


def star(cx, cy, outer, inner, points=4):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi / points * i - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def write(name, body, w=64, h=64):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write("  " + body + "\n</svg>\n")


for look, (fill, light) in LOOKS.items():
    for step in range(4):
        size = [10, 18, 26, 16][step]
        glow = f'<circle cx="32" cy="32" r="{size * 0.6:.1f}" fill="{light}" opacity="{0.25 + 0.15 * step:.2f}"/>'
        body = glow + (f'<polygon points="{star(32, 32, size, size * 0.32)}" fill="{fill}" '
                       f'stroke="{OUTLINE}" stroke-width="2"/>')
        write(f"slot_spark_{look}_{step}", body)

write("slot_header_default",
      '<rect x="1" y="1" width="294" height="30" rx="14" fill="#FFD24A" stroke="#B8860B" stroke-width="2"/>', 296, 32)
write("slot_header_premium",
      '<rect x="1" y="1" width="294" height="30" rx="14" fill="#5A2F8E" stroke="#B57BFF" stroke-width="2"/>', 296, 32)
