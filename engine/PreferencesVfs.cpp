/*
 * Gathers the small writes SQLite makes to its write-ahead log into fewer, larger ones, and puts
 * off the disk sync of ordinary commits. It wraps the default SQLite file system: a log gets a
 * LogFile header and the methods here, while other files go straight through. A caller takes the
 * name from GatheredLogVfs to open its connection, then uses SyncLog to force postponed commits to
 * disk and LogHasUnsyncedCommits to ask about them. The buffer belongs to one open log, and
 * operations that depend on the file's contents or size flush it first.
 */
#include "engine/PreferencesVfs.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include <sqlite3.h>

namespace engine::detail {
namespace {

// The most the default file system writes in one call (it takes a write's size modulo 128 KiB); a commit
// of more pages is written in several.
constexpr std::size_t kMaxGathered = 0x1ffff;
constexpr const char* kName = "tapcast-gathered-log";

// The default is looked up once and kept. Register adds the wrapper without making it the default,
// so this never finds the wrapper itself.
sqlite3_vfs* Real() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

// A log file: this header, then the default file system's own file. Any other file is the default file
// system's own file from its first byte, with its own methods.
struct LogFile {
    // Must stay the first member: SQLite holds a pointer to this base, and Log casts it back to
    // the whole LogFile.
    sqlite3_file base;
    // Points kHeader bytes into the same block, which SQLite allocates, so it is closed but never
    // freed here.
    sqlite3_file* real;
    // One unbroken run of bytes not yet written, never longer than kMaxGathered.
    std::vector<unsigned char> gathered;
    // File offset of the first gathered byte; it means something only while the buffer is not
    // empty.
    sqlite3_int64 gatheredAt = 0;
    // Commits handed to the operating system since the log last reached the disk.
    bool unsynced = false;
};

// Rounded up to a multiple of 16 to keep the file placed after it aligned: a size of 72 gives (72
// + 15) / 16 * 16 = 80.
constexpr std::size_t kHeader = (sizeof(LogFile) + 15) / 16 * 16;

LogFile* Log(sqlite3_file* file) {
    return reinterpret_cast<LogFile*>(file);
}

const sqlite3_io_methods* RealMethods(LogFile* log) {
    return log->real->pMethods;
}

// Writes what is gathered; on a failure it is dropped and the failure returned, as a failed write would
// have been, so the commit it belongs to fails.
int Flush(LogFile* log) {
    if (log->gathered.empty()) return SQLITE_OK;
    const int rc = RealMethods(log)->xWrite(log->real, log->gathered.data(),
                                            static_cast<int>(log->gathered.size()), log->gatheredAt);
    // Clearing keeps the capacity, so the next commit can usually gather without allocating.
    log->gathered.clear();
    return rc;
}

// The underlying file is closed even when the flush fails, so its handle does not leak. The
// destructor is called by hand because Open built the object in SQLite's memory; a flush error is
// reported ahead of a close error.
int Close(sqlite3_file* file) {
    LogFile* log = Log(file);
    const int flushed = Flush(log);
    const int closed = RealMethods(log)->xClose(log->real);
    log->~LogFile();
    return flushed != SQLITE_OK ? flushed : closed;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    LogFile* log = Log(file);
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xRead(log->real, buffer, amount, offset);
}

// A write joins the buffer only if it starts where the buffer ends: with 24 bytes gathered at
// offset 32, a write at 56 is appended, and one at 100 flushes first. An OK here may mean only
// that the bytes are in memory; their write error then comes from a later call.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile* log = Log(file);
    const auto size = static_cast<sqlite3_int64>(log->gathered.size());
    const bool follows = !log->gathered.empty() && offset == log->gatheredAt + size;
    if (!follows || log->gathered.size() + static_cast<std::size_t>(amount) > kMaxGathered) {
        if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
        log->gatheredAt = offset;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (static_cast<std::size_t>(amount) <= kMaxGathered) {
        try {
            log->gathered.insert(log->gathered.end(), bytes, bytes + amount);
            return SQLITE_OK;
        } catch (const std::bad_alloc&) {
            // The exception must not pass into SQLite's C code. Bytes gathered earlier go out
            // first, so the direct write below keeps its place in the order.
            if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
        }
    }
    // Too big to gather, or no memory to gather it in: written as it comes.
    return RealMethods(log)->xWrite(log->real, data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    LogFile* log = Log(file);
    // Bytes flushed after the cut could make the file grow again.
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xTruncate(log->real, size);
}

// A full sync asks for SQLITE_SYNC_FULL (checkpoints and a log begun again, with checkpoint_fullfsync on);
// a commit's asks for SQLITE_SYNC_NORMAL.
bool IsFullSync(int flags) {
    // The mask drops flags such as SQLITE_SYNC_DATAONLY: 0x13 & 0x0f is 3, still a full sync.
    return (flags & 0x0f) == SQLITE_SYNC_FULL;
}

int RealSync(LogFile* log, int flags) {
    const int rc = RealMethods(log)->xSync(log->real, flags);
    // A failed sync leaves the mark set, so the commits still count as unsynced.
    if (rc == SQLITE_OK) log->unsynced = false;
    return rc;
}

// Either kind of sync first hands the gathered bytes to the operating system, which is what lets a
// commit outlive the process. A normal one then only sets the mark; a full one waits for the disk.
int Sync(sqlite3_file* file, int flags) {
    LogFile* log = Log(file);
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    if (!IsFullSync(flags)) {
        log->unsynced = true;
        return SQLITE_OK;
    }
    return RealSync(log, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    LogFile* log = Log(file);
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xFileSize(log->real, size);
}

int Lock(sqlite3_file* file, int level) {
    return RealMethods(Log(file))->xLock(Log(file)->real, level);
}
int Unlock(sqlite3_file* file, int level) {
    LogFile* log = Log(file);
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xUnlock(log->real, level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return RealMethods(Log(file))->xCheckReservedLock(Log(file)->real, out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    LogFile* log = Log(file);
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xFileControl(log->real, op, arg);
}
int SectorSize(sqlite3_file* file) {
    return RealMethods(Log(file))->xSectorSize(Log(file)->real);
}
int DeviceCharacteristics(sqlite3_file* file) {
    return RealMethods(Log(file))->xDeviceCharacteristics(Log(file)->real);
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return RealMethods(Log(file))->xShmMap(Log(file)->real, region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return RealMethods(Log(file))->xShmLock(Log(file)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    RealMethods(Log(file))->xShmBarrier(Log(file)->real);
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return RealMethods(Log(file))->xShmUnmap(Log(file)->real, deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    LogFile* log = Log(file);
    // A mapped view shows the file and not the buffer, so the buffer is written out first.
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return RealMethods(log)->xFetch(log->real, offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return RealMethods(Log(file))->xUnfetch(Log(file)->real, offset, pointer);
}

// The entries follow the member order of sqlite3_io_methods, and version 3 is the one that
// includes Fetch and Unfetch. The table's address also lets LogOf recognise a log opened here.
const sqlite3_io_methods kLogMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* real = Real();
    // Every file but a log is the default file system's own.
    if ((flags & SQLITE_OPEN_WAL) == 0) return real->xOpen(real, name, file, flags, outFlags);
    auto* log = new (file) LogFile{};
    // SQLite calls xClose on a file whose methods are set, even after a failed open, so they stay
    // null until the log is usable.
    log->base.pMethods = nullptr;
    log->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(file) + kHeader);
    const int rc = real->xOpen(real, name, log->real, flags, outFlags);
    // A log the default file system opened without every method this one passes on is not used.
    if (rc != SQLITE_OK || log->real->pMethods == nullptr || log->real->pMethods->iVersion < 3) {
        if (rc == SQLITE_OK && log->real->pMethods) log->real->pMethods->xClose(log->real);
        log->~LogFile();
        file->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    log->base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

// This and the calls below hand over Real() instead of the wrapper, because the default file
// system's methods may read their own data from the object they receive.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return Real()->xDelete(Real(), name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Real()->xAccess(Real(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return Real()->xFullPathname(Real(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return Real()->xDlOpen(Real(), name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    Real()->xDlError(Real(), size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return Real()->xDlSym(Real(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    Real()->xDlClose(Real(), handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return Real()->xRandomness(Real(), size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return Real()->xSleep(Real(), micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return Real()->xCurrentTime(Real(), out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return Real()->xGetLastError(Real(), size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return Real()->xCurrentTimeInt64(Real(), out);
}

const char* Register() {
    sqlite3_vfs* real = Real();
    if (real == nullptr || real->iVersion < 2) return nullptr;
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    // SQLite allocates this much for each file it opens, so it has to hold the header and the
    // default file system's own file: 80 + 120 would give 200.
    vfs.szOsFile = static_cast<int>(kHeader) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kName;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? kName : nullptr;
}

}  // namespace

// Registration runs once, even with several threads calling; a failure is remembered as null and
// not tried again.
const char* GatheredLogVfs() {
    static const char* name = Register();
    return name;
}

namespace {

// The connection's log when it is one of this file system's, else null.
LogFile* LogOf(sqlite3* db) {
    if (db == nullptr) return nullptr;
    sqlite3_file* file = nullptr;
    // With a rollback journal, or a log opened through another file system, the methods differ and
    // the cast below would be wrong.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods != &kLogMethods)
        return nullptr;
    return Log(file);
}

}  // namespace

// Calls RealSync directly, since Sync would only mark a normal sync as pending. With no log of
// this kind, or nothing unsynced after the flush, it returns SQLITE_OK without touching the disk.
int SyncLog(sqlite3* db) {
    LogFile* log = LogOf(db);
    if (log == nullptr) return SQLITE_OK;
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    return log->unsynced ? RealSync(log, SQLITE_SYNC_NORMAL) : SQLITE_OK;
}

bool LogHasUnsyncedCommits(sqlite3* db) {
    const LogFile* log = LogOf(db);
    return log != nullptr && log->unsynced;
}

}  // namespace engine::detail
