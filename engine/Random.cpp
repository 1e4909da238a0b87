/*
 * Draws all numbers from one Mersenne Twister engine that every caller and thread shares behind a
 * mutex. The public methods lock it, take a draw through Below or UnitInclusive, and map that onto
 * the wanted range. Index locks nothing itself but goes through the int Range; the mutex is not
 * recursive, so code already holding it must not call a method that locks.
 */
#include "engine/Random.h"

#include <limits>
#include <mutex>
#include <random>
#include <utility>

namespace engine {

namespace {

struct Source {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

// Built on first use, so other static initialisers can draw from it too.
Source& TheSource() {
    static Source source;
    return source;
}

// Uniform in [0, span) without modulo bias; span > 0.
uint64_t Below(std::mt19937_64& engine, uint64_t span) {
    // A multiple of span, so each remainder is equally likely below it. With span 6, max % 6 is 3,
    // and the top four draws are thrown away and drawn again.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t draw = engine();
    while (draw >= limit) draw = engine();
    return draw % span;
}

// Uniform in [0, 1], both ends reachable: 24 random bits over 2^24 - 1.
float UnitInclusive(std::mt19937_64& engine) {
    constexpr uint64_t kSteps = (uint64_t{1} << 24) - 1;
    return static_cast<float>(static_cast<double>(Below(engine, kSteps + 1)) / static_cast<double>(kSteps));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    Source& s = TheSource();
    const std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
}

int Random::Range(int minInclusive, int maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    // Widened before subtracting, since the full int range spans 2^32 values. Range(-2, 3) gives 3
    // + 2 + 1 = 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    Source& s = TheSource();
    const std::lock_guard lock(s.mutex);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(Below(s.engine, span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    float t = 0.0f;
    {
        Source& s = TheSource();
        const std::lock_guard lock(s.mutex);
        t = UnitInclusive(s.engine);
    }
    // Worked out in double because the width can overflow a float: bounds of -3e38 and 3e38 lie
    // 6e38 apart.
    const double value = static_cast<double>(minInclusive) +
                         static_cast<double>(t) * (static_cast<double>(maxInclusive) - minInclusive);
    const auto result = static_cast<float>(value);
    return result < minInclusive ? minInclusive : (result > maxInclusive ? maxInclusive : result);
}

float Random::value() {
    Source& s = TheSource();
    const std::lock_guard lock(s.mutex);
    return UnitInclusive(s.engine);
}

int Random::Index(int count) {
    // Returns without drawing, so the seeded sequence does not advance.
    if (count <= 0) return 0;
    return Range(0, count - 1);
}

}  // namespace engine
