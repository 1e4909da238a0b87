"""Shared pieces of the sprite generators: the 128 x 128 canvas, the outline, the rarity ramp and shapes.

The SVG reader draws shapes only (no text, no filters), so every picture here is paths, rects and circles.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = "#120D22"
# Rarity ramp: a later stage climbs it, so "better" reads at a glance.
TIERS = ["#9AA0A6", "#4CD964", "#3FA9F5", "#A66BFF", "#FFD24A"]
TIER_DARK = ["#5F656B", "#2E8538", "#1F6FB0", "#6B3AB8", "#B8860B"]
HIGHLIGHT = "#FFFFFF"


def svg(body, size=128):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n{body}\n</svg>\n')


def write(name, body):
    path = os.path.join(HERE, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(svg(body))


def ol(width=3):
    return f'stroke="{OUTLINE}" stroke-width="{width}" stroke-linejoin="round"'


def rect(x, y, w, h, fill, r=0, stroke=True, extra=""):
    s = ol() if stroke else ""
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" fill="{fill}" {s} {extra}/>'


def circle(cx, cy, r, fill, stroke=True, extra=""):
    s = ol() if stroke else ""
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}" {s} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=True, extra=""):
    s = ol() if stroke else ""
    return f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" fill="{fill}" {s} {extra}/>'


def path(d, fill, stroke=True, extra=""):
    s = ol() if stroke else ""
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>'


def dashed_ring(cx, cy, r, dash, gap, extra=""):
    """A ring of dashes, each its own arc. The image library's dashed strokes read memory they never set, so a
    stroke-dasharray picture comes out a little different at every load: dashes are drawn as shapes instead."""
    count = max(1, round(2 * math.pi * r / (dash + gap)))
    step = 2 * math.pi / count
    sweep = step * dash / (dash + gap)
    d = ""
    for i in range(count):
        a0, a1 = i * step, i * step + sweep
        d += (f"M{cx + r * math.cos(a0):.2f} {cy + r * math.sin(a0):.2f} "
              f"A{r:g} {r:g} 0 0 1 {cx + r * math.cos(a1):.2f} {cy + r * math.sin(a1):.2f} ")
    return f'<path d="{d.strip()}" fill="none" {extra}/>'


def dashed_line(x1, y, x2, dash, gap, extra=""):
    """A level line of dashes, each its own segment (see dashed_ring)."""
    d, x = "", x1
    while x < x2:
        d += f"M{x:g} {y:g} L{min(x + dash, x2):g} {y:g} "
        x += dash + gap
    return f'<path d="{d.strip()}" fill="none" {extra}/>'


def line(x1, y1, x2, y2, color=OUTLINE, width=3):
    return (f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{color}" '
            f'stroke-width="{width}" stroke-linecap="round"/>')


def star_points(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def star(cx, cy, r, fill, stroke=True):
    s = ol(2) if stroke else ""
    return f'<polygon points="{star_points(cx, cy, r, r * 0.45)}" fill="{fill}" {s}/>'


def mix(a, b, t):
    """Blends two #RRGGBB colours."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(pa, pb))


def glow(cx, cy, r, color):
    """A soft halo behind the best things: rings fading out."""
    return "".join(circle(cx, cy, r * (1 - i * 0.18), color, False, f'opacity="{0.12 + i * 0.06:.2f}"')
                   for i in range(4))


def to_hex(rgb):
    return "#%02X%02X%02X" % tuple(round(max(0.0, min(1.0, c)) * 255) for c in rgb[:3])
