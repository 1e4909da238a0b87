#pragma once

#include <string>
#include <vector>

namespace engine {

// Facts about the running program and the folder it keeps its data in.
class Application {
  public:
    // "--data-dir D" when given, else "$XDG_DATA_HOME/tapcast", else "~/.local/share/tapcast". Created on
    // demand.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // Where the game's assets live (the source tree's assets/ unless set).
    static std::string assetsPath();
    static void SetAssetsPath(const std::string& path);
    static std::string version();
    static std::string identifier();
    static std::string platform();
    static std::string systemLanguage();
    // This install's id, kept in "<data>/device_id" and, once the preference store is open, in the store
    // too (the saved game's key names depend on it). The store's copy wins and repairs the file; a file
    // that is replaced is kept aside first. A new id is made only when neither holds a valid one.
    static std::string deviceUniqueIdentifier();
    // Ids this install used before the current one (newest first), so data stored under them can be found.
    static std::vector<std::string> previousDeviceIdentifiers();

    // Records the URL; on the desktop hands http, https and mailto links to xdg-open, refuses the rest.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    // Asks the runtime to end after this frame (it delivers OnApplicationQuit first).
    static void Quit();
    static bool quitRequested();
    static void ResetForTests();

    // Frames a second the player aims for (-1: its own steady 60) and whether it waits for the screen's
    // refresh (0 off, 1 every refresh); the desktop player applies both from its next frame.
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 1;

    // Reads "--data-dir D" and "--assets-dir D" (also "--data-dir=D"); other arguments are left alone.
    static void ConfigureFromArguments(int argc, const char* const* argv);
    // True for http, https and mailto links that are safe to hand to the desktop opener.
    static bool IsOpenableURL(const std::string& url);
    // The URLs that passed the check and went (or, with launching off, would have gone) to the opener.
    static const std::vector<std::string>& launchedURLs();
    // Off until the desktop player turns it on, and always off when TAPCAST_NO_OPEN_URL is set: headless runs
    // and tests only check and record URLs.
    static void SetURLLaunchEnabled(bool enabled);
};

// Whole-file helpers. Writes go to a temporary file that is flushed, fsynced and renamed over the target,
// then the folder is fsynced, so a crash leaves either the old or the new file, never a torn one.
namespace Files {
[[nodiscard]] bool WriteAtomic(const std::string& path, const std::string& contents,
                               std::string* error = nullptr);
// The same replacement without either sync, for a file whose last change may be lost: a reader still sees
// the old or the new text whole, but after a crash the file may hold the old text, the new one or none.
[[nodiscard]] bool ReplaceUnsynced(const std::string& path, const std::string& contents,
                                   std::string* error = nullptr);
[[nodiscard]] bool Read(const std::string& path, std::string& contents, std::string* error = nullptr);
bool Exists(const std::string& path);
std::string Join(const std::string& a, const std::string& b);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
}  // namespace Files

}  // namespace engine
