#pragma once

// The settings file "velmora.ini": mode, export folder and one section per
// employee. Every operation reads the file anew (it may be edited while the
// program runs) but reads it only once; every write replaces it atomically.
// No answer comes from what an earlier operation read.

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile_file.h"

namespace kolvaro {

// Said once when the program starts on a settings file that is there but
// cannot be read: the empty list must not look like a company without
// employees, and nothing is written over the file meanwhile.
inline constexpr std::string_view kUnreadableSettingsMessage =
    "Die Datei %s kann nicht gelesen werden. Die Mitarbeiterliste bleibt leer, und in die "
    "Datei wird nichts geschrieben, solange sie nicht gelesen werden kann.";

enum class Mode { Journal, Generation };

// The days in the order of the file's keys: Mo, Di, Mi, Do, Fr, Sa, So.
inline constexpr std::array<const char*, 7> kDayKeys = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
inline constexpr std::array<const char*, 8> kTimeKeys = {
    "BeginnVon",    "BeginnBis",    "PauseBeginnVon", "PauseBeginnBis",
    "PauseEndeVon", "PauseEndeBis", "EndeVon",        "EndeBis"};

// The entries of the employee list, "NNNN" + 8 blanks + name each, in the
// order of the numbers, all in one text. A string of its own for each of
// thousands of entries took about as long to allocate and free again as the
// whole settings file took to read.
class EmployeeEntries {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const EmployeeEntries* entries, std::size_t index)
            : entries_(entries), index_(index) {}
        std::string_view operator*() const { return (*entries_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        const EmployeeEntries* entries_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = std::string_view;
    using iterator = Iterator;
    using const_iterator = Iterator;

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    void push_back(std::string_view entry) {
        text_ += entry;
        ends_.push_back(text_.size());
    }
    // Appends the entry that `write` appends to the string it is given.
    template <typename Write>
    void AppendWith(Write write) {
        write(text_);
        ends_.push_back(text_.size());
    }
    // Puts `entry` in the place of the `count` (0 or 1) entries from `index`
    // on, or only removes them when there is no `entry`.
    void Replace(std::size_t index, std::size_t count, std::optional<std::string_view> entry) {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        const std::size_t end = count == 0 ? begin : ends_[index];
        const std::string_view put = entry.value_or(std::string_view());
        text_.replace(begin, end - begin, put);
        const auto moved =
            static_cast<std::ptrdiff_t>(put.size()) - static_cast<std::ptrdiff_t>(end - begin);
        for (std::size_t k = index + count; k < ends_.size(); ++k) {
            ends_[k] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(ends_[k]) + moved);
        }
        const auto at = ends_.begin() + static_cast<std::ptrdiff_t>(index);
        if (count == 1 && !entry) {
            ends_.erase(at);
        } else if (count == 1) {
            *at = begin + put.size();
        } else if (entry) {
            ends_.insert(at, begin + put.size());
        }
    }
    // Room for `entries` entries of `bytes` together.
    void reserve(std::size_t entries, std::size_t bytes = 0) {
        ends_.reserve(entries);
        text_.reserve(bytes);
    }

    friend bool operator==(const EmployeeEntries& a, const EmployeeEntries& b) = default;
    friend bool operator==(const EmployeeEntries& a, const std::vector<std::string>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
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

// The employee list of a settings file's bytes ("NNNN" + 8 blanks + name,
// in the order of the numbers) and the lowest number from 0001 to 9999 that
// no employee has, found in one pass over the bytes. An employee is the
// section that counts of a four-digit name (the first of that name) with a
// value for "Nummer" that is not empty; the entry shows that value and the
// value of "Name", read as the settings file reads them.
struct EmployeeList {
    EmployeeEntries entries;
    std::optional<std::string> freeNumber;
    std::vector<int> numbers;  // the section number of each employee, ascending
};
EmployeeList ListEmployees(std::string_view fileBytes, bool withEntries = true);

// After one section was composed anew in place (ProfileDocument::WriteSectionIn)
// in bytes whose list is `list`: makes `list` the list of the new bytes from
// that section alone, `section` being its bytes there (header line and body).
// False, leaving `list` as it was, when the section alone cannot tell (it
// holds more than one header); the new bytes must then be listed whole.
bool ListAfterSectionWritten(EmployeeList& list, std::string_view section);

class Settings {
  public:
    explicit Settings(std::string path);

    const std::string& Path() const { return file_.Path(); }

    Mode ReadMode() const;
    std::string ReadExportDirectory(const std::string& programDirectory) const;  // ends in "/"
    void WriteExportDirectory(const std::string& directory);

    // [Global] Bundesland: the state whose public holidays the program shows,
    // as an upper-case code; nothing when the key is absent, empty or unknown.
    std::optional<std::string> ReadFederalState() const;
    // Writes the code, or an empty value for none. Choosing none while the
    // file names no state leaves the file untouched.
    void WriteFederalState(const std::optional<std::string>& code);

    EmployeeEntries LoadEmployeeList() const;
    std::optional<std::string> FindFreeNumber() const;
    EmployeeRecord ReadEmployee(std::string_view firstFour) const;
    void WriteEmployee(const EmployeeRecord& record);  // one rewrite of the file
    void DeleteEmployee(std::string_view number);

    // One operation of the user (a click, say) often asks several of the
    // questions above. While a OneRead lives, they are all answered from one
    // reading of the file, made at the first question; the next operation
    // opens a new one and sees whatever was edited meanwhile. A write inside
    // still reads the file anew and rewrites it under the folder lock; what
    // it wrote then answers the questions that follow. A OneRead opened
    // while another lives, or for no Settings at all, changes nothing.
    class OneRead {
      public:
        explicit OneRead(const Settings* settings);
        ~OneRead();
        OneRead(const OneRead&) = delete;
        OneRead& operator=(const OneRead&) = delete;

      private:
        const Settings* outermost_;  // null when another OneRead was there first
    };

  private:
    // The OneRead's bytes of the file: as read at its first question, or as
    // last written by the operation.
    std::string_view OneReadBytes() const;
    // Ends the OneRead's bytes, keeping their memory for the next reading.
    void KeepStorage() const;
    // The document to answer questions about one section from: of the
    // OneRead's bytes, or of a fresh read.
    std::shared_ptr<const ProfileDocument> SectionDocument(std::string_view section) const;
    // The same for [Global] alone: outside a OneRead, the file is read only
    // as far as its [Global] section goes.
    std::shared_ptr<const ProfileDocument> GlobalDocument() const;
    // Reads the file anew, lets `change` modify it and writes it back when
    // `change` says it changed something, all under the folder lock.
    template <typename Change>
    void Rewrite(Change change);
    // The same, trying `splice` first: it changes the bytes read into the
    // bytes to write, or says false and leaves them, and `change` is made
    // in a document.
    template <typename Splice, typename Change>
    void Rewrite(Splice splice, Change change);
    // The same again, where `relist(written)` may tell the list of the bytes
    // written after a splice, or nothing.
    template <typename Splice, typename Change, typename Relist>
    void Rewrite(Splice splice, Change change, Relist relist);
    // The list of the OneRead's bytes, kept as the last listing: the bytes
    // are taken over from `bytes`.
    const EmployeeList& ListAndKeep(std::string bytes) const;

    ProfileFile file_;
    mutable bool oneRead_ = false;
    // The OneRead's bytes, once read or written.
    mutable std::optional<std::string> bytes_;
    // The memory of the bytes an operation had, for the next reading of the
    // file to read into: a save with thousands of employees then need not
    // have megabytes cleared first. Never read from; every reading fills it
    // anew from the file as it is.
    mutable std::string spare_;
    // The OneRead's [Global] section, once asked for.
    mutable std::shared_ptr<const ProfileDocument> global_;
    // The OneRead's free number, found with the list from the same bytes.
    mutable std::optional<std::optional<std::string>> freeNumber_;
    // The bytes of the file that the employee list was last made of, and
    // that list. Never an answer on its own: a save that reads the file and
    // finds exactly these bytes (nobody changed it since) knows the list of
    // what it writes from the one section it wrote, which with thousands of
    // employees is much cheaper than listing all of them again. Within a
    // OneRead they may also be its bytes (taken over, not copied).
    mutable std::string listedBytes_;
    mutable std::optional<EmployeeList> listed_;
    mutable bool bytesListed_ = false;  // the OneRead's bytes are listedBytes_
};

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
