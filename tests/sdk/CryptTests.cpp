/*
 * Encrypts short texts with a key and checks the Base64 form, the way back and the refusals.
 * Results are optional, so an empty key or unreadable input yields no value instead of an
 * exception.
 */
#include "sdk/Scripts/Crypt.h"

#include <gtest/gtest.h>

#include "engine/Crypto.h"

using Kestrova::Crypt;

TEST(Crypt, RoundTripsTextsAndRefusesWhatItCannotRead) {
    for (const std::string& value : {std::string(""), std::string("a"), std::string("eight ch"),
                                     std::string("Привет, мир — 16+ bytes of text")}) {
        const auto cipher = Crypt::Encrypt(value, "secret");
        ASSERT_TRUE(cipher) << value;
        // Whole 8-byte blocks, padding included, as Base64.
        const auto raw = engine::Crypto::Base64Decode(*cipher);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->size() % 8, 0u);
        // Strictly larger, because padding is added even to full blocks: the 8 bytes of "eight ch"
        // become 16.
        EXPECT_GT(raw->size(), value.size());
        if (!value.empty()) {
            EXPECT_EQ(Crypt::Decrypt(*cipher, "secret"), value);
        }
    }
    // ECB: equal blocks give equal cipher blocks, the same text and key always the same answer.
    EXPECT_EQ(Crypt::Encrypt("same", "k"), Crypt::Encrypt("same", "k"));
    EXPECT_NE(Crypt::Encrypt("same", "k"), Crypt::Encrypt("same", "other"));

    EXPECT_FALSE(Crypt::Encrypt("x", ""));
    EXPECT_FALSE(Crypt::Decrypt("", "k"));
    EXPECT_FALSE(Crypt::Decrypt(*Crypt::Encrypt("x", "k"), ""));
    EXPECT_FALSE(Crypt::Decrypt("not base64 !!", "k"));
    // A wrong key may by chance leave valid padding, so either no value or a different text is
    // accepted.
    const auto wrongKey = Crypt::Decrypt(*Crypt::Encrypt("some longer text", "k"), "j");
    EXPECT_TRUE(!wrongKey || *wrongKey != "some longer text");
}
