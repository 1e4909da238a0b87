#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The stored preferences: string, int and float values by key, kept in memory and written to an SQLite
// file in the data folder in one transaction on Save or Commit (and by the runtime on pause and on quit).
// A key holds one type at a time; reading it as another type, or reading an absent key, gives the default.
class Preferences {
  public:
    // Opens (or creates) the store at this file; loads what it holds. Before Open, the store lives in
    // memory only and Save fails. A store that is damaged or cannot be used (a folder in its place or in
    // its log's, a table of another shape, a store that cannot be written) is kept aside and restored from
    // its backup. False, with the reason in *error, when the file cannot be used and no backup restores it.
    [[nodiscard]] static bool Open(const std::string& path, std::string* error = nullptr);
    // Opens "<persistent data path>/prefs.sqlite".
    [[nodiscard]] static bool OpenDefault(std::string* error = nullptr);
    // Folds the write-ahead log into the file and closes it, so the file alone holds the whole store; then
    // forgets what is in memory. Changes not saved by then are dropped.
    static void Close();
    // True while a file is open.
    static bool IsOpen();
    // The file the whole-store backup of the open store goes to ("<store file>.backup"); empty before Open.
    static std::string BackupPath();
    // Folds what the write-ahead log holds into the store file, so damage to the log later costs nothing
    // written before this. False, with the reason, when no store is open or the fold did not complete.
    [[nodiscard]] static bool Checkpoint(std::string* error = nullptr);
    // The string under the key in the whole-store backup (read only, the open store stays as it is);
    // nullopt when there is no backup, it cannot be read, or it holds no such string.
    [[nodiscard]] static std::optional<std::string> GetBackupString(const std::string& key);
    // Writes a consistent copy of the whole store (as last saved) to BackupPath() through SQLite's backup
    // interface, into a temporary file renamed over the previous backup. Open restores from it when the
    // store file is missing, empty or damaged.
    [[nodiscard]] static bool Backup(std::string* error = nullptr);

    // Setting the value (and kind) a key already holds is no change: the next Save has nothing to write for
    // it.
    static void SetString(const std::string& key, const std::string& value);
    // The same, taking the text over instead of copying it (a saved record is tens of kilobytes).
    static void SetString(const std::string& key, std::string&& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Forgets every key; the next successful Save empties the file and removes its backup too.
    static void DeleteAll();
    // Moves on with every change of what the store holds: a key set to another value or kind, a key
    // deleted, everything deleted, a store opened (its values loaded) or closed. A reader may keep what it
    // read while this stays the same. Read without the store's lock.
    [[nodiscard]] static uint64_t ChangeCount();

    // Writes every change since the last save in one transaction and waits until it, and every commit
    // before it, is on disk; a failing write is reported here (false and *error) and what is on disk stays
    // the last saved state.
    [[nodiscard]] static bool Save(std::string* error = nullptr);
    // Writes every change since the last save in one transaction without waiting for the disk: once it
    // returns, the commit survives the game being killed or crashing (the operating system holds it), and
    // a power cut leaves the file whole, losing at most the commits since the log last reached the disk
    // (the next Save, Checkpoint or Close). Failures as with Save.
    [[nodiscard]] static bool Commit(std::string* error = nullptr);
    // True while commits are held by the operating system but not yet on disk.
    [[nodiscard]] static bool HasUnsyncedCommits();

    // The string under the key as the file holds it after the last Save (what a restart would read), not
    // what memory holds now. Nullopt when the file has no such string or no store is open.
    [[nodiscard]] static std::optional<std::string> GetSavedString(const std::string& key);
};

}  // namespace engine
