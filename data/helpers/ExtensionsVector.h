/*
 * Small vector and colour helpers that take their arguments by value and return new results, so
 * the caller's variables never change. The short ones are defined here, while the turning and
 * distance functions are only declared.
 */
#pragma once

#include "engine/Math.h"

namespace Kestrova::Helpers::Extensions {

struct ExtensionsVector {
    // Turns the vector's angle toward the target's by at most maxRadiansDelta (the shorter way round)
    // and its length toward the target's by at most maxMagnitudeDelta.
    static engine::Vector2 RotateTowards(engine::Vector2 vector, engine::Vector2 target,
                                         float maxRadiansDelta, float maxMagnitudeDelta);

    // Divides component by component without a zero check; with IEEE floats a zero in b gives an
    // infinity or NaN in that component.
    static engine::Vector3 Div(engine::Vector3 a, engine::Vector3 b) {
        return {a.x / b.x, a.y / b.y, a.z / b.z};
    }
    static engine::Vector3 Div(engine::Vector3 a, engine::Vector3Int b) {
        return {a.x / static_cast<float>(b.x), a.y / static_cast<float>(b.y), a.z / static_cast<float>(b.z)};
    }

    // The Sub functions replace one component and keep the others; nothing is subtracted. SubX of
    // (1, 2) with 5 gives (5, 2).
    static engine::Vector2 SubX(engine::Vector2 v, float x) { return {x, v.y}; }
    static engine::Vector2 SubY(engine::Vector2 v, float y) { return {v.x, y}; }
    static engine::Vector3 SubZ(engine::Vector2 v, float z) { return {v.x, v.y, z}; }
    static engine::Vector3 SubX(engine::Vector3 v, float x) { return {x, v.y, v.z}; }
    static engine::Vector3 SubY(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
    static engine::Vector3 SubZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::Color SubA(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

    // The sum of the absolute differences per component: (1, 2) to (4, -2) gives 3 + 4 = 7. For
    // colours alpha counts like the other channels.
    static float GetManhattanDistance(engine::Vector2 a, engine::Vector2 b);
    static float GetManhattanDistance(engine::Vector3 a, engine::Vector3 b);
    static float GetManhattanDistance(engine::Color a, engine::Color b);
};

}  // namespace Kestrova::Helpers::Extensions
