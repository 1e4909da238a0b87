#pragma once

#include <string_view>

#include "engine/Reflect.h"

// The six boring animations of the streamer; the value is the "BoringState" parameter.
enum class TypeBoring { TakePhone = 0, LookAround = 1, StretchArms = 2, Tired = 3, Sleep = 4, KillFly = 5 };
// What kind of passive state of the figure's state machine was entered.
enum class BoringAnimationType { None = 0, Idle = 1, Action = 2 };
// The figure's animator layers, by index.
enum class AnimatorLayerType { BaseLayer = 0, DressRoomTransition = 1, RoomLayer = 2 };
inline constexpr int kAnimatorLayerTypeCount = 3;

// The three parts of the face, each with its own state machine.
enum class TypeFaceGroup { eyebrows = 0, eyes = 1, mouth = 2 };
// The face's emotions; each is a bool parameter of a face part's state machine.
enum class TypeFaceEmotion {
    calm = 0,
    blink = 1,
    smile = 2,
    laugh = 3,
    wtf = 4,
    angry = 5,
    rage = 6,
    surprise = 7,
    talk = 8,
    sleep = 9
};
inline constexpr int kTypeFaceEmotionCount = 10;

// Transitions of the dressing room that report their end through a state behaviour.
enum class DressRoomTransitionType { None = 0, outChair = 1, inChair = 2, outStanding = 3, inStanding = 4 };

template <>
struct engine::reflect::EnumNames<BoringAnimationType> {
    static constexpr std::string_view names[] = {"None", "Idle", "Action"};
};
template <>
struct engine::reflect::EnumNames<TypeFaceGroup> {
    static constexpr std::string_view names[] = {"eyebrows", "eyes", "mouth"};
};
template <>
struct engine::reflect::EnumNames<TypeFaceEmotion> {
    static constexpr std::string_view names[] = {"calm",  "blink", "smile",    "laugh", "wtf",
                                                 "angry", "rage",  "surprise", "talk",  "sleep"};
};
template <>
struct engine::reflect::EnumNames<DressRoomTransitionType> {
    static constexpr std::string_view names[] = {"None", "outChair", "inChair", "outStanding", "inStanding"};
};
