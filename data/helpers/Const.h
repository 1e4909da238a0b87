#pragma once

namespace Kestrova::Helpers {

// Small shared numbers of the helper library.
struct Const {
    static constexpr float Tiny = 0.000244140625f;  // 2^-12
    static constexpr float PiHalf = 1.57079632679489661923f;
    static constexpr float PiDouble = 6.28318530717958647692f;
    static constexpr float Golden = 1.618034f;
    static constexpr float GoldenInv = 0.618034f;
    static constexpr float GoldenInvSq = 0.381966f;
    // The rectangle from (0, 0) to (1, 1), as x, y, width, height.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    static constexpr Rect UnitRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Kestrova::Helpers
