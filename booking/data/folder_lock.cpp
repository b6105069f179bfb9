#include "folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "durable_file.h"
#include "failure.h"
#include "time_text.h"

namespace kolvaro {

namespace {

constexpr std::string_view kFirstLine = "Kolvaro-Sperre";
// A lock file is a few lines; anything longer is not one of ours.
constexpr std::size_t kLongestLockFile = 4096;
// Each level is a program that died within microseconds of taking a stale
// lock over; more than a few in a row are not a real folder's history.
constexpr int kMostTakeOverLevels = 4;

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// A small file of the system, read whole; empty when it cannot be read.
std::string SystemFile(const char* path) {
    const FileRead read = ReadWholeFile(path);
    return read.outcome == ReadOutcome::Read ? Trimmed(read.bytes) : std::string();
}

const std::string& BootId() {
    static const std::string id = SystemFile("/proc/sys/kernel/random/boot_id");
    return id;
}

// The start of process `pid` in clock ticks since boot (field 22 of its
// stat line); 0 when it cannot be read.
long long ProcessStart(long long pid) {
    const std::string stat = SystemFile(("/proc/" + std::to_string(pid) + "/stat").c_str());
    // The command name in parentheses may hold blanks; the fields after it
    // are counted from the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (at < stat.size() && stat[at] == ' ') {
            ++at;
        }
        const std::size_t end = std::min(stat.find(' ', at), stat.size());
        if (field == 22) {
            try {
                return std::stoll(stat.substr(at, end - at));
            } catch (const std::exception&) {
                return 0;
            }
        }
        at = end;
    }
    return 0;
}

bool ProcessAlive(long long pid, long long started) {
    if (pid <= 0 || pid > 0x7fffffff) {
        return false;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) {
        return false;
    }
    // Another process may have been given the dead holder's number since.
    const long long now = ProcessStart(pid);
    return started == 0 || now == 0 || now == started;
}

std::string RandomToken() {
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           static_cast<unsigned>(::getpid())};
        return std::mt19937_64(seed);
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (std::uint64_t value = random(), count = 0; count < 16; ++count, value >>= 4) {
        token += kHex[value & 15];
    }
    return token;
}

bool IsHex(std::string_view text) {
    if (text.empty() || text.size() > 32) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return DateText(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900) + " " +
           ZeroPad(local.tm_hour, 2) + ":" + ZeroPad(local.tm_min, 2) + ":" +
           ZeroPad(local.tm_sec, 2);
}

// A lock file (or a take-over right) as found.
struct FoundLock {
    bool exists = false;
    std::optional<LockHolder> holder;
    struct stat st {};
};

FoundLock ReadLock(const std::string& path) {
    FoundLock found;
    // Never followed and never waited for: a link or a pipe here is no lock
    // of ours, and stays in the way until someone removes it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        found.exists = errno != ENOENT;
        return found;
    }
    found.exists = true;
    if (::fstat(fd, &found.st) == 0 && S_ISREG(found.st.st_mode)) {
        std::string text(kLongestLockFile, '\0');
        const ssize_t n = ::read(fd, text.data(), text.size());
        if (n > 0) {
            text.resize(static_cast<std::size_t>(n));
            found.holder = ParseLockFile(text);
        }
    }
    ::close(fd);
    return found;
}

// Names what was found, so that a take-over removes only that very file: the
// holder's token, or where the file says nothing whole, its inode and time.
std::string IdentityOf(const FoundLock& found) {
    if (found.holder) {
        return found.holder->token;
    }
    return "i" + std::to_string(found.st.st_ino) + "t" + std::to_string(found.st.st_mtim.tv_sec) +
           "n" + std::to_string(found.st.st_mtim.tv_nsec);
}

// How old the file with `modified` is, by the clock that stamps the files of
// `folder` (the file server's): a probe file made now carries its "now".
// None when no probe can be made there.
std::optional<std::chrono::milliseconds> AgeOnTheServer(const std::string& folder,
                                                        const timespec& modified) {
    const std::string probe = folder + "/" + std::string(kLockFileName) + ".zeit." + RandomToken();
    const int fd =
        ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::nullopt;
    }
    // Written to, so that a file system that stamps only writes stamps it.
    const bool written = ::write(fd, "\n", 1) == 1;
    struct stat st {};
    const bool stamped = written && ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!stamped) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(st.st_mtim.tv_sec - modified.tv_sec) +
        std::chrono::nanoseconds(st.st_mtim.tv_nsec - modified.tv_nsec));
}

std::chrono::milliseconds& HalfWrittenAfter() {
    static std::chrono::milliseconds age = FolderLock::kHalfWrittenAfter;
    return age;
}

bool Stale(const std::string& path, const FoundLock& found) {
    if (!found.exists || !S_ISREG(found.st.st_mode)) {
        return false;
    }
    if (found.holder && !found.holder->boot.empty() && found.holder->boot == BootId()) {
        return !ProcessAlive(found.holder->process, found.holder->started);
    }
    const auto age = AgeOnTheServer(FolderOf(path), found.st.st_mtim);
    if (!found.holder) {
        return age && *age > HalfWrittenAfter();
    }
    return age && *age > FolderLock::kStaleAfter;
}

// Removes the lock at `path` when it is stale, through the right to do so:
// a file named after the stale lock, created exclusively, so that of all
// programs that found it stale only one removes it, and only while it is
// still the one found. A right whose own holder died is taken over the same
// way, one level down.
void TakeOverIfStale(const std::string& path, const std::string& myText, int level) {
    const FoundLock found = ReadLock(path);
    if (level >= kMostTakeOverLevels || !Stale(path, found)) {
        return;
    }
    const std::string identity = IdentityOf(found);
    const std::string right = path + "." + identity;
    const int fd =
        ::open(right.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) {
            TakeOverIfStale(right, myText, level + 1);
        }
        return;
    }
    const bool written = WriteAll(fd, myText);
    ::close(fd);
    if (written) {
        const FoundLock again = ReadLock(path);
        if (again.exists && IdentityOf(again) == identity) {
            ::unlink(path.c_str());
        }
    }
    ::unlink(right.c_str());
}

std::function<void()>& WhileWaiting() {
    static std::function<void()> whileWaiting;
    return whileWaiting;
}

std::chrono::milliseconds& WaitLimit() {
    static std::chrono::milliseconds limit = FolderLock::kWaitLimit;
    return limit;
}

std::mutex heldMutex;
std::map<std::string, const FolderLock*>& Held() {
    static std::map<std::string, const FolderLock*> held;
    return held;
}

}  // namespace

std::string ComposeLockFile(const LockHolder& holder) {
    std::string text(kFirstLine);
    text += "\nRechner=" + holder.host;
    text += "\nStart=" + holder.boot;
    text += "\nProzess=" + std::to_string(holder.process);
    text += "\nProzessstart=" + std::to_string(holder.started);
    text += "\nKennung=" + holder.token;
    text += "\nZeit=" + holder.when;
    text += "\n";
    return text;
}

std::optional<LockHolder> ParseLockFile(std::string_view text) {
    if (!text.starts_with(kFirstLine) || !text.ends_with('\n')) {
        return std::nullopt;
    }
    LockHolder holder;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        try {
            if (key == "Rechner") {
                holder.host = value;
            } else if (key == "Start") {
                holder.boot = value;
            } else if (key == "Prozess") {
                holder.process = std::stoll(value);
            } else if (key == "Prozessstart") {
                holder.started = std::stoll(value);
            } else if (key == "Kennung") {
                holder.token = value;
            } else if (key == "Zeit") {
                holder.when = value;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // The token names files: only what this program writes is taken.
    if (!IsHex(holder.token) || holder.process <= 0) {
        return std::nullopt;
    }
    return holder;
}

LockHolder ThisProcessAsHolder() {
    LockHolder holder;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
        holder.host = host;
    }
    holder.boot = BootId();
    holder.process = ::getpid();
    holder.started = ProcessStart(holder.process);
    holder.token = RandomToken();
    holder.when = LocalTimeText();
    return holder;
}

bool LockIsStale(const std::string& lockPath, const std::optional<LockHolder>& holder) {
    FoundLock found = ReadLock(lockPath);
    found.holder = holder;
    return Stale(lockPath, found);
}

void FolderLock::SetWhileWaiting(std::function<void()> whileWaiting) {
    WhileWaiting() = std::move(whileWaiting);
}

void FolderLock::SetWaitLimitForTests(std::chrono::milliseconds limit) {
    WaitLimit() = limit;
}

void FolderLock::SetHalfWrittenAfterForTests(std::chrono::milliseconds age) {
    HalfWrittenAfter() = age;
}

FolderLock::FolderLock(const std::string& path) : folder_(FolderOf(path)) {
    lockPath_ = (folder_ == "/" ? "" : folder_) + "/" + std::string(kLockFileName);
    const LockHolder me = ThisProcessAsHolder();
    const std::string text = ComposeLockFile(me);
    // Tried again and again rather than waited for in one call, which could
    // not be given up after a while.
    const auto deadline = std::chrono::steady_clock::now() + WaitLimit();
    for (;;) {
        const int fd =
            ::open(lockPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool written = WriteAll(fd, text);
            ::close(fd);
            if (!written) {
                // A full disk: the write that follows fails anyway.
                ::unlink(lockPath_.c_str());
                return;
            }
            token_ = me.token;
            const std::lock_guard<std::mutex> hold(heldMutex);
            Held()[folder_] = this;
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EEXIST) {
            // No lock can be made here (a read-only folder, no folder): the
            // write that follows fails on its own and says so.
            return;
        }
        TakeOverIfStale(lockPath_, text, 0);
        if (std::chrono::steady_clock::now() >= deadline) {
            Fail(kFolderInUseMessage, path);
        }
        if (WhileWaiting()) {
            WhileWaiting()();
        }
        ::usleep(10000);
    }
}

FolderLock::~FolderLock() {
    if (token_.empty()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(heldMutex);
        const auto it = Held().find(folder_);
        if (it != Held().end() && it->second == this) {
            Held().erase(it);
        }
    }
    // Only our own: a lock taken over meanwhile is another program's now.
    if (StillHeld()) {
        ::unlink(lockPath_.c_str());
    }
}

bool FolderLock::StillHeld() const {
    if (token_.empty()) {
        return true;
    }
    const FoundLock found = ReadLock(lockPath_);
    return found.holder && found.holder->token == token_;
}

const FolderLock* FolderLock::HeldOn(const std::string& folder) {
    const std::lock_guard<std::mutex> hold(heldMutex);
    const auto it = Held().find(folder);
    return it == Held().end() ? nullptr : it->second;
}

}  // namespace kolvaro
