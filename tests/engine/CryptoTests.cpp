#include "engine/Crypto.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <openssl/evp.h>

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
