/*
 * Defines the effect types and money-burst looks, with their names for reflection.
 */
#pragma once

#include <string_view>

#include "engine/Reflect.h"

enum class FXType { None = 0, MoneyBlast = 1, ScatterClouds = 2, AppearPoof = 3 };
enum class MoneyBlastType { Soft = 0, Hard = 1, SoftAndHard = 2 };

template <>
struct engine::reflect::EnumNames<FXType> {
    /* Names follow the order of the enum values, so a new value needs its name at the same index. */
    static constexpr std::string_view names[] = {"None", "MoneyBlast", "ScatterClouds", "AppearPoof"};
};
template <>
struct engine::reflect::EnumNames<MoneyBlastType> {
    static constexpr std::string_view names[] = {"Soft", "Hard", "SoftAndHard"};
};
