#pragma once

// Replacing a whole file so that it is never left half written: the bytes go
// to a temporary file in the same folder, are flushed to disk and renamed over
// the old file. The caller turns a false result into its own message.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kolvaro {

// False when the file could not be replaced; the former file is then as it
// was and no temporary file is left. A file that is read-only is not replaced
// even where the folder would allow it.
//
// Whoever writes shared data holds the folder lock (FolderLock) of the
// file's folder: the temporary file then has one fixed name per file
// (TemporaryPathOf), so that one a killed writer left behind is found by
// name and replaced by the next write; and the write is committed only while
// the lock is still this program's: a lock that another program took over
// meanwhile throws Failure (the folder-in-use message) and writes nothing.
// Without the lock (a test, a file nobody shares) the temporary file gets a
// name of its own.
bool WriteFileDurably(const std::string& path, std::string_view bytes);

// The temporary file a write of `path` under the folder lock uses:
// "/dir/0007_122026.csv" -> "/dir/.0007_122026.csv.neu".
std::string TemporaryPathOf(const std::string& path);

// Called with the target's path just before a durable write renames its
// temporary file into place, so that a test can stop the program there.
void SetBeforeCommitHookForTests(std::function<void(const std::string& path)> hook);

// What reading a file found. A file that exists but cannot be read (no
// permission, a folder in its place, a disk error) is never taken for a
// missing or empty one: whoever would write it afterwards would replace
// records it never saw. Anything but a plain file (a pipe, a device) is
// unreadable too, and reading never waits for it.
enum class ReadOutcome { Missing, Read, Unreadable };

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string bytes;  // the whole file when Read, empty otherwise
};

FileRead ReadWholeFile(const std::string& path);

// The same for a file that must be a plain file under this very name: a
// symbolic link there is unreadable too and is never followed (month files
// and change logs, which lie in the folder itself).
FileRead ReadPlainFile(const std::string& path);

// True when there is a file at `path` that cannot be opened for reading, or
// something that is no plain file (a pipe, a device). Cheaper than reading
// it, for a writer that is about to replace it. A folder in the file's place
// is not one: writing there fails anyway.
// With `followLinks` false, a symbolic link is such a thing too.
bool ExistsButUnreadable(const std::string& path, bool followLinks = true);

// True when `path` names a plain file (through links), one that can be opened
// without waiting for another program.
bool IsPlainFile(const std::string& path);

// Writes all of `bytes` to `fd`, going on after interruptions. False when the
// disk takes no more or reports an error.
bool WriteAll(int fd, std::string_view bytes);

// The folder that holds `path`: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Flushes the folder's list of names to disk, so that a file just created or
// renamed there is found after a power cut. Best effort.
void SyncFolder(const std::string& folder);

// The message of a write refused because the file in the way could not be read.
inline constexpr std::string_view kUnreadableFileMessage =
    "Die Datei %s kann nicht gelesen werden und wird deshalb nicht überschrieben.";

}  // namespace kolvaro
