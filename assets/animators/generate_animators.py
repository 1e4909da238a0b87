#!/usr/bin/env python3
"""Writes the streamer's animator controllers: the figure's body, its dressing-room figure and the three
face parts. Run it after changing a state machine:
    python3 assets/animators/generate_animators.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

EMOTIONS = ["calm", "blink", "smile", "laugh", "wtf", "angry", "rage", "surprise", "talk", "sleep"]
PARAM = {e: "is" + e[0].upper() + e[1:] for e in EMOTIONS}

BORING = ["TakePhone", "LookAround", "StretchArms", "Tired", "Sleep", "KillFly"]


def write(name, controller):
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        json.dump(controller, f, indent=1)
        f.write("\n")


def cond(parameter, mode="If", threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def body():
    floats = ["activity", "Click", "ClickVariation", "BoringState", "BoringStateIdle", "BoringStateAction",
              "imageIndex", "RateGameMistakeState", "ConferenceReactionState", "SmoothIntension"]
    bools = ["IsBoring", "isImageReaction", "isRateGameActive", "isRateGameMistake", "isConferenceReaction",
             "isOutTransition", "isConference", "isStreamActive"]
    parameters = [{"name": n, "type": "Float"} for n in floats] + [{"name": n, "type": "Bool"} for n in bools]
    clips = [
        # Sitting still the hand lets go of the mouse, which starts the wait for a boring animation.
        {"name": "idle", "length": 2.0, "loop": True, "events": [{"time": 0.5, "function": "MouseTake", "int": 0}]},
        # Busy at the desk: the hand is on the mouse, clicking and typing.
        {"name": "active", "length": 0.5, "loop": True,
         "events": [{"time": 0.0, "function": "MouseTake", "int": 1}, {"time": 0.1, "function": "mouse_click"},
                    {"time": 0.35, "function": "keyb_click"}]},
        {"name": "angry", "length": 0.6, "loop": True,
         "events": [{"time": 0.0, "function": "MouseTake", "int": 1},
                    {"time": 0.3, "function": "mouse_click"}]},
        {"name": "reaction", "length": 1.0},
        {"name": "outChair", "length": 0.6},
        {"name": "inChair", "length": 0.6},
    ]
    faces = {
        "TakePhone": "WtfEyebrowsSurpriseMouth", "LookAround": "WtfEyebrowsCalmMouth", "StretchArms": None,
        "Tired": "SleepEyesCalmEyebrowsMouth", "Sleep": "SleepEyesCalmEyebrowsMouth",
        "KillFly": "AngryEyebrowsSmileMouth",
    }
    for b in BORING:
        events = []
        if faces[b]:
            events.append({"time": 0.2, "function": faces[b]})
        if b == "TakePhone":
            events += [{"time": 0.4, "function": "SetPhoneVisible", "int": 1},
                       {"time": 2.6, "function": "SetPhoneVisible", "int": 0}]
        events += [{"time": 2.9, "function": "CalmEyesEyebrowsMouth"}, {"time": 3.0, "function": "BoringDone"}]
        clips.append({"name": "boring" + b, "length": 3.0, "events": events})
    base_states = [
        {"name": "Idle", "clip": "idle", "behaviours": [{"type": "PassiveStateBehaviour", "type_": 1}]},
        {"name": "Active", "clip": "active", "behaviours": [{"type": "PassiveStateBehaviour", "type_": 2}]},
        {"name": "Angry", "clip": "angry"},
        {"name": "ImageReaction", "clip": "reaction"},
        {"name": "ConferenceReaction", "clip": "reaction"},
        {"name": "RateGameMistake", "clip": "reaction"},
    ] + [{"name": "Boring" + b, "clip": "boring" + b} for b in BORING]
    # A behaviour's fields sit beside its "type", so the kinds of the passive and transition states are
    # written as "passive" and "transition".
    for s in base_states:
        s["behaviours"] = [{"type": "PassiveStateBehaviour", "passive": b["type_"]} for b in s.get("behaviours", [])]
        if not s["behaviours"]:
            del s["behaviours"]
    base_transitions = [
        {"from": "Any", "to": "Angry", "conditions": [cond("SmoothIntension", "Greater", 0.6)]},
        {"from": "Angry", "to": "Active", "conditions": [cond("SmoothIntension", "Less", 0.6)]},
        {"from": "Any", "to": "ImageReaction", "conditions": [cond("isImageReaction")]},
        {"from": "ImageReaction", "to": "Idle", "conditions": [cond("isImageReaction", "IfNot")]},
        {"from": "Any", "to": "ConferenceReaction", "conditions": [cond("isConferenceReaction")]},
        {"from": "ConferenceReaction", "to": "Idle", "conditions": [cond("isConferenceReaction", "IfNot")]},
        {"from": "Any", "to": "RateGameMistake", "conditions": [cond("isRateGameMistake")]},
        {"from": "RateGameMistake", "to": "Idle", "conditions": [cond("isRateGameMistake", "IfNot")]},
        {"from": "Idle", "to": "Active", "conditions": [cond("activity", "Greater", 0.1)]},
        {"from": "Active", "to": "Idle", "conditions": [cond("activity", "Less", 0.1)]},
    ]
    for i, b in enumerate(BORING):
        base_transitions.append({"from": "Idle", "to": "Boring" + b,
                                 "conditions": [cond("IsBoring"), cond("BoringState", "Greater", i - 0.5),
                                                cond("BoringState", "Less", i + 0.5)]})
        base_transitions.append({"from": "Boring" + b, "to": "Idle", "exitTime": 1.0})
        base_transitions.append({"from": "Boring" + b, "to": "Active", "conditions": [cond("activity", "Greater", 0.3)]})
    layers = [
        {"name": "BaseLayer", "default": "Idle", "states": base_states, "transitions": base_transitions},
        {"name": "DressRoomTransition", "weight": 0.0, "default": "Seated",
         "states": [
             {"name": "Seated", "duration": 1.0, "loop": True},
             {"name": "OutChair", "clip": "outChair",
              "behaviours": [{"type": "TransitionBehaviour", "transition": 1}]},
             {"name": "Away", "duration": 1.0, "loop": True},
             {"name": "InChair", "clip": "inChair",
              "behaviours": [{"type": "TransitionBehaviour", "transition": 2}]},
         ],
         "transitions": [
             {"from": "Seated", "to": "OutChair", "conditions": [cond("isOutTransition")]},
             {"from": "OutChair", "to": "Away", "exitTime": 1.0},
             {"from": "Away", "to": "InChair", "conditions": [cond("isOutTransition", "IfNot")]},
             {"from": "InChair", "to": "Seated", "exitTime": 1.0},
         ]},
        {"name": "RoomLayer", "weight": 0.0, "default": "Standing",
         "states": [{"name": "Standing", "duration": 2.0, "loop": True}]},
    ]
    return {"parameters": parameters, "clips": clips, "layers": layers}


def dress():
    return {
        "parameters": [{"name": "isInTransition", "type": "Bool"}, {"name": "isVisualChanged", "type": "Bool"}],
        "clips": [{"name": "arrive", "length": 0.6}, {"name": "depart", "length": 0.6},
                  {"name": "twirl", "length": 0.5}],
        "layers": [
            {"name": "Base", "default": "Standing",
             "states": [{"name": "Standing", "duration": 2.0, "loop": True}, {"name": "Twirl", "clip": "twirl"}],
             "transitions": [{"from": "Standing", "to": "Twirl", "conditions": [cond("isVisualChanged")]},
                             {"from": "Twirl", "to": "Standing", "exitTime": 1.0}]},
            {"name": "RoomTransition", "weight": 0.0, "default": "Hidden",
             "states": [
                 {"name": "Hidden", "duration": 1.0, "loop": True},
                 {"name": "Arrive", "clip": "arrive",
                  "behaviours": [{"type": "TransitionBehaviour", "transition": 4}]},
                 {"name": "Stand", "duration": 1.0, "loop": True},
                 {"name": "Depart", "clip": "depart",
                  "behaviours": [{"type": "TransitionBehaviour", "transition": 3}]},
             ],
             "transitions": [
                 {"from": "Hidden", "to": "Arrive", "conditions": [cond("isInTransition")]},
                 {"from": "Arrive", "to": "Stand", "exitTime": 1.0},
                 {"from": "Stand", "to": "Depart", "conditions": [cond("isInTransition", "IfNot")]},
                 {"from": "Depart", "to": "Hidden", "exitTime": 1.0},
             ]},
        ],
    }


def face(ignored):
    parameters = [{"name": PARAM[e], "type": "Bool"} for e in EMOTIONS]
    states = [{"name": "Calm", "duration": 1.0, "loop": True}]
    transitions = []
    for e in EMOTIONS[1:]:
        if e in ignored:
            continue
        name = e[0].upper() + e[1:]
        if e == "blink":
            states.append({"name": name, "duration": 0.15,
                           "behaviours": [{"type": "EmotionsStateBehaviour", "emotion": 1}]})
        else:
            states.append({"name": name, "duration": 1.0, "loop": True})
        transitions.append({"from": "Calm", "to": name, "conditions": [cond(PARAM[e])]})
        transitions.append({"from": name, "to": "Calm", "conditions": [cond(PARAM[e], "IfNot")]})
    return {"parameters": parameters, "layers": [{"name": "Face", "default": "Calm", "states": states,
                                                   "transitions": transitions}]}


write("StreamerBody", body())
write("StreamerDress", dress())
# Eyebrows neither blink nor sleep; the eyes neither talk nor smile; the mouth neither blinks nor sleeps.
write("FaceEyebrows", face({"blink", "sleep", "talk"}))
write("FaceEyes", face({"talk", "smile"}))
write("FaceMouth", face({"blink", "sleep"}))
