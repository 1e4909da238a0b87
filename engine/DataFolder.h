#pragma once

#include <string>

namespace engine::DataFolder {

enum class Status {
    Ready,     // the folder exists, may be entered and written, and this process holds it
    Unusable,  // the folder cannot be made or used (message says why)
    InUse,     // another running game holds it (message names its process)
};

struct Claim {
    Status status = Status::Unusable;
    std::string message;
    bool ok() const { return status == Status::Ready; }
};

// Makes the data folder ready for one running game: creates it, checks it can be entered and written,
// locks it for this process (a lock the system drops when the process ends, however it ends), and then
// removes temporary files that interrupted atomic writes left behind. Never throws.
Claim Take(const std::string& folder);
// Lets the lock go (tests; otherwise the end of the process does it).
void Release();
// The lock file inside a data folder.
std::string LockPath(const std::string& folder);

}  // namespace engine::DataFolder
