/*
 * Runs upper, lower and title case over UTF-8 samples in Latin, Cyrillic and Korean script, and
 * checks that bytes which are not valid UTF-8 come through unchanged.
 */
#include "data/localization/LocalizeTextCulture.h"

#include <gtest/gtest.h>

using Kestrova::Localization::LocalizeTextCulture;

TEST(LocalizeTextCulture, ChangesTheCaseOfEveryLanguageWeShip) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
        const char* title;
    };
    // Title case raises the first letter of a word and leaves the rest. An apostrophe does not
    // begin a new word, so "l'été" becomes "L'été", but a leading digit is passed over, so "2x"
    // becomes "2X".
    const Case cases[] = {
        {"new STREAM today", "NEW STREAM TODAY", "new stream today", "New STREAM Today"},
        {"новый СТРИМ сегодня", "НОВЫЙ СТРИМ СЕГОДНЯ", "новый стрим сегодня", "Новый СТРИМ Сегодня"},
        {"ёжик ЁЖ", "ЁЖИК ЁЖ", "ёжик ёж", "Ёжик ЁЖ"},
        {"élan à l'été", "ÉLAN À L'ÉTÉ", "élan à l'été", "Élan À L'été"},
        {"år æble ø", "ÅR ÆBLE Ø", "år æble ø", "År Æble Ø"},
        {"año ção", "AÑO ÇÃO", "año ção", "Año Ção"},
        {"œuvre ŒUVRE", "ŒUVRE ŒUVRE", "œuvre œuvre", "Œuvre ŒUVRE"},
        {"방송 시작", "방송 시작", "방송 시작", "방송 시작"},
        {"x1 2x", "X1 2X", "x1 2x", "X1 2X"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizeTextCulture::ToUpper(c.text), c.upper);
        EXPECT_EQ(LocalizeTextCulture::ToLower(c.text), c.lower);
        EXPECT_EQ(LocalizeTextCulture::ToTitleCase(c.text), c.title);
    }
}

TEST(LocalizeTextCulture, KeepsBytesThatAreNotUtf8) {
    // Holds a lead byte without its follower, a byte UTF-8 never uses and a sequence cut short.
    // The literal is split before "c" because a hex escape would otherwise take that letter as
    // another digit.
    const std::string broken = std::string("ab\xC3") + "\xFF" + "c\xE2\x82";
    EXPECT_EQ(LocalizeTextCulture::ToUpper(broken), std::string("AB\xC3") + "\xFF" + "C\xE2\x82");
    // The first byte is no letter, and the "z" behind it is not raised in its place.
    EXPECT_EQ(LocalizeTextCulture::UpperFirst("\xFFz"), "\xFFz");
}
