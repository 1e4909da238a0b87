#include "engine/Application.h"
#include "engine/FolderSync.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::Files {
namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

bool WriteAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool Replace(const std::string& path, const std::string& contents, bool sync, std::string* error) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, Reason("cannot create a temporary file for", path, errno));
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, Reason(what, path, err));
        return false;
    };
    if (!WriteAll(fd, contents)) return fail("cannot write", errno);
    // The data and the size it needs to be read back; the rename below is made durable by the folder's sync.
    if (sync && ::fdatasync(fd) != 0) return fail("cannot flush", errno);
    // mkstemp makes the file private; keep the usual permissions of a data file.
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetError(error, Reason("cannot close", path, err));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetError(error, Reason("cannot replace", path, err));
        return false;
    }
    if (!sync) return true;
    // The rename is durable only once the folder itself is on disk.
    SyncFolder(folder);
    return true;
}

}  // namespace

void SyncFolder(const std::string& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool WriteAtomic(const std::string& path, const std::string& contents, std::string* error) {
    return Replace(path, contents, true, error);
}

bool ReplaceUnsynced(const std::string& path, const std::string& contents, std::string* error) {
    return Replace(path, contents, false, error);
}

bool Read(const std::string& path, std::string& contents, std::string* error) {
    // Read straight through the file's descriptor: a file stream and a string stream cost more than the
    // read itself for the small files the game reads again and again (lists, catalogues, settings).
    const auto isFolder = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (isFolder()) {
            SetError(error, "cannot read '" + path + "': it is a folder");
        } else {
            SetError(error, Reason("cannot open", path, err));
        }
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetError(error, "cannot read '" + path + "': it is a folder");
        return false;
    }
    std::string text;
    // The size is a first guess only: the file is read to its end whatever it says.
    std::size_t capacity =
        S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    std::size_t filled = 0;
    bool ok = true;
    for (;;) {
        if (text.size() < capacity) text.resize(capacity);
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
        if (filled == text.size()) capacity = text.size() * 2;
    }
    ::close(fd);
    if (!ok) {
        SetError(error, "cannot read '" + path + "'");
        return false;
    }
    text.resize(filled);
    contents = std::move(text);
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash) return a + b.substr(1);
    if (aSlash || bSlash) return a + b;
    return a + "/" + b;
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    // Every call here takes an error code: a name too long or a parent we may not enter is reported, not
    // thrown.
    std::filesystem::create_directories(path, ec);
    std::error_code statEc;
    if (std::filesystem::is_directory(path, statEc)) return true;
    if (!ec) ec = statEc;
    SetError(error, "cannot create the folder '" + path + "': " + (ec ? ec.message() : "not a folder"));
    return false;
}

}  // namespace engine::Files
