#!/usr/bin/env python3
"""Writes the gameplay test suite's templates beside this script (developer builds only).

Run from anywhere: python3 assets/templates/Developer/make_test_suite.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL, WELL, VIOLET, GREEN, GREY = "#3A2F5E", "#120D22", "#711AE0", "#4DC75C", "#8C8AA8"


def rect(x=0, y=0, w=0, h=0, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def top(x, y, w, h):
    return rect(x, y, w, h, (0, 1), (0, 1), (0, 1))


FILL = rect(0, 0, 0, 0, (0, 0), (1, 1))


def text(name, value, r, size=13, color="#FFFFFF", align="MiddleCenter", style="Bold"):
    return {"name": name, "rect": r,
            "components": [{"type": "Text", "text": value, "fontSize": size, "fontStyle": style,
                            "alignment": align, "color": color, "raycastTarget": False}]}


def button(name, label, r, component, method, target="@", color=VIOLET):
    return {"name": name, "rect": r,
            "components": [{"type": "RoundedRect", "color": color, "radius": [10]},
                           {"type": "Button", "transition": "None",
                            "onClick": [{"target": target, "component": component, "method": method}]}],
            "children": [text("Label", label, rect(0, 0, -8, 0, (0, 0), (1, 1)))]}


def write(name, data):
    with open(os.path.join(HERE, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    tab = button("GameplayTestSuiteTabButton", "", top(0, 0, 100, 40), "GameplayTestSuiteTabButton", "OnClick")
    tab["components"][0] = {"type": "Image", "color": VIOLET}
    tab["components"].append({"type": "GameplayTestSuiteTabButton", "buttonTabText": "@Label", "buttonColor": "@"})
    write("GameplayTestSuiteTabButton", tab)

    test_button = button("GameplayTestSuiteButton", "", top(0, 0, 296, 44), "GameplayTestSuiteButton", "OnClick",
                         color=GREEN)
    test_button["components"].append({"type": "GameplayTestSuiteButton", "buttonText": "@Label"})
    write("GameplayTestSuiteButton", test_button)

    write("GameplayTestSuiteButtonsContainer",
          {"name": "GameplayTestSuiteButtonsContainer", "rect": FILL,
           "components": [{"type": "GameplayTestSuiteButtonsContainer", "buttonsParent": "@"}]})

    row = {"name": "GameplayTestSuiteLogItemView", "rect": top(0, 0, 296, 24),
           "components": [{"type": "Image", "color": "#00000000"},
                          {"type": "Button", "transition": "None",
                           "onClick": [{"target": "@", "component": "GameplayTestSuiteLogItemView",
                                        "method": "OnClick"}]},
                          {"type": "GameplayTestSuiteLogItemView", "message": "@Message", "logTypeImage": "@Mark"}],
           "children": [{"name": "Mark", "rect": rect(2, 0, 6, 18, (0, 0.5), (0, 0.5), (0, 0.5)),
                         "components": [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False}]},
                        text("Message", "", rect(14, 0, -16, 0, (0, 0), (1, 1), (0, 0.5)), 13, "#FFFFFF",
                             "MiddleLeft", "Normal")]}
    write("GameplayTestSuiteLogItemView", row)

    popup = "Popup"
    bar = {"name": "Bar", "rect": top(12, -8, 304, 40), "children": [
        button("ButtonsTab", "Buttons", top(0, 0, 72, 40), "GameplayTestSuitePopup", "ShowCheatButtons", "@" + popup),
        button("ConsoleTab", "Console", top(77, 0, 72, 40), "GameplayTestSuitePopup", "ShowConsole", "@" + popup),
        button("FpsTab", "FPS", top(154, 0, 72, 40), "GameplayTestSuitePopup", "SwitchFPSCounter", "@" + popup),
        button("CloseButton", "Close", top(231, 0, 72, 40), "GameplayTestSuitePopup", "Close", "@" + popup, GREY)]}
    buttons = {"name": "Buttons", "rect": rect(0, -56, -24, -64, (0, 0), (1, 1), (0.5, 1)),
               "components": [{"type": "GameplayTestSuiteCheatButtonPanel",
                               "tabButtonParent": "@%s/Buttons/Tabs" % popup,
                               "containerParent": "@%s/Buttons/Containers" % popup}],
               "children": [{"name": "Tabs", "rect": top(0, 0, 304, 40)},
                            {"name": "Containers", "rect": rect(0, -52, 0, -52, (0, 0), (1, 1), (0.5, 1))}]}
    details = "%s/Console/Details" % popup
    console = {"name": "Console", "rect": rect(0, -56, -24, -64, (0, 0), (1, 1), (0.5, 1)),
               "components": [{"type": "GameplayTestSuiteConsolePanel",
                               "logItemsManager": "@%s/Console/List" % popup, "logInfoView": "@" + details}],
               "children": [
                   button("ClearButton", "Clear", top(0, 0, 148, 40), "GameplayTestSuiteConsolePanel", "ClearLog",
                          "@%s/Console" % popup, GREY),
                   button("CopyButton", "Copy", top(156, 0, 148, 40), "GameplayTestSuiteConsolePanel",
                          "CopyToClipboard", "@%s/Console" % popup),
                   {"name": "List", "rect": rect(0, -48, 0, -48, (0, 0), (1, 1), (0.5, 1)),
                    "components": [{"type": "RoundedRect", "color": WELL, "radius": [10]},
                                   {"type": "GameplayTestSuiteLogItemsManager",
                                    "logViewParent": "@%s/Console/List" % popup, "objectsCount": 18}]},
                   {"name": "Details", "rect": rect(0, 0, 0, 0, (0, 0), (1, 1)),
                    "components": [{"type": "RoundedRect", "color": WELL, "radius": [12]},
                                   {"type": "GameplayTestSuiteLogInfoViewPopup", "message": "@%s/Message" % details,
                                    "stackTrace": "@%s/StackTrace" % details, "logTypeImage": "@%s/Mark" % details}],
                    "children": [
                        {"name": "Mark", "rect": top(12, -12, 280, 6),
                         "components": [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False}]},
                        text("Message", "", top(12, -24, 280, 160), 16, "#FFFFFF", "UpperLeft", "Normal"),
                        text("StackTrace", "", top(12, -192, 280, 200), 13, "#FFFFFFCC", "UpperLeft", "Normal"),
                        button("CopyButton", "Copy", rect(-78, 12, 140, 44, (0.5, 0), (0.5, 0), (0.5, 0)),
                               "GameplayTestSuiteLogInfoViewPopup", "CopyToClipboard", "@" + details),
                        button("CloseButton", "Close", rect(78, 12, 140, 44, (0.5, 0), (0.5, 0), (0.5, 0)),
                               "GameplayTestSuiteLogInfoViewPopup", "Close", "@" + details, GREY)]}]}
    suite = {"name": "GameplayTestSuite", "rect": FILL,
             "components": [{"type": "Canvas", "sortingOrder": 4000},
                            {"type": "KestrovaGameplayTestSuite", "buttonsPopup": "@" + popup, "fpsText": "@Fps",
                             "notificationImage": "@Notification"}],
             "children": [
                 text("Fps", "", top(16, -104, 120, 28), 16, "#FFD24A", "MiddleLeft"),
                 {"name": "Notification", "rect": rect(-12, -12, 16, 16, (1, 1), (1, 1), (1, 1)),
                  "components": [{"type": "RoundedRect", "color": "#FF3B3B", "radius": [8], "raycastTarget": False}]},
                 {"name": popup, "rect": rect(0, 0, 328, 576),
                  "components": [{"type": "RoundedRect", "color": PANEL, "radius": [16]},
                                 {"type": "GameplayTestSuitePopup", "cheatButtonPanel": "@%s/Buttons" % popup,
                                  "consolePanel": "@%s/Console" % popup, "cheatButtonsWindow": "@%s/Buttons" % popup,
                                  "consoleWindow": "@%s/Console" % popup, "notificationImage": "@Notification"}],
                  "children": [bar, buttons, console]}]}
    write("GameplayTestSuite", suite)


if __name__ == "__main__":
    main()
