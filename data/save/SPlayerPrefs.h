#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/Crypto.h"

// The enciphered preference store of the saved game: every key name is hidden behind
// MD5(key + salt + device id) in lower-case hex, every value stored as
// Base64(DES-CBC-PKCS#7(UTF-16LE(text))). This hides the save from casual editing; it is not protection
// against a determined reader (fixed IV, no authentication).
// Key, IV and salt come from assets/Settings/SaveCipher.json, overridden by the environment variables
// TAPCAST_SAVE_KEY, TAPCAST_SAVE_IV (16 hex digits each) and TAPCAST_SAVE_SALT (8 letters).
class SPlayerPrefs {
  public:
    struct Cipher {
        engine::Bytes Key;
        engine::Bytes InitializationVector;
        std::string Salt;
    };
    // The cipher in use; read from the settings on first use.
    static const Cipher& Settings();
    // The salt appended to every key name before hashing: the configured one, never a built-in word.
    static const std::string& SECRET_KEY() { return Settings().Salt; }
    // Replaces the cipher settings (tests, tools); values that are not well formed keep the current ones.
    static void Configure(const std::string& keyHex, const std::string& ivHex, const std::string& salt);
    // Forgets the settings so the next use reads them again.
    static void ReloadSettings();

    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Like GetString, but tells absence and a value that does not decipher apart from a stored text.
    static std::optional<std::string> TryGetString(const std::string& key);
    // Each setter writes the preferences to storage before it returns; false when that write failed
    // (the value stays in memory and reaches storage with the next successful write). A text the key
    // already holds is neither enciphered nor written again.
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetFloat(const std::string& key, float value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static bool SetBool(const std::string& key, bool value);
    static void DeleteKey(const std::string& key);
    // Removes every stored preference of the game, the plain ones too.
    static void DeleteAll();
    [[nodiscard]] static bool Save(std::string* error = nullptr);

    // The enciphered text as stored under the key, and storing one as it is, without writing to storage.
    static std::optional<std::string> GetStored(const std::string& key);
    static void SetStored(const std::string& key, const std::string& stored);
    static void SetStored(const std::string& key, std::string&& stored);
    // Encrypt(text) for the value under the key; a text already enciphered or deciphered there last is not
    // enciphered again.
    static std::string StoredFormOf(const std::string& key, const std::string& text);
    // The enciphered text under the key in the store's whole-store backup; nullopt when it holds none.
    static std::optional<std::string> GetBackupStored(const std::string& key);

    static std::string GetEncryptKey(const std::string& key);
    // The stored name of the key under another device id (data kept under an id this install used before).
    static std::string GetEncryptKey(const std::string& key, const std::string& deviceId);
    static std::string Md5(const std::string& s);
    static std::string Encrypt(const std::string& s);
    // nullopt on bad Base64, a wrong final block or text that is not UTF-16.
    static std::optional<std::string> Decrypt(const std::string& s);
    static std::pair<std::string, std::string> GetEncryptSave(const std::string& prefKey,
                                                              const std::string& prefStr);
};
