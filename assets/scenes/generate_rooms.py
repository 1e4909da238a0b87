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
        # The streamer's chair; the desk stands between the streamer and the camera.
        shape("ChairBack", "Cube", [0, 0.95, -0.55], [0.7, 0.9, 0.12], "#2B2B33", 0),
        shape("ChairSeat", "Cube", [0, 0.48, -0.25], [0.7, 0.1, 0.6], "#2B2B33", 0),
        shape("DeskTop", "Cube", [0, 0.72, 0.55], [1.9, 0.08, 0.8], r["desk"], 2),
        shape("DeskLegLeft", "Cube", [-0.85, 0.34, 0.55], [0.08, 0.68, 0.7], r["desk"], 2),
        shape("DeskLegRight", "Cube", [0.85, 0.34, 0.55], [0.08, 0.68, 0.7], r["desk"], 2),
        shape("WallShelf", "Cube", [-2.0, 1.15, -2.38], [1.6, 0.06, 0.3], r["desk"], -7),
    ]
    extras = r["extras"]
    if "lamp" in extras:
        objects.append(shape("Lamp", "Cylinder", [0.8, 0.95, 0.7], [0.16, 0.36, 0.16], "#FFE6A0", 3))
    if "poster" in extras:
        objects.append(shape("Poster", "Cube", [0.4, 2.3, -2.48], [0.9, 1.2, 0.03], r["accent"], -9))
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
    return objects + streamer(r, "Male") + streamer(r, "Female") + spots(r)


SLOTS = ["Body", "Hair", "Face", "Glass", "Neck", "Hands", "Pants", "Shoes"]


def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def marker(name, position, children=None, components=None, active=True, rotation=None):
    pose = {"localPosition": position}
    if rotation:
        pose["localEulerAngles"] = rotation
    o = {"name": name, "transform": pose}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def with_components(obj, *components):
    obj["components"] = obj.get("components", []) + list(components)
    return obj


def figure_parts(root, sex, seated):
    """The figure's shapes: a skin-coloured torso and head, the eight slot anchors, hair and face parts.
    `root` is the scene path of the figure object; its item objects are made from the catalogue."""
    female = sex == "Female"
    hips = 0.5 if seated else 0.85
    head = [
        with_components(shape("HeadShape", "Sphere", [0, 0, 0], [0.34, 0.38, 0.34], "#F2C7A5", 1),
                        comp("SkinSurface")),
        with_components(shape("Hair", "Sphere", [0, 0.1, -0.03], [0.36, 0.24, 0.36], "#5A3A22", 2),
                        comp("HairSurface")),
        shape("Face", "Sphere", [0, -0.15, 0.12], [0.2, 0.08, 0.06], "#8A6A4A", 3),
        shape("Glass", "Cube", [0, 0.03, 0.17], [0.26, 0.06, 0.02], "#15151C", 4),
    ]
    if female:
        head.append(with_components(shape("LongHair", "Sphere", [0, -0.06, -0.1], [0.4, 0.42, 0.16], "#5A3A22", 1),
                                    comp("HairSurface")))
    if seated:
        for part, y, controller in (("Eyebrows", 0.1, "FaceEyebrows"), ("Eyes", 0.03, "FaceEyes"),
                                    ("Mouth", -0.09, "FaceMouth")):
            group = {"Eyebrows": 0, "Eyes": 1, "Mouth": 2}[part]
            # A card on the face showing the part's picture for the current emotion.
            o = shape(part, "", [0, y, 0.17], [0.24, 0.24, 0.24], "#FFFFFF", 6)
            o["components"][0]["materials"][0]["mainTexture"] = "Face/%s_calm" % part.lower()
            o["components"] += [comp("Animator", controllerName=controller),
                                comp("FaceGroupController", faceGroup=group, animator="@%s/Body/Head/%s" % (root, part))]
            head.append(o)
    body = [
        with_components(shape("Torso", "Cylinder", [0, 0.5, 0], [0.46, 0.7, 0.36], "#F2C7A5", 1), comp("SkinSurface")),
        shape("Body", "Cylinder", [0, 0.52, 0], [0.5, 0.62, 0.4], "#3FA9F5", 2),
        shape("Neck", "Cylinder", [0, 0.86, 0], [0.3, 0.08, 0.3], "#FFD24A", 3),
        shape("Hands", "Sphere", [0.3, 0.35, 0.22], [0.13, 0.13, 0.13], "#F2C7A5", 3),
        # Seated, the lap and the feet are under the desk: drawn (with their pictures) behind its front.
        shape("Pants", "Sphere", [0, 0.05, 0.2], [0.5, 0.18, 0.56], "#2E2A3A", -1) if seated else
        shape("Pants", "Cylinder", [0, -0.12, 0.02], [0.44, 0.46, 0.3], "#2E2A3A", 2),
        shape("Shoes", "Sphere", [0, -0.42, 0.38] if seated else [0, -0.8, 0.05], [0.46, 0.12, 0.24], "#15151C",
              -1 if seated else 2),
        *([] if seated else [
            with_components(shape("Leg" + side, "Cylinder", [x, -0.4, 0.02], [0.16, 0.8, 0.16], "#F2C7A5", 1),
                            comp("SkinSurface")) for side, x in (("Left", -0.12), ("Right", 0.12))]),
        marker("Head", [0, 1.08, 0], head),
    ]
    if seated:
        body.append(marker("Hand", [0.3, 0.28, 0.55]))
        body.append(with_components(marker("Phone", [-0.2, 0.75, 0.3]),
                                    *shape("PhoneShape", "Cube", [0, 0, 0], [0.08, 0.14, 0.02], "#15151C", 6)["components"]))
    anchors = []
    for i, slot in enumerate(SLOTS):
        path = "%s/Body/Head/%s" % (root, slot) if slot in ("Hair", "Face", "Glass") else "%s/Body/%s" % (root, slot)
        anchors.append({"type": i, "anchor": "@" + path})
    return [marker("Body", [0, hips, 0], body)], anchors


def streamer(r, sex):
    rig = "Environment/Streamer" + sex
    sex_type = 0 if sex == "Male" else 1
    fig = rig + "/Figure"
    dress = rig + "/DressFigure"
    parts, anchors = figure_parts(fig, sex, True)
    dress_parts, dress_anchors = figure_parts(dress, sex, False)
    face_parts = ["@%s/Body/Head/%s" % (fig, p) for p in ("Eyebrows", "Eyes", "Mouth")]
    figure_components = [
        comp("Animator"),
        comp("Character"),
        comp("CharacterController", animator="@" + fig, character="@" + fig, mouseTransform="@%s/Mouse" % rig,
             mouseTakeParent="@%s/Body/Hand" % fig, mouseOnTableParent="@%s/MouseSpot" % rig,
             phone="@%s/Body/Phone" % fig, clickScore=0.12, smooth=0.6),
        comp("FaceEmotionsTest", faceGroupControllers=face_parts),
        comp("CharacterVisualSetup", sexType=sex_type, VisualData=anchors),
        comp("VisualCharacterSceneSetup", sexType=sex_type, setup="@" + fig, characterController="@" + fig),
        comp("StreamerFigureView", animator="@" + fig, body="@%s/Body" % fig, head="@%s/Body/Head" % fig,
             eyebrows=face_parts[0], eyes=face_parts[1], mouth=face_parts[2]),
    ]
    dress_components = [
        comp("Animator", controllerName="StreamerDress"),
        comp("CharacterVisualSetup", sexType=sex_type, VisualData=dress_anchors),
        comp("StreamerFigureView", animator="@" + dress, body="@%s/Body" % dress, head="@%s/Body/Head" % dress),
    ]
    if sex == "Female":
        figure_components.append(comp("FaceChanger", faceMaterial="@%s/Body/Head/HeadShape" % fig))
        dress_components.append(comp("FaceChanger", faceMaterial="@%s/Body/Head/HeadShape" % dress))
    return [{
        "name": "Streamer" + sex,
        "transform": {"localPosition": [0, 0, -0.2]},
        "components": [comp("StreamerRig", sexType=sex_type, character="@" + fig, characterController="@" + fig,
                            animator="@" + fig, face="@" + fig, sceneSetup="@" + fig, visualSetup="@" + dress,
                            dressAnimator="@" + dress, equipmentSetup="@Environment/Desk/" + sex)],
        "children": [
            {"name": "Figure", "components": figure_components, "children": parts},
            shape("Mouse", "Cube", [0.3, 0.78, 0.65], [0.07, 0.03, 0.1], "#C0C0C8", 4),
            marker("MouseSpot", [0.3, 0.78, 0.65]),
            # The dressing room's figure stands on a step at the back, small enough to be seen whole between
            # the heads-up display and the wardrobe panel.
            {"name": "DressFigure", "transform": {"localPosition": [4.35, 0.7, 0], "localScale": [0.62, 0.62, 0.62]},
             "components": dress_components, "children": dress_parts},
        ],
    }]


def spots(r):
    """The dressing spot (x = 5) and the start customisation's room (x = 10), each a floor and a wall. The
    dressing room shows while the streamer visits it, its spotlight once she has landed there; the choosing
    room only while the streamer is chosen."""
    dress_room = [
        shape("DressFloor", "Cube", [5, -0.05, 0.5], [4, 0.1, 6], "#2A1F47", -20),
        shape("DressWall", "Cube", [5, 2, -2.55], [4, 4, 0.1], "#3A2F5E", -10),
        shape("DressMirror", "Cube", [4.0, 1.4, -2.48], [0.8, 1.8, 0.03], "#9FD8FF", -9),
        shape("DressStep", "Cylinder", [4.35, 0.33, -0.2], [0.9, 0.66, 0.9], "#3A2F5E", -14),
    ]
    # The spotlight over the step: its lamp, the light it throws on the wall behind and the glow at her feet.
    spotlight = [
        shape("Lamp", "Cylinder", [4.35, 3.4, -0.2], [0.5, 0.12, 0.5], "#FFF4C0", -8),
        shape("WallLight", "Cube", [4.95, 1.7, -2.49], [1.1, 2.6, 0.02], "#5C4C8A", -9),
        shape("Glow", "Cylinder", [4.35, 0.67, -0.2], [1.3, 0.02, 1.3], "#FFE9A0", -13),
    ]
    choosing_room = [
        shape("RoomFloor", "Cube", [10, -0.05, 0.5], [4, 0.1, 6], r["floor"], -20),
        shape("RoomWall", "Cube", [10, 2, -2.55], [4, 4, 0.1], r["wall"], -10),
        shape("RoomSpot", "Cylinder", [10, 0.01, -0.2], [1.4, 0.02, 1.4], r["accent"], -15),
    ]
    return [
        {"name": "DressingSpot",
         "components": [comp("DressingRoomSpot", room="@Environment/DressingSpot/Room",
                             sceneObjects=["@Environment/DressingSpot/Spotlight"])],
         "children": [{"name": "Room", "children": dress_room},
                      {"name": "Spotlight", "active": False, "children": spotlight}]},
        {"name": "ChoosingSpot",
         "components": [comp("StartCustomizationSpot", sceneObjects=["@Environment/ChoosingSpot/Room"])],
         "children": [{"name": "Room", "children": choosing_room}]},
    ]


# The equipment and improvement installers of each room (their holders and stages), kept as data.
with open(os.path.join(HERE, "room_installers.json")) as f:
    INSTALLERS = json.load(f)


# Where each kind of equipment stands (the desk's installer builds its stages there, each a card with the
# stage's picture): position, height and drawing order.
EQUIPMENT_SPOTS = {
    "Monitor": ([-0.65, 1.2, 0.8], 0.55, 3),
    "KeyBoard": ([-0.12, 0.86, 0.45], 0.4, 4),
    "Mouse": ([-0.42, 0.84, 0.5], 0.2, 4),
    "Microphone": ([-1.0, 1.02, 0.55], 0.34, 4),
    "Computer": ([-1.45, 0.42, 0.3], 0.75, 3),
    "Chair": ([-0.4, 1.3, -0.8], 1.7, 0),
    "Headphone": ([-1.2, 1.6, -2.45], 0.4, -8),
    "Router": ([-2.75, 1.34, -2.3], 0.32, -6),
}

# Where improvements stand, in the part of the room the camera shows beside the streamer: spots on the back
# and side walls, on the wall shelf and on the floor, taken in turn by the improvements of that sort a room has.
IMPROVEMENT_SPOTS = {
    "wall": [([-1.35, 2.75, -2.45], 0.6, -8), ([-2.05, 2.75, -2.45], 0.6, -8), ([-1.7, 1.95, -2.45], 0.5, -8),
             ([-2.65, 2.7, -2.45], 0.55, -8), ([-2.4, 1.95, -2.45], 0.5, -8), ([-2.85, 2.3, -1.9], 0.5, -8)],
    "floor": [([-2.4, 0.45, -1.9], 0.8, 0), ([-1.6, 0.4, -2.1], 0.7, 0), ([-2.65, 0.4, -1.0], 0.7, 0)],
    "shelf": [([-1.45, 1.36, -2.3], 0.36, -6), ([-1.9, 1.36, -2.3], 0.36, -6), ([-2.35, 1.36, -2.3], 0.36, -6)],
}
FLOOR_THINGS = {"Dendy", "Sega", "PlayStation", "Guitar", "Guitar_2", "GreenScreen", "Skate", "Cactus",
                "Toys_3_1", "Toys_3_2", "Toys", "RogataiaToy", "Blaster"}
SHELF_THINGS = {"Grib", "Cartridges", "Cup_1", "Cup_2", "Cup_3", "Lighters", "Lamp", "Disc", "Shlem"}


def card(picture, order):
    return {"type": "Renderer", "sortingOrder": order, "materials": [{"name": picture, "mainTexture": picture}]}


def installers(index):
    out = json.loads(json.dumps(INSTALLERS["Location%d" % index]))
    taken = {kind: 0 for kind in IMPROVEMENT_SPOTS}
    for holder in out:
        if holder["name"] == "Desk":
            installer = dict(holder["components"][0])
            # The spot's own renderer draws nothing (no mesh, no picture); it lends its order to the cards.
            holder["children"] = [
                {"name": kind, "transform": {"localPosition": pos, "localScale": [size, size, size]},
                 "components": [{"type": "Renderer", "sortingOrder": order,
                                 "materials": [{"name": kind, "color": "#FFFFFF00"}]}]}
                for kind, (pos, size, order) in EQUIPMENT_SPOTS.items()]
            # One installer per streamer, each with its own models at the shared spots; the sex controller
            # drives the one of the streamer on show.
            holder["children"] += [{"name": sex, "components": [json.loads(json.dumps(installer))]}
                                   for sex in ("Male", "Female")]
            del holder["components"]
        if holder["name"] == "Improvements":
            for thing in holder["children"]:
                name = thing["name"]
                sort = "floor" if name in FLOOR_THINGS else "shelf" if name in SHELF_THINGS else "wall"
                pos, size, order = IMPROVEMENT_SPOTS[sort][taken[sort] % len(IMPROVEMENT_SPOTS[sort])]
                taken[sort] += 1
                thing["transform"] = {"localPosition": pos, "localScale": [size, size, size]}
                thing["components"].append(card("improvement_" + name.lower(), order))
    return out


def prestige_decor():
    """A plaque on the back wall showing the career step the player is on (one card per step)."""
    steps = [{"name": "Step%d" % i, "components": [card("prestige_%d_emoji" % i, -8)]} for i in range(1, 11)]
    return {"name": "PrestigeDecor", "transform": {"localPosition": [0.9, 2.9, -2.45], "localScale": [0.4, 0.4, 0.4]},
            "components": [comp("PrestigeOnScene",
                                prestigeOnScene=[None] + ["@Environment/PrestigeDecor/Step%d" % i for i in range(1, 11)])],
            "children": steps}


def renderer_paths(objects, parent):
    """The scene paths of every object below `parent` that draws (has a renderer)."""
    paths = []
    for o in objects:
        path = parent + "/" + o["name"]
        if any(c.get("type") == "Renderer" for c in o.get("components", [])):
            paths.append(path)
        paths += renderer_paths(o.get("children", []), path)
    return paths


def scene(index, r):
    environment = room(r) + installers(index) + [prestige_decor()]
    # The loading curtain covers the whole room: what it covers is not drawn meanwhile.
    return {"roots": [{
        "name": "Location",
        "components": [{"type": "SceneInitializer", "mainGamePrefab": "MainGame", "sceneEnvironment": "@Environment",
                        "roomRenderers": renderer_paths(environment, "@Environment")}],
        "children": [{"name": "Environment", "children": environment}],
    }]}


for index, r in enumerate(ROOMS):
    with open(os.path.join(HERE, "Location%d.json" % index), "w") as f:
        json.dump(scene(index, r), f, indent=1)
        f.write("\n")
