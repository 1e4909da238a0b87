#!/usr/bin/env python3
"""Writes the portrait sprites the avatar catalogue names (avatars, persons, sponsors, donors): a face on a coloured
disc, a different palette colour and hair for each. Run from anywhere: python3 assets/sprites/generate_avatars.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BACKS = ["#4A90E2", "#9B6BF2", "#4DC75C", "#FA9E29", "#E25A7A", "#3FC1C9"]
HAIR = ["#5B3A1E", "#FFD24A", "#120D22", "#C0392B", "#7F8C8D", "#8E44AD"]


def portrait(index, back, hair, badge):
    badge_svg = {
        "sponsor": '<rect x="40" y="42" width="20" height="16" rx="3" fill="#FFD24A" stroke="#8A6A00" stroke-width="2"/>',
        "donater": '<circle cx="50" cy="50" r="9" fill="#FFD24A" stroke="#8A6A00" stroke-width="2"/>',
        "person": "",
        "avatar": '<circle cx="50" cy="50" r="8" fill="#FFFFFF" stroke="#120D22" stroke-width="2"/><polygon points="47,46 47,54 54,50" fill="#FF5A5A"/>',
    }[badge]
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="30" fill="{back}" stroke="#120D22" stroke-width="2"/>
  <path d="M14 58 Q14 40 32 40 Q50 40 50 58 Z" fill="#FFFFFF" stroke="#120D22" stroke-width="2"/>
  <circle cx="32" cy="26" r="12" fill="#F5C9A0" stroke="#120D22" stroke-width="2"/>
  <path d="M20 24 Q22 {10 + index % 3 * 2} 32 13 Q42 {10 + index % 3 * 2} 44 24 Q38 18 20 24 Z" fill="{hair}" stroke="#120D22" stroke-width="2"/>
  {badge_svg}
</svg>
"""


for kind, count in (("person", 6), ("sponsor", 4), ("donater", 4), ("avatar", 12)):
    for i in range(count):
        k = i + {"person": 0, "sponsor": 2, "donater": 4, "avatar": 1}[kind]
        with open(os.path.join(HERE, f"{kind}_{i}.svg"), "w") as f:
            # The second six avatars shift the hair colour, so no two share a back and hair.
            hair = HAIR[(k + 1 + (i // len(BACKS)) * 3) % len(HAIR)]
            f.write(portrait(i, BACKS[k % len(BACKS)], hair, kind))
