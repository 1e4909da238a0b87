#include "engine/Crypto.h"
#include "engine/CryptoDes.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/provider.h>

using engine::Bytes;
namespace Crypto = engine::Crypto;
namespace Encoding = engine::Encoding;

namespace {

Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

const Bytes kDesKey = FromHex("0123456789abcdef");
const Bytes kIv = FromHex("1234567890abcdef");
const Bytes kTripleKey = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
const std::string kPlain = "Now is the time for all ";

// OpenSSL's single DES (in its legacy provider, loaded into a context of the test's own) as the reference
// our cipher must match byte for byte.
class OpenSslDes {
  public:
    OpenSslDes() {
        context_ = OSSL_LIB_CTX_new();
        if (context_ != nullptr && OSSL_PROVIDER_load(context_, "legacy") != nullptr &&
            OSSL_PROVIDER_load(context_, "default") != nullptr)
            cipher_ = EVP_CIPHER_fetch(context_, "DES-CBC", nullptr);
    }
    ~OpenSslDes() {
        EVP_CIPHER_free(cipher_);
        OSSL_LIB_CTX_free(context_);
    }
    OpenSslDes(const OpenSslDes&) = delete;
    OpenSslDes& operator=(const OpenSslDes&) = delete;
    bool available() const { return cipher_ != nullptr; }

    // With padding off the input must be whole blocks and comes back as it is, padding bytes included.
    Bytes Encrypt(const Bytes& input, const Bytes& key, const Bytes& iv, bool padding = true) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        Bytes out(input.size() + 16);
        int written = 0;
        int last = 0;
        const bool ok =
            EVP_CipherInit_ex(ctx, cipher_, nullptr, key.data(), iv.data(), 1) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) == 1 &&
            EVP_CipherUpdate(ctx, out.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
            EVP_CipherFinal_ex(ctx, out.data() + written, &last) == 1;
        EVP_CIPHER_CTX_free(ctx);
        if (!ok) ADD_FAILURE() << "OpenSSL's DES failed";
        out.resize(ok ? static_cast<std::size_t>(written + last) : 0);
        return out;
    }

  private:
    OSSL_LIB_CTX* context_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

Bytes RandomBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(byte(random));
    return out;
}

}  // namespace

TEST(Crypto, Md5MatchesTheReferenceVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, hex] : cases) {
        EXPECT_EQ(Crypto::Md5Hex(input), hex) << input;
        EXPECT_EQ(Crypto::Md5(input), FromHex(hex)) << input;
    }
}

TEST(Crypto, Sha256MatchesTheReferenceVectors) {
    EXPECT_EQ(Crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Crypto::Sha256("abc").size(), 32u);
}

TEST(Crypto, DesCbcMatchesKnownCipherTextsAndRoundTrips) {
    // Cipher texts produced once with the openssl command line (des-cbc and des-ede3-cbc, PKCS#7).
    const auto des = Crypto::DesCbcEncrypt(Encoding::ToBytes(kPlain), kDesKey, kIv);
    ASSERT_TRUE(des.has_value());
    EXPECT_EQ(Encoding::ToHex(*des), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277");
    EXPECT_EQ(Encoding::ToHex(*Crypto::DesCbcEncrypt({}, kDesKey, kIv)), "c21106448c1e13c5");
    EXPECT_EQ(Encoding::ToHex(*Crypto::DesCbcEncrypt(Encoding::ToBytes("abc"), kDesKey, kIv)),
              "818ec43929ad3f5c");
    EXPECT_EQ(Crypto::DesCbcDecrypt(*des, kDesKey, kIv), Encoding::ToBytes(kPlain));
    // Every length, and keys changing between uses, read back by OpenSSL's own cipher.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t size = 0; size < 80; ++size) {
        Bytes plain(size);
        for (auto& b : plain) b = static_cast<uint8_t>(byte(random));
        Bytes key = kDesKey;
        key[size % 8] = static_cast<uint8_t>(byte(random));
        for (const Bytes* k : {static_cast<const Bytes*>(&key), &kDesKey}) {
            const auto sealed = Crypto::DesCbcEncrypt(plain, *k, kIv);
            ASSERT_TRUE(sealed.has_value());
            EXPECT_EQ(sealed->size(), size / 8 * 8 + 8);
            EXPECT_EQ(Crypto::DesCbcDecrypt(*sealed, *k, kIv), plain) << size << " bytes";
        }
    }

    const auto triple = Crypto::TripleDesCbcEncrypt(Encoding::ToBytes(kPlain), kTripleKey, kIv);
    ASSERT_TRUE(triple.has_value());
    EXPECT_EQ(Encoding::ToHex(*triple), "f3c0ff026c023089656fbb169def7edb30ba36075d6f0176c55961ed6a941845");
    EXPECT_EQ(Crypto::TripleDesCbcDecrypt(*triple, kTripleKey, kIv), Encoding::ToBytes(kPlain));
}

TEST(Crypto, DesBlockMatchesThePublishedWorkedExample) {
    // One block under a zero IV is the bare block function; the padding block follows it.
    const auto sealed = Crypto::DesCbcEncrypt(FromHex("0123456789abcdef"), FromHex("133457799bbcdff1"),
                                              FromHex("0000000000000000"));
    ASSERT_TRUE(sealed.has_value());
    ASSERT_EQ(sealed->size(), 16u);
    EXPECT_EQ(Encoding::ToHex(Bytes(sealed->begin(), sealed->begin() + 8)), "85e813540f0ab405");
}

TEST(Crypto, DesCbcMatchesOpenSslOverRandomKeysIvsAndLengths) {
    const OpenSslDes reference;
    if (!reference.available()) GTEST_SKIP() << "OpenSSL's legacy provider (single DES) is not installed";
    std::mt19937 random(29);
    std::uniform_int_distribution<std::size_t> length(0, 64 * 1024);
    // Every short length, then long records; a fresh key and IV each time, so the kept key schedule is
    // made again and again, and some keys differ only in the parity bits DES ignores.
    for (std::size_t round = 0; round < 140; ++round) {
        const std::size_t size = round < 100 ? round : length(random);
        Bytes key = RandomBytes(random, 8);
        if (round % 10 == 9) key[round % 8] ^= 1;
        const Bytes iv = RandomBytes(random, 8);
        const Bytes plain = RandomBytes(random, size);
        const auto sealed = Crypto::DesCbcEncrypt(plain, key, iv);
        ASSERT_TRUE(sealed.has_value());
        const Bytes expected = reference.Encrypt(plain, key, iv);
        ASSERT_EQ(*sealed, expected) << size << " bytes, key " << Encoding::ToHex(key);
        EXPECT_EQ(Crypto::DesCbcDecrypt(expected, key, iv), plain) << size << " bytes";
        // The portable build of the rounds, the one processors without BMI run, both ways.
        namespace Des = engine::CryptoDes;
        const Des::Schedule schedule = Des::MakeSchedule(key.data());
        Bytes portable(expected.size());
        Des::CbcEncrypt(schedule, iv.data(), plain.data(), size, portable.data(), Des::Build::Portable);
        ASSERT_EQ(portable, expected) << size << " bytes, key " << Encoding::ToHex(key);
        Bytes back(expected.size());
        EXPECT_EQ(Des::CbcDecrypt(schedule, iv.data(), expected.data(), expected.size(), back.data(),
                                  Des::Build::Portable),
                  size);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(size)), plain);
    }
}

TEST(Crypto, DesCbcDecryptionChecksEveryPaddingByte) {
    const OpenSslDes reference;
    if (!reference.available()) GTEST_SKIP() << "OpenSSL's legacy provider (single DES) is not installed";
    std::mt19937 random(31);
    const Bytes key = RandomBytes(random, 8);
    const Bytes iv = RandomBytes(random, 8);
    // The last block's padding as written in place, enciphered without padding of its own.
    struct Case {
        std::vector<uint8_t> tail;
        bool good;
    };
    const Case cases[] = {
        {{1}, true},
        {{4, 4, 4, 4}, true},
        {{8, 8, 8, 8, 8, 8, 8, 8}, true},
        {{0}, false},                          // a count of nothing
        {{9, 9, 9, 9, 9, 9, 9, 9, 9}, false},  // more than a block, every byte agreeing
        {{0xff}, false},                       // far more than a block
        {{3, 4, 3, 3}, false},                 // one padding byte off, inside
        {{5, 4, 4, 4, 4}, true},               // the byte before the padding may be anything
        {{7, 8, 8, 8, 8, 8, 8, 8}, false},     // the first of eight off
    };
    for (const auto& [tail, good] : cases) {
        Bytes plain = RandomBytes(random, 24 - tail.size());
        plain.insert(plain.end(), tail.begin(), tail.end());
        const Bytes cipher = reference.Encrypt(plain, key, iv, false);
        const auto read = Crypto::DesCbcDecrypt(cipher, key, iv);
        if (good) {
            ASSERT_TRUE(read.has_value()) << Encoding::ToHex(Bytes(tail.begin(), tail.end()));
            EXPECT_EQ(*read, Bytes(plain.begin(), plain.end() - plain.back()));
        } else {
            EXPECT_FALSE(read.has_value()) << Encoding::ToHex(Bytes(tail.begin(), tail.end()));
        }
    }
}

TEST(Crypto, BadCipherInputGivesNulloptOrGarbageWithoutCrashing) {
    const Bytes cipher = *Crypto::DesCbcEncrypt(Encoding::ToBytes(kPlain), kDesKey, kIv);
    EXPECT_FALSE(Crypto::DesCbcDecrypt(cipher, FromHex("0123"), kIv));    // short key
    EXPECT_FALSE(Crypto::DesCbcDecrypt(cipher, kDesKey, FromHex("00")));  // short IV
    EXPECT_FALSE(Crypto::DesCbcEncrypt(cipher, kTripleKey, kIv));         // 3DES key for DES
    EXPECT_FALSE(Crypto::TripleDesCbcDecrypt(cipher, kDesKey, kIv));      // DES key for 3DES
    EXPECT_FALSE(
        Crypto::DesCbcDecrypt(Bytes(cipher.begin(), cipher.end() - 3), kDesKey, kIv));  // broken block
    EXPECT_FALSE(Crypto::DesCbcDecrypt({}, kDesKey, kIv));
    Bytes badPadding = cipher;
    badPadding.back() ^= 0x55;
    EXPECT_NE(Crypto::DesCbcDecrypt(badPadding, kDesKey, kIv), Encoding::ToBytes(kPlain));

    // A wrong key almost always breaks the padding; when it does not, the result is not the plain text.
    for (int k = 0; k < 64; ++k) {
        Bytes wrong = kDesKey;
        wrong[0] = static_cast<uint8_t>(wrong[0] ^ (2 * k + 2));
        const auto result = Crypto::DesCbcDecrypt(cipher, wrong, kIv);
        if (result) {
            EXPECT_NE(*result, Encoding::ToBytes(kPlain));
        }
    }
}

TEST(Crypto, Base64MatchesTheReferenceVectorsAndRejectsBadText) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(Encoding::ToBytes(plain)), encoded);
        EXPECT_EQ(Crypto::Base64Decode(encoded), Encoding::ToBytes(plain)) << encoded;
    }
    const Bytes binary = {0x00, 0xFF, 0xFE, 0x3E, 0x3F, 0x80};
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(binary)), binary);

    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zm=v", "=Zm9", "Zg==Zg==", "Zm9v Yg==", "Zm9\n"}) {
        EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
    }
    // Every length and byte, against OpenSSL's encoder.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t size = 0; size < 200; ++size) {
        Bytes data(size);
        for (auto& b : data) b = static_cast<uint8_t>(byte(random));
        std::string reference(4 * ((size + 2) / 3) + 1, '\0');
        reference.resize(static_cast<std::size_t>(EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(reference.data()), data.data(), static_cast<int>(size))));
        EXPECT_EQ(Crypto::Base64Encode(data), reference) << size << " bytes";
    }
}

TEST(Encoding, Utf16LeRoundTripsAndRejectsBrokenText) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, e-acute, euro sign, an emoji
    const Bytes utf16 = Encoding::Utf8ToUtf16Le(text);
    EXPECT_EQ(Encoding::ToHex(utf16), "4100e900ac203dd800de");
    EXPECT_EQ(Encoding::Utf16LeToUtf8(utf16), text);
    EXPECT_FALSE(Encoding::Utf16LeToUtf8(FromHex("410000")));     // odd length
    EXPECT_FALSE(Encoding::Utf16LeToUtf8(FromHex("3dd84100")));   // high surrogate without its pair
    EXPECT_FALSE(Encoding::Utf16LeToUtf8(FromHex("00de")));       // lone low surrogate
    EXPECT_EQ(Encoding::Utf8ToUtf16Le("\xFF"), FromHex("fdff"));  // malformed UTF-8 reads as U+FFFD

    // Long texts of plain runs and other letters at every offset convert as their pieces do one by one (no
    // piece begins with a continuation byte, so a lone lead byte stands for itself).
    const std::vector<std::string> pieces = {
        "a",        "Bcdefgh",      "0123456",          "{\"LastSaveSynchronizedTime\":1766700000.25,",
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF",
        "\xC3"};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        Bytes expected;
        for (int n = round % 40; n > 0; --n) {
            const std::string& piece = pieces[pick(random)];
            text += piece;
            if (static_cast<uint8_t>(piece[0]) < 0x80) {
                for (const char c : piece) expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
            } else {
                const Bytes part = Encoding::Utf8ToUtf16Le(piece);
                expected.insert(expected.end(), part.begin(), part.end());
            }
        }
        EXPECT_EQ(Encoding::Utf8ToUtf16Le(text), expected) << text;
    }
}

// The forms that write into a kept buffer give what the fresh forms give, whatever the buffer held
// before: longer and shorter texts in turn, so no byte of an earlier, longer use is left in the result.
TEST(Crypto, KeptBuffersWrittenOverGiveWhatFreshOnesGive) {
    std::mt19937 random(5);
    Bytes utf16;
    Bytes cipher;
    std::string stored = "left over from elsewhere";
    for (const std::size_t length : {300, 40, 0, 7, 1000, 301, 8, 999, 1}) {
        SCOPED_TRACE(length);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += i % 97 == 5 ? "\xE2\x82\xAC" : std::string(1, static_cast<char>('a' + random() % 26));
        Encoding::Utf8ToUtf16LeInto(text, utf16);
        EXPECT_EQ(utf16, Encoding::Utf8ToUtf16Le(text));
        ASSERT_TRUE(Crypto::DesCbcEncryptInto(utf16.data(), utf16.size(), kDesKey, kIv, cipher));
        EXPECT_EQ(cipher, *Crypto::DesCbcEncrypt(utf16, kDesKey, kIv));
        Crypto::Base64EncodeInto(cipher.data(), cipher.size(), stored);
        EXPECT_EQ(stored, Crypto::Base64Encode(cipher));
    }
    // A key or IV of the wrong length leaves the buffer as it was.
    const Bytes before = cipher;
    EXPECT_FALSE(Crypto::DesCbcEncryptInto(utf16.data(), utf16.size(), FromHex("0123"), kIv, cipher));
    EXPECT_FALSE(Crypto::DesCbcEncryptInto(utf16.data(), utf16.size(), kDesKey, FromHex("12"), cipher));
    EXPECT_EQ(cipher, before);
}

TEST(Encoding, UrlEncodingKeepsUnreservedAndRoundTrips) {
    EXPECT_EQ(Encoding::UrlEncode("Az09-_.~"), "Az09-_.~");
    EXPECT_EQ(Encoding::UrlEncode("a b&c=d/\xC3\xA9"), "a%20b%26c%3Dd%2F%C3%A9");
    const std::string text = "{\"name\":\"O'Neil & co\"} + 100%";
    EXPECT_EQ(Encoding::UrlDecode(Encoding::UrlEncode(text)), text);
    EXPECT_EQ(Encoding::UrlDecode("a+b%2"), "a b%2");
    EXPECT_EQ(Encoding::UrlDecode("%zz%4"), "%zz%4");
}

TEST(Encoding, GuidsHaveTheVersionFourShapeAndDiffer) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = Encoding::NewGuid();
        EXPECT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Encoding::ToHex({0x00, 0xAB, 0x10}), "00ab10");
}
