#!/usr/bin/env python3
"""Makes the game's short sound clips (sine and noise with envelopes) and the sound list naming them.

Run from anywhere: python3 assets/sounds/generate_sounds.py. Every clip stays well under 50 KB.
"""
import json
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def envelope(i, n, attack=0.01, release=0.6):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, 1.0 - (i / n) ** (1.0 / max(release, 0.01))) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, volume=0.5, release=0.6, noise=0.0, attack=0.005):
    n = int(RATE * seconds)
    out = []
    rnd = random.Random(7)
    for i in range(n):
        t = i / RATE
        # Notes follow each other in equal parts of the clip.
        part = min(len(freqs) - 1, int(i * len(freqs) / n))
        f = freqs[part]
        s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
        s = s * (1 - noise) + (rnd.random() * 2 - 1) * noise
        local = (i - part * n // len(freqs)) / max(1, n // len(freqs))
        env = min(1.0, local * RATE * (seconds / len(freqs)) / (attack * RATE + 1)) * (1 - local) ** release
        out.append(s * env * volume)
    return out


def sweep(f0, f1, seconds, volume=0.4, noise=0.3):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    rnd = random.Random(3)
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase) * (1 - noise) + (rnd.random() * 2 - 1) * noise
        out.append(s * envelope(i, n, 0.02, 0.8) * volume)
    return out


def loop(freqs, seconds, volume=0.3):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        beat = int(t * len(freqs) / seconds) % len(freqs)
        local = (t * len(freqs) / seconds) % 1.0
        f = freqs[beat]
        s = math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f / 2 * t)
        out.append(s * volume * (1 - local) ** 1.5)
    return out


def write(name, samples):
    path = os.path.join(HERE, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))
    return len(samples) / RATE


C5, E5, G5, C6, A4, D5 = 523.25, 659.25, 783.99, 1046.5, 440.0, 587.33

click = lambda f=1800: tone([f], 0.05, 0.5, 3, noise=0.5)
chime = lambda: tone([E5 * 2, G5 * 2], 0.3, 0.45, 1.5)
arpeggio = lambda: tone([C5, E5, G5, C6], 0.5, 0.45, 1.2)
buzz = lambda: tone([110, 104], 0.25, 0.4, 0.8, noise=0.2)
whoosh_up = lambda: sweep(300, 900, 0.18)
whoosh_down = lambda: sweep(900, 300, 0.18)

clips = {
    "Tap": (click(2200), False),
    "Button": (click(1500), False),
    "PopupOpen": (whoosh_up(), False),
    "PopupClose": (whoosh_down(), False),
    "ShowBooster": (tone([G5, C6], 0.2, 0.4, 1.5), False),
    "MoneyMonitor2": (chime(), False),
    "NewDevice": (tone([C5, G5, C6], 0.4, 0.45, 1.2), False),
    "NewLevelReady": (arpeggio(), False),
    "MoneyBoom": (tone([C6, G5 * 2, C6 * 1.5], 0.35, 0.45, 1.5, noise=0.15), False),
    "ChangeLocation": (sweep(200, 700, 0.4, 0.35, 0.4), False),
    "AddCoins": (chime(), False),
    "StreamEvent": (loop([A4, C5, E5, C5], 1.0, 0.25), True),
    "RateGameStart": (arpeggio(), False),
    "RateGameLike": (tone([E5, G5], 0.15, 0.4, 1.5), False),
    "RateGameDislike": (tone([D5, A4], 0.15, 0.4, 1.5), False),
    "RateGameError": (buzz(), False),
    "RateGameProgressMove": (sweep(500, 800, 0.12, 0.3, 0.1), False),
    "RateGameBlaBla": (loop([180, 220, 200, 240], 1.0, 0.15), True),
    "ChangeVisualInDressRoom": (tone([G5, E5 * 2], 0.2, 0.4, 1.5), False),
    "Fly": (whoosh_up(), False),
    "ToChair": (whoosh_down(), False),
    "Landing": (tone([220, 165], 0.2, 0.45, 1.0, noise=0.3), False),
    "RouletteStart": (sweep(400, 1200, 0.3, 0.35, 0.1), False),
    "RouletteTick": (click(2600), False),
    "RouletteWin": (arpeggio(), False),
    "mouse_click": (click(3000), False),
    "keyboard_0": (click(2400), False),
    "keyboard_1": (click(2000), False),
    "keyboard_2": (click(2800), False),
    "Stream_Tap": (click(1200), False),
    "Stream_Ready": (tone([C5, G5], 0.3, 0.45, 1.2), False),
    "Stream_StartRate": (sweep(300, 600, 0.25, 0.3, 0.1), False),
    "Stream_RatedNormal": (tone([E5, G5], 0.3, 0.4, 1.2), False),
    "Stream_RatedMax": (arpeggio(), False),
    "SM_Button": (click(1000), False),
    "SM_Process": (loop([300, 320], 0.5, 0.2), True),
    "SM_Tick_First": (click(1700), False),
    "SM_Tick_Simple": (click(1900), False),
    "SM_Tick_Last": (tone([C6], 0.12, 0.4, 2), False),
    "SM_TakeReward": (chime(), False),
    "SM_Win": (tone([C5, E5, G5, C6, G5, C6], 0.8, 0.4, 1.2), False),
    "Music_Main": (loop([C5 / 2, A4 / 2, D5 / 2, G5 / 2], 1.0, 0.3), False),
}

entries = []
for name, (samples, looping) in clips.items():
    length = write(name, samples)
    entries.append({"name": name, "file": "sounds/" + name + ".wav", "length": round(length, 3), "loop": looping})

with open(os.path.join(HERE, "SoundsListAsset.json"), "w") as f:
    json.dump(entries, f, indent=1)
    f.write("\n")
