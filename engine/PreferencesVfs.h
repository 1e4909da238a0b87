#pragma once

struct sqlite3;

namespace engine::detail {

// The name of an SQLite file system that is the default one except for write-ahead logs: the pages a
// commit appends to its log are gathered in memory and reach the file in one write, instead of two writes
// a page, before the log is synced, read, resized, measured or closed. A commit syncs its log before it
// counts as done, so nothing is left gathered once it returns, and a kill before that loses only a commit
// that never finished.
// A commit's sync hands its pages to the operating system and stops there: a killed or crashed game keeps
// every commit that returned, and only a power cut can cost the commits since the log last reached the
// disk. Every other sync of the log is a full one: the one before a checkpoint copies the log into the
// store, the one of a log started again from its beginning, and SyncLog. The connection must ask for full
// syncs at checkpoints (PRAGMA checkpoint_fullfsync), which is how they are told from a commit's.
// Registered on first use; nullptr (use the default) when it cannot be.
const char* GatheredLogVfs();

// Puts on disk the commits of the connection's log that only reached the operating system. SQLITE_OK when
// there were none, or the connection's log is not one of this file system's (its commits sync themselves).
int SyncLog(sqlite3* db);

// True while the connection's log holds commits that have not reached the disk.
bool LogHasUnsyncedCommits(sqlite3* db);

}  // namespace engine::detail
