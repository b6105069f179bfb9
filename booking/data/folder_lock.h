#pragma once

// The lock that programs sharing one folder take turns with, also when they
// run on different PCs that reach the folder over a network.
//
// `flock` only holds among the programs of one mount: on a FUSE mount (gvfs,
// sshfs, bindfs) each PC, even each mount, has a lock of its own, and two
// programs writing at once lose each other's changes. What every file
// system shares is the folder's list of names, and creating a name that is
// not there yet is decided by the server, once: so the lock is a file,
// ".velmora.lock", created exclusively beside the files, holding who made it
// (host, boot, process) and when, and removed when the change is done.
//
// A lock left behind by a program that died is taken over:
// - made during this very boot of this machine (the kernel's boot id, which
//   no other machine and no other boot shares, not even a clone): at once,
//   when its process is gone (the process id together with the process's
//   start time, so a reused number is not taken for the holder);
// - made elsewhere: once it is older than kStaleAfter, counted between two
//   times that the same clock gave, the file server's: the lock file's own
//   and that of a probe file created for the question. PC clocks never
//   enter, so clocks that differ by hours cannot make a lock look old;
// - that names no holder (its maker was killed between creating it and
//   writing it, which a kill at the end of the creating system call does):
//   once it is older than kHalfWrittenAfter on the same clock, far longer
//   than a living maker takes from the one step to the other.
// The take-over is itself race-free: the right to remove a stale lock is a
// second file, named after the stale lock's identity and created
// exclusively, so only one program can win it; it removes the lock only
// while the lock is still the one judged stale. A program that dies holding
// that right leaves a right that is judged and taken over the same way.
//
// A holder checks before it commits a file (see WriteFileDurably) that the
// lock is still its own: a program that was stopped for minutes and whose
// lock was taken over writes nothing.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kolvaro {

inline constexpr std::string_view kLockFileName = ".velmora.lock";

inline constexpr std::string_view kFolderInUseMessage =
    "Die Datei %s wird gerade von einem anderen Programm benutzt. Es wurde nichts "
    "gespeichert; bitte versuchen Sie es gleich noch einmal.";

// Who made a lock file, as it says itself.
struct LockHolder {
    std::string host;
    std::string boot;  // the kernel's boot id of the holder's machine
    long long process = 0;
    long long started = 0;  // the process's start, in clock ticks since boot
    std::string token;      // random, unique to one taking of the lock
    std::string when;       // local time of the holder, for people only
};

// The lock file's text for `holder`, and back. A text that is not a whole
// lock file (a holder killed while writing it) gives none.
std::string ComposeLockFile(const LockHolder& holder);
std::optional<LockHolder> ParseLockFile(std::string_view text);

class FolderLock {
  public:
    static constexpr std::chrono::milliseconds kWaitLimit{5000};
    // Longer than any write of the program takes, even over a slow network.
    static constexpr std::chrono::seconds kStaleAfter{60};
    static constexpr std::chrono::seconds kHalfWrittenAfter{3};

    // Takes the lock of the folder that holds `path`. Another program holding
    // it is waited for kWaitLimit at most; then this throws Failure
    // (kFolderInUseMessage with `path`) and the caller writes nothing. Where
    // no lock file can be made at all (a read-only folder, a folder that is
    // not there), nothing is held and the write that follows fails on its own.
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True while the lock file is still this lock's (or none could be made):
    // false when another program took it over meanwhile.
    bool StillHeld() const;

    // The lock this process holds on `folder`, if any.
    static const FolderLock* HeldOn(const std::string& folder);

    // Called again and again while the lock is waited for, so that a window
    // can keep itself painted meanwhile. Empty by default.
    static void SetWhileWaiting(std::function<void()> whileWaiting);
    // A shorter wait, so that tests of a held lock do not take seconds.
    static void SetWaitLimitForTests(std::chrono::milliseconds limit);
    // A shorter age for a lock that names no holder, for tests with no
    // living second program, which kill writers by the dozen.
    static void SetHalfWrittenAfterForTests(std::chrono::milliseconds age);

  private:
    std::string folder_;
    std::string lockPath_;
    std::string token_;  // empty when nothing is held
};

// This process as a lock holder, with a fresh token.
LockHolder ThisProcessAsHolder();

// Whether the lock file at `lockPath`, made by `holder` (none when its text
// could not be read whole), may be taken over now.
bool LockIsStale(const std::string& lockPath, const std::optional<LockHolder>& holder);

}  // namespace kolvaro
