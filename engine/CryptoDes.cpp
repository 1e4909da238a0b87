#include "engine/CryptoDes.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::CryptoDes {

namespace {

// ---- the tables of the standard; bits are numbered from 1, the most significant first ----

// The eight S-boxes, each four rows of sixteen.
// clang-format off
constexpr uint8_t kSBoxes[8][64] = {
    {
        14,  4, 13,  1,  2, 15, 11,  8,  3, 10,  6, 12,  5,  9,  0,  7,
         0, 15,  7,  4, 14,  2, 13,  1, 10,  6, 12, 11,  9,  5,  3,  8,
         4,  1, 14,  8, 13,  6,  2, 11, 15, 12,  9,  7,  3, 10,  5,  0,
        15, 12,  8,  2,  4,  9,  1,  7,  5, 11,  3, 14, 10,  0,  6, 13,
    },
    {
        15,  1,  8, 14,  6, 11,  3,  4,  9,  7,  2, 13, 12,  0,  5, 10,
         3, 13,  4,  7, 15,  2,  8, 14, 12,  0,  1, 10,  6,  9, 11,  5,
         0, 14,  7, 11, 10,  4, 13,  1,  5,  8, 12,  6,  9,  3,  2, 15,
        13,  8, 10,  1,  3, 15,  4,  2, 11,  6,  7, 12,  0,  5, 14,  9,
    },
    {
        10,  0,  9, 14,  6,  3, 15,  5,  1, 13, 12,  7, 11,  4,  2,  8,
        13,  7,  0,  9,  3,  4,  6, 10,  2,  8,  5, 14, 12, 11, 15,  1,
        13,  6,  4,  9,  8, 15,  3,  0, 11,  1,  2, 12,  5, 10, 14,  7,
         1, 10, 13,  0,  6,  9,  8,  7,  4, 15, 14,  3, 11,  5,  2, 12,
    },
    {
         7, 13, 14,  3,  0,  6,  9, 10,  1,  2,  8,  5, 11, 12,  4, 15,
        13,  8, 11,  5,  6, 15,  0,  3,  4,  7,  2, 12,  1, 10, 14,  9,
        10,  6,  9,  0, 12, 11,  7, 13, 15,  1,  3, 14,  5,  2,  8,  4,
         3, 15,  0,  6, 10,  1, 13,  8,  9,  4,  5, 11, 12,  7,  2, 14,
    },
    {
         2, 12,  4,  1,  7, 10, 11,  6,  8,  5,  3, 15, 13,  0, 14,  9,
        14, 11,  2, 12,  4,  7, 13,  1,  5,  0, 15, 10,  3,  9,  8,  6,
         4,  2,  1, 11, 10, 13,  7,  8, 15,  9, 12,  5,  6,  3,  0, 14,
        11,  8, 12,  7,  1, 14,  2, 13,  6, 15,  0,  9, 10,  4,  5,  3,
    },
    {
        12,  1, 10, 15,  9,  2,  6,  8,  0, 13,  3,  4, 14,  7,  5, 11,
        10, 15,  4,  2,  7, 12,  9,  5,  6,  1, 13, 14,  0, 11,  3,  8,
         9, 14, 15,  5,  2,  8, 12,  3,  7,  0,  4, 10,  1, 13, 11,  6,
         4,  3,  2, 12,  9,  5, 15, 10, 11, 14,  1,  7,  6,  0,  8, 13,
    },
    {
         4, 11,  2, 14, 15,  0,  8, 13,  3, 12,  9,  7,  5, 10,  6,  1,
        13,  0, 11,  7,  4,  9,  1, 10, 14,  3,  5, 12,  2, 15,  8,  6,
         1,  4, 11, 13, 12,  3,  7, 14, 10, 15,  6,  8,  0,  5,  9,  2,
         6, 11, 13,  8,  1,  4, 10,  7,  9,  5,  0, 15, 14,  2,  3, 12,
    },
    {
        13,  2,  8,  4,  6, 15, 11,  1, 10,  9,  3, 14,  5,  0, 12,  7,
         1, 15, 13,  8, 10,  3,  7,  4, 12,  5,  6, 11,  0, 14,  9,  2,
         7, 11,  4,  1,  9, 12, 14,  2,  0,  6, 10, 13, 15,  3,  5,  8,
         2,  1, 14,  7,  4, 10,  8, 13, 15, 12,  9,  0,  3,  5,  6, 11,
    },
};
// clang-format on

// The permutation after the S-boxes: output bit j is input bit kP[j - 1].
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Permuted choice 1 (56 of the key's 64 bits, into C then D) and 2 (48 of C and D's 56).
constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// How far C and D turn left before each round.
constexpr uint8_t kTurns[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr bool RowsArePermutations() {
    for (const auto& box : kSBoxes) {
        for (int row = 0; row < 4; ++row) {
            unsigned seen = 0;
            for (int column = 0; column < 16; ++column) seen |= 1u << box[row * 16 + column];
            if (seen != 0xffffu) return false;
        }
    }
    return true;
}
static_assert(RowsArePermutations());

constexpr uint64_t BitOf(uint64_t word, int width, int n) {
    return (word >> (width - n)) & 1u;
}

// ---- the working form of a half ----
// The expansion gives each S-box six neighbouring bits of the half, the first one four bits after the last
// S-box's first. A half is carried as two rotated copies side by side, rotr(x, 3) below and rotl(x, 3) above:
// S-boxes 1, 3, 5 and 7 then find their six bits whole at bits 24, 16, 8 and 0 of the word and S-boxes 2, 4,
// 6 and 8 at bits 58, 50, 42 and 34, so a round reads its eight table indexes with a shift and a mask each.
// Everything the rounds do is linear in this form, so the tables give their results in it too.
constexpr int kField[8] = {24, 58, 16, 50, 8, 42, 0, 34};

constexpr uint64_t Spread(uint32_t x) {
    return std::rotr(x, 3) | uint64_t{std::rotl(x, 3)} << 32;
}
constexpr uint32_t Gather(uint64_t v) {
    return std::rotl(static_cast<uint32_t>(v), 3);
}

// S-box g's output for each six-bit input, put through P, in the working form; 4 KB, on whole cache lines.
alignas(64) constexpr auto kTables = [] {
    std::array<std::array<uint64_t, 64>, 8> tables{};
    for (int g = 0; g < 8; ++g) {
        for (uint32_t v = 0; v < 64; ++v) {
            const uint32_t row = ((v >> 4) & 2u) | (v & 1u);
            const uint32_t column = (v >> 1) & 15u;
            const uint32_t s = uint32_t{kSBoxes[g][row * 16 + column]} << (28 - 4 * g);
            uint32_t p = 0;
            for (int j = 0; j < 32; ++j) p |= static_cast<uint32_t>(BitOf(s, 32, kP[j]) << (31 - j));
            tables[static_cast<std::size_t>(g)][v] = Spread(p);
        }
    }
    return tables;
}();

// Keeps the compiler from regrouping a chain of exclusive-ors: it would make the round's eight look-ups one
// long chain, each waiting on the one before.
inline uint64_t Grouped(uint64_t v) {
    asm("" : "+r"(v));
    return v;
}

// ---- the initial permutation and its inverse, as five exchanges of bit groups between the halves ----

inline void Exchange(uint32_t& a, uint32_t& b, int shift, uint32_t mask) {
    const uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}
inline void InitialPermutation(uint32_t& l, uint32_t& r) {
    Exchange(l, r, 4, 0x0f0f0f0fu);
    Exchange(l, r, 16, 0x0000ffffu);
    Exchange(r, l, 2, 0x33333333u);
    Exchange(r, l, 8, 0x00ff00ffu);
    Exchange(l, r, 1, 0x55555555u);
}
inline void FinalPermutation(uint32_t& l, uint32_t& r) {
    Exchange(l, r, 1, 0x55555555u);
    Exchange(r, l, 8, 0x00ff00ffu);
    Exchange(r, l, 2, 0x33333333u);
    Exchange(l, r, 16, 0x0000ffffu);
    Exchange(l, r, 4, 0x0f0f0f0fu);
}

uint64_t LoadBig(const uint8_t* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}
void StoreBig(uint64_t v, uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

Schedule::Direction InOrder(const std::array<uint64_t, 16>& keys) {
    const auto key = [&keys](std::size_t round) { return round >= 1 && round <= 16 ? keys[round - 1] : 0; };
    Schedule::Direction d;
    d.first = keys.front();
    d.last = keys.back();
    for (std::size_t i = 0; i < 16; ++i) d.step[i] = key(i) ^ key(i + 2);
    return d;
}

// The rounds and the chaining loops, built once for every processor and, on x86-64 with GCC, once more for
// processors with BMI, where a table index is one instruction (bextr) instead of a copy, a shift and a mask;
// the build that fits is picked at the first use.
namespace portable {
inline uint64_t Index(uint64_t v, unsigned shift) {
    return (v >> shift) & 63;
}
#include "engine/CryptoDesRounds.h"
}  // namespace portable

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("bmi")
namespace withBmi {
inline uint64_t Index(uint64_t v, unsigned shift) {
    return _bextr_u64(v, shift, 6);
}
#include "engine/CryptoDesRounds.h"
}  // namespace withBmi
#pragma GCC pop_options

bool UseBmi(Build build) {
    static const bool has = __builtin_cpu_supports("bmi");
    return build == Build::Fastest && has;
}
#else
namespace withBmi = portable;
bool UseBmi(Build) {
    return false;
}
#endif

}  // namespace

Schedule MakeSchedule(const uint8_t* key) {
    const uint64_t k = LoadBig(key);
    uint32_t c = 0;
    uint32_t d = 0;
    for (int j = 0; j < 28; ++j) {
        c |= static_cast<uint32_t>(BitOf(k, 64, kPc1[j]) << (27 - j));
        d |= static_cast<uint32_t>(BitOf(k, 64, kPc1[28 + j]) << (27 - j));
    }
    const auto turn = [](uint32_t half, int by) {
        return ((half << by) | (half >> (28 - by))) & 0x0fffffffu;
    };
    std::array<uint64_t, 16> rounds{};
    for (std::size_t i = 0; i < 16; ++i) {
        c = turn(c, kTurns[i]);
        d = turn(d, kTurns[i]);
        const uint64_t cd = uint64_t{c} << 28 | d;
        uint64_t placed = 0;
        for (int g = 0; g < 8; ++g) {
            uint64_t six = 0;
            for (int j = 0; j < 6; ++j) six = (six << 1) | BitOf(cd, 56, kPc2[6 * g + j]);
            placed |= six << kField[g];
        }
        rounds[i] = placed;
    }
    Schedule schedule;
    schedule.encrypt = InOrder(rounds);
    std::array<uint64_t, 16> reversed{};
    for (std::size_t i = 0; i < 16; ++i) reversed[i] = rounds[15 - i];
    schedule.decrypt = InOrder(reversed);
    return schedule;
}

void CbcEncrypt(const Schedule& schedule, const uint8_t* iv, const uint8_t* in, std::size_t size,
                uint8_t* out, Build build) {
    // PKCS#7: one to eight bytes of padding, each holding their count.
    const std::size_t whole = size / 8 * 8;
    uint8_t last[8];
    if (size > whole) std::memcpy(last, in + whole, size - whole);
    std::memset(last + (size - whole), static_cast<int>(8 - (size - whole)), 8 - (size - whole));
    if (UseBmi(build)) {
        withBmi::EncryptBlocks(schedule.encrypt, iv, in, whole, last, out);
    } else {
        portable::EncryptBlocks(schedule.encrypt, iv, in, whole, last, out);
    }
}

std::optional<std::size_t> CbcDecrypt(const Schedule& schedule, const uint8_t* iv, const uint8_t* in,
                                      std::size_t size, uint8_t* out, Build build) {
    if (size == 0 || size % 8 != 0) return std::nullopt;
    if (UseBmi(build)) {
        withBmi::DecryptBlocks(schedule.decrypt, iv, in, size, out);
    } else {
        portable::DecryptBlocks(schedule.decrypt, iv, in, size, out);
    }
    const uint8_t pad = out[size - 1];
    if (pad == 0 || pad > 8) return std::nullopt;
    for (std::size_t k = size - pad; k < size; ++k) {
        if (out[k] != pad) return std::nullopt;
    }
    return size - pad;
}

}  // namespace engine::CryptoDes
