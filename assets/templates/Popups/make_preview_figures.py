#!/usr/bin/env python3
"""Writes Popups/PreviewFigureMale.json and Popups/PreviewFigureFemale.json: the streamer drawn in the interface
for the pack preview, a rounded skin-coloured figure with every clothes slot laid over its place. The figure's
CharacterVisualSetup makes one picture per catalogue item under each slot and shows the worn or tried one.
Run: python3 assets/templates/Popups/make_preview_figures.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Slots in VisualType order, with where each lies on the 130 x 200 figure (centre x, centre y, width, height;
# y upwards from the middle), back to front.
SLOTS = ["Body", "Hair", "Face", "Glass", "Neck", "Hands", "Pants", "Shoes"]
PLACES = [
    ("Shoes", 0, -86, 76, 76),
    ("Pants", 0, -46, 84, 84),
    ("Body", 0, 8, 100, 100),
    ("Hands", 0, -36, 124, 64),
    ("Neck", 0, 40, 46, 46),
    ("Face", 0, 64, 70, 70),
    ("Hair", 0, 64, 70, 70),
    ("Glass", 0, 68, 42, 42),
]
# The bare figure under the clothes.
SKIN = [
    ("LegLeft", "Figure/capsule", -12, -60, 30, 76),
    ("LegRight", "Figure/capsule", 12, -60, 30, 76),
    ("ArmLeft", "Figure/capsule", -33, 0, 26, 76),
    ("ArmRight", "Figure/capsule", 33, 0, 26, 76),
    ("Torso", "Figure/capsule", 0, 10, 96, 92),
    ("Head", "Figure/disc", 0, 66, 56, 56),
]


# The figure is drawn on a 130 x 200 grid and scaled to its place in the popup.
SCALE = 0.85


def rect(x, y, w, h):
    return {"anchoredPosition": [round(x * SCALE, 1), round(y * SCALE, 1)],
            "sizeDelta": [round(w * SCALE, 1), round(h * SCALE, 1)]}


def figure(sex):
    skin = [{"name": name, "rect": rect(x, y, w, h),
             "components": [{"type": "Image", "sprite": sprite, "color": "#F2C7A5", "raycastTarget": False},
                            {"type": "SkinSurface"}]}
            for name, sprite, x, y, w, h in SKIN]
    # A slot's pictures keep their shape, but the gloves stretch to reach both hands.
    slots = [{"name": name, "rect": rect(x, y, w, h),
              "components": [{"type": "Image", "color": "#FFFFFF00", "raycastTarget": False,
                              "preserveAspect": name != "Hands"}]}
             for name, x, y, w, h in PLACES]
    return {
        "name": sex + "Figure",
        "rect": rect(0, 0, 130, 200),
        "components": [
            {"type": "Animator", "controllerName": "StreamerDress"},
            {"type": "CharacterVisualSetup", "sexType": 0 if sex == "Male" else 1,
             "VisualData": [{"type": i, "anchor": "@Slots/" + name} for i, name in enumerate(SLOTS)]},
        ],
        "children": [{"name": "Skin", "rect": rect(0, 0, 130, 200), "children": skin},
                     {"name": "Slots", "rect": rect(0, 0, 130, 200), "children": slots}],
    }


for sex in ("Male", "Female"):
    with open(os.path.join(HERE, "PreviewFigure%s.json" % sex), "w") as f:
        json.dump(figure(sex), f, indent=1)
        f.write("\n")
