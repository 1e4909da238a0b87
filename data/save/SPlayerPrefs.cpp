/*
 * Keeps typed values in the engine's preferences as enciphered text under hashed key names. A
 * typed setter turns its value into text, hashes the key, enciphers the text, stores it and saves
 * the preferences at once; a typed getter goes the same way back and falls to the caller's default
 * when the value is absent or unreadable. The cipher settings are loaded at first use and shared
 * by all calls. Two tables behind one mutex remember recent names and values, and must be emptied
 * when those settings change.
 */
#include "data/save/SPlayerPrefs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Text.h"

namespace {

// Key and IV must stay 16 hex digits, because LoadCipher uses the parsed results without checking
// them. Values enciphered with one pair cannot be read back with another.
constexpr const char* kDefaultKey = "4e19b7a2c05d83f6";
constexpr const char* kDefaultIv = "d73b60e892af14c5";
constexpr const char* kDefaultSalt = "kPzRwTqa";

// Null until Settings first fills it, and again after ReloadSettings.
std::unique_ptr<SPlayerPrefs::Cipher>& CurrentCipher() {
    static std::unique_ptr<SPlayerPrefs::Cipher> cipher;
    return cipher;
}

// Turns 16 hex digits into 8 bytes, two digits at a time: "1f" becomes 31.
std::optional<engine::Bytes> ParseHex8(const std::string& hex) {
    if (hex.size() != 16) return std::nullopt;
    engine::Bytes bytes;
    for (std::size_t i = 0; i < 16; i += 2) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // A pair such as "4g" parses as 4 but stops after one character, so the end has to be
        // checked as well as the error code.
        if (ec != std::errc() || p != hex.data() + i + 2) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

bool IsSalt(const std::string& salt) {
    if (salt.size() != 8) return false;
    // The cast matters: isalpha is undefined for the negative values a plain char can hold.
    for (char c : salt)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Names the setting, never its value: the values are what keeps the save from being edited casually.
void Apply(SPlayerPrefs::Cipher& cipher, const std::string& key, const std::string& iv,
           const std::string& salt, const char* source) {
    // An empty string means "not given" and keeps the earlier setting. A malformed one is logged
    // and also keeps it, while the other two settings are still applied.
    if (!key.empty()) {
        if (auto bytes = ParseHex8(key))
            cipher.Key = *bytes;
        else
            engine::Debug::LogError(std::string("SPlayerPrefs: the save key of ") + source +
                                    " is not 16 hex digits");
    }
    if (!iv.empty()) {
        if (auto bytes = ParseHex8(iv))
            cipher.InitializationVector = *bytes;
        else
            engine::Debug::LogError(std::string("SPlayerPrefs: the save IV of ") + source +
                                    " is not 16 hex digits");
    }
    if (!salt.empty()) {
        if (IsSalt(salt))
            cipher.Salt = salt;
        else
            engine::Debug::LogError(std::string("SPlayerPrefs: the save salt of ") + source +
                                    " is not 8 letters");
    }
}

// Unset and empty variables look the same to Apply. The null test is needed because a string
// cannot be built from a null pointer.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Layers three sources, each overriding the one before: the built-in defaults, the settings file,
// then the environment. Every layer may replace just some of the settings.
std::unique_ptr<SPlayerPrefs::Cipher> LoadCipher() {
    auto cipher = std::make_unique<SPlayerPrefs::Cipher>();
    cipher->Key = *ParseHex8(kDefaultKey);
    cipher->InitializationVector = *ParseHex8(kDefaultIv);
    cipher->Salt = kDefaultSalt;
    const auto path = engine::Files::Join(engine::Application::assetsPath(), "Settings/SaveCipher.json");
    std::string text;
    if (engine::Files::Read(path, text)) {
        // With exceptions turned off, malformed JSON yields a discarded value, which is not an
        // object and so ends in the error branch below.
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object()) {
            // A missing or non-string field reads as empty, which Apply skips.
            auto field = [&](const char* name) {
                auto it = j.find(name);
                return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            Apply(*cipher, field("key"), field("iv"), field("salt"), "Settings/SaveCipher");
        } else {
            engine::Debug::LogError(
                "SPlayerPrefs: Settings/SaveCipher.json is not a JSON object; using the defaults");
        }
    } else {
        engine::Debug::LogWarning("SPlayerPrefs: Settings/SaveCipher.json is missing; using the defaults");
    }
    Apply(*cipher, Env("TAPCAST_SAVE_KEY"), Env("TAPCAST_SAVE_IV"), Env("TAPCAST_SAVE_SALT"),
          "the environment");
    return cipher;
}

// What was last enciphered or deciphered under each stored key name: the text and its stored form. The
// cipher is deterministic, so a text met again needs no second encipherment and a stored form met again no
// second decipherment. Forgotten whenever the cipher settings change.
struct Known {
    std::string text;
    std::string stored;
};
// Keyed by the hashed name, whereas KnownNames is keyed by the plain key.
std::map<std::string, Known, std::less<>>& KnownValues() {
    static std::map<std::string, Known, std::less<>> known;
    return known;
}

// The hashed key names, by key, with the device id and salt they were made for.
struct KnownName {
    std::string deviceId;
    std::string salt;
    std::string name;
};
std::map<std::string, KnownName, std::less<>>& KnownNames() {
    static std::map<std::string, KnownName, std::less<>> names;
    return names;
}

// Guards both tables: the store itself may be used from more than one thread.
std::mutex& KnownMutex() {
    static std::mutex mutex;
    return mutex;
}

// Takes the mutex itself, so it must not be called with it held: std::mutex is not recursive.
void ForgetKnown() {
    std::lock_guard lock(KnownMutex());
    KnownValues().clear();
    KnownNames().clear();
}

// Gives no value both for an absent key and for a stored form that does not decipher. The name is
// worked out before any locking, because GetEncryptKey takes the same mutex.
std::optional<std::string> DecryptedValue(const std::string& key) {
    const std::string name = SPlayerPrefs::GetEncryptKey(key);
    if (!engine::Preferences::HasKey(name)) return std::nullopt;
    std::string stored = engine::Preferences::GetString(name, "");
    {
        std::lock_guard lock(KnownMutex());
        auto& known = KnownValues();
        const auto it = known.find(name);
        // The remembered text counts only while the stored form is still the same, so a value
        // replaced through SetStored is deciphered afresh.
        if (it != known.end() && it->second.stored == stored) return it->second.text;
    }
    // Done outside the lock, so that other threads need not wait for the deciphering.
    auto text = SPlayerPrefs::Decrypt(stored);
    // A failure is not remembered; the next read tries again.
    if (text) {
        std::lock_guard lock(KnownMutex());
        KnownValues()[name] = Known{*text, std::move(stored)};
    }
    return text;
}

// The buffers a text passes through on its way to its stored form, kept per thread: a record is about the
// same length save after save, so they are allocated once and written over in place.
struct CipherBuffers {
    engine::Bytes utf16;
    engine::Bytes cipher;
    std::string stored;
};
CipherBuffers& Buffers() {
    thread_local CipherBuffers buffers;
    return buffers;
}

// Encrypt(text) into out, through this thread's buffers.
void EncryptInto(const std::string& text, std::string& out) {
    const auto& cipher = SPlayerPrefs::Settings();
    CipherBuffers& buffers = Buffers();
    // The text is enciphered as UTF-16LE, not UTF-8: "A" goes in as the bytes 41 00. Decrypt
    // undoes these steps in reverse order, so the two must change together.
    engine::Encoding::Utf8ToUtf16LeInto(text, buffers.utf16);
    if (engine::Crypto::DesCbcEncryptInto(buffers.utf16.data(), buffers.utf16.size(), cipher.Key,
                                          cipher.InitializationVector, buffers.cipher))
        engine::Crypto::Base64EncodeInto(buffers.cipher.data(), buffers.cipher.size(), out);
    else
        out.clear();
}

// The stored form of the text under this key name, enciphered only when it is not the one last met there.
std::string KnownStoredForm(const std::string& name, const std::string& text) {
    {
        std::lock_guard lock(KnownMutex());
        auto& known = KnownValues();
        const auto it = known.find(name);
        if (it != known.end() && it->second.text == text) return it->second.stored;
    }
    // Enciphered into this thread's spare text, which then changes places with the kept one: the kept
    // one's buffer is the spare of the next save.
    std::string& spare = Buffers().stored;
    // No lock is needed here, since the spare belongs to this thread alone.
    EncryptInto(text, spare);
    std::lock_guard lock(KnownMutex());
    Known& known = KnownValues()[name];
    known.text = text;
    known.stored.swap(spare);
    // The returned copy is made before the lock is released, so another thread cannot change the
    // entry halfway through.
    return known.stored;
}

// Saves the preferences on each call. On false the new value has already been handed to the
// preferences; it is the write that failed.
bool StoreAndFlush(const std::string& key, const std::string& text) {
    const std::string name = SPlayerPrefs::GetEncryptKey(key);
    engine::Preferences::SetString(name, KnownStoredForm(name, text));
    std::string error;
    if (SPlayerPrefs::Save(&error)) return true;
    engine::Debug::LogError("SPlayerPrefs: the preferences could not be written: " + error);
    return false;
}

}  // namespace

// The reference stays valid until ReloadSettings destroys the cipher, so it should not be kept
// across that call.
const SPlayerPrefs::Cipher& SPlayerPrefs::Settings() {
    auto& cipher = CurrentCipher();
    if (!cipher) cipher = LoadCipher();
    return *cipher;
}

void SPlayerPrefs::Configure(const std::string& keyHex, const std::string& ivHex, const std::string& salt) {
    // Called for its effect: it makes sure there is a cipher for Apply to change.
    Settings();
    Apply(*CurrentCipher(), keyHex, ivHex, salt, "Configure");
    // Remembered stored forms were made with the old settings and would otherwise be written again
    // or matched.
    ForgetKnown();
}

// The next use reads the file and the environment again, which also drops whatever Configure had
// set.
void SPlayerPrefs::ReloadSettings() {
    CurrentCipher().reset();
    ForgetKnown();
}

// True even for a value that does not decipher, for which GetString still returns its default.
bool SPlayerPrefs::HasKey(const std::string& key) {
    return engine::Preferences::HasKey(GetEncryptKey(key));
}

// A stored empty text is returned as empty, not replaced by the default.
std::string SPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto value = DecryptedValue(key);
    return value ? *value : defaultValue;
}

std::optional<std::string> SPlayerPrefs::TryGetString(const std::string& key) {
    return DecryptedValue(key);
}

bool SPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return StoreAndFlush(key, value);
}

int SPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto text = DecryptedValue(key);
    if (!text || text->empty()) return defaultValue;
    int value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [p, ec] = std::from_chars(begin, end, value);
    // The whole text must be one number in range: "12abc" stops early and "3000000000" overflows
    // an int, so both give the default.
    if (ec != std::errc() || p != end) return defaultValue;
    return value;
}

bool SPlayerPrefs::SetInt(const std::string& key, int value) {
    return StoreAndFlush(key, std::to_string(value));
}

float SPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto text = DecryptedValue(key);
    if (!text || text->empty()) return defaultValue;
    // from_chars ignores the locale, so a comma-decimal device reads the same text.
    float value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [p, ec] = std::from_chars(begin, end, value);
    // A text such as "1,5" stops at the comma and gives the default rather than 1.
    if (ec != std::errc() || p != end) return defaultValue;
    return value;
}

bool SPlayerPrefs::SetFloat(const std::string& key, float value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f becomes "0.1".
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return StoreAndFlush(key, ec == std::errc() ? std::string(buffer, p) : std::string("0"));
}

bool SPlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    auto text = DecryptedValue(key);
    if (!text) return defaultValue;
    // Lowercased first because SetBool writes "True" and "False". Other words, "1" included, give
    // the default.
    const auto word = engine::ToLower(*text);
    if (word == "true") return true;
    if (word == "false") return false;
    return defaultValue;
}

bool SPlayerPrefs::SetBool(const std::string& key, bool value) {
    return StoreAndFlush(key, value ? "True" : "False");
}

// The remembered value can stay behind: DecryptedValue asks the preferences for the key before it
// looks in the table. Save is not called here.
void SPlayerPrefs::DeleteKey(const std::string& key) {
    engine::Preferences::DeleteKey(GetEncryptKey(key));
}

void SPlayerPrefs::DeleteAll() {
    engine::Preferences::DeleteAll();
}

bool SPlayerPrefs::Save(std::string* error) {
    return engine::Preferences::Save(error);
}

// The result is still enciphered; Decrypt turns it into text.
std::optional<std::string> SPlayerPrefs::GetBackupStored(const std::string& key) {
    return engine::Preferences::GetBackupString(GetEncryptKey(key));
}

// Tells an absent key (no value) from one stored as an empty string, and does not decipher.
std::optional<std::string> SPlayerPrefs::GetStored(const std::string& key) {
    const auto name = GetEncryptKey(key);
    if (!engine::Preferences::HasKey(name)) return std::nullopt;
    return engine::Preferences::GetString(name, "");
}

// Writes nothing to the preferences. The result is what SetStored expects, and a text last met
// under this key costs no new encipherment.
std::string SPlayerPrefs::StoredFormOf(const std::string& key, const std::string& text) {
    return KnownStoredForm(GetEncryptKey(key), text);
}

// Takes a form that is already enciphered and stores it as it is. Unlike SetString it does not
// save, so Save has to follow.
void SPlayerPrefs::SetStored(const std::string& key, const std::string& stored) {
    engine::Preferences::SetString(GetEncryptKey(key), stored);
}
// Hands the caller's string over; its contents should not be relied on afterwards.
void SPlayerPrefs::SetStored(const std::string& key, std::string&& stored) {
    engine::Preferences::SetString(GetEncryptKey(key), std::move(stored));
}

std::string SPlayerPrefs::GetEncryptKey(const std::string& key) {
    return GetEncryptKey(key, engine::Application::deviceUniqueIdentifier());
}

std::string SPlayerPrefs::GetEncryptKey(const std::string& key, const std::string& deviceId) {
    const std::string salt = SECRET_KEY();
    {
        std::lock_guard lock(KnownMutex());
        auto& names = KnownNames();
        const auto it = names.find(key);
        // Device id and salt are compared too, so a name made for another device or salt is worked
        // out again and replaced.
        if (it != names.end() && it->second.deviceId == deviceId && it->second.salt == salt)
            return it->second.name;
    }
    // The order of the parts decides the hash. Changing it would leave values already stored under
    // names that are no longer looked up.
    std::string name = Md5(key + salt + deviceId);
    std::lock_guard lock(KnownMutex());
    KnownNames()[key] = KnownName{deviceId, salt, name};
    return name;
}

std::string SPlayerPrefs::Md5(const std::string& s) {
    return engine::Crypto::Md5Hex(s);
}

// Enciphers anew each time, without the table of known values. The result is empty if the cipher
// step fails.
std::string SPlayerPrefs::Encrypt(const std::string& s) {
    std::string stored;
    EncryptInto(s, stored);
    return stored;
}

// No value if the text is not Base64 or the bytes do not decipher with the current settings.
std::optional<std::string> SPlayerPrefs::Decrypt(const std::string& s) {
    const auto& cipher = Settings();
    auto raw = engine::Crypto::Base64Decode(s);
    if (!raw) return std::nullopt;
    auto plain = engine::Crypto::DesCbcDecrypt(*raw, cipher.Key, cipher.InitializationVector);
    if (!plain) return std::nullopt;
    return engine::Encoding::Utf16LeToUtf8(*plain);
}

// Name first, stored value second, for this device. Nothing is written to the preferences.
std::pair<std::string, std::string> SPlayerPrefs::GetEncryptSave(const std::string& prefKey,
                                                                 const std::string& prefStr) {
    return {GetEncryptKey(prefKey), Encrypt(prefStr)};
}
