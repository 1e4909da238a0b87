#include "engine/Crypto.h"

#include <sys/random.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "engine/CryptoDes.h"
#include "engine/Debug.h"

namespace engine {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Bytes Digest(const EVP_MD* md, std::string_view data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (md == nullptr || EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1) {
        Debug::LogError("Crypto: digest failed");
        return {};
    }
    out.resize(size);
    return out;
}

// A cipher context kept per thread and direction with the cipher and key it was set up for: the save
// enciphers with the same key every few seconds, so its key schedule is made once and each later use only
// sets the IV again (which also clears what the last use left in the context).
struct KeptContext {
    CipherCtx ctx{nullptr, &EVP_CIPHER_CTX_free};
    const EVP_CIPHER* cipher = nullptr;
    Bytes key;
};

KeptContext& KeptFor(bool encrypt) {
    thread_local KeptContext kept[2];
    return kept[encrypt ? 1 : 0];
}

std::optional<Bytes> RunCipher(const EVP_CIPHER* cipher, bool encrypt, const Bytes& input, const Bytes& key,
                               const Bytes& iv, std::size_t keySize) {
    if (cipher == nullptr || key.size() != keySize || iv.size() != 8) return std::nullopt;
    if (!encrypt && (input.empty() || input.size() % 8 != 0)) return std::nullopt;
    KeptContext& kept = KeptFor(encrypt);
    if (!kept.ctx) kept.ctx.reset(EVP_CIPHER_CTX_new());
    if (!kept.ctx) return std::nullopt;
    EVP_CIPHER_CTX* ctx = kept.ctx.get();
    const bool sameKey = kept.cipher == cipher && kept.key == key;
    // Until this use succeeds the context holds no key to trust.
    kept.cipher = nullptr;
    const int init = sameKey
                         ? EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv.data(), encrypt ? 1 : 0)
                         : EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    if (init != 1) return std::nullopt;
    Bytes out(input.size() + 16);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx, out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    kept.cipher = cipher;
    if (!sameKey) kept.key = key;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// The key schedule of the key last used on this thread: the save enciphers and reads with the same key
// every time.
const CryptoDes::Schedule* ScheduleFor(const Bytes& key) {
    struct Kept {
        bool valid = false;
        std::array<uint8_t, 8> key{};
        CryptoDes::Schedule schedule;
    };
    thread_local Kept kept;
    if (!kept.valid || std::memcmp(kept.key.data(), key.data(), 8) != 0) {
        std::memcpy(kept.key.data(), key.data(), 8);
        kept.schedule = CryptoDes::MakeSchedule(kept.key.data());
        kept.valid = true;
    }
    return &kept.schedule;
}

// A range test per character: a saved game is tens of kilobytes of Base64, read at every start.
constexpr bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; a malformed one reads as U+FFFD and skips one byte.
uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    std::size_t length = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr std::array<uint32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

}  // namespace

// ---- digests ----

Bytes Crypto::Md5(std::string_view data) {
    return Digest(EVP_md5(), data);
}
Bytes Crypto::Sha256(std::string_view data) {
    return Digest(EVP_sha256(), data);
}
std::string Crypto::Md5Hex(std::string_view data) {
    return Encoding::ToHex(Md5(data));
}
std::string Crypto::Sha256Hex(std::string_view data) {
    return Encoding::ToHex(Sha256(data));
}

// ---- ciphers ----

std::optional<Bytes> Crypto::DesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv) {
    Bytes out;
    if (!DesCbcEncryptInto(plain.data(), plain.size(), key, iv, out)) return std::nullopt;
    return out;
}
bool Crypto::DesCbcEncryptInto(const uint8_t* plain, std::size_t size, const Bytes& key, const Bytes& iv,
                               Bytes& out) {
    if (key.size() != 8 || iv.size() != 8) return false;
    // Only what the buffer grows by is cleared; the block function writes every byte of the rest.
    out.resize(size / 8 * 8 + 8);
    CryptoDes::CbcEncrypt(*ScheduleFor(key), iv.data(), plain, size, out.data());
    return true;
}
std::optional<Bytes> Crypto::DesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv) {
    if (key.size() != 8 || iv.size() != 8 || cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
    Bytes out(cipher.size());
    const auto size =
        CryptoDes::CbcDecrypt(*ScheduleFor(key), iv.data(), cipher.data(), cipher.size(), out.data());
    if (!size) return std::nullopt;
    out.resize(*size);
    return out;
}
std::optional<Bytes> Crypto::TripleDesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv) {
    return RunCipher(EVP_des_ede3_cbc(), true, plain, key, iv, 24);
}
std::optional<Bytes> Crypto::TripleDesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv) {
    return RunCipher(EVP_des_ede3_cbc(), false, cipher, key, iv, 24);
}

// ---- Base64 ----

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12 bits, in the order they are written: a saved game is tens of kilobytes
// of Base64 written at every save, two characters a look-up.
const std::array<std::array<char, 2>, 4096>& Base64Pairs() {
    static const auto pairs = [] {
        std::array<std::array<char, 2>, 4096> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = {kBase64Alphabet[i >> 6], kBase64Alphabet[i & 63]};
        return table;
    }();
    return pairs;
}

#if defined(__x86_64__) || defined(__i386__)
// Twelve bytes (sixteen characters) a step with SSSE3's byte shuffle, on processors that have it: the
// bytes of each group of three are spread over a 32-bit lane, cut into four 6-bit values, and each value
// moved to its character by the offset of its range. Gives the number of bytes written; the rest is left
// to the plain steps.
__attribute__((target("ssse3"))) std::size_t Base64Steps16(const uint8_t* in, std::size_t size, char* put) {
    const __m128i spread = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m128i offsets =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t i = 0;
    // Sixteen bytes are loaded for the twelve used.
    for (; i + 16 <= size; i += 12, put += 16) {
        const __m128i bytes =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), spread);
        const __m128i high =
            _mm_mulhi_epu16(_mm_and_si128(bytes, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
        const __m128i low =
            _mm_mullo_epi16(_mm_and_si128(bytes, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
        const __m128i values = _mm_or_si128(high, low);
        // The range of each value: 0 for 26-51, 1-10 for the digits, 11 '+', 12 '/', 13 for 0-25.
        __m128i range = _mm_subs_epu8(values, _mm_set1_epi8(51));
        range =
            _mm_or_si128(range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), values), _mm_set1_epi8(13)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(put),
                         _mm_add_epi8(_mm_shuffle_epi8(offsets, range), values));
    }
    return i;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

std::string Crypto::Base64Encode(const Bytes& data) {
    std::string out;
    Base64EncodeInto(data.data(), data.size(), out);
    return out;
}

void Crypto::Base64EncodeInto(const uint8_t* in, std::size_t size, std::string& out) {
    // Only what the text grows by is cleared; every character of it is written below.
    out.resize(4 * ((size + 2) / 3));
    const auto& pairs = Base64Pairs();
    char* put = out.data();
    std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasSsse3()) {
        i = Base64Steps16(in, size, put);
        put += i / 3 * 4;
    }
#endif
    // Six bytes (eight characters) a step, read in one load while eight bytes are left.
    for (; i + 8 <= size; i += 6, put += 8) {
        uint64_t word = 0;
        std::memcpy(&word, in + i, 8);
        // The six bytes, the first one highest.
        const uint64_t v =
            (std::endian::native == std::endian::little ? __builtin_bswap64(word) : word) >> 16;
        std::memcpy(put, pairs[(v >> 36) & 0xfff].data(), 2);
        std::memcpy(put + 2, pairs[(v >> 24) & 0xfff].data(), 2);
        std::memcpy(put + 4, pairs[(v >> 12) & 0xfff].data(), 2);
        std::memcpy(put + 6, pairs[v & 0xfff].data(), 2);
    }
    for (; i + 3 <= size; i += 3, put += 4) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(put, pairs[v >> 12].data(), 2);
        std::memcpy(put + 2, pairs[v & 0xfff].data(), 2);
    }
    if (i < size) {
        const bool two = i + 1 < size;
        const uint32_t v = (uint32_t{in[i]} << 16) | (two ? uint32_t{in[i + 1]} << 8 : 0u);
        put[0] = kBase64Alphabet[v >> 18];
        put[1] = kBase64Alphabet[(v >> 12) & 63];
        put[2] = two ? kBase64Alphabet[(v >> 6) & 63] : '=';
        put[3] = '=';
    }
}

std::optional<Bytes> Crypto::Base64Decode(std::string_view text) {
    // OpenSSL's block decoder is lenient about blanks and padding, so the shape is checked here first.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            if (i + 2 < text.size()) return std::nullopt;  // only the last two places may pad
            ++padding;
        } else if (padding > 0 || !IsBase64Char(c)) {
            return std::nullopt;
        }
    }
    if (text.empty()) return Bytes{};
    Bytes out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) < padding) return std::nullopt;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

// ---- encodings ----

Bytes Encoding::ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}
std::string Encoding::FromBytes(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes Encoding::Utf8ToUtf16Le(std::string_view utf8) {
    Bytes out;
    Utf8ToUtf16LeInto(utf8, out);
    return out;
}

void Encoding::Utf8ToUtf16LeInto(std::string_view utf8, Bytes& out) {
    // No byte of UTF-8 makes more than two bytes of UTF-16 (a four-byte sequence makes a four-byte pair),
    // so the output is sized once and written in place; a saved game is mostly plain ASCII.
    out.resize(utf8.size() * 2);
    uint8_t* put = out.data();
    const auto unit = [&put](uint32_t u) {
        *put++ = static_cast<uint8_t>(u & 0xFF);
        *put++ = static_cast<uint8_t>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
#if defined(__SSE2__)
        // Sixteen plain ASCII bytes at a time, each widened to a unit of its own.
        if (i + 16 <= utf8.size()) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
            if (_mm_movemask_epi8(chunk) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(put), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(put + 16), _mm_unpackhi_epi8(chunk, zero));
                put += 32;
                i += 16;
                continue;
            }
        }
#endif
        // Eight plain ASCII bytes at a time, each widened to a unit of its own.
        if (i + 8 <= utf8.size()) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, utf8.data() + i, 8);
            if ((chunk & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k) {
                    put[2 * k] = static_cast<uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
                    put[2 * k + 1] = 0;
                }
                put += 16;
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) {
            *put++ = lead;
            *put++ = 0;
            ++i;
            continue;
        }
        const uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
}

std::optional<std::string> Encoding::Utf16LeToUtf8(const Bytes& utf16le) {
    if (utf16le.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(utf16le.size());
    const std::size_t units = utf16le.size() / 2;
    const auto unit = [&](std::size_t k) {
        return static_cast<uint32_t>(utf16le[2 * k] | (utf16le[2 * k + 1] << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const uint32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 >= units) return std::nullopt;
            const uint32_t low = unit(k + 1);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++k;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Encoding::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '_' || b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

std::string Encoding::UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (c == '+') {
            out += ' ';  // form encoding writes blanks as '+'
        } else {
            out += c;  // a stray '%' stays as it is
        }
    }
    return out;
}

std::string Encoding::NewGuid() {
    // Ids come from the kernel's entropy, never from the seedable game source, so seeded runs cannot repeat
    // them.
    std::array<uint8_t, 16> raw{};
    std::size_t filled = 0;
    while (filled < raw.size()) {
        const ssize_t got = getrandom(raw.data() + filled, raw.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            Debug::LogError("Encoding: no system entropy for a new id");
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    raw[6] = static_cast<uint8_t>((raw[6] & 0x0F) | 0x40);  // version 4
    raw[8] = static_cast<uint8_t>((raw[8] & 0x3F) | 0x80);  // RFC 4122 variant
    const std::string hex = ToHex(Bytes(raw.begin(), raw.end()));
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
           '-' + hex.substr(20);
}

std::string Encoding::ToHex(const Bytes& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

}  // namespace engine
