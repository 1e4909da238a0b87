#!/usr/bin/env python3
"""Writes the game clips the stream panel plays and the curtain's spinning reel.

A game clip is a short loop of 160 x 68 SVG pictures (sprites/Videos/<clip>/NN.svg) and its clip file
(assets/Videos/<clip>.json: the frame rate and the pictures in order). The curtain's reel is eight 128 x 128
pictures (sprites/Preloader/reel_N.svg) that the "PreloaderReel" animation clip flips through.

Shapes only (the SVG reader draws no text). Run from anywhere: python3 assets/sprites/generate_clips.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HERE, OUTLINE, circle, ellipse, line, path, rect, star_points

FRAMES = 8
FRAME_RATE = 8
W, H = 160, 68  # a wide screen: the stream panel's clip spans its whole width
ASSETS = os.path.dirname(HERE)


def screen(body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f'<rect width="{W}" height="{H}" rx="8" fill="{OUTLINE}"/>\n{body}\n</svg>\n')


def hero(x, y, squash=0.0):
    """The platformer's runner: a rounded orange figure with a white eye (y is the top of its head)."""
    return (ellipse(x, y + 9, 7 + squash, 9 - squash, "#FA9E29")
            + circle(x + 2, y + 5, 2.5, "#FFFFFF", False) + circle(x + 2.8, y + 5, 1.2, OUTLINE, False))


# The time left lies on the clip's top right corner, so the action keeps to the left and the bottom.
def platformer(i):
    t = i / FRAMES
    shift = -(i * 4) % 20  # the ground scrolls one tile every five frames
    body = rect(0, 0, W, H, "#1B2A4A", r=8, stroke=False)
    body += "".join(circle((x * 37 + 11 - i * 2) % W, 6 + (x * 13) % 14, 1.2, "#FFFFFF", False) for x in range(6))
    for k in range(10):
        body += rect(shift + k * 20, 54, 20, 14, "#3A9BF0" if k % 2 else "#2F86D6", stroke=False)
    body += line(0, 54, W, 54, OUTLINE, 2)
    pipe_x = 150 - i * 8
    body += rect(pipe_x, 38, 20, 16, "#4DC75C", r=2) + rect(pipe_x - 3, 33, 26, 7, "#4DC75C", r=2)
    # coin blocks over the runner, a coin spinning beside them
    body += rect(20, 6, 14, 14, "#FFD24A", r=2) + rect(34, 6, 14, 14, "#FFD24A", r=2)
    spin = abs(math.cos(t * 2 * math.pi)) * 4 + 1
    body += ellipse(60, 13, spin, 5, "#FFD24A")
    # the runner hops once per loop and bumps the block
    hop = math.sin(t * math.pi) * 16
    body += hero(41, 36 - hop, squash=1.5 if i == 0 else 0.0)
    return screen(body)


def shooter(i):
    t = i / FRAMES
    body = rect(0, 0, W, H, OUTLINE, r=8, stroke=False)
    for k in range(9):
        x = (k * 41 + 7 - i * 10) % W
        body += circle(x, 5 + (k * 29) % 58, 1.5 if k % 3 else 2.2, "#FFFFFF", False)
    # the planet drifts in low on the right, the enemy bobs
    body += circle(150 - i * 1.5, 58, 14, "#A35CE0") + circle(145 - i * 1.5, 53, 4, "#C490F0", False)
    ey = 40 + math.sin(t * 2 * math.pi) * 6
    body += path(f"M112 {ey:.1f} L126 {ey - 7:.1f} L126 {ey + 7:.1f} Z", "#FF5A5A")
    # the ship bobs the other way and fires
    sy = 40 + math.sin(t * 2 * math.pi + math.pi) * 5
    body += path(f"M20 {sy - 11:.1f} L56 {sy:.1f} L20 {sy + 11:.1f} L28 {sy:.1f} Z", "#3A9BF0")
    flame = 6 + (i % 2) * 4
    body += path(f"M20 {sy - 4:.1f} L{20 - flame} {sy:.1f} L20 {sy + 4:.1f} Z", "#FA9E29", stroke=False)
    for b in range(2):
        bx = 60 + ((i * 12 + b * 48) % 96)
        body += rect(bx, sy - 1.5, 10, 3, "#FFD24A", r=1.5, stroke=False)
    return screen(body)


def castle(i):
    t = i / FRAMES
    body = rect(0, 0, W, H, "#6FB7F0", r=8, stroke=False)
    for k, (y, r) in enumerate(((12, 7), (22, 5))):
        cx = (30 + k * 70 + i * 3) % (W + 40) - 20
        body += ellipse(cx, y, r * 2, r, "#FFFFFF", stroke=False) + ellipse(cx + r, y - 3, r, r * 0.8, "#FFFFFF", stroke=False)
    body += rect(0, 54, W, 14, "#4DC75C", r=0, stroke=False) + line(0, 54, W, 54, OUTLINE, 2)
    body += rect(26, 28, 48, 26, "#8C8C9C") + rect(18, 18, 16, 36, "#A0A0B0") + rect(66, 18, 16, 36, "#A0A0B0")
    for bx in (18, 26, 66, 74):
        body += rect(bx, 13, 6, 6, "#A0A0B0", stroke=False)
    body += path("M42 54 L42 45 Q50 37 58 45 L58 54 Z", "#2A1F47")
    # the flag waves
    wave = math.sin(t * 2 * math.pi) * 2.5
    body += line(26, 2, 26, 18, OUTLINE, 2)
    body += path(f"M26 3 Q33 {3 + wave:.1f} 40 {5 - wave:.1f} L40 {12 - wave:.1f} Q33 {10 + wave:.1f} 26 11 Z", "#FF5A5A")
    # a catapult on the right throws a stone at the walls once per loop
    body += rect(130, 46, 22, 8, "#8B5A2B") + line(136, 46, 148, 34, OUTLINE, 3)
    sx = 146 - t * 64
    sy = 34 - math.sin(t * math.pi) * 6 + t * 12
    body += circle(sx, sy, 4, "#5F656B")
    return screen(body)


def reel(i):
    """The curtain's reel: eight holes round the lens, the lit one going round."""
    body = ""
    for k in range(8):
        a = math.radians(k * 45 - 90)
        lit = (k - i) % 8
        colour = "#FFD24A" if lit == 0 else ("#E0B040" if lit == 7 else "#2A1F47")
        body += circle(64 + 52 * math.cos(a), 64 + 52 * math.sin(a), 7, colour, stroke=lit in (0, 7))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            f'{body}\n</svg>\n')


GAMES = {"stream_game_1": platformer, "stream_game_2": shooter, "stream_game_3": castle}


def write(file, text):
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    for clip, draw in GAMES.items():
        frames = []
        for i in range(FRAMES):
            name = "Videos/%s/%02d" % (clip, i)
            write(os.path.join(HERE, name + ".svg"), draw(i))
            frames.append(name)
        write(os.path.join(ASSETS, "Videos", clip + ".json"),
              json.dumps({"frameRate": FRAME_RATE, "frames": frames}, indent=2) + "\n")
    for i in range(FRAMES):
        write(os.path.join(HERE, "Preloader", "reel_%d.svg" % i), reel(i))
    print("wrote %d clips of %d frames and the curtain's reel" % (len(GAMES), FRAMES))


if __name__ == "__main__":
    main()
