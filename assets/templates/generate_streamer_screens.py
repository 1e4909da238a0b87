#!/usr/bin/env python3
"""Writes the streamer's screens: StreamerScreens.json (the start customisation and the wardrobe, with their
controllers) and DressingRoom/ItemCell.json (one clothing item of the wardrobe list). Run it after a change:
    python3 assets/templates/generate_streamer_screens.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PANEL = "#3A2F5E"
WELL = "#120D22"
GREEN = "#4CD964"
YELLOW = "#FFD24A"
PASSIVE = "#2A1F47"
BADGE = "#FF4B4B"


def rect(x, y, w, h, anchor=(0, 0), pivot=(0, 0)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": [w, h], "anchoredPosition": [x, y]}


def fill():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, raycast=False):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text(value, size=16, color="#FFFFFF", align="MiddleCenter", bold=False, key=None):
    comps = [{"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
              "raycastTarget": False, "fontStyle": "Bold" if bold else "Normal"}]
    if key:
        comps.append({"type": "Kestrova::Localization::LocalizeText", "Id": key})
    return comps


def node(name, r, components=None, children=None, active=True):
    n = {"name": name, "rect": r}
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, r, value, **kw):
    return node(name, r, text(value, **kw))


# The red "new" dot of a tab or an item cell, hidden until its marker shows it.
def badge(r):
    return node("Badge", r, [{"type": "RoundedRect", "color": BADGE, "radius": [6]}], active=False)


def button(path, name, r, color, component, method, children=None):
    return node(name, r, [image(color, True),
                          {"type": "Button", "targetGraphic": "@" + path,
                           "onClick": [{"target": "@" + component[0], "component": component[1], "method": method}]}],
                children)


def start_customization():
    root = "StartCustomization"
    screen = root + "/Screen"
    panel = screen + "/Panel"
    tabs = []
    for i, (kind, key, word) in enumerate(((0, "start_tab_sex", "Streamer"), (1, "start_tab_skin", "Skin"))):
        path = "%s/Tabs/Tab%d" % (panel, i)
        # A tab starts lit: made in its active colour, the sex tab keeps it and the skin tab fades out of it.
        tabs.append(node("Tab%d" % i, rect(16 + i * 168, 0, 160, 44),
                         [image(YELLOW, True),
                          {"type": "Button", "targetGraphic": "@" + path,
                           "onClick": [{"target": "@" + path, "component": "StartCustomizationTab",
                                        "method": "OnTabClick"},
                                       {"target": "@" + path, "component": "StartCustomizationTab",
                                        "method": "Animate"}]},
                          {"type": "StartCustomizationTab", "kind": kind, "body": "@" + path}],
                         [label("Label", fill(), word, size=16, bold=True, key=key)]))
    sex_cells = []
    for i, (key, word) in enumerate((("start_male", "Male"), ("start_female", "Female"))):
        path = "%s/SexPanel/Cell%d" % (panel, i)
        sex_cells.append(node("Cell%d" % i, rect(16 + i * 168, 0, 160, 64),
                              [image(PASSIVE, True),
                               {"type": "Button", "targetGraphic": "@" + path,
                                "onClick": [{"target": "@" + path, "component": "UIStartCustomizationItem",
                                             "method": "OnClick"},
                                            {"target": "@" + path, "component": "UIStartCustomizationItem",
                                             "method": "Animate"}]},
                               {"type": "UIStartCustomizationItem", "kind": 0, "id": i, "back": "@" + path, "rect": "@" + path}],
                              [label("Label", fill(), word, size=20, bold=True, key=key)]))
    skin_cells = []
    for i in range(6):
        path = "%s/SkinPanel/Cell%d" % (panel, i)
        skin_cells.append(node("Cell%d" % i, rect(16 + i * 56, 8, 48, 48),
                               [image(PASSIVE, True),
                                {"type": "Button", "targetGraphic": "@" + path,
                                 "onClick": [{"target": "@" + path, "component": "UIStartCustomizationItem",
                                              "method": "OnClick"},
                                             {"target": "@" + path, "component": "UIStartCustomizationItem",
                                              "method": "Animate"}]},
                                {"type": "UIStartCustomizationItem", "kind": 1, "id": i, "back": "@" + path, "rect": "@" + path,
                                 "frame": "@%s/Frame" % path, "labelImage": "@%s/Label" % path}],
                               [node("Frame", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, -10]},
                                     [image("#FFFFFF")]),
                                node("Label", rect(30, 30, 16, 16), [image("#00000000")])]))
    nick = panel + "/Nickname"
    children = [
        label("Title", rect(0, 252, 360, 32), "Choose your streamer", size=26, bold=True, key="start_title"),
        label("Prestige", rect(16, 222, 328, 28), "", size=13, color="#FFFFFFCC"),
        node("PrestigeIcon", rect(312, 252, 32, 32), [image("#FFFFFF")], active=False),
        node("Tabs", rect(0, 168, 360, 44), None, tabs),
        node("SexPanel", rect(0, 92, 360, 64), [{"type": "StartCustomizationPanel", "kind": 0,
                                                "items": ["@%s/SexPanel/Cell%d" % (panel, i) for i in range(2)]}],
             sex_cells),
        node("SkinPanel", rect(0, 92, 360, 64), [{"type": "StartCustomizationPanel", "kind": 1,
                                                 "items": ["@%s/SkinPanel/Cell%d" % (panel, i) for i in range(6)]}],
             skin_cells, active=False),
        node("Nickname", rect(16, 24, 216, 48),
             [image(WELL, True),
              {"type": "InputField", "textComponent": "@%s/Text" % nick, "placeholder": "@%s/Placeholder" % nick,
               "characterLimit": 16, "targetGraphic": "@" + nick},
              {"type": "Nickname", "inputField": "@" + nick}],
             [label("Placeholder", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, 0]},
                    "Your nickname", size=16, color="#FFFFFF99", align="MiddleLeft", key="start_nickname_hint"),
              label("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, 0]}, "", size=16,
                    align="MiddleLeft")]),
        button(panel + "/PlayButton", "PlayButton", rect(248, 24, 96, 48), GREEN,
               (root, "StartCustomizationController"), "OnCloseClick",
               [label("Label", fill(), "Play", size=18, bold=True, key="start_play")]),
    ]
    # The group lets taps through while the screen slides away after Play.
    screen_node = node("Screen", fill(),
                       [{"type": "CanvasGroup"},
                        {"type": "StartCustomizationPopup",
                         "panel": ["@%s/SexPanel" % panel, "@%s/SkinPanel" % panel],
                         "tab": ["@%s/Tabs/Tab0" % panel, "@%s/Tabs/Tab1" % panel],
                         "prestigeDescription": "@%s/Prestige" % panel, "prestigeIcon": "@%s/PrestigeIcon" % panel}],
                       [node("Panel", rect(0, 0, 360, 296), [image(PANEL, True)], children)])
    return node(root, fill(), [{"type": "StartCustomizationController", "popup": "@" + screen,
                                "nickname": "@" + nick, "roomPosition": [10, 0, 0]}], [screen_node])


SLOT_WORDS = ["Top", "Hair", "Face", "Glasses", "Neck", "Hands", "Pants", "Shoes"]
SLOT_KEYS = ["visual_body", "visual_hair", "visual_face", "visual_glass", "visual_neck", "visual_hands",
             "visual_pants", "visual_shoes"]
HAIR_COLOURS = 12
PANEL_HEIGHT = 296


def dressing_room():
    root = "DressingRoom"
    screen = root + "/Screen"
    panel = screen + "/Panel"
    tabs = []
    for i in range(8):
        path = "%s/Tabs/Tab%d" % (panel, i)
        x, y = 16 + (i % 4) * 84, 36 - (i // 4) * 40
        tabs.append(node("Tab%d" % i, rect(x, y, 80, 36),
                         [image(PASSIVE, True),
                          {"type": "Button", "targetGraphic": "@" + path,
                           "onClick": [{"target": "@" + path, "component": "DressingRoomTab",
                                        "method": "OnTabClick"}]},
                          {"type": "DressingRoomTab", "slot": i, "body": "@" + path, "marker": "@" + path,
                           "icon": "@%s/Icon" % path},
                          {"type": "UIVisualMarker", "onlyType": True, "slot": i,
                           "extra": ["@%s/Badge" % path]}],
                         # The slot's picture over its word, so long words keep the tab's width.
                         [node("Icon", rect(33, 21, 14, 14), [dict(image("#FFFFFF"), preserveAspect=True)]),
                          label("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, -16],
                                          "anchoredPosition": [0, -7]},
                                SLOT_WORDS[i], size=13, bold=True, key=SLOT_KEYS[i]),
                          badge(rect(68, 24, 12, 12))]))
    lists = []
    for i in range(8):
        path = "%s/Lists/List%d" % (panel, i)
        lists.append(node("List%d" % i, fill(),
                          [{"type": "DressingRoomPanel", "slot": i, "elementsParent": "@%s/Viewport/Content" % path,
                            "layoutGroup": "@%s/Viewport/Content" % path, "scroll": "@" + path},
                           {"type": "ScrollRect", "content": "@%s/Viewport/Content" % path,
                            "viewport": "@%s/Viewport" % path, "horizontal": True, "vertical": False}],
                          [node("Viewport", fill(), [image(WELL, True), {"type": "Mask"}],
                                [node("Content", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                  "sizeDelta": [17 * 80 + 8, 0], "anchoredPosition": [0, 0]},
                                      [{"type": "HorizontalLayoutGroup", "spacing": 8,
                                        "padding": {"left": 8, "right": 8, "top": 6, "bottom": 6},
                                        "childControlWidth": False, "childControlHeight": False}])])],
                          active=(i == 0)))
    colours = []
    for i in range(HAIR_COLOURS):
        path = "%s/Colours/Colour%d" % (panel, i)
        colours.append(node("Colour%d" % i, rect(16 + i * 28, 0, 24, 44),
                            [image(WELL, True),
                             {"type": "Button", "targetGraphic": "@" + path,
                              "onClick": [{"target": "@" + path, "component": "HairColorItem", "method": "TakeALook"}]},
                             {"type": "HairColorItem", "id": i, "colorCell": "@%s/Swatch" % path,
                              "selector": "@%s/Selector" % path, "buttonBuy": "@%s/Price" % path,
                              "priceLabel": "@%s/Price/Label" % path}],
                            [node("Selector", rect(0, 0, 24, 44), [image(YELLOW)]),
                             node("Swatch", rect(2, 14, 20, 28), [image("#FFFFFF")]),
                             # The buy button, shown only while the colour is not owned: a tap on the
                             # colour itself only tries it on.
                             node("Price", rect(0, 0, 24, 14),
                                  [image("#1E8E3E", True),
                                   {"type": "Button", "targetGraphic": "@%s/Price" % path,
                                    "onClick": [{"target": "@" + path, "component": "HairColorItem",
                                                 "method": "OnClick"}]}],
                                  # A colour costs hard currency: the gem stands before the price.
                                  [node("Icon", rect(1, 2, 10, 10), [{"type": "Image", "sprite": "hard",
                                                                      "color": "#FFFFFF", "preserveAspect": True,
                                                                      "raycastTarget": False}]),
                                   label("Label", rect(10, 0, 14, 14), "5", size=12, bold=True)])]))
    # The title, tabs and lists hang from the panel's top edge, the colour strip sits on its bottom one: the
    # panel is shorter by the strip on the slots that have no colours, so more of the streamer shows.
    top = dict(anchor=(0, 1))
    children = [
        label("Title", rect(16, 264 - PANEL_HEIGHT, 200, 28, **top), "Wardrobe", size=20, bold=True,
              align="MiddleLeft", key="wardrobe_title"),
        label("GroupName", rect(144, 264 - PANEL_HEIGHT, 200, 28, **top), "", size=16, bold=True,
              align="MiddleRight"),
        node("Tabs", rect(0, 184 - PANEL_HEIGHT, 360, 76, **top), None, tabs),
        node("Lists", rect(16, 72 - PANEL_HEIGHT, 328, 108, **top), None, lists),
        # The block lies over the strip and goes with it on the slots that have no colours.
        node("Colours", rect(0, 20, 360, 44), [{"type": "CanvasGroup"}],
             colours + [node("ColourBlock", fill(), [image("#120D22B0", True)], None, active=False)]),
    ]
    screen_node = node("Screen", fill(),
                       [{"type": "DressingRoomPopup",
                         "panel": ["@%s/Lists/List%d" % (panel, i) for i in range(8)],
                         "tab": ["@%s/Tabs/Tab%d" % (panel, i) for i in range(8)],
                         "hairColorPanel": "@%s/Colours" % panel, "hairColorBlock": "@%s/Colours/ColourBlock" % panel,
                         "panelRect": "@" + panel, "colorPanelRect": "@%s/Colours" % panel,
                         "minPanelHeight": PANEL_HEIGHT - 48, "maxPanelHeight": PANEL_HEIGHT}],
                       [node("Panel", rect(0, 0, 360, PANEL_HEIGHT), [image(PANEL, True)], children)])
    for l in lists:
        l["components"][0]["groupNameLabel"] = "@%s/GroupName" % panel
    # A new piece of clothing taken from its announcement flies from there to the dressing-room button.
    flying = node("FlyingIcon", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                 "sizeDelta": [56, 56], "anchoredPosition": [0, 0]},
                  [dict(image("#FFFFFF"), preserveAspect=True),
                   {"type": "FlyingVisualIcon", "icon": "@%s/FlyingIcon" % root}], None, active=False)
    return node(root, fill(), [{"type": "DressingRoomController", "popup": "@" + screen,
                                "flyingVisualIcon": "@%s/FlyingIcon" % root, "buttonWardrobe": "@" + screen}],
                [screen_node, flying])


def item_cell():
    return {"name": "ItemCell", "rect": rect(0, 0, 72, 96),
            "components": [image(PASSIVE, True),
                           {"type": "Button", "targetGraphic": "@",
                            "onClick": [{"target": "@", "component": "UIDressingRoomItem", "method": "OnClick"}]},
                           {"type": "UIDressingRoomItem", "icon": "@Icon", "back": "@", "nameLabel": "@Name",
                            "label": "@Pack", "buyButton": "@Buy", "priceLabel": "@Buy/Price",
                            "wornMark": "@Worn", "backRect": "@", "minHeight": 96, "maxHeight": 96,
                            "backColorPair": {"notAvailable": "#1E1838", "focusOnColor": "#4CD964",
                                              "focusOffColor": "#2A1F47"},
                            "labelColorPair": {"notAvailable": "#FFFFFF", "focusOnColor": "#1B1430",
                                               "focusOffColor": "#FFFFFF"},
                            "marker": "@"},
                           {"type": "UIVisualMarker", "extra": ["@Badge"]}],
            "children": [
                node("Icon", rect(12, 44, 48, 44), [image("#FFFFFF")]),
                node("Pack", rect(50, 78, 16, 16), [image("#00000000")]),
                node("Worn", rect(4, 78, 14, 14), [image(YELLOW)], active=False),
                label("Name", rect(2, 24, 68, 18), "", size=12, bold=True),
                node("Buy", rect(4, 2, 64, 20),
                     [image("#1E8E3E", True),
                      {"type": "Button", "targetGraphic": "@Buy",
                       "onClick": [{"target": "@", "component": "UIDressingRoomItem", "method": "OnBuyButtonClick"}]}],
                     # Clothes are paid in hard currency: the gem stands before the price.
                     [node("Icon", rect(4, 3, 14, 14), [{"type": "Image", "sprite": "hard", "color": "#FFFFFF",
                                                         "preserveAspect": True, "raycastTarget": False}]),
                      label("Price", rect(18, 0, 44, 20), "", size=13, bold=True)]),
                badge(rect(62, 86, 12, 12)),
            ]}


screens = {"name": "StreamerScreens", "rect": fill(), "components": [{"type": "Canvas", "sortingOrder": 5,
                                                                       "referenceResolution": [360, 640]}],
           "children": [start_customization(), dressing_room()]}
with open(os.path.join(HERE, "StreamerScreens.json"), "w") as f:
    json.dump(screens, f, indent=1, ensure_ascii=False)
    f.write("\n")
with open(os.path.join(HERE, "DressingRoom", "ItemCell.json"), "w") as f:
    json.dump(item_cell(), f, indent=1, ensure_ascii=False)
    f.write("\n")
