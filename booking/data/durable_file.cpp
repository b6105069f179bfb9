#include "durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "failure.h"
#include "folder_lock.h"

namespace kolvaro {

namespace {

// The process's umask, read without changing it (umask() would change it for
// every thread for a moment). The program never changes its umask, so it is
// read once.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0) {
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
            }
        }
        return mode_t{022};
    }();
    return mask;
}

std::function<void(const std::string&)>& BeforeCommit() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;  // no room and no error: nothing more would go in
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // What was renamed or created is there already; a folder that cannot
        // be flushed still holds it, so this stays best effort.
        ::fsync(fd);
        ::close(fd);
    }
}

std::string TemporaryPathOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "." + base + ".neu";
}

void SetBeforeCommitHookForTests(std::function<void(const std::string& path)> hook) {
    BeforeCommit() = std::move(hook);
}

bool WriteFileDurably(const std::string& requestedPath, std::string_view bytes) {
    std::string path = requestedPath;
    struct stat st {};
    // A link is followed so that the file it points to is replaced, not the link.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            return false;
        }
        path = resolved;
    }

    mode_t mode = 0666 & ~ProcessUmask();
    bool exists = false;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return false;
        }
        // A read-only file stays as it is, even for root and even where the
        // folder would allow the rename.
        if (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
            return false;
        }
        mode = st.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }

    // Under the folder lock no other program writes here, so the temporary
    // file can have one fixed name: a leftover of a killed writer is then
    // found by name and replaced by this write instead of lying about.
    const std::string folder = FolderOf(path);
    const FolderLock* held = FolderLock::HeldOn(FolderOf(requestedPath));
    if (held != nullptr && folder != FolderOf(requestedPath)) {
        held = nullptr;  // a link into another folder, which this lock does not cover
    }
    std::string temp;
    int fd = -1;
    if (held != nullptr) {
        temp = TemporaryPathOf(path);
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        const auto slash = path.rfind('/');
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        temp =
            (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "." + base + ".XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        return false;
    }

    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0;
    if (ok && exists) {
        // Keep the owner too where we may (root writing a user's file).
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not being allowed to change the owner is no reason to fail.
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // The bytes were flushed by fsync; a failing close cannot lose them any more.
    ::close(fd);
    if (ok && BeforeCommit()) {
        BeforeCommit()(requestedPath);
    }
    if (ok && held != nullptr && !held->StillHeld()) {
        // Taken over by another program while this one stood still: what
        // it read under the lock may be out of date by now.
        ::unlink(temp.c_str());
        Fail(kFolderInUseMessage, requestedPath);
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

namespace {

// Nothing is there: neither the file nor (with ENOTDIR) a folder to hold it.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

FileRead ReadFile(const std::string& path, int extraFlags) {
    FileRead result;
    // Opened without waiting: a pipe or a device under the file's name would
    // otherwise hold the program at the open for as long as nobody writes
    // to it. Only a plain file is read; anything else is unreadable and, like
    // every unreadable file, never replaced.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        result.outcome = IsMissing(errno) ? ReadOutcome::Missing : ReadOutcome::Unreadable;
        return result;
    }
    result.outcome = ReadOutcome::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    // Read straight into the string: a settings file of thousands of
    // employees is read at every user action. One byte more than the size
    // lets the first read already see the end of the file.
    std::string& content = result.bytes;
    content.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            content.resize(content.size() * 2);
        }
        const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            content.clear();
            return result;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    content.resize(used);
    ::close(fd);
    result.outcome = ReadOutcome::Read;
    return result;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path) {
    return ReadFile(path, 0);
}

FileRead ReadPlainFile(const std::string& path) {
    // O_NOFOLLOW makes a link at the name itself fail to open (ELOOP),
    // which is unreadable, not missing.
    return ReadFile(path, O_NOFOLLOW);
}

bool ExistsButUnreadable(const std::string& path, bool followLinks) {
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return !IsMissing(errno);
    }
    // A folder in the file's place is no file that a write would replace:
    // the write itself fails there. A pipe or a device is: it cannot be read
    // as a file, so whatever stands there is left alone.
    struct stat st {};
    const bool plainOrFolder =
        ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    ::close(fd);
    return !plainOrFolder;
}

bool IsPlainFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace kolvaro
