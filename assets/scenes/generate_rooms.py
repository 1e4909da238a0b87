#!/usr/bin/env python3
"""Writes Location0.json .. Location7.json: each location scene's room as placeholder shapes.

The room is built from unit boxes and cylinders (a renderer's "mesh"), scaled and tinted, around the
streamer who sits at the origin facing +z, where the main camera looks from. The installers of equipment and
improvements come from room_installers.json. Run it after changing a room:
    python3 assets/scenes/generate_rooms.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Per location: wall, floor, desk and accent colours, and the extras that make the room its own.
ROOMS = [
    # Garage: bare concrete, one lamp.
    dict(wall="#6E6A66", floor="#4A4744", desk="#8A6A4A", accent="#FFD24A", extras=["lamp"]),
    # Rented apartment: wallpaper, a poster and a rug.
    dict(wall="#8C7BA8", floor="#6B4F3A", desk="#A07850", accent="#3FA9F5", extras=["lamp", "poster", "rug"]),
    # Home-made studio: foam on the walls, a shelf.
    dict(wall="#3A4A6E", floor="#2E2A3A", desk="#5A5A66", accent="#4CD964",
         extras=["poster", "rug", "shelf", "foam"]),
    # Rented studio: a window and a plant.
    dict(wall="#4A6E8C", floor="#3A3A44", desk="#2E2E36", accent="#FF9F1C",
         extras=["window", "rug", "plant", "shelf"]),
    # Own studio.
    dict(wall="#5E3A6E", floor="#2A2236", desk="#1E1E26", accent="#A66BFF",
         extras=["window", "poster", "rug", "plant", "shelf", "foam"]),
    # TV studio: lights.
    dict(wall="#22324A", floor="#1A1A22", desk="#30303A", accent="#FF5A6E",
         extras=["window", "rug", "plant", "lights", "shelf"]),
    # Sponsor studio.
    dict(wall="#2A4A3A", floor="#1E2A24", desk="#E0E0E6", accent="#FFD24A",
         extras=["window", "poster", "rug", "plant", "lights", "shelf"]),
    # Expert studio: everything.
    dict(wall="#3A2F5E", floor="#120D22", desk="#0E0E14", accent="#4CD9FF",
         extras=["window", "poster", "rug", "plant", "lights", "shelf", "foam"]),
]


def shape(name, mesh, position, scale, color, order=0, rotation=None):
    pose = {"localPosition": position, "localScale": scale}
    if rotation:
        pose["localEulerAngles"] = rotation
    return {"name": name, "transform": pose,
            "components": [{"type": "Renderer", "mesh": mesh, "sortingOrder": order,
                            "materials": [{"name": name, "color": color}]}]}


def room(r):
    objects = [
        shape("Floor", "Cube", [1.0, -0.05, 0.5], [8, 0.1, 8], r["floor"], -20),
        shape("BackWall", "Cube", [0, 2, -2.55], [6, 4, 0.1], r["wall"], -10),
        shape("LeftWall", "Cube", [-2.95, 2, -0.2], [0.1, 4, 6.5], r["wall"], -10),
        # The streamer's chair, figure and head; the desk stands between them and the camera.
        shape("ChairBack", "Cube", [0, 0.95, -0.55], [0.7, 0.9, 0.12], "#2B2B33", 0),
        shape("ChairSeat", "Cube", [0, 0.48, -0.25], [0.7, 0.1, 0.6], "#2B2B33", 0),
        shape("Streamer", "Cylinder", [0, 1.0, -0.2], [0.5, 0.75, 0.4], r["accent"], 1),
        shape("StreamerHead", "Cylinder", [0, 1.58, -0.2], [0.32, 0.36, 0.32], "#F2C7A5", 1),
        shape("Hair", "Cylinder", [0, 1.78, -0.22], [0.34, 0.08, 0.34], "#5A3A22", 1),
        shape("DeskTop", "Cube", [0, 0.72, 0.55], [1.9, 0.08, 0.8], r["desk"], 2),
        shape("DeskLegLeft", "Cube", [-0.85, 0.34, 0.55], [0.08, 0.68, 0.7], r["desk"], 2),
        shape("DeskLegRight", "Cube", [0.85, 0.34, 0.55], [0.08, 0.68, 0.7], r["desk"], 2),
        shape("Monitor", "Cube", [-0.55, 1.08, 0.62], [0.7, 0.42, 0.05], "#15151C", 3, [0, 25, 0]),
        shape("MonitorStand", "Cube", [-0.55, 0.82, 0.62], [0.08, 0.14, 0.08], "#15151C", 3),
        shape("Keyboard", "Cube", [0.05, 0.78, 0.45], [0.5, 0.03, 0.16], "#3A3A44", 3),
        shape("Microphone", "Cylinder", [0.5, 0.95, 0.45], [0.07, 0.32, 0.07], "#C0C0C8", 3),
    ]
    extras = r["extras"]
    if "lamp" in extras:
        objects.append(shape("Lamp", "Cylinder", [0.8, 0.95, 0.7], [0.16, 0.36, 0.16], "#FFE6A0", 3))
    if "poster" in extras:
        objects.append(shape("Poster", "Cube", [-1.2, 2.3, -2.48], [0.9, 1.2, 0.03], r["accent"], -9))
    if "window" in extras:
        objects.append(shape("Window", "Cube", [1.2, 2.3, -2.48], [1.4, 1.1, 0.03], "#9FD8FF", -9))
    if "rug" in extras:
        objects.append(shape("Rug", "Cylinder", [0, 0.01, 0.3], [2.6, 0.02, 2.0], r["accent"], -15))
    if "plant" in extras:
        objects.append(shape("PlantPot", "Cylinder", [-1.6, 0.25, -1.6], [0.4, 0.5, 0.4], "#B5651D", 0))
        objects.append(shape("Plant", "Cylinder", [-1.6, 0.85, -1.6], [0.6, 0.7, 0.6], "#3FAF4F", 0))
    if "shelf" in extras:
        objects.append(shape("Shelf", "Cube", [-2.7, 1.6, -1.0], [0.4, 0.06, 1.4], r["desk"], -8))
        objects.append(shape("ShelfBox", "Cube", [-2.7, 1.78, -1.2], [0.3, 0.3, 0.3], r["accent"], -7))
    if "foam" in extras:
        for i, x in enumerate([-1.8, -0.6, 0.6, 1.8]):
            objects.append(shape("Foam%d" % i, "Cube", [x, 3.2, -2.47], [0.9, 0.6, 0.05], "#1E1E28", -9))
    if "lights" in extras:
        for i, x in enumerate([-1.5, 1.5]):
            objects.append(shape("Light%d" % i, "Cylinder", [x, 3.6, -1.0], [0.3, 0.2, 0.3], "#FFF4C0", 0))
    return objects


# The equipment and improvement installers of each room (their holders and stages), kept as data.
with open(os.path.join(HERE, "room_installers.json")) as f:
    INSTALLERS = json.load(f)


def scene(index, r):
    return {"roots": [{
        "name": "Location",
        "components": [{"type": "SceneInitializer", "mainGamePrefab": "MainGame", "sceneEnvironment": "@Environment"}],
        "children": [{"name": "Environment", "children": room(r) + INSTALLERS["Location%d" % index]}],
    }]}


for index, r in enumerate(ROOMS):
    with open(os.path.join(HERE, "Location%d.json" % index), "w") as f:
        json.dump(scene(index, r), f, indent=1)
        f.write("\n")
