#!/usr/bin/env python3
"""Writes the settings, rate-us and system popup templates beside this script.

The popups share one look (panel, title, close cross, buttons at the bottom); writing them from these few
helpers keeps them alike. Run from anywhere: python3 assets/templates/Popups/make_service_popups.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def rect(x=0, y=0, w=0, h=0, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def click(component, method, target="@"):
    return {"type": "Button", "transition": "None",
            "onClick": [{"target": target, "component": component, "method": method}]}


def text(name, key, r, size=16, style="Normal", align="MiddleCenter", color="#FFFFFF"):
    comps = [{"type": "Text", "text": "", "fontSize": size, "fontStyle": style, "alignment": align,
              "color": color, "raycastTarget": False}]
    if key:
        comps.append({"type": "Kestrova::Localization::LocalizeText", "Id": key})
    return {"name": name, "rect": r, "components": comps}


def take_button(name, key, r, component, method, grey=False, parent="Buttons"):
    face = "#8C8AA8" if grey else "#4DC75C"
    shadow = "#5E5C78" if grey else "#2E8538"
    return {"name": name, "rect": r,
            "components": [{"type": "UIButtonSetup", "buttonType": "Normal",
                            "buttonImage": "@%s/%s/Face" % (parent, name),
                            "buttonShadowImage": "@%s/%s/Shadow" % (parent, name),
                            "buttonText": "@%s/%s/Face/Label" % (parent, name), "shadowSize": 4},
                           click(component, method)],
            "children": [
                {"name": "Shadow", "rect": rect(0, -4, 0, 0, (0, 0), (1, 1)),
                 "components": [{"type": "RoundedRect", "color": shadow, "radius": [16]}]},
                {"name": "Face", "rect": rect(0, 0, 0, 0, (0, 0), (1, 1)),
                 "components": [{"type": "RoundedRect", "color": face, "radius": [16]}],
                 "children": [text("Label", key, rect(0, 0, -16, 0, (0, 0), (1, 1)), 20, "Bold")]}]}


def popup(name, cls, popup_type, size, title_key, children, extra=None, close=True, buttons=()):
    comp = {"type": cls, "popupType": popup_type, "buttons": ["@" + b for b in buttons]}
    comp.update(extra or {})
    kids = [{"template": "Popups/Panel"},
            {"template": "Popups/Title",
             "components": [{"type": "Kestrova::Localization::LocalizeText", "Id": title_key}]}]
    if close:
        kids.append({"template": "Popups/CloseButton", "components": [click(cls, "Hide")]})
    kids.extend(children)
    return {"name": name, "rect": {"sizeDelta": list(size)}, "components": [comp], "children": kids}


def body(key, y, h=96, w=-24):
    return text("Body", key, rect(0, y, w, h, (0, 0.5), (1, 0.5)), 16, "Normal", "MiddleCenter", "#FFFFFFCC")


def two_buttons(cls, left, right, y=20):
    (lname, lkey, lmethod), (rname, rkey, rmethod) = left, right
    return {"name": "Buttons", "rect": rect(0, y, -24, 56, (0, 0), (1, 0), (0.5, 0)),
            "children": [take_button(lname, lkey, rect(0, 0, 144, 56, (0, 0.5), (0, 0.5), (0, 0.5)), cls, lmethod, True),
                         take_button(rname, rkey, rect(0, 0, 144, 56, (1, 0.5), (1, 0.5), (1, 0.5)), cls, rmethod)]}


def one_button(cls, name, key, method, y=20, w=200):
    return {"name": "Buttons", "rect": rect(0, y, -24, 56, (0, 0), (1, 0), (0.5, 0)),
            "children": [take_button(name, key, rect(0, 0, w, 56), cls, method)]}


def settings_row(name, setting_type, y):
    return {"name": name, "rect": rect(0, y, -24, 52, (0, 1), (1, 1), (0.5, 1)),
            "components": [{"type": "RoundedRect", "color": "#120D22", "radius": [12]},
                           {"type": "UISettingsGroup", "settingType": setting_type, "name": "@%s/Name" % name,
                            "slider": "@%s/Switch" % name, "switcher": "@%s/Switch/Track" % name},
                           click("UISettingsGroup", "OnClick", "@" + name)],
            "children": [
                text("Name", None, rect(12, 0, -100, 0, (0, 0), (1, 1), (0, 0.5)), 16, "Bold", "MiddleLeft"),
                {"name": "Switch", "rect": rect(-12, 0, 64, 32, (1, 0.5), (1, 0.5), (1, 0.5)),
                 "components": [{"type": "Slider", "interactable": False, "handleRect": "@%s/Switch/HandleArea/Handle" % name}],
                 "children": [
                     {"name": "Track", "rect": rect(0, 0, 0, 0, (0, 0), (1, 1)),
                      "components": [{"type": "RoundedRect", "color": "#A3A2CC", "radius": [16], "raycastTarget": False}]},
                     {"name": "HandleArea", "rect": rect(0, 0, -32, 0, (0, 0), (1, 1)),
                      "children": [{"name": "Handle", "rect": rect(0, 0, 28, 28, (0, 0.5), (0, 0.5)),
                                    "components": [{"type": "RoundedRect", "color": "#FFFFFF", "radius": [14], "raycastTarget": False}]}]}]}]}


def write(name, data, folder=HERE):
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")

def main():
    write("ConfirmExitPopup", popup(
        "ConfirmExitPopup", "ConfirmExitPopup", "ConfirmExitPopup", (312, 248), "exit_title",
        [body("exit_question", 8),
         two_buttons("ConfirmExitPopup", ("LeaveButton", "exit_leave", "OnNegativeClick"),
                     ("StayButton", "exit_stay", "OnPositiveClick"))],
        buttons=("Buttons/LeaveButton", "Buttons/StayButton")))

    write("InfoPopup", popup(
        "InfoPopup", "InfoPopup", "Info", (312, 280), "info_title",
        [body("info_text", 16, 140), one_button("InfoPopup", "OkButton", "info_ok", "Hide")],
        buttons=("Buttons/OkButton",)))

    write("DiscordInvitePopup", popup(
        "DiscordInvitePopup", "DiscordInvitePopup", "discordInvite", (312, 280), "discord_title",
        [body("discord_text", 16, 140), one_button("DiscordInvitePopup", "JoinButton", "discord_join", "GetInvite")],
        buttons=("Buttons/JoinButton",)))

    bubble = {"name": "Bubble", "rect": rect(0, 96, 264, 48, (0.5, 0), (0.5, 0), (0.5, 0)),
              "components": [{"type": "InfoBubble", "bubbleTransform": "@Bubble/Box", "showTime": 2.5}],
              "children": [{"name": "Box", "rect": rect(0, 0, 0, 0, (0, 0), (1, 1)),
                            "components": [{"type": "RoundedRect", "color": "#120D22", "radius": [16]}],
                            "children": [text("Label", "no_internet_still", rect(0, 0, -16, 0, (0, 0), (1, 1)), 13)]}]}
    write("NoInternetForcedPopup", popup(
        "NoInternetForcedPopup", "NoInternetForcedPopup", "NoInternetForced", (312, 300), "no_internet_title",
        [body("no_internet_info", 40, 96), bubble,
         one_button("NoInternetForcedPopup", "TryAgainButton", "try_again", "OnTryAgainClick")],
        extra={"infoBubble": "@Bubble", "isReactOnEscapeButtonClick": False},
        close=False, buttons=("Buttons/TryAgainButton",)))

    rows = [("MusicRow", "Music"), ("SoundRow", "Sound"), ("VibrationRow", "Vibration"), ("AdsRow", "Ads"),
            ("RateUsRow", "RateUsMain")]
    children = [settings_row(n, t, -72 - 56 * i) for i, (n, t) in enumerate(rows)]
    children.append({"name": "Language", "rect": rect(0, -352, -24, 52, (0, 1), (1, 1), (0.5, 1)),
                     "components": [{"type": "RoundedRect", "color": "#120D22", "radius": [12]},
                                    {"type": "UILanguageSettings", "langName": "@Language/Name"}],
                     "children": [
                         text("Name", None, rect(0, 0, -120, 0, (0, 0), (1, 1)), 20, "Bold"),
                         {"name": "Left", "rect": rect(4, 0, 48, 48, (0, 0.5), (0, 0.5), (0, 0.5)),
                          "components": [{"type": "RoundedRect", "color": "#711AE0", "radius": [12]},
                                         click("UILanguageSettings", "MoveLeft", "@Language")],
                          "children": [text("Glyph", None, rect(0, 0, 0, 0, (0, 0), (1, 1)), 26, "Bold")]},
                         {"name": "Right", "rect": rect(-4, 0, 48, 48, (1, 0.5), (1, 0.5), (1, 0.5)),
                          "components": [{"type": "RoundedRect", "color": "#711AE0", "radius": [12]},
                                         click("UILanguageSettings", "MoveRight", "@Language")],
                          "children": [text("Glyph", None, rect(0, 0, 0, 0, (0, 0), (1, 1)), 26, "Bold")]}]})
    children[-1]["children"][1]["children"][0]["components"][0]["text"] = "\u25C0"
    children[-1]["children"][2]["children"][0]["components"][0]["text"] = "\u25B6"
    fill = rect(0, 0, -24, 0, (0, 0), (1, 1))
    children.append({"name": "Nickname", "rect": rect(0, -412, -24, 52, (0, 1), (1, 1), (0.5, 1)),
                     "components": [{"type": "RoundedRect", "color": "#120D22", "radius": [12]},
                                    {"type": "InputField", "textComponent": "@Nickname/Text",
                                     "placeholder": "@Nickname/Placeholder", "characterLimit": 16,
                                     "targetGraphic": "@Nickname"},
                                    {"type": "Nickname", "inputField": "@Nickname"}],
                     "children": [text("Placeholder", "start_nickname_hint", fill, 16, "Normal", "MiddleLeft",
                                       "#FFFFFF99"),
                                  text("Text", None, fill, 16, "Bold", "MiddleLeft")]})
    children.append(one_button("SettingsPopup", "NoAdsButton", "noads_button", "BuyNoAds", 20, 240))
    settings = popup("SettingsPopup", "SettingsPopup", "Settings", (328, 584), "settings_title", children,
                     extra={"settingsGroup": ["@" + n for n, _ in rows], "nickname": "@Nickname",
                            "noAdsButton": "@Buttons", "header": "@Title"})
    settings["children"][2]["components"] = [click("SettingsPopup", "CloseManually")]
    write("SettingsPopup", settings)

    write("RateUsMainPopup", popup(
        "RateUsMainPopup", "RateUsMainPopup", "RateUsMain", (312, 248), "rateus_title",
        [body("rateus_question", 8),
         two_buttons("RateUsMainPopup", ("NoButton", "rateus_no", "OnNegativeClick"),
                     ("YesButton", "rateus_yes", "OnPositiveClick"))],
        close=False, buttons=("Buttons/NoButton", "Buttons/YesButton")))

    reminder = settings_row("Reminder", "RateUsMain", -176)
    write("RateUsPositivePopup", popup(
        "RateUsPositivePopup", "RateUsPositivePopup", "RateUsPositive", (312, 340), "rateus_title",
        [body("rateus_positive_text", 70, 80), reminder,
         two_buttons("RateUsPositivePopup", ("LaterButton", "rateus_later", "OnNegativeClick"),
                     ("RateButton", "rateus_rate", "OnPositiveClick"))],
        extra={"reminderSetting": "@Reminder"}, buttons=("Buttons/LaterButton", "Buttons/RateButton")))

    field = {"name": "Input", "rect": rect(0, 20, -24, 112, (0, 0.5), (1, 0.5)),
             "components": [{"type": "RoundedRect", "color": "#120D22", "radius": [12]},
                            {"type": "InputField", "textComponent": "@Input/Text", "placeholder": "@Input/Hint",
                             "characterLimit": 500,
                             "onValueChanged": [{"target": "@", "component": "RateUsNegativePopup",
                                                 "method": "OnInputValueChanged"}]}],
             "children": [text("Hint", None, rect(0, 0, -24, -16, (0, 0), (1, 1)), 16, "Normal", "UpperLeft", "#FFFFFF80"),
                          text("Text", None, rect(0, 0, -24, -16, (0, 0), (1, 1)), 16, "Normal", "UpperLeft")]}
    reminder = settings_row("Reminder", "RateUsMain", -220)
    email = text("Email", None, rect(0, -84, -24, 24, (0, 1), (1, 1), (0.5, 1)), 13, "Normal", "MiddleCenter", "#FFFFFFCC")
    write("RateUsNegativePopup", popup(
        "RateUsNegativePopup", "RateUsNegativePopup", "RateUsNegative", (328, 440), "rateus_negative_title",
        [email, field, reminder, one_button("RateUsNegativePopup", "SendButton", "rateus_send", "OnSendClick")],
        extra={"inputField": "@Input", "reminderSetting": "@Reminder", "email": "@Email",
               "deactivateOnStart": False},
        buttons=("Buttons/SendButton",)))

    # Developer builds only: loaded when the developers' menu is first opened, never listed in the layer.
    developer = os.path.join(os.path.dirname(HERE), "Developer")
    cheats = [("ShowSubscriberButton", "Subscriber"), ("ShowSponsorButton", "Sponsor"),
              ("ShowAdOfferButton", "Ad offer"), ("ShowQuestionPopup", "Question"), ("ShowDonatePopup", "Donate"),
              ("ShowConferencePopup", "Conference"), ("ShowMoneyBox", "Money box"), ("ShowRoulette", "Roulette"),
              ("GetMoney", "+10M money"), ("GetMoneyByCPS60", "+1 min cps"), ("GetFullMoneyBox", "Full box"),
              ("GetAllMoney", "All money"), ("GetHardCurrency", "+50 hard"), ("Get10Levels", "+10 levels"),
              ("ChangeSex", "Change sex"), ("ChangeSkin", "Next skin"), ("StartCustomization", "Customize"),
              ("StopPrestigeTimer", "Prestige now"), ("ClearFreeSpinBlockedTimer", "Free spin"),
              ("MinimizeFreeSpinBlockedTimer", "Spin lock -"), ("DecrementSavedPlayDay", "VIP day -1"),
              ("SwitchInterstitialBlocked", "Interstitial"), ("SwitchFreeReward", "Free reward"),
              ("NoAds", "No ads"), ("SwitchFPS", "FPS counter"), ("SwitchBoosterEnabling", "Boosters"),
              ("Set60FPS", "60 FPS"), ("Set60FPSVSync", "60 FPS vsync"), ("ActivateRateGame", "Rate game"),
              ("VoteChallenge", "Challenge"), ("LoadBalanceAndReset", "Reset, quit")]
    grid = []
    for i, (method, label) in enumerate(cheats):
        col, row = i % 3, i // 3
        b = take_button(method + "Button", None, rect(12 + col * 108, -72 - row * 48, 104, 44, (0, 1), (0, 1), (0, 1)),
                        "CheatPopup", method, method == "LoadBalanceAndReset", parent="Grid")
        b["children"][1]["children"][0]["components"][0]["text"] = label
        b["children"][1]["children"][0]["components"][0]["fontSize"] = 13
        grid.append(b)
    cheat = popup("CheatPopup", "CheatPopup", "Cheats", (344, 624), None,
                  [{"name": "Grid", "rect": rect(0, 0, 0, 0, (0, 0), (1, 1)), "children": grid}],
                  extra={"interstitialButton": "@Grid/SwitchInterstitialBlockedButton",
                         "rewardButton": "@Grid/SwitchFreeRewardButton"})
    cheat["children"][1]["components"] = []
    cheat["children"][1]["name"] = "Title"
    write("CheatPopup", cheat, developer)
    write("FPSCounter", {"name": "FPSCounter", "rect": rect(16, -140, 120, 28, (0, 1), (0, 1), (0, 1)),
                         "components": [{"type": "FPSCounter", "fpsText": "@Label"}],
                         "children": [text("Label", None, rect(0, 0, 0, 0, (0, 0), (1, 1)), 16, "Bold", "MiddleLeft", "#FFD24A")]},
          developer)


if __name__ == "__main__":
    main()
