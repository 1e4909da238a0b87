#include "engine/Preferences.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/FolderSync.h"
#include "engine/PreferencesVfs.h"

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

enum Kind : int { KindString = 0, KindInt = 1, KindFloat = 2 };

struct Store {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    std::string path;
    // Looked up by key many times a frame (timers, settings): hashed, never walked in order.
    std::unordered_map<std::string, Value> values;
    // Keys set or deleted since the last successful save.
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
    // See Preferences::ChangeCount; moved on under the lock, after the change.
    std::atomic<uint64_t> changes{0};
    // The statements every save runs, prepared once per open store (finalized before it closes).
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
};

Store& S() {
    static Store store;
    return store;
}

void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

bool Exec(sqlite3* db, const char* sql, std::string* message = nullptr) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && message) *message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

// The statement kept in *slot, prepared on first use; null (with the reason in *message) when it cannot be.
sqlite3_stmt* Kept(sqlite3* db, sqlite3_stmt** slot, const char* sql, std::string* message) {
    if (!*slot && sqlite3_prepare_v2(db, sql, -1, slot, nullptr) != SQLITE_OK) {
        *message = sqlite3_errmsg(db);
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    return *slot;
}

// Runs a kept statement to its end and leaves it ready (and unbound) for the next time.
bool StepKept(sqlite3* db, sqlite3_stmt* stmt, std::string* message) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) *message = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

void FinalizeKept(Store& s) {
    for (sqlite3_stmt** slot : {&s.begin, &s.commit, &s.upsert, &s.remove}) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
}

bool IsDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A store that opened with an error other than damage or another process holding it: a folder where the
// file or its log should be, a table of another shape, a file that cannot be written.
bool IsUnusable(int rc) {
    const int primary = rc & 0xff;
    return rc != SQLITE_OK && !IsDamaged(rc) && primary != SQLITE_BUSY && primary != SQLITE_LOCKED &&
           primary != SQLITE_NOMEM;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Opens the file, sets it up for crash-safe commits and reads every row. Returns the SQLite result code.
int OpenAndLoad(const std::string& path, sqlite3** out, std::map<std::string, Value, std::less<>>& loaded,
                std::string& message) {
    sqlite3* db = nullptr;
    // Each save's pages reach the log in one write (see GatheredLogVfs).
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        detail::GatheredLogVfs());
    auto fail = [&](int code) {
        message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Write-ahead log: a kill at any point leaves either the previous or the new committed state. A commit
    // is with the operating system when it returns and on disk once the log is synced (Save, checkpoints;
    // see GatheredLogVfs): the full syncs at checkpoints are how the log's file system tells them apart.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "PRAGMA checkpoint_fullfsync=ON;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID;";
    char* err = nullptr;
    rc = sqlite3_exec(db, setup, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(db));
    Statement select;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(db));
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        if (!key) continue;
        switch (sqlite3_column_int(select.stmt, 1)) {
            case KindString: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2));
                const int size = sqlite3_column_bytes(select.stmt, 2);
                loaded[key] = std::string(text ? text : "", static_cast<size_t>(size));
                break;
            }
            case KindInt: {
                const sqlite3_int64 v = sqlite3_column_int64(select.stmt, 2);
                loaded[key] = static_cast<int>(std::clamp<sqlite3_int64>(v, INT32_MIN, INT32_MAX));
                break;
            }
            case KindFloat:
                // SQLite keeps a NaN as NULL; give it back as the NaN that was saved.
                loaded[key] = sqlite3_column_type(select.stmt, 2) == SQLITE_NULL
                                  ? std::numeric_limits<float>::quiet_NaN()
                                  : static_cast<float>(sqlite3_column_double(select.stmt, 2));
                break;
            default:
                break;
        }
    }
    if (rc != SQLITE_DONE) return fail(sqlite3_extended_errcode(db));
    // A store that reads but cannot take a commit (its shared-memory file is a folder, the file is read
    // only) would let the game play on with every save failing: found here, before anything is played.
    Statement version;
    rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(version.stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
    if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(db));
    const std::string probe =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(sqlite3_column_int(version.stmt, 0)) +
        "; COMMIT;";
    rc = sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = detail::SyncLog(db);
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(sqlite3_extended_errcode(db));
    }
    *out = db;
    return SQLITE_OK;
}

std::string AsideName(const std::string& path) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string name = path + ".damaged-" + std::to_string(stamp);
    for (int n = 1; Files::Exists(name); ++n)
        name = path + ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    return name;
}

constexpr const char* kBackupSuffix = ".backup";

// The name pattern of Files::WriteAtomic's temporary files, so the start-up sweep finds these too.
std::string TempNameFor(const std::string& target) {
    const std::filesystem::path p(target);
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    return (folder / ("." + p.filename().string() + ".tmp-XXXXXX")).string();
}

void SyncFolderOf(const std::string& file) {
    const std::filesystem::path p(file);
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    Files::SyncFolder(folder.string());
}

void MoveStoreFiles(const std::string& path, const std::string& aside) {
    std::rename(path.c_str(), aside.c_str());
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (Files::Exists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
}

void RemoveStoreFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// Rows in the store's table; -1 when they cannot be counted.
int64_t RowCount(sqlite3* db) {
    Statement count;
    if (!db || sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(count.stmt) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(count.stmt, 0);
}

// Copies a whole-store backup into a new store file at path. False, with the reason, when the backup does
// not open or holds nothing.
bool RestoreStore(const std::string& backup, const std::string& path, std::string& why) {
    sqlite3* src = nullptr;
    sqlite3* dest = nullptr;
    auto done = [&](bool ok) {
        sqlite3_close(src);
        sqlite3_close(dest);
        if (!ok) RemoveStoreFiles(path);
        return ok;
    };
    if (sqlite3_open_v2(backup.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        why = src ? sqlite3_errmsg(src) : "cannot open it";
        return done(false);
    }
    const int64_t rows = RowCount(src);
    if (rows <= 0) {
        why = rows == 0 ? "it is empty" : sqlite3_errmsg(src);
        return done(false);
    }
    if (sqlite3_open_v2(path.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        why = dest ? sqlite3_errmsg(dest) : "cannot create the store";
        return done(false);
    }
    sqlite3_backup* copy = sqlite3_backup_init(dest, "main", src, "main");
    if (!copy) {
        why = sqlite3_errmsg(dest);
        return done(false);
    }
    const int rc = sqlite3_backup_step(copy, -1);
    const int finish = sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        why = sqlite3_errmsg(dest);
        return done(false);
    }
    return done(true);
}

// The string a store file holds under the key; nullopt without a file, such a string, or a readable table.
std::optional<std::string> StringIn(sqlite3* db, const std::string& key) {
    if (db == nullptr) return std::nullopt;
    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1, &select.stmt,
                           nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(select.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(select.stmt, 2, KindString);
    if (sqlite3_step(select.stmt) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
    const int size = sqlite3_column_bytes(select.stmt, 0);
    return std::string(text ? text : "", static_cast<std::size_t>(size));
}

void Changed(Store& s) {
    s.changes.fetch_add(1, std::memory_order_release);
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// The same value; floats to the bit, so a change of sign of zero is kept and a NaN that is set again
// counts as the same.
bool SameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
template <typename T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

// The value is compared where it is kept before anything is copied: a long text set again as it was costs
// a comparison, and a changed one is written over the kept one in place.
template <typename T, typename V>
void Set(const std::string& key, V&& value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it != s.values.end()) {
        // A value that is already there is nothing new: the next save has nothing to write for it.
        if (auto* kept = std::get_if<T>(&it->second)) {
            if (SameValue(*kept, value)) return;
            *kept = std::forward<V>(value);
        } else {
            it->second = T(std::forward<V>(value));
        }
    } else {
        s.values.emplace(key, T(std::forward<V>(value)));
    }
    s.dirty.insert(key);
    Changed(s);
}

}  // namespace

bool Preferences::Open(const std::string& path, std::string* error) {
    std::vector<std::pair<bool, std::string>> notes;  // (is an error, text), logged once the lock is let go
    bool ok = false;
    {
        std::lock_guard lock(S().mutex);
        if (S().db) Close();
        std::map<std::string, Value, std::less<>> loaded;
        std::string message;
        sqlite3* db = nullptr;
        int rc = OpenAndLoad(path, &db, loaded, message);
        const bool damaged = IsDamaged(rc);
        if (damaged) {
            // Never delete a store we cannot read: keep it beside the new one for a person to look at.
            const std::string aside = AsideName(path);
            notes.emplace_back(true, "Preferences: the store '" + path + "' is damaged (" + message +
                                         "); kept as '" + aside + "'" +
                                         (Files::Exists(path + kBackupSuffix) ? "" : ", starting empty"));
            MoveStoreFiles(path, aside);
        }
        const std::string backup = path + kBackupSuffix;
        const bool empty = rc == SQLITE_OK && loaded.empty();
        const bool unusable = IsUnusable(rc) && Files::Exists(backup);
        if (unusable) {
            const std::string aside = AsideName(path);
            notes.emplace_back(true, "Preferences: the store '" + path + "' cannot be used (" + message +
                                         "); kept as '" + aside + "'");
            MoveStoreFiles(path, aside);
        }
        if ((damaged || empty || unusable) && Files::Exists(backup)) {
            // A missing, emptied or damaged store comes back from the last whole-store backup.
            // Rows of kinds this version cannot read make the store look empty: keep such a file aside too.
            const bool rowsLeft = empty && RowCount(db) != 0;
            if (db) sqlite3_close(db);
            db = nullptr;
            if (rowsLeft)
                MoveStoreFiles(path, AsideName(path));
            else if (empty)
                RemoveStoreFiles(path);
            std::string why;
            if (RestoreStore(backup, path, why))
                notes.emplace_back(false, "Preferences: the store '" + path + "' was " +
                                              (damaged    ? "damaged"
                                               : unusable ? "unusable"
                                                          : "missing or empty") +
                                              "; restored from its backup '" + backup + "'");
            else
                notes.emplace_back(true, "Preferences: the backup '" + backup + "' cannot be used: " + why);
            loaded.clear();
            rc = OpenAndLoad(path, &db, loaded, message);
        } else if (damaged) {
            loaded.clear();
            rc = OpenAndLoad(path, &db, loaded, message);
        }
        if (rc != SQLITE_OK) {
            SetError(error, "cannot open the preference store '" + path + "': " + message);
            notes.emplace_back(true, "Preferences: cannot open the store '" + path + "': " + message);
        } else {
            // Changes made before the store was opened win over what the file holds.
            if (!S().clearAll) {
                for (auto& [key, value] : loaded)
                    if (!S().dirty.contains(key)) S().values[key] = std::move(value);
            }
            S().db = db;
            S().path = path;
            Changed(S());
            ok = true;
        }
    }
    for (const auto& [isError, text] : notes) {
        if (isError)
            Debug::LogError(text);
        else
            Debug::LogWarning(text);
    }
    return ok;
}

bool Preferences::OpenDefault(std::string* error) {
    return Open(Files::Join(Application::persistentDataPath(), "prefs.sqlite"), error);
}

void Preferences::Close() {
    std::lock_guard lock(S().mutex);
    if (S().db) {
        // Everything committed moves from the write-ahead log into the file itself, so a copy of the file
        // alone is the whole store.
        FinalizeKept(S());
        if (const int rc = detail::SyncLog(S().db); rc != SQLITE_OK)
            Debug::LogWarning(std::string("Preferences: the log could not be synced on closing: ") +
                              sqlite3_errstr(rc));
        sqlite3_wal_checkpoint_v2(S().db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(S().db);
    }
    S().db = nullptr;
    S().path.clear();
    S().values.clear();
    S().dirty.clear();
    S().clearAll = false;
    Changed(S());
}

bool Preferences::IsOpen() {
    std::lock_guard lock(S().mutex);
    return S().db != nullptr;
}

std::string Preferences::BackupPath() {
    std::lock_guard lock(S().mutex);
    return S().db ? S().path + kBackupSuffix : std::string();
}

bool Preferences::Checkpoint(std::string* error) {
    std::string failure;
    {
        std::lock_guard lock(S().mutex);
        if (!S().db) {
            SetError(error, "the preference store is not open");
            return false;
        }
        int logFrames = 0;
        int folded = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(S().db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
        if (rc != SQLITE_OK)
            failure = "cannot fold the log of '" + S().path + "' into it: " + sqlite3_errmsg(S().db);
        else if (folded < logFrames)
            failure = "the log of '" + S().path + "' was folded in only in part";
    }
    if (failure.empty()) return true;
    SetError(error, failure);
    Debug::LogWarning("Preferences: " + failure);
    return false;
}

std::optional<std::string> Preferences::GetBackupString(const std::string& key) {
    std::string backup;
    {
        std::lock_guard lock(S().mutex);
        if (!S().db) return std::nullopt;
        backup = S().path + kBackupSuffix;
    }
    if (!Files::Exists(backup)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> found;
    if (sqlite3_open_v2(backup.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        found = StringIn(db, key);
    }
    sqlite3_close(db);
    return found;
}

bool Preferences::Backup(std::string* error) {
    std::string failure;
    {
        std::lock_guard lock(S().mutex);
        if (!S().db) {
            SetError(error, "the preference store is not open");
            return false;
        }
        const std::string target = S().path + kBackupSuffix;
        std::string temp = TempNameFor(target);
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) {
            failure = "cannot create a temporary file beside '" + target + "': " + std::strerror(errno);
        } else {
            sqlite3* dest = nullptr;
            int rc =
                sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            // The copy's own steps are not synced one by one: it is a temporary file until it is whole, and
            // is put on disk once, below, before it takes the backup's name.
            if (rc == SQLITE_OK && !Exec(dest, "PRAGMA synchronous=OFF")) rc = sqlite3_errcode(dest);
            if (rc == SQLITE_OK) {
                sqlite3_backup* copy = sqlite3_backup_init(dest, "main", S().db, "main");
                if (copy) {
                    rc = sqlite3_backup_step(copy, -1);
                    const int finish = sqlite3_backup_finish(copy);
                    rc = rc == SQLITE_DONE ? finish : rc;
                } else {
                    rc = sqlite3_errcode(dest);
                }
                // The copy is a plain file: opening it later needs no log beside it.
                if (rc == SQLITE_OK && !Exec(dest, "PRAGMA journal_mode=DELETE")) rc = sqlite3_errcode(dest);
            }
            if (rc != SQLITE_OK)
                failure = "cannot back up the store to '" + target +
                          "': " + (dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
            sqlite3_close(dest);
            // Closed only now: closing a file SQLite has open would drop its locks on it.
            if (failure.empty() && ::fdatasync(fd) != 0)
                failure = "cannot put the backup '" + temp + "' on disk: " + std::strerror(errno);
            ::close(fd);
            if (failure.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
                failure = "cannot replace '" + target + "': " + std::strerror(errno);
            if (!failure.empty()) {
                ::unlink(temp.c_str());
            } else {
                SyncFolderOf(target);
            }
        }
    }
    if (failure.empty()) return true;
    SetError(error, failure);
    Debug::LogError("Preferences: " + failure);
    return false;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Set<std::string>(key, value);
}
void Preferences::SetString(const std::string& key, std::string&& value) {
    Set<std::string>(key, std::move(value));
}
void Preferences::SetInt(const std::string& key, int value) {
    Set<int>(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
    Set<float>(key, value);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
int Preferences::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float Preferences::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

bool Preferences::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard lock(S().mutex);
    const bool erased = S().values.erase(key) > 0;
    if (erased || !S().clearAll) S().dirty.insert(key);
    if (erased) Changed(S());
}

void Preferences::DeleteAll() {
    std::lock_guard lock(S().mutex);
    S().values.clear();
    S().dirty.clear();
    S().clearAll = true;
    Changed(S());
}

uint64_t Preferences::ChangeCount() {
    return S().changes.load(std::memory_order_acquire);
}

bool Preferences::Save(std::string* error) {
    if (!Commit(error)) return false;
    std::string failure;
    {
        std::lock_guard lock(S().mutex);
        if (!S().db) {
            SetError(error, "the preference store is not open");
            return false;
        }
        if (const int rc = detail::SyncLog(S().db); rc != SQLITE_OK)
            failure = "cannot put the preferences of '" + S().path + "' on disk: " + sqlite3_errstr(rc);
    }
    if (failure.empty()) return true;
    SetError(error, failure);
    Debug::LogError("Preferences: " + failure);
    return false;
}

bool Preferences::HasUnsyncedCommits() {
    std::lock_guard lock(S().mutex);
    return detail::LogHasUnsyncedCommits(S().db);
}

bool Preferences::Commit(std::string* error) {
    std::string failure;
    {
        std::lock_guard lock(S().mutex);
        Store& s = S();
        if (!s.db) {
            SetError(error, "the preference store is not open");
            return false;
        }
        if (s.dirty.empty() && !s.clearAll) return true;
        sqlite3* db = s.db;
        std::string message;
        sqlite3_stmt* begin = Kept(db, &s.begin, "BEGIN IMMEDIATE", &message);
        bool ok = begin && StepKept(db, begin, &message);
        if (ok && s.clearAll) ok = Exec(db, "DELETE FROM prefs", &message);
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        if (ok) {
            upsert = Kept(db, &s.upsert,
                          "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &message);
            remove = upsert ? Kept(db, &s.remove, "DELETE FROM prefs WHERE key = ?1", &message) : nullptr;
            ok = upsert && remove;
        }
        for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
            const std::string& key = *it;
            const auto found = s.values.find(key);
            sqlite3_stmt* stmt = found == s.values.end() ? remove : upsert;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (found != s.values.end()) {
                const Value& v = found->second;
                if (const auto* str = std::get_if<std::string>(&v)) {
                    sqlite3_bind_int(stmt, 2, KindString);
                    sqlite3_bind_text(stmt, 3, str->data(), static_cast<int>(str->size()), SQLITE_STATIC);
                } else if (const auto* i = std::get_if<int>(&v)) {
                    sqlite3_bind_int(stmt, 2, KindInt);
                    sqlite3_bind_int(stmt, 3, *i);
                } else {
                    sqlite3_bind_int(stmt, 2, KindFloat);
                    sqlite3_bind_double(stmt, 3, static_cast<double>(std::get<float>(v)));
                }
            }
            ok = StepKept(db, stmt, &message);
        }
        if (ok) {
            sqlite3_stmt* commit = Kept(db, &s.commit, "COMMIT", &message);
            ok = commit && StepKept(db, commit, &message);
        }
        if (!ok) {
            // The changes stay marked, so the next save tries them again.
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            failure = "cannot save the preferences to '" + s.path + "': " + message;
        } else {
            s.dirty.clear();
            if (s.clearAll) {
                // Everything was asked to go: a backup would bring it back at the next start.
                ::unlink((s.path + kBackupSuffix).c_str());
            }
            s.clearAll = false;
        }
    }
    if (failure.empty()) return true;
    SetError(error, failure);
    Debug::LogError("Preferences: " + failure);
    return false;
}

std::optional<std::string> Preferences::GetSavedString(const std::string& key) {
    std::lock_guard lock(S().mutex);
    return StringIn(S().db, key);
}

}  // namespace engine
