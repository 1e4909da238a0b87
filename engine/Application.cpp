/*
 * Keeps the process-wide application settings in one mutex-guarded static: data and asset folders,
 * the device identifier, requested links and the quit flag. Folder paths are worked out on first
 * use unless set beforehand, so command-line arguments belong before the first lookup. The device
 * identifier is kept both in a file under the data folder and in the preference store; the two are
 * reconciled on lookup, and the result is cached only once the store is open. Links are checked
 * and recorded first, then handed to the desktop opener only when launching is enabled.
 */
#include "BuildPaths.h"
#include "engine/Application.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Text.h"

extern char** environ;

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::string dataPath;
    std::string assetsPath;
    std::string deviceId;
    std::vector<std::string> opened;
    std::vector<std::string> launched;
    // Off until the desktop player turns it on: headless runs and tests never start a browser.
    bool launchEnabled = false;
    bool quit = false;
};

// Built on first use, which C++ makes thread-safe. The mutex is not recursive, so code holding it
// must not call another method that locks it.
State& S() {
    static State state;
    return state;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback = {}) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string DefaultDataPath() {
    const std::string xdg = EnvOr("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the convention and is ignored.
    if (!xdg.empty() && xdg.front() == '/') return Files::Join(xdg, "tapcast");
    const std::string home = EnvOr("HOME", "/tmp");
    return Files::Join(home, ".local/share/tapcast");
}

// Matches exactly, so the caller passes a lower-case code. Several codes may share a name: both
// "sr" and "hr" give SerboCroatian.
std::string LanguageName(const std::string& code) {
    static const std::pair<const char*, const char*> names[] = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},       {"zh", "Chinese"},       {"cs", "Czech"},
        {"da", "Danish"},     {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
        {"fo", "Faroese"},    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},      {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"no", "Norwegian"},
        {"nn", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
        {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},  {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    for (const auto& [c, name] : names)
        if (code == c) return name;
    return "Unknown";
}

// Each of the 32 digits takes the low four bits of a fresh random value, giving 128 random bits in
// all.
std::string NewDeviceId() {
    std::random_device device;
    std::string id;
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) id.push_back(hex[device() & 15u]);
    return id;
}

// Upper-case digits pass too, so text is lower-cased before it gets here. The unsigned char
// parameter matters: isxdigit is undefined for negative values.
bool ValidDeviceId(const std::string& id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

constexpr const char* kStoredDeviceIdKey = "DeviceId";
constexpr const char* kPreviousDeviceIdsKey = "DeviceIdPrevious";
constexpr size_t kPreviousDeviceIdsKept = 8;

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The id in its one form (32 lower-case hex digits), or empty when the text is not one.
std::string NormalDeviceId(const std::string& text) {
    std::string id = ToLower(Trimmed(text));
    return ValidDeviceId(id) ? id : std::string();
}

// Renames the file instead of deleting it, so an identifier about to be overwritten can still be
// recovered. The stamp is in whole seconds; a second replacement within the same second gets "-1",
// then "-2". A failed rename is not reported.
void KeepAside(const std::string& file) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = file + ".replaced-" + std::to_string(stamp);
    for (int n = 1; Files::Exists(aside); ++n)
        aside = file + ".replaced-" + std::to_string(stamp) + "-" + std::to_string(n);
    if (std::rename(file.c_str(), aside.c_str()) == 0)
        Debug::LogWarning("Application: the replaced device identifier file is kept as '" + aside + "'");
}

// Puts the id at the front of a comma-separated list, newest first, and drops its older
// occurrence: adding b to "a,b,c" gives "b,a,c". With eight already kept, a new id pushes out the
// oldest. This only sets the preference; the caller has to save it.
void AddPreviousDeviceId(const std::string& id) {
    std::string list = id;
    size_t kept = 1;
    const std::string old = Preferences::GetString(kPreviousDeviceIdsKey);
    for (size_t start = 0; start < old.size() && kept < kPreviousDeviceIdsKept;) {
        // The last entry has no comma after it, so npos is cut down to the list's length; start
        // then lands past the end and the loop stops.
        const size_t end = std::min(old.find(',', start), old.size());
        const std::string other = old.substr(start, end - start);
        if (!other.empty() && other != id) {
            list += "," + other;
            ++kept;
        }
        start = end + 1;
    }
    Preferences::SetString(kPreviousDeviceIdsKey, list);
}

void Launch(const std::string& url) {
    // An argv, never a shell: the URL reaches the opener as one argument and nothing else.
    std::string program = "xdg-open";
    // argv needs writable char pointers, hence the local copies of both strings.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number directly, zero meaning the child was started; what the opener
    // itself later makes of the link is not checked.
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarning("OpenURL: cannot start xdg-open for " + url);
        return;
    }
    // A finished child stays a zombie until it is waited for. The detached thread does that
    // without blocking the caller, and holds its own copy of pid because this function returns
    // first.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

// The folder is created outside the lock. If that fails the error is logged and the path is still
// returned, so callers must expect their own file operations to fail.
std::string Application::persistentDataPath() {
    std::string path;
    {
        std::lock_guard lock(S().mutex);
        if (S().dataPath.empty()) S().dataPath = DefaultDataPath();
        path = S().dataPath;
    }
    std::string error;
    if (!Files::CreateDirectories(path, &error)) Debug::LogError("Application: " + error);
    return path;
}

void Application::SetPersistentDataPath(const std::string& path) {
    std::lock_guard lock(S().mutex);
    S().dataPath = path;
    // The cached identifier came from the old folder's file, so the next lookup has to read again.
    S().deviceId.clear();
}

std::string Application::assetsPath() {
    std::lock_guard lock(S().mutex);
    // The environment variable wins over the macro of the same name, and both give way to a path
    // set earlier through SetAssetsPath.
    if (S().assetsPath.empty()) S().assetsPath = EnvOr("TAPCAST_ASSETS_DIR", TAPCAST_ASSETS_DIR);
    return S().assetsPath;
}

void Application::SetAssetsPath(const std::string& path) {
    std::lock_guard lock(S().mutex);
    S().assetsPath = path;
}

std::string Application::version() {
    return TAPCAST_VERSION;
}

std::string Application::identifier() {
    return "com.tapcast.game";
}

std::string Application::platform() {
    return "Linux";
}

std::string Application::systemLanguage() {
    // The same order the C library uses to pick the language of messages.
    std::string locale = EnvOr("LC_ALL");
    if (locale.empty()) locale = EnvOr("LC_MESSAGES");
    if (locale.empty()) locale = EnvOr("LANG");
    locale = ToLower(locale);
    // Keeps only the language part: "pt_BR.UTF-8" is lowered, cut at index 2 and looked up as
    // "pt", giving Portuguese. "C.UTF-8" becomes "c" and counts as English.
    const size_t end = locale.find_first_of("_.@-");
    const std::string code = locale.substr(0, end);
    if (code.empty() || code == "c" || code == "posix") return "English";
    return LanguageName(code);
}

// The store's identifier wins over the file's, and a new one is made only when neither is valid.
// Whichever wins is then written to the side that lacks it.
std::string Application::deviceUniqueIdentifier() {
    {
        std::lock_guard lock(S().mutex);
        // The lock ends with this block because persistentDataPath below takes the same mutex.
        if (!S().deviceId.empty()) return S().deviceId;
    }
    const std::string file = Files::Join(persistentDataPath(), "device_id");
    std::string text;
    const bool fileRead = Files::Read(file, text);
    const std::string fileId = NormalDeviceId(text);
    // Before the store is open its copy is unknown: go by the file alone and decide again once it is open.
    const bool storeOpen = Preferences::IsOpen();
    const std::string storedId = storeOpen ? NormalDeviceId(Preferences::GetString(kStoredDeviceIdKey)) : "";

    std::string id;
    bool writeFile = false;
    bool storeChanged = false;
    if (!storedId.empty()) {
        id = storedId;
        // Both sides are already normalised, so a file differing only in letter case is not taken
        // for another identifier.
        if (fileId != id) {
            writeFile = true;
            if (!fileId.empty()) {
                Debug::LogWarning(
                    "Application: the device identifier file differs from the one the saved data "
                    "was made under; it is put back");
                AddPreviousDeviceId(fileId);
                // The list of previous ids changed even though the stored id did not, so a save is
                // still needed.
                storeChanged = true;
            } else if (fileRead) {
                Debug::LogWarning(
                    "Application: the device identifier file is damaged; it is put back from "
                    "the preference store");
            }
        }
    } else if (!fileId.empty()) {
        id = fileId;
    } else {
        id = NewDeviceId();
        writeFile = true;
        if (fileRead)
            Debug::LogWarning("Application: the stored device identifier is damaged; a new one is made");
    }
    // Re-cased or padded text reads as the same id; the file is written back in its one true form.
    if (fileRead && !writeFile && Trimmed(text) != id) writeFile = true;
    if (writeFile) {
        // Must come before the write, which would otherwise replace the old contents.
        if (fileRead) KeepAside(file);
        std::string error;
        if (!Files::WriteAtomic(file, id, &error)) Debug::LogError("Application: " + error);
    }
    // Returned without caching, so a later call can still prefer the store's identifier.
    if (!storeOpen) return id;
    // Compares the raw stored text, so a re-cased or padded copy is also rewritten in normal form.
    if (Preferences::GetString(kStoredDeviceIdKey) != id) {
        Preferences::SetString(kStoredDeviceIdKey, id);
        storeChanged = true;
    }
    if (storeChanged) {
        std::string error;
        if (!Preferences::Save(&error))
            Debug::LogError("Application: the device identifier was not stored: " + error);
    }
    std::lock_guard lock(S().mutex);
    // Another thread may have finished first; its cached value is kept so both return the same
    // one.
    if (S().deviceId.empty()) S().deviceId = id;
    return S().deviceId;
}

std::vector<std::string> Application::previousDeviceIdentifiers() {
    std::vector<std::string> ids;
    const std::string list = Preferences::GetString(kPreviousDeviceIdsKey);
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        // Entries that are not valid identifiers are skipped; the rest keep their order, newest
        // first.
        const std::string id = NormalDeviceId(list.substr(start, end - start));
        if (!id.empty()) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

bool Application::IsOpenableURL(const std::string& url) {
    if (url.empty() || url.front() == '-' || url.size() > 8192) return false;
    // Refuses spaces, control characters and DEL. As unsigned values, bytes from 0x80 up pass; as
    // signed chars they would be negative and refused.
    for (const unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = ToLower(url.substr(0, colon));
    if (scheme == "mailto") return url.size() > colon + 1;
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon, 3, "://") != 0) return false;
    const size_t hostStart = colon + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    return hostEnd != hostStart && hostStart < url.size();
}

// Every request goes into opened, even a refused one; launched gets those that pass the check,
// whether or not an opener is started.
void Application::OpenURL(const std::string& url) {
    bool launch = false;
    const bool openable = IsOpenableURL(url);
    {
        std::lock_guard lock(S().mutex);
        S().opened.push_back(url);
        if (openable) {
            S().launched.push_back(url);
            // The variable's mere presence blocks launching, even when it is empty.
            launch = S().launchEnabled && std::getenv("TAPCAST_NO_OPEN_URL") == nullptr;
        }
    }
    if (!openable) {
        Debug::LogWarning("OpenURL: refused a link that is not http, https or mailto: " + url);
        return;
    }
    if (launch) Launch(url);
}

const std::vector<std::string>& Application::openedURLs() {
    return S().opened;
}

const std::vector<std::string>& Application::launchedURLs() {
    return S().launched;
}

void Application::SetURLLaunchEnabled(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().launchEnabled = enabled;
}

// Only raises a flag for quitRequested to report; nothing is stopped here.
void Application::Quit() {
    std::lock_guard lock(S().mutex);
    S().quit = true;
}

bool Application::quitRequested() {
    std::lock_guard lock(S().mutex);
    return S().quit;
}

// The data and asset paths are kept; the identifier is looked up again on next use.
void Application::ResetForTests() {
    std::lock_guard lock(S().mutex);
    S().opened.clear();
    S().launched.clear();
    S().quit = false;
    S().deviceId.clear();
    S().launchEnabled = false;
}

// Accepts "--data-dir X" and "--data-dir=X", and likewise for assets; a later value replaces an
// earlier one. Other arguments are ignored, as is a bare flag with nothing after it.
void Application::ConfigureFromArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        for (const auto& [flag, setter] :
             {std::pair{std::string("--data-dir"), &Application::SetPersistentDataPath},
              std::pair{std::string("--assets-dir"), &Application::SetAssetsPath}}) {
            if (arg == flag && i + 1 < argc) {
                // Steps past the value so the outer loop does not read it as a flag; arg is a copy
                // and still holds the flag itself.
                setter(argv[++i]);
            } else if (arg.rfind(flag + "=", 0) == 0) {
                setter(arg.substr(flag.size() + 1));
            }
        }
    }
}

}  // namespace engine
