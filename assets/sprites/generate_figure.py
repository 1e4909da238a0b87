#!/usr/bin/env python3
"""Writes the shapes the interface's streamer figure is made of: Figure/capsule (a rounded limb or body) and
Figure/disc (a head or a hand), drawn white with the dark outline so the figure tints them with the skin tone;
and the seasonal decorations beside it in the pack preview, Figure/pumpkin and Figure/snowflake.
Run: python3 assets/sprites/generate_figure.py
"""
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HIGHLIGHT, OUTLINE, circle, ellipse, line, path, rect, write


def main():
    write("Figure/capsule", rect(34, 6, 60, 116, HIGHLIGHT, 30))
    write("Figure/disc", circle(64, 64, 58, HIGHLIGHT))
    write("Figure/pumpkin", ellipse(40, 76, 26, 40, "#EF6C00") + ellipse(88, 76, 26, 40, "#EF6C00") +
          ellipse(64, 76, 28, 44, "#FF8F1F") + rect(58, 18, 12, 20, "#33691E", 3) +
          path("M48 68 L56 60 L60 72 Z", OUTLINE) + path("M80 68 L72 60 L68 72 Z", OUTLINE) +
          path("M46 90 Q64 104 82 90 Q64 96 46 90 Z", OUTLINE) +
          ellipse(54, 52, 6, 10, "#FFD24A", False, 'opacity="0.8"'))
    arms = "".join(line(64, 64, 64 + dx, 64 + dy, "#9FD8FF", 10)
                   for dx, dy in ((0, -52), (45, -26), (45, 26), (0, 52), (-45, 26), (-45, -26)))
    write("Figure/snowflake", arms + circle(64, 64, 12, HIGHLIGHT))


if __name__ == "__main__":
    main()
