#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// DES in CBC mode with PKCS#7 padding, on a block function of our own (the table method: the S-boxes and
// the P permutation merged into eight tables, the expansion read off two rotated copies of the half).
namespace engine::CryptoDes {

// The round keys of one key, for both directions, in the form the rounds use them.
struct Schedule {
    struct Direction {
        uint64_t first = 0;               // the first round's key
        uint64_t last = 0;                // the last round's key
        std::array<uint64_t, 16> step{};  // the key of round i+2 with that of round i taken out
    };
    Direction encrypt;
    Direction decrypt;
};

Schedule MakeSchedule(const uint8_t* key);  // 8 bytes; the parity bits are ignored

// The rounds are built for every processor and, where the compiler can, for processors with BMI too; the
// fastest that runs here is used unless the portable one is asked for.
enum class Build { Fastest, Portable };

// Writes size / 8 * 8 + 8 bytes to out.
void CbcEncrypt(const Schedule& schedule, const uint8_t* iv, const uint8_t* in, std::size_t size,
                uint8_t* out, Build build = Build::Fastest);
// Deciphers size bytes (a non-zero multiple of 8) into out and gives the length without the padding, or
// nullopt when the padding is broken.
std::optional<std::size_t> CbcDecrypt(const Schedule& schedule, const uint8_t* iv, const uint8_t* in,
                                      std::size_t size, uint8_t* out, Build build = Build::Fastest);

}  // namespace engine::CryptoDes
