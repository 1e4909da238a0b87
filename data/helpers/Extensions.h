#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace Default {

// Short forms of the ever-growing numbers of the game (1.2M, 15K, 1.23a) and small number helpers.
class Extensions {
  public:
    static constexpr double orderRoundShift = 0.9777236052888477;          // log10(9.5)
    static constexpr double kiloOrderRoundShift = 0.00021720158931540925;  // 3 - log10(999.5)
    static constexpr float ratioDoubleToFloat = 0.125f;
    static constexpr float ratioFloatToDouble = 8.0f;

    // The K/M/B short form: 999, 1K, 1.5K, 2.0M; values below 1000 and negatives as plain decimals.
    static std::string Formatted(int value) { return ToDigitChar(value); }
    static std::string Formatted(int64_t value) { return ToDigitChar(value); }
    static std::string Formatted(double value) { return ToDigitChar(value); }
    static std::string ToDigitChar(int value);
    static std::string ToDigitChar(int64_t value);
    static std::string ToDigitChar(double value);

    // The letter notation: 1.23a for thousands, b for millions ... z, then ba, bb ...
    static std::string ToPostfixNotation(double value, bool trailingZeros);
    // value rounded to three significant figures, halves to even (0 for zero or non-finite values).
    static double Rounded(double value, int significantFigures);
    // Letter notation + "/" + the localized "sec".
    static std::string ToPostfixNotationPerSecond(double value, bool trailingZeros);
    // "<notation> <per> <seconds> <sec>" with the localized words.
    static std::string ToPostfixNotationPerNSecond(double value, float seconds, bool trailingZeros);
    // "1Hour 2Minute 5Second" with the localized unit names, largest first.
    static std::string ToTime(double seconds, bool trailingZeros);
    // Only the largest unit reached: 3725 gives 1 and the localized "Hour".
    static std::string ToTimeShort(double seconds);
    // "hh:mm:ss", the hours not limited to a day.
    static std::string ToTimeColoned(double seconds);
    static float FitToFloat(double value);
    static double FitToDouble(float value);
    static std::string FirstCapitalized(std::string_view text);

    // The element's rectangle in world units: its rect scaled by its world scale, placed by its pivot.
    static engine::Rect GetScreenSpaceRect(const engine::ui::RectTransform& rectTransform);
    // The content position that brings child into the scroll view's viewport (after laying out
    // every canvas); assign it to the content's anchored position.
    static engine::Vector2 GetSnapToPositionToBringChildIntoView(const engine::ui::ScrollRect& scrollView,
                                                                 const engine::ui::RectTransform& child);
};

}  // namespace Default
