#pragma once

// The settings file "velmora.ini": mode, export folder and one section per
// employee. It may be edited by hand or by another Kolvaro while the program
// runs, so nothing read from it is kept from one user action to the next.
// An action (a start, a click, a typed time) reads the file once, as a
// SettingsSnapshot, and answers all its questions from that. A write reads
// the file anew under the folder lock, changes only the keys it writes and
// gives the snapshot of the bytes it wrote.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile_file.h"

namespace kolvaro {

// Said once when the program starts on a settings file that is there but
// cannot be read: the empty list must not look like a company without
// employees, and nothing is written over the file meanwhile.
inline constexpr std::string_view kUnreadableSettingsMessage =
    "Die Datei %s kann nicht gelesen werden. Die Mitarbeiterliste bleibt leer, und in die "
    "Datei wird nichts geschrieben, solange sie nicht gelesen werden kann.";

// The answer to every question about a settings file that is there but
// cannot be read: the mode, the state or an employee are not known then, and
// a default taken for them could store a change in the wrong place.
inline constexpr std::string_view kSettingsNotReadMessage =
    "Die Datei %s kann nicht gelesen werden. Solange sie nicht gelesen werden kann, wird "
    "nichts gespeichert.";

enum class Mode { Journal, Generation };

// The days in the order of the file's keys: Mo, Di, Mi, Do, Fr, Sa, So.
inline constexpr std::array<const char*, 7> kDayKeys = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
inline constexpr std::array<const char*, 8> kTimeKeys = {
    "BeginnVon",    "BeginnBis",    "PauseBeginnVon", "PauseBeginnBis",
    "PauseEndeVon", "PauseEndeBis", "EndeVon",        "EndeBis"};

// The entries of the employee list, "NNNN" + 8 blanks + name each, in one
// text: a string of its own for each of thousands of entries took longer to
// allocate and free than finding and decoding all of them.
class EmployeeEntries {
  public:
    EmployeeEntries() = default;
    // The entries of `text`, each ending where `ends` (ascending) says.
    EmployeeEntries(std::string text, std::vector<std::size_t> ends)
        : text_(std::move(text)), ends_(std::move(ends)) {}

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    void push_back(std::string_view entry) {
        text_ += entry;
        ends_.push_back(text_.size());
    }
    friend bool operator==(const EmployeeEntries& a, const EmployeeEntries& b) = default;
    friend bool operator==(const EmployeeEntries& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

  private:
    std::string text_;
    std::vector<std::size_t> ends_;  // where each entry ends in text_
};

struct EmployeeRecord {
    std::string number;  // four characters
    std::string name;
    std::array<bool, 7> days{};        // kDayKeys order
    std::array<std::string, 8> times;  // kTimeKeys order, "HH:MM" as the fields hold them
};

// The seventeen keys of an employee's section in the order they are
// written: Nummer, Name, the days, the time bounds.
inline constexpr std::size_t kEmployeeKeyCount = 2 + kDayKeys.size() + kTimeKeys.size();
std::string_view EmployeeKey(std::size_t key);
// The value of key `key` as the file holds it ("1"/"0" for a day).
std::string EmployeeValue(const EmployeeRecord& record, std::size_t key);
// The keys whose values differ between the two records.
std::vector<std::size_t> ChangedKeys(const EmployeeRecord& before, const EmployeeRecord& after);
// `base` with the values of `keys` taken from `from`.
EmployeeRecord WithKeys(EmployeeRecord base, const EmployeeRecord& from,
                        std::span<const std::size_t> keys);

// A key the user changed that another program changed too, to another value,
// since the editor showed it.
struct KeyConflict {
    std::size_t key = 0;
    std::string mine;    // the user's value
    std::string theirs;  // the value in the file now
    bool operator==(const KeyConflict&) const = default;
};
// Of the `changed` keys, those whose value in the file (`now`) is neither the
// one shown (`shown`) nor the one the user typed (`edited`).
std::vector<KeyConflict> ConflictingKeys(std::span<const std::size_t> changed,
                                         const EmployeeRecord& shown, const EmployeeRecord& edited,
                                         const EmployeeRecord& now);

// Said when the employee's section changed between the question and the
// write: the user saves again and is asked about what changed.
inline constexpr std::string_view kEmployeeChangedMeanwhileMessage =
    "Der Mitarbeiter %s wurde eben von einem anderen Programm geändert. Es wurde nichts "
    "gespeichert; bitte speichern Sie noch einmal.";

// The settings file as one reading found it. It never changes and never
// reads the file again: whoever wants to see a later state reads anew.
class SettingsSnapshot {
  public:
    // Reads the file once, without waiting for it: a file that is not there
    // reads as empty; a file that cannot be read, or anything that is no
    // plain file (a pipe, a device), as unreadable.
    static SettingsSnapshot Read(const std::string& path);
    // The snapshot of these bytes of the file at `path`: what a write left
    // there, or the empty file a start on an unreadable one goes on with.
    SettingsSnapshot(std::string path, std::string bytes);

    const std::string& Path() const { return path_; }
    // Every question below then throws Failure(kSettingsNotReadMessage).
    bool Unreadable() const { return unreadable_; }

    Mode ReadMode() const;
    std::string ReadExportDirectory(const std::string& programDirectory) const;  // ends in "/"
    // [Global] Bundesland: the state whose public holidays the program shows,
    // as an upper-case code; nothing when the key is absent, empty or unknown.
    std::optional<std::string> ReadFederalState() const;
    // "NNNN" + 8 blanks + name for every employee, in the order of the
    // numbers. An employee is the section that counts of a four-digit name
    // from 0001 to 9999 (the first of that name) with a value for "Nummer"
    // that is not empty.
    EmployeeEntries LoadEmployeeList() const;
    // The lowest number from 0001 to 9999 that no employee has and that is
    // not among `alsoTaken` (numbers whose files are still in the folder).
    std::optional<std::string> FindFreeNumber(std::span<const int> alsoTaken = {}) const;
    EmployeeRecord ReadEmployee(std::string_view firstFour) const;
    // One key of one section as the file holds it (the working-time account
    // of an employee, the [Lohn] section); nothing when it is not there.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    // Several keys of one section, the section found once: a question that
    // comes with every typed time must not walk a large file once per key.
    std::vector<std::optional<std::string>> ReadValues(
        std::string_view section, std::span<const std::string_view> keys) const;
    // The values of `keys` (ASCII names) in every section that holds at least
    // one of them, in one walk over the file: by the section's name as the
    // file holds it, the first section of a name counting. For a question
    // about every employee, where asking section by section would read the
    // file once per employee.
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>>
    ReadValuesOfSections(std::span<const std::string_view> keys) const;

  private:
    SettingsSnapshot(std::string path, bool unreadable, std::string bytes);
    // The bytes to answer from; throws for an unreadable file.
    std::string_view Answerable() const;
    std::string ValueOf(std::string_view section, std::string_view key,
                        std::string_view fallback) const;

    std::string path_;
    bool unreadable_ = false;
    std::string bytes_;
};

// The settings file to write. Every write takes the folder lock, reads the
// file as it is then (so that a change made meanwhile by hand or by another
// program stays), changes only what it writes, replaces the file durably and
// gives the snapshot of the bytes written. It throws Failure, leaving the file
// as it was, when the file is there but cannot be read (it would replace
// records it never saw), when a text cannot be stored or when the file
// cannot be written ("Nach %s kann nicht geschrieben werden").
class Settings {
  public:
    explicit Settings(std::string path);

    const std::string& Path() const { return path_; }
    SettingsSnapshot Read() const { return SettingsSnapshot::Read(path_); }

    SettingsSnapshot WriteExportDirectory(const std::string& directory) const;
    // Writes the code, or an empty value for none. A state the file names
    // already (none included) leaves the file untouched.
    SettingsSnapshot WriteFederalState(const std::optional<std::string>& code) const;
    // All seventeen keys in one write: either the whole record is saved or
    // nothing is.
    SettingsSnapshot WriteEmployee(const EmployeeRecord& record) const;
    // Only the `keys` of the record, into its section: what the user did not
    // change is never written back. Throws
    // Failure(kEmployeeChangedMeanwhileMessage), writing nothing, when the
    // section no longer holds the employee or one of the keys no longer holds
    // its value in `basis` (what the user was asked about).
    SettingsSnapshot WriteEmployeeKeys(const EmployeeRecord& record,
                                       std::span<const std::size_t> keys,
                                       const EmployeeRecord& basis) const;
    // Gives the employee in section `from` the number of `record`: the new
    // section holds every key of the old one (those this program does not
    // know too) with the record's values for `keys`, and the old section is
    // removed; a section of the new number is replaced. Checks `basis` as
    // WriteEmployeeKeys does. `moveFiles` runs under the folder lock before the
    // file is written, `undoMove` when the file then cannot be written.
    SettingsSnapshot MoveEmployee(std::string_view from, const EmployeeRecord& record,
                                  std::span<const std::size_t> keys, const EmployeeRecord& basis,
                                  const std::function<void()>& moveFiles,
                                  const std::function<void()>& undoMove) const;
    SettingsSnapshot DeleteEmployee(std::string_view number) const;
    // Keys of a section that a dialog changed, in one write: a value sets the
    // key, none removes it; the section's other keys stay as the file holds
    // them then. Nothing is written when nothing is asked for.
    struct KeyChange {
        std::string key;
        std::optional<std::string> value;
    };
    SettingsSnapshot WriteSectionKeys(std::string_view section,
                                      std::span<const KeyChange> changes) const;
    // The same for an employee's section, which must still be there: another
    // program may have deleted the employee meanwhile, and keys written then
    // would leave a section without a record.
    SettingsSnapshot WriteEmployeeKeys(std::string_view number,
                                       std::span<const KeyChange> changes) const;

  private:
    // The file's bytes as they are now, for a writer holding the folder lock.
    std::string BytesForChange() const;
    SettingsSnapshot WriteKeys(std::string bytes, std::string_view section,
                               std::span<const ProfileDocument::KeyValue> values) const;
    SettingsSnapshot Save(std::string bytes) const;
    // Throws kEmployeeChangedMeanwhileMessage unless section `number` of
    // `bytes` holds the employee with `basis`'s values for `keys`.
    void CheckBasis(std::string_view bytes, std::string_view number,
                    std::span<const std::size_t> keys, const EmployeeRecord& basis) const;
    SettingsSnapshot ChangeKeys(std::string bytes, std::string_view section,
                                std::span<const KeyChange> changes) const;

    std::string path_;
};

// A name that the month files (Windows-1252) cannot hold is refused before it
// is saved, also in a settings file that could hold it: every booking of the
// employee would be refused later. Throws Failure naming the characters.
void RefuseNameForMonthFiles(std::string_view name);

std::string NormalizeNumber(std::string_view fieldText);  // blanks become "0"

// The text a time field shows for a stored time bound: the value itself when
// it has the field's shape (two digits, ":", two digits, not tested against a
// clock), HH:MM when it reads as a time of day in whole minutes (a hand-edited
// "7:30" becomes "07:30"), and nothing when the field cannot show it without
// changing it into another time.
std::optional<std::string> TimeBoundForField(std::string_view stored);

// The text that stands for an employee in the employee list: the number,
// eight blanks and the name. The month file and the printed journal copy it.
std::string ListEntry(std::string_view number, std::string_view name);

// The number an entry of the employee list stands for: its first four
// characters (UTF-8), whatever follows them.
std::string NumberOfEntry(std::string_view entry);

}  // namespace kolvaro
