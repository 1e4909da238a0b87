/*
 * Lets one process at a time use a data folder by holding an exclusive flock on a file inside it.
 * Take creates and checks the folder, locks the file, writes its process id there for others to
 * read, and only then clears stray temporary files. The open descriptor and the folder's name stay
 * in two globals until Release resets them.
 */
#include "engine/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine::DataFolder {
namespace {

int g_lockFd = -1;
std::string g_lockedFolder;

std::string Describe(const std::string& folder, const std::string& why) {
    return "the data folder '" + folder + "' cannot be used: " + why;
}

// The process id written in a lock file, or empty.
std::string HolderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (const char c : text)
        if (c < '0' || c > '9') return {};
    return text;
}

// Files::WriteAtomic writes ".<name>.tmp-XXXXXX" beside its target; one left behind was never renamed.
void RemoveStrayTemporaries(const std::string& folder) {
    // Matches ".save.tmp-a1B2c3", but not "save.tmp-a1B2c3" without the leading dot.
    static const std::regex pattern(R"(^\..+\.tmp-[A-Za-z0-9]{6}$)");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        // A failed type check skips just this entry; it has its own error code because ec would
        // end the loop.
        if (!it->is_regular_file(typeEc) || !std::regex_match(name, pattern)) continue;
        std::error_code removeEc;
        if (std::filesystem::remove(it->path(), removeEc))
            Debug::LogWarning("DataFolder: removed '" + name + "', left by a write that was interrupted");
    }
}

}  // namespace

std::string LockPath(const std::string& folder) {
    return Files::Join(folder, "tapcast.lock");
}

Claim Take(const std::string& folder) {
    Claim claim;
    // A repeated call keeps the lock without a gap. Names are compared as text, so another
    // spelling of the same folder is released and locked afresh.
    if (g_lockFd >= 0 && g_lockedFolder == folder) {
        claim.status = Status::Ready;
        return claim;
    }
    Release();
    std::string error;
    if (!Files::CreateDirectories(folder, &error)) {
        claim.message = error;
        return claim;
    }
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        claim.message = Describe(folder, std::strerror(errno));
        return claim;
    }
    const std::string lockPath = LockPath(folder);
    // No O_TRUNC, since the file may hold the id of the process that has the lock. O_CLOEXEC keeps
    // a program started by exec from inheriting the descriptor and the lock with it.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        claim.message = Describe(folder, "cannot open '" + lockPath + "': " + std::strerror(errno));
        return claim;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before later calls can overwrite errno.
        const int err = errno;
        if (err == EWOULDBLOCK) {
            const std::string holder = HolderOf(fd);
            claim.status = Status::InUse;
            claim.message = "the data folder '" + folder + "' is in use by " +
                            (holder.empty() ? std::string("another running game") : "process " + holder) +
                            "; only one game at a time may use it";
        } else {
            claim.message = Describe(folder, "cannot lock '" + lockPath + "': " + std::strerror(err));
        }
        ::close(fd);
        return claim;
    }
    // Emptied first: "77\n" written over "12345\n" would leave "77\n45\n", which HolderOf rejects.
    // Failure only warns, because the lock is the claim, not the text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Debug::LogWarning("DataFolder: cannot write the process id to '" + lockPath + "'");
    g_lockFd = fd;
    g_lockedFolder = folder;
    // Must follow the lock, or it could delete a file another running game is still writing.
    RemoveStrayTemporaries(folder);
    claim.status = Status::Ready;
    return claim;
}

void Release() {
    if (g_lockFd < 0) return;
    ::flock(g_lockFd, LOCK_UN);
    ::close(g_lockFd);
    g_lockFd = -1;
    g_lockedFolder.clear();
}

}  // namespace engine::DataFolder
