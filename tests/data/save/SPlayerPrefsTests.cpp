/*
 * Checks the layer that hashes key names and enciphers values before they reach
 * engine::Preferences, and reverses the cipher on reading. Typed values pass through it as text,
 * so the tests compare three views of one value: what the typed getter returns, the plain text,
 * and the stored form. Salt, key and initialization vector are shared state: changing them moves
 * key names or alters stored forms, which is why several tests reconfigure or reload them midway
 * and look again.
 */
#include "data/save/SPlayerPrefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildPaths.h"

#include "data/SaveTestEnvironment.h"
#include "engine/Preferences.h"

using SPlayerPrefsTest = SaveTestEnvironment;

// Expected values computed outside the game: MD5 over key + salt + device id, and DES-CBC (PKCS#7) of the
// UTF-16LE text under the shipped key and IV, written in Base64.
TEST_F(SPlayerPrefsTest, KeyNamesAndValuesFollowTheStoreRules) {
    const std::string device = engine::Application::deviceUniqueIdentifier();
    EXPECT_EQ(SPlayerPrefs::GetEncryptKey("Data"),
              SPlayerPrefs::Md5("Data" + SPlayerPrefs::SECRET_KEY() + device));
    // The literal is key name, salt and device id run together without separators, so this fixes
    // both the order of the parts and the lower-case hex form of the digest.
    EXPECT_EQ(SPlayerPrefs::Md5("DatakPzRwTqatest-device"), "d39bd06d3ef46390ce2025ab53553332");
    struct Case {
        std::string plain;
        std::string stored;
    };
    // The stored length follows from the padding to blocks of 8 bytes: "-5" is 4 bytes in UTF-16
    // and fills one block, or 12 Base64 characters. The 14 characters of the mixed Latin and
    // Cyrillic text are 28 bytes, padded to 32, which gives 44.
    const Case cases[] = {
        {"", "ktIN07uWCwc="},
        {"-5", "63QntSO9tqI="},
        {"Hello, стример", "s3DD88iBjV1fLvE6XwSsCUqQhubQYd/xJ+u/qBvTQlg="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SPlayerPrefs::Encrypt(c.plain), c.stored) << c.plain;
        EXPECT_EQ(SPlayerPrefs::Decrypt(c.stored), c.plain) << c.plain;
    }
    const auto [name, value] = SPlayerPrefs::GetEncryptSave("Data", "-5");
    EXPECT_EQ(name, SPlayerPrefs::GetEncryptKey("Data"));
    EXPECT_EQ(value, "63QntSO9tqI=");
    EXPECT_FALSE(engine::Preferences::HasKey(name)) << "GetEncryptSave stores nothing";
}

TEST_F(SPlayerPrefsTest, StoredKeyNamesAreHexAndDependOnEveryPart) {
    const std::string a = SPlayerPrefs::GetEncryptKey("Data");
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, SPlayerPrefs::GetEncryptKey("Date"));
    // The salt is part of the hashed name, so after this call the same key points to another
    // entry, and values stored under the old salt are no longer found by it.
    SPlayerPrefs::Configure("", "", "OtherSlt");
    EXPECT_NE(a, SPlayerPrefs::GetEncryptKey("Data"));
}

// Numbers and booleans are kept as text: 0.25f as "0.25" with a point, true as "True". Where the
// German locale is not installed, setlocale changes nothing and the test still passes, but without
// trying the comma.
TEST_F(SPlayerPrefsTest, TypedValuesReadBackWhateverTheLocale) {
    // A comma-decimal locale where the machine has one; the stored text must not change with it.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    SPlayerPrefs::SetInt("i", -5);
    SPlayerPrefs::SetBool("b", true);
    SPlayerPrefs::SetFloat("f", 0.25f);
    SPlayerPrefs::SetString("s", "Nick \"N\"");
    EXPECT_EQ(SPlayerPrefs::GetInt("i", 0), -5);
    EXPECT_TRUE(SPlayerPrefs::GetBool("b", false));
    EXPECT_EQ(SPlayerPrefs::GetFloat("f", 0), 0.25f);
    EXPECT_EQ(SPlayerPrefs::GetString("f", ""), "0.25");
    EXPECT_EQ(SPlayerPrefs::GetString("b", ""), "True");
    EXPECT_EQ(SPlayerPrefs::GetString("s", ""), "Nick \"N\"");
    SPlayerPrefs::SetString("word", "FALSE");
    EXPECT_FALSE(SPlayerPrefs::GetBool("word", true)) << "booleans read back without regard to case";
    EXPECT_EQ(SPlayerPrefs::GetInt("word", 3), 3) << "text that is no number gives the default";
    // The locale belongs to the whole process, so it is put back for later tests. The expectations
    // above are non-fatal, so this line is reached even when one fails.
    std::setlocale(LC_ALL, "C");
}

TEST_F(SPlayerPrefsTest, AbsentAndTamperedValuesGiveTheDefaultAndStayStored) {
    EXPECT_FALSE(SPlayerPrefs::HasKey("never"));
    EXPECT_EQ(SPlayerPrefs::GetString("never", "d"), "d");
    EXPECT_EQ(SPlayerPrefs::GetInt("never", 7), 7);
    EXPECT_FALSE(SPlayerPrefs::TryGetString("never"));

    SPlayerPrefs::SetInt("coins", 1234567);
    const std::string name = SPlayerPrefs::GetEncryptKey("coins");
    std::string stored = engine::Preferences::GetString(name, "");
    // Alters one character at a time and stops at the '=' padding. The 7 digits are 14 bytes in
    // UTF-16, padded to 16, so there are 22 characters to alter before the padding.
    for (std::size_t i = 0; i < stored.size() && stored[i] != '='; ++i) {
        std::string altered = stored;
        // The replacement has to differ from what stands there, so an 'A' becomes 'B'.
        altered[i] = altered[i] == 'A' ? 'B' : 'A';
        engine::Preferences::SetString(name, altered);
        const int read = SPlayerPrefs::GetInt("coins", -1);
        // An altered text may still decipher to something else, so this rules out only the
        // original number and does not insist on the default.
        EXPECT_TRUE(read == -1 || read != 1234567) << "position " << i;
        EXPECT_EQ(engine::Preferences::GetString(name, ""), altered);
    }
    engine::Preferences::SetString(name, "not base64 at all!");
    EXPECT_EQ(SPlayerPrefs::GetInt("coins", -1), -1);
    EXPECT_FALSE(SPlayerPrefs::TryGetString("coins"));
}

TEST_F(SPlayerPrefsTest, CipherSettingsComeFromTheFileThenTheEnvironment) {
    // A copy, so that the reload below cannot change it.
    const auto shipped = SPlayerPrefs::Settings();
    EXPECT_EQ(engine::Encoding::ToHex(shipped.Key), "4e19b7a2c05d83f6");
    EXPECT_EQ(engine::Encoding::ToHex(shipped.InitializationVector), "d73b60e892af14c5");
    EXPECT_EQ(shipped.Salt, "kPzRwTqa");
    EXPECT_EQ(SPlayerPrefs::SECRET_KEY(), shipped.Salt);
    EXPECT_FALSE(LoggedAnywhere("SaveCipher")) << "the settings file is found and well formed";

    ::setenv("TAPCAST_SAVE_KEY", "0011223344556677", 1);
    ::setenv("TAPCAST_SAVE_SALT", "not-8-letters", 1);
    // The environment is consulted on reloading, so the variables must be set first. Each setting
    // is judged by itself: the well-formed key is taken although the salt beside it is refused.
    SPlayerPrefs::ReloadSettings();
    const auto& overridden = SPlayerPrefs::Settings();
    EXPECT_EQ(engine::Encoding::ToHex(overridden.Key), "0011223344556677");
    EXPECT_EQ(overridden.Salt, "kPzRwTqa") << "a malformed salt keeps the configured one";
    EXPECT_EQ(SPlayerPrefs::SECRET_KEY(), "kPzRwTqa");
    EXPECT_TRUE(Logged(engine::LogType::Error, "salt"));
    EXPECT_NE(SPlayerPrefs::Encrypt("-5"), "63QntSO9tqI=");

    // Nothing logged shows a key, an IV, a salt or a deciphered value.
    SPlayerPrefs::SetString("secret", "my deciphered text");
    (void)SPlayerPrefs::GetString("secret", "");
    // The refused salt is on the list too, so the error has to name the setting without quoting
    // its value.
    for (const char* hidden :
         {"0011223344556677", "d73b60e892af14c5", "kPzRwTqa", "not-8-letters", "my deciphered"})
        EXPECT_FALSE(LoggedAnywhere(hidden)) << hidden;
    ::unsetenv("TAPCAST_SAVE_KEY");
    ::unsetenv("TAPCAST_SAVE_SALT");
}

TEST_F(SPlayerPrefsTest, AFailedWriteIsReported) {
    SPlayerPrefs::SetInt("x", 1);
    engine::Preferences::Close();
    // The value has to differ from the stored one: setting the same text again leaves nothing to
    // write, and then no write could fail.
    EXPECT_FALSE(SPlayerPrefs::SetInt("x", 2));
    EXPECT_TRUE(Logged(engine::LogType::Error, "could not be written"));
}

// A text set again is not enciphered again and leaves the store nothing to write; what is read follows
// the stored form (changed behind the layer's back, too) and the cipher in use.
TEST_F(SPlayerPrefsTest, ATextSetAgainWritesNothingAndReadsFollowTheStoreAndTheCipher) {
    const std::string name = SPlayerPrefs::GetEncryptKey("coins");
    ASSERT_TRUE(SPlayerPrefs::SetString("coins", "100"));
    const auto wal = dataDir / "prefs.sqlite-wal";
    // SQLite appends committed changes to its write-ahead log, so an unchanged size shows that the
    // second call wrote nothing.
    const auto logSize = std::filesystem::file_size(wal);
    ASSERT_TRUE(SPlayerPrefs::SetString("coins", "100"));
    EXPECT_EQ(std::filesystem::file_size(wal), logSize) << "the same text was written again";
    EXPECT_EQ(SPlayerPrefs::GetStored("coins"), SPlayerPrefs::Encrypt("100"));

    engine::Preferences::SetString(name, SPlayerPrefs::Encrypt("250"));  // another writer of the store
    EXPECT_EQ(SPlayerPrefs::GetInt("coins", -1), 250);
    // The layer itself last set "100", but the store now holds 250. Skipping this write on the
    // strength of the remembered text alone would leave 250 in place.
    ASSERT_TRUE(SPlayerPrefs::SetString("coins", "100"));
    EXPECT_EQ(SPlayerPrefs::GetInt("coins", -1), 100);
    EXPECT_EQ(SPlayerPrefs::GetStored("coins"), SPlayerPrefs::Encrypt("100"));

    const std::string before = *SPlayerPrefs::GetStored("coins");
    SPlayerPrefs::Configure("0123456789abcdef", "fedcba9876543210", "");
    EXPECT_NE(SPlayerPrefs::Encrypt("100"), before);
    EXPECT_NE(SPlayerPrefs::GetInt("coins", -1), 100) << "a value read under another cipher";
    // The text is the same as before but the cipher is not, so a stored form kept from the old
    // cipher must not be used again.
    ASSERT_TRUE(SPlayerPrefs::SetString("coins", "100"));
    EXPECT_EQ(SPlayerPrefs::GetStored("coins"), SPlayerPrefs::Encrypt("100"));
    EXPECT_EQ(SPlayerPrefs::GetInt("coins", -1), 100);
    SPlayerPrefs::ReloadSettings();
    // With the configured settings back in force, the same text must give the first stored form
    // again, not the one made under the temporary key.
    EXPECT_EQ(SPlayerPrefs::StoredFormOf("coins", "100"), before);
}

// A saved game as an earlier build stored it: its text enciphered again gives the very same bytes, also
// after other texts of other sizes were enciphered in between.
TEST_F(SPlayerPrefsTest, ARecordStoredByAnEarlierBuildIsEncipheredToTheSameBytes) {
    std::ifstream in(std::string(TAPCAST_TEST_DIR) + "/data/save/stored-record.b64");
    std::string stored;
    ASSERT_TRUE(std::getline(in, stored));
    ASSERT_GT(stored.size(), 10'000u);
    const auto text = SPlayerPrefs::Decrypt(stored);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->front(), '{');
    EXPECT_EQ(SPlayerPrefs::Encrypt(*text), stored);
    EXPECT_EQ(SPlayerPrefs::Encrypt("-5"), "63QntSO9tqI=");
    // The same text gives the same bytes each time because the initialization vector is fixed;
    // skipping unchanged writes depends on this.
    EXPECT_EQ(SPlayerPrefs::Encrypt(*text + *text), SPlayerPrefs::Encrypt(*text + *text));
    EXPECT_EQ(SPlayerPrefs::Decrypt(SPlayerPrefs::Encrypt(*text + *text)), *text + *text);
    EXPECT_EQ(SPlayerPrefs::Encrypt(*text), stored);
    // The same through the kept stored forms of two keys in turn, longer and shorter texts in between.
    for (const std::string& t : {*text, std::string("-5"), *text + *text, std::string(), *text}) {
        EXPECT_EQ(SPlayerPrefs::StoredFormOf("Data", t), SPlayerPrefs::Encrypt(t));
        EXPECT_EQ(SPlayerPrefs::StoredFormOf("DataLastGood", t + "!"), SPlayerPrefs::Encrypt(t + "!"));
    }
    EXPECT_EQ(SPlayerPrefs::StoredFormOf("Data", *text), stored);
}
