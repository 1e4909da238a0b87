#!/usr/bin/env python3
"""Writes the dressing room's pictures: every clothes item per sex and slot, the slot and tab icons, the skin
tones, the face textures and the packs' labels and renders. Each item has its slot's shape in its own colour
and pattern (pack items in the pack's colour, the two specials in gold and violet with a star), so two items
of one slot never look alike. Run: python3 assets/sprites/generate_visuals.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HERE, HIGHLIGHT, OUTLINE, circle, ellipse, line, mix, path, rect, star, to_hex, write

# The clothes' colours by id, the same the figure wears them in (VisualItemColor in the wardrobe code).
PALETTE = [to_hex(c) for c in ((0.30, 0.66, 0.96), (0.30, 0.85, 0.39), (1.00, 0.62, 0.11), (0.65, 0.42, 1.00),
                               (1.00, 0.35, 0.43), (1.00, 0.82, 0.29), (0.30, 0.85, 1.00), (0.90, 0.90, 0.95),
                               (0.20, 0.20, 0.25), (0.72, 0.20, 0.55), (0.45, 0.30, 0.18), (0.10, 0.55, 0.45))]
PATTERNS = ["plain", "stripes", "dots", "checks", "zigzag", "stars", "band"]
SKIN = "#F5C9A0"
SPECIAL = {200: "#FFD14A", 201: "#A66BFF"}


def pattern(kind, x, y, w, h, color):
    """A pattern laid inside the box (x, y, w, h), which must lie inside the item's shape."""
    if kind == "stripes":
        return "".join(rect(x, y + i * h / 4, w, h / 10, color, 0, False) for i in range(4))
    if kind == "dots":
        return "".join(circle(x + (i + 0.5) * w / 3, y + (j + 0.5) * h / 3, min(w, h) / 10, color, False)
                       for i in range(3) for j in range(3))
    if kind == "checks":
        return "".join(rect(x + i * w / 4, y + j * h / 4, w / 4, h / 4, color, 0, False)
                       for i in range(4) for j in range(4) if (i + j) % 2 == 0)
    if kind == "zigzag":
        pts = " ".join(f"L{x + i * w / 6:.1f} {y + h / 2 + (-1) ** i * h / 5:.1f}" for i in range(7))
        return path("M" + pts[1:], "none", False, f'stroke="{color}" stroke-width="5" stroke-linejoin="round"')
    if kind == "stars":
        return star(x + w / 2, y + h / 2, min(w, h) / 2.6, color, False)
    if kind == "band":
        return rect(x, y + h * 0.4, w, h / 5, color, 0, False)
    return ""


def look(item_id, spec, packs):
    """(main colour, pattern colour, pattern) for an item."""
    if item_id in SPECIAL:
        c = SPECIAL[item_id]
        return c, HIGHLIGHT, "stars"
    if spec in packs:
        c = to_hex(packs[spec])
        return c, mix(c, OUTLINE, 0.45), PATTERNS[(spec + 2) % len(PATTERNS)]
    c = PALETTE[item_id % len(PALETTE)]
    return c, mix(c, OUTLINE, 0.35) if item_id != 8 else "#E6E6F2", PATTERNS[item_id % len(PATTERNS)]


def body(c, pc, pat, female, v):
    waist = 8 if female else 0
    d = (f"M38 18 L24 24 L8 50 L26 60 L34 46 L{34 + waist} 112 L{94 - waist} 112 L94 46 L102 60 L120 50 "
         f"L104 24 L90 18 Q64 34 38 18 Z")
    collar = path("M50 20 Q64 40 78 20", "none") if v % 2 == 0 else path("M52 20 L64 38 L76 20", "none")
    return path(d, c) + pattern(pat, 44, 46, 40, 54, pc) + collar


def pants(c, pc, pat, female, v):
    if female and v % 2 == 1:
        return path("M36 16 L92 16 L112 104 L16 104 Z", c) + pattern(pat, 40, 34, 48, 56, pc) + rect(36, 14, 56, 10, pc, 3)
    d = "M30 12 L98 12 L104 116 L74 116 L64 50 L54 116 L24 116 Z"
    return path(d, c) + pattern(pat, 34, 24, 24, 60, pc) + pattern(pat, 70, 24, 24, 60, pc) + rect(30, 10, 68, 12, pc, 3)


def shoes(c, pc, pat, female, v):
    out = ""
    for x in (6, 66):
        if female and v % 2 == 0:
            out += path(f"M{x} 84 Q{x} 64 {x + 20} 64 L{x + 54} 88 L{x + 54} 100 L{x + 8} 100 Z", c) + \
                rect(x + 44, 96, 6, 20, pc, 2)
        else:
            out += path(f"M{x} 100 L{x} 60 L{x + 22} 60 Q{x + 28} 80 {x + 56} 84 L{x + 56} 104 L{x} 104 Z", c) + \
                rect(x, 98, 56, 8, HIGHLIGHT, 3)
        out += pattern(pat, x + 4, 66, 18, 24, pc)
    return out


def hands(c, pc, pat, female, v):
    out = ""
    for x in (16, 70):
        out += rect(x, 30, 42, 56, c, 16) + rect(x - 8, 48, 14, 30, c, 7) + rect(x + 2, 84, 38, 18, pc, 5)
        out += pattern(pat, x + 6, 38, 30, 40, pc)
    return out


def neck(c, pc, pat, female, v):
    if v % 3 == 0:  # scarf
        return path("M20 40 Q64 70 108 40 L108 60 Q64 92 20 60 Z", c) + rect(70, 64, 22, 52, c, 6) + \
            pattern(pat, 72, 72, 18, 36, pc)
    if v % 3 == 1:  # tie
        return path("M52 18 L76 18 L70 34 L58 34 Z", c) + path("M58 34 L70 34 L82 98 L64 116 L46 98 Z", c) + \
            pattern(pat, 56, 50, 16, 40, pc)
    chain = "".join(circle(64 + 44 * __import__("math").cos(a / 10 * 3.1416), 30 + 50 * __import__("math").sin(a / 10 * 3.1416), 5, c)
                    for a in range(11))
    return chain + star(64, 92, 18, pc) if female else chain + circle(64, 92, 16, pc)


def glass(c, pc, pat, female, v):
    shape = (lambda x: circle(x, 64, 24, c)) if v % 2 == 0 else (lambda x: rect(x - 26, 44, 52, 38, c, 8 if female else 4))
    out = line(8, 56, 18, 60, OUTLINE, 5) + line(120, 56, 110, 60, OUTLINE, 5)
    out += shape(36) + shape(92) + path("M58 60 Q64 52 70 60", "none", True, 'stroke-width="5"')
    out += rect(24, 54, 10, 6, HIGHLIGHT, 3, False, 'opacity="0.7"') + rect(80, 54, 10, 6, HIGHLIGHT, 3, False, 'opacity="0.7"')
    if pat != "plain":
        out += pattern(pat, 24, 60, 24, 14, pc) + pattern(pat, 80, 60, 24, 14, pc)
    return out


def head(female):
    return circle(64, 70, 36, SKIN) + circle(52, 70, 4, OUTLINE, False) + circle(76, 70, 4, OUTLINE, False) + \
        path("M54 86 Q64 94 74 86", "none")


def hair(c, pc, pat, female, v):
    out = ""
    if female:
        out += path("M24 64 Q20 116 40 118 L88 118 Q108 116 104 64 Z", c)
    out += head(female)
    styles = ["M26 64 Q26 26 64 26 Q102 26 102 64 Q80 44 26 64 Z",
              "M24 60 Q30 14 64 22 Q98 14 104 60 L92 48 L80 58 L68 44 L56 58 L44 46 Z",
              "M28 58 Q30 20 64 24 Q100 20 100 58 Q64 38 28 58 Z M58 8 L70 8 L66 26 L62 26 Z",
              "M22 66 Q22 18 64 22 Q106 18 106 66 L96 66 Q92 40 64 40 Q36 40 32 66 Z",
              "M30 50 Q40 16 78 22 Q110 30 100 62 Q70 30 30 50 Z"]
    out += path(styles[v % len(styles)], c) + pattern(pat, 50, 30, 28, 10, pc)
    return out


def face(c, pc, pat, female, v):
    out = head(female)
    if female:
        out += ellipse(46, 82, 7, 4, c, False, 'opacity="0.7"') + ellipse(82, 82, 7, 4, c, False, 'opacity="0.7"')
        out += path("M54 86 Q64 96 74 86 Q64 90 54 86 Z", c)
        out += line(44, 62, 58, 60, c, 4) + line(70, 60, 84, 62, c, 4)
    elif v % 3 == 0:
        out += path("M34 78 Q40 112 64 112 Q88 112 94 78 Q80 96 64 92 Q48 96 34 78 Z", c)
    elif v % 3 == 1:
        out += path("M46 84 Q64 74 82 84 Q64 80 46 84 Z", c, True, 'stroke-width="4"')
    else:
        out += rect(42, 56, 44, 10, c, 4) + circle(64, 100, 8, c)
    if pat != "plain":
        out += pattern(pat, 88, 26, 20, 20, pc)
    return out


SLOTS = {"body": body, "pants": pants, "shoes": shoes, "hands": hands, "neck": neck, "glass": glass,
         "hair": hair, "face": face}


def item_picture(slot, item_id, spec, female, packs):
    c, pc, pat = look(item_id, spec, packs)
    out = SLOTS[slot](c, pc, pat, female, item_id if item_id < 100 else item_id % 7)
    if item_id in SPECIAL:
        out += star(108, 18, 12, "#FFD24A") + star(20, 20, 8, "#FFD24A")
    return out


def empty():
    return circle(64, 64, 40, "none", False, f'stroke="{HIGHLIGHT}" stroke-width="8" opacity="0.6"') + \
        line(36, 92, 92, 36, HIGHLIGHT, 8)


def figure(c, pc, pat):
    """A small dressed figure for a pack's render."""
    return (rect(40, 64, 48, 44, c, 20) + pattern(pat, 50, 72, 28, 28, pc) + circle(64, 40, 24, SKIN) +
            path("M40 36 Q40 12 64 14 Q88 12 88 36 Q64 26 40 36 Z", pc) + circle(56, 42, 3, OUTLINE, False) +
            circle(72, 42, 3, OUTLINE, False) + rect(44, 104, 16, 18, pc, 6) + rect(68, 104, 16, 18, pc, 6))


def main():
    cat = os.path.join(HERE, "..", "Catalogues")
    packs_data = json.load(open(os.path.join(cat, "SpecVisualGroupLabels.json")))["VisualLabelPair"]
    packs = {p["type"]: p["color"] for p in packs_data}
    for sex in ("Male", "Female"):
        for group in json.load(open(os.path.join(cat, f"VisualSetup{sex}.json")))["VisualData"]:
            slot = group["icon"].split("_", 1)[1]
            silhouette = SLOTS[slot]("#F2F2F5", "#F2F2F5", "plain", False, 0)
            write(group["icon"], silhouette)
            write(group["tabIcon"], f'<g opacity="0.9">{silhouette}</g>')
            for item in group["item"]:
                if item["id"] < 0:
                    write(item["icon"], empty())
                else:
                    write(item["icon"], item_picture(slot, item["id"], item["SpecVisualType"], sex == "Female", packs))
    for skin in json.load(open(os.path.join(cat, "SkinSetup.json")))["skinData"]:
        tone = to_hex(skin["previewColor"])
        write(skin["skinTexture"], circle(64, 64, 52, tone) + circle(46, 52, 10, HIGHLIGHT, False, 'opacity="0.5"'))
    for pair in json.load(open(os.path.join(cat, "FemaleFaceSettings.json")))["FacePair"]:
        c, pc, pat = look(pair["id"], pair["id"], packs)
        write(pair["faceTexture"], face(c, pc, pat, True, pair["id"]))
    for p in packs_data:
        c, pc, pat = look(p["type"], p["type"], packs)
        write(p["labelSprite"], path("M8 40 L120 40 L108 64 L120 88 L8 88 L20 64 Z", c) + star(64, 64, 18, HIGHLIGHT) +
              pattern(pat, 28, 50, 16, 28, pc) + pattern(pat, 84, 50, 16, 28, pc))
        write(p["renderSprite"], circle(64, 64, 60, mix(c, "#2A1F47", 0.6), False) + figure(c, pc, pat))


if __name__ == "__main__":
    main()
