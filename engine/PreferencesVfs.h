#pragma once

namespace engine::detail {

// The name of an SQLite file system that is the default one except for write-ahead logs: the pages a
// commit appends to its log are gathered in memory and reach the file in one write, instead of two writes
// a page, before the log is synced, read, resized, measured or closed. A commit syncs its log before it
// counts as done, so nothing is left gathered once it returns, and a kill before that loses only a commit
// that never finished. Registered on first use; nullptr (use the default) when it cannot be.
const char* GatheredLogVfs();

}  // namespace engine::detail
