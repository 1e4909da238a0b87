/*
 * Turns numbers and durations into short on-screen text, with a few number and text helpers
 * beside. The ToDigitChar forms look for a divisor in a shared table, ToPostfixNotation works out
 * its letter from the logarithm, and the time forms peel units off whole seconds. Decimals pass
 * through Fixed or General, which apply the decimal mark of the current language, so the same
 * value can read differently after a language change.
 */
#include "data/helpers/Extensions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "data/config/Constants.h"
#include "data/localization/Localizator.h"

namespace Default {

namespace {

// Numbers on screen carry the decimal mark of the language the game speaks: "10,8K" in French,
// "10.8K" in English, whatever the machine's own number format.
std::string WithDecimalMark(std::string text) {
    using Kestrova::Localization::SystemLanguage;
    switch (Kestrova::Localization::Localizator::Language()) {
        case SystemLanguage::Danish:
        case SystemLanguage::French:
        case SystemLanguage::Italian:
        case SystemLanguage::Portuguese:
        case SystemLanguage::Russian:
        case SystemLanguage::Spanish:
            std::replace(text.begin(), text.end(), '.', ',');
            break;
        default:
            break;
    }
    return text;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return WithDecimalMark(buffer);
}

std::string General(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return WithDecimalMark(buffer);
}

std::string TwoDigits(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// Integer forms divide in single precision, as the short form always has.
template <typename Integer>
std::string IntegerShortForm(Integer value) {
    // The first divisor that fits wins, so the table must run from the largest down. With a
    // divisor of 1000, 1999 leaves a remainder and shows one decimal, 2.0, while 2000 leaves none
    // and shows 2. Values that fit no divisor, negatives included, are written plain.
    for (std::size_t i = 0; i < Data::Constants::DigitsInt.size(); ++i) {
        const Integer divisor = Data::Constants::DigitsInt[i];
        const float q = static_cast<float>(value) / static_cast<float>(divisor);
        if (q >= 1.0f) return Fixed(q, value % divisor > 0 ? 1 : 0) + Data::Constants::DigitsCHar[i];
    }
    return std::to_string(value);
}

}  // namespace

std::string Extensions::ToDigitChar(int value) {
    return IntegerShortForm(value);
}
std::string Extensions::ToDigitChar(int64_t value) {
    return IntegerShortForm(value);
}

std::string Extensions::ToDigitChar(double value) {
    for (std::size_t i = 0; i < Data::Constants::DigitsInt.size(); ++i) {
        const double divisor = Data::Constants::DigitsInt[i];
        const double q = value / divisor;
        if (q >= 1.0)
            return Fixed(q, std::trunc(std::fmod(value, divisor)) > 0 ? 1 : 0) +
                   Data::Constants::DigitsCHar[i];
    }
    return General(value, 15);
}

std::string Extensions::ToPostfixNotation(double value, bool trailingZeros) {
    const double magnitude = std::fabs(value);
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return "0";
    const double logValue = std::log10(magnitude);
    // The shift moves up a value that would round to 1000: 999.6 gets order 3 and is scaled to
    // 0.9996, which prints as 1a without trailing zeros.
    const int order = static_cast<int>(std::trunc(logValue + kiloOrderRoundShift));
    if (order < 3) {
        // Values below one get just enough decimals for one figure: 0.05 gives trunc(0.978 +
        // 1.301) = 2 and prints 0.05, while 0.005 would need 3 and becomes 0.
        const int decimals = std::max(0, static_cast<int>(std::trunc(orderRoundShift - logValue)));
        if (decimals > 2) return "0";
        return Fixed(value, decimals);
    }
    const int n = order / 3;
    const double scaled = value / std::pow(1000.0, n);
    std::string suffix;
    // n counts the powers of a thousand: 1 is a, 26 is z, and 27 gives b then a, so the two-letter
    // names start at ba.
    if (n <= 26) {
        suffix = static_cast<char>('a' + (n - 1) % 26);
    } else {
        suffix += static_cast<char>('a' + (n - 1) / 26);
        suffix += static_cast<char>('a' + (n - 1) % 26);
    }
    return (trailingZeros ? Fixed(scaled, 2 - order % 3) : General(scaled, 3)) + suffix;
}

namespace {
constexpr std::pair<const char*, int64_t> kTimes[] = {
    {"Second", 60}, {"Minute", 60}, {"Hour", 24}, {"Day", 2147483647}};

std::string L(const char* key) {
    return Kestrova::Localization::Localizator::localized(key);
}

int64_t WholeSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    // The limits lie just inside the 64-bit range, because casting a double beyond it is
    // undefined.
    return static_cast<int64_t>(std::clamp(std::trunc(seconds), -9.2e18, 9.2e18));
}
}  // namespace

std::string Extensions::ToPostfixNotationPerSecond(double value, bool) {
    return ToPostfixNotation(value, false) + "/" + L("sec");
}

std::string Extensions::ToPostfixNotationPerNSecond(double value, float seconds, bool) {
    return ToPostfixNotation(value, false) + " " + L("per") + " " + General(seconds, 15) + " " + L("sec");
}

std::string Extensions::ToTime(double seconds, bool trailingZeros) {
    int64_t n = WholeSeconds(seconds);
    std::vector<std::string> parts;
    // Units are taken from seconds up and joined in reverse. 3605 gives 5 seconds, 0 minutes and 1
    // hour; the zero minutes appear only with trailingZeros, and days are skipped because n is 0
    // by then.
    for (const auto& [name, base] : kTimes) {
        if (n <= 0) continue;
        const int64_t part = n % base;
        n /= base;
        if (!trailingZeros && part <= 0) continue;
        parts.push_back(std::to_string(part) + L(name));
    }
    if (parts.empty()) return "0" + L("Second");
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : " ") + *it;
    return out;
}

std::string Extensions::ToTimeShort(double seconds) {
    int64_t n = WholeSeconds(seconds);
    std::string last = "0" + L("Second");
    for (const auto& [name, base] : kTimes) {
        if (n <= 0) break;
        last = std::to_string(n % base) + L(name);
        n /= base;
    }
    return last;
}

double Extensions::Rounded(double value, int) {
    if (value == 0.0 || !std::isfinite(value)) return 0.0;
    // For values from 1 up, p is the place value of the third figure: 12345 gives p = 100, 123.45
    // rounds to 123 and the result is 12300.
    const double p = std::pow(10.0, std::trunc(std::log10(std::fabs(value))) - 2);
    return std::nearbyint(value / p) * p;  // the default rounding mode sends halves to even
}

std::string Extensions::ToTimeColoned(double seconds) {
    const double clamped = std::clamp(std::trunc(seconds), -9.2e18, 9.2e18);
    const int64_t n = std::isfinite(seconds) ? static_cast<int64_t>(clamped) : 0;
    const int64_t hours = n / 3600;
    const int64_t minutes = n / 60 - hours * 60;
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(n % 60);
}

float Extensions::FitToFloat(double value) {
    // The eighth root, taken through logarithms, shrinks a large double into float range: 1e80
    // becomes about 1e10. FitToDouble raises to the eighth power to undo it, apart from lost float
    // precision.
    return std::exp(ratioDoubleToFloat * static_cast<float>(std::log(value)));
}

double Extensions::FitToDouble(float value) {
    return std::exp(8.0 * std::log(static_cast<double>(value)));
}

std::string Extensions::FirstCapitalized(std::string_view text) {
    std::string out(text);
    // The casts to unsigned char are needed because isspace and toupper are undefined for most
    // negative values.
    if (out.empty() || std::isspace(static_cast<unsigned char>(out[0]))) return out;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

}  // namespace Default
