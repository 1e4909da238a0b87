/*
 * Turns a progress value into an eased one with closed-form curves, and converts eases to and from
 * their names through one table. Evaluate clamps the progress, settles the defaults for swing,
 * amplitude and period, then picks the formula by ease; the power, bounce and elastic families
 * share helpers that work in double, and the result is narrowed to float at the end. Nothing is
 * stored between calls, so the functions can be called in any order. A new ease needs both a case
 * in Evaluate and an entry in the name table.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

double Power(double t, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double InPower(double t, int n) {
    return Power(t, n);
}
double OutPower(double t, int n) {
    return 1.0 - Power(1.0 - t, n);
}
double InOutPower(double t, int n) {
    if (t < 0.5) return Power(2.0, n - 1) * Power(t, n);
    return 1.0 - Power(-2.0 * t + 2.0, n) / 2.0;
}

// Four parabolas with the same curvature. The first climbs from 0 to 1 at t = 1/2.75; the others
// start and end at 1 and dip to 0.75, 0.9375 and 0.984375, so the pieces join without a jump.
// Changing n, d or an offset alone breaks the joins.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Amplitude below 1 would not reach the end value, so it is raised to 1 (the phase shift then is p/4).
double ElasticShift(double& amplitude, double period) {
    // Below 1, asin would get an argument above 1 and return NaN. The raised amplitude goes back
    // through the reference, since the caller multiplies by it.
    if (amplitude < 1.0) {
        amplitude = 1.0;
        return period / 4.0;
    }
    // The shift makes amplitude * sin equal -1 at time zero, which is what lets the curves meet
    // their end values. Amplitude 2 with period 0.3 gives 0.3 / 12 = 0.025; amplitude 1 gives
    // period / 4, as above.
    return period / (2.0 * kPi) * std::asin(1.0 / amplitude);
}

double InElastic(double t, double a, double p) {
    // The ends are returned exactly, because the decaying factor is still 2^-10 at the far end and
    // would leave a small remainder.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    const double s = ElasticShift(a, p);
    t -= 1.0;
    return -(a * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p));
}

double OutElastic(double t, double a, double p) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    const double s = ElasticShift(a, p);
    return a * std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) + 1.0;
}

double InOutElastic(double t, double a, double p) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    const double s = ElasticShift(a, p);
    // Maps progress to -1..1, so the swing grows up to the middle and dies away after it. Both
    // branches come to 0.5 at t = 0.
    t = t * 2.0 - 1.0;
    if (t < 0.0) return -0.5 * (a * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p));
    return a * std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) * 0.5 + 1.0;
}

// Searched in both directions, so each name and each ease appears once. An ease left out can't be
// parsed and is reported as "Unset".
constexpr std::array<std::pair<Ease, std::string_view>, 32> kNames{{
    {Ease::Unset, "Unset"},
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float Evaluate(Ease ease, float progress, float overshoot, float period) {
    // The clamp also keeps the circular eases real: beyond 1, 1 - t * t would be negative under
    // the root.
    const double t = std::clamp(static_cast<double>(progress), 0.0, 1.0);
    const double s = overshoot;
    // The back eases' default swing stands for the elastic eases' default amplitude of 1.
    const double a = overshoot == kDefaultOvershoot ? 1.0 : overshoot;
    // A negative period counts as unset too, which also keeps zero out of the elastic divisions.
    const double p = period > 0.0f ? period : 0.3;
    switch (ease) {
        case Ease::Linear:
            return static_cast<float>(t);
        case Ease::InSine:
            return static_cast<float>(1.0 - std::cos(t * kPi / 2.0));
        case Ease::OutSine:
            return static_cast<float>(std::sin(t * kPi / 2.0));
        case Ease::InOutSine:
            return static_cast<float>(-0.5 * (std::cos(kPi * t) - 1.0));
        case Ease::InQuad:
            return static_cast<float>(InPower(t, 2));
        // Unset shares this case, so it has to change together with kDefaultEase.
        case Ease::Unset:
        case Ease::OutQuad:
            return static_cast<float>(OutPower(t, 2));
        case Ease::InOutQuad:
            return static_cast<float>(InOutPower(t, 2));
        case Ease::InCubic:
            return static_cast<float>(InPower(t, 3));
        case Ease::OutCubic:
            return static_cast<float>(OutPower(t, 3));
        case Ease::InOutCubic:
            return static_cast<float>(InOutPower(t, 3));
        case Ease::InQuart:
            return static_cast<float>(InPower(t, 4));
        case Ease::OutQuart:
            return static_cast<float>(OutPower(t, 4));
        case Ease::InOutQuart:
            return static_cast<float>(InOutPower(t, 4));
        case Ease::InQuint:
            return static_cast<float>(InPower(t, 5));
        case Ease::OutQuint:
            return static_cast<float>(OutPower(t, 5));
        case Ease::InOutQuint:
            return static_cast<float>(InOutPower(t, 5));
        case Ease::InExpo:
            // At 0 the power is still 2^-10, about 0.001, so the start is set by hand; OutExpo
            // does the same for its end.
            return t == 0.0 ? 0.0f : static_cast<float>(std::pow(2.0, 10.0 * (t - 1.0)));
        case Ease::OutExpo:
            return t == 1.0 ? 1.0f : static_cast<float>(1.0 - std::pow(2.0, -10.0 * t));
        case Ease::InOutExpo: {
            if (t == 0.0 || t == 1.0) return static_cast<float>(t);
            const double u = t * 2.0;
            if (u < 1.0) return static_cast<float>(0.5 * std::pow(2.0, 10.0 * (u - 1.0)));
            return static_cast<float>(0.5 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0))));
        }
        case Ease::InCirc:
            return static_cast<float>(1.0 - std::sqrt(1.0 - t * t));
        case Ease::OutCirc:
            return static_cast<float>(std::sqrt(1.0 - (t - 1.0) * (t - 1.0)));
        case Ease::InOutCirc: {
            double u = t * 2.0;
            if (u < 1.0) return static_cast<float>(-0.5 * (std::sqrt(1.0 - u * u) - 1.0));
            // Moves the second half to -1..0, so its arc starts at 0.5 and ends at 1.
            u -= 2.0;
            return static_cast<float>(0.5 * (std::sqrt(1.0 - u * u) + 1.0));
        }
        case Ease::InBack:
            // Negative while t is below s / (s + 1), about 0.63 for the default swing: t = 0.5
            // gives about -0.088.
            return static_cast<float>(t * t * ((s + 1.0) * t - s));
        case Ease::OutBack: {
            const double u = t - 1.0;
            return static_cast<float>(u * u * ((s + 1.0) * u + s) + 1.0);
        }
        case Ease::InOutBack: {
            const double s2 = s * 1.525;
            double u = t * 2.0;
            if (u < 1.0) return static_cast<float>(0.5 * (u * u * ((s2 + 1.0) * u - s2)));
            u -= 2.0;
            return static_cast<float>(0.5 * (u * u * ((s2 + 1.0) * u + s2) + 2.0));
        }
        case Ease::InElastic:
            return static_cast<float>(InElastic(t, a, p));
        case Ease::OutElastic:
            return static_cast<float>(OutElastic(t, a, p));
        case Ease::InOutElastic:
            // Tests period again, since p already holds the 0.3 fallback and this ease's own
            // default is 0.45.
            return static_cast<float>(InOutElastic(t, a, period > 0.0f ? period : 0.3 * 1.5));
        case Ease::InBounce:
            return static_cast<float>(1.0 - OutBounce(1.0 - t));
        case Ease::OutBounce:
            return static_cast<float>(OutBounce(t));
        case Ease::InOutBounce:
            // Each half is a whole bounce at half height and double speed: t = 0.25 gives (1 -
            // 0.765625) * 0.5, about 0.117.
            if (t < 0.5) return static_cast<float>((1.0 - OutBounce(1.0 - 2.0 * t)) * 0.5);
            return static_cast<float>(OutBounce(2.0 * t - 1.0) * 0.5 + 0.5);
    }
    // Reached only by a value outside the enum, for instance one cast from an integer; it is
    // treated as linear.
    return static_cast<float>(t);
}

// The match is exact and case-sensitive, and out keeps its old value on failure, so a caller can
// preset a fallback. "Unset" itself parses successfully.
bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& [ease, text] : kNames) {
        if (text == name) {
            out = ease;
            return true;
        }
    }
    return false;
}

// The view points at a string literal, so it stays valid for the whole run. A value not in the
// table also reads as "Unset".
std::string_view EaseName(Ease ease) {
    for (const auto& [e, text] : kNames) {
        if (e == ease) return text;
    }
    return "Unset";
}

}  // namespace engine
