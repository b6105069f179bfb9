#include "settings.h"

#include <algorithm>
#include <utility>

#include "durable_file.h"
#include "failure.h"
#include "folder_lock.h"
#include "holidays.h"
#include "time_text.h"

namespace kolvaro {

namespace {

constexpr int kHighestNumber = 9999;

}  // namespace

Settings::Settings(std::string path) : file_(std::move(path)) {}

Settings::OneRead::OneRead(const Settings* settings)
    : outermost_(settings != nullptr && !settings->oneRead_ ? settings : nullptr) {
    if (outermost_ != nullptr) {
        outermost_->oneRead_ = true;
    }
}

Settings::OneRead::~OneRead() {
    if (outermost_ != nullptr) {
        outermost_->oneRead_ = false;
        outermost_->KeepStorage();
        outermost_->global_.reset();
        outermost_->freeNumber_.reset();
    }
}

std::string_view Settings::OneReadBytes() const {
    if (bytesListed_) {
        return listedBytes_;
    }
    if (!bytes_) {
        // With room for a change: these bytes may become the last listed
        // ones, and their memory later that of a save's reading, which
        // then need not move them all to grow.
        bytes_ = file_.LoadBytes(std::move(spare_), ProfileFile::kRoomForAChange);
    }
    return *bytes_;
}

void Settings::KeepStorage() const {
    bytesListed_ = false;  // they stay the bytes of the last listing
    if (bytes_) {
        spare_ = std::move(*bytes_);
        bytes_.reset();
    }
}

std::shared_ptr<const ProfileDocument> Settings::SectionDocument(std::string_view section) const {
    // Only the one section is indexed: every question of this class is about
    // one section (or two), and the file may hold thousands of others.
    if (oneRead_) {
        return std::make_shared<const ProfileDocument>(
            ProfileDocument::OfSection(OneReadBytes(), section, file_.FileName()));
    }
    return std::make_shared<const ProfileDocument>(
        ProfileDocument::OfSection(file_.LoadBytes(), section, file_.FileName()));
}

std::shared_ptr<const ProfileDocument> Settings::GlobalDocument() const {
    if (oneRead_) {
        // Asked again and again in one operation: found once.
        if (!global_) {
            global_ = SectionDocument("Global");
        }
        return global_;
    }
    return std::make_shared<const ProfileDocument>(file_.LoadUntilEndOf("Global"));
}

template <typename Change>
void Settings::Rewrite(Change change) {
    Rewrite([](std::string&) { return false; }, change);
}

template <typename Splice, typename Change>
void Settings::Rewrite(Splice splice, Change change) {
    Rewrite(splice, change, [](std::string_view) { return false; });
}

template <typename Splice, typename Change, typename Relist>
void Settings::Rewrite(Splice splice, Change change, Relist relist) {
    // Never from the OneRead's bytes: another program may have changed
    // the file since, and its change must not be undone. Such a program
    // waits for the lock meanwhile.
    const FolderLock turn(file_.Path());
    std::string written = file_.LoadBytesForChange(std::move(spare_));
    // A change of one section is made in the bytes just read, without a
    // document of the whole file, where that gives the same bytes.
    bool listed = false;
    if (splice(written)) {
        file_.SaveBytes(written);
        listed = relist(written);
    } else {
        ProfileDocument document = file_.Parse(std::move(written));
        if (change(document)) {
            written = file_.Save(document);
        } else {
            written = *document.Unchanged();  // the file as read, left as it is
        }
    }
    if (oneRead_) {
        // What follows in the operation sees the file as this write left it,
        // with whatever another program had changed before: the list and
        // every question are answered from the very bytes written, without
        // reading them back.
        KeepStorage();
        global_.reset();
        freeNumber_.reset();
    }
    if (listed) {
        // listed_ is now the list of the bytes written: they become the
        // listed bytes, taken over, and the memory of the ones before is
        // left for the next reading.
        listedBytes_.swap(written);
        spare_ = std::move(written);
        if (oneRead_) {
            bytesListed_ = true;
            freeNumber_ = listed_->freeNumber;
        }
    } else if (oneRead_) {
        bytes_ = std::move(written);
    } else {
        spare_ = std::move(written);
    }
}

Mode Settings::ReadMode() const {
    return GlobalDocument()->ReadBool("Global", "AutoBuchung", false) ? Mode::Generation
                                                                      : Mode::Journal;
}

std::string Settings::ReadExportDirectory(const std::string& programDirectory) const {
    std::string directory =
        SectionDocument("Export")->ReadString("Export", "Pfad", programDirectory);
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

void Settings::WriteExportDirectory(const std::string& directory) {
    Rewrite([&](ProfileDocument& document) {
        document.WriteString("Export", "Pfad", directory);
        return true;
    });
}

std::optional<std::string> Settings::ReadFederalState() const {
    return FederalStateCode(GlobalDocument()->ReadString("Global", "Bundesland", ""));
}

void Settings::WriteFederalState(const std::optional<std::string>& code) {
    Rewrite([&](ProfileDocument& document) {
        const std::string value = code.value_or("");
        if (FederalStateCode(document.ReadString("Global", "Bundesland", "")) ==
            FederalStateCode(value)) {
            return false;  // already so: the file keeps its bytes
        }
        document.WriteString("Global", "Bundesland", value);
        return true;
    });
}

namespace {

// 1 to 9999 for the name of an employee's section (four digits), 0 otherwise.
int EmployeeNumberOf(std::string_view sectionName) {
    if (sectionName.size() != 4) {
        return 0;
    }
    int number = 0;
    for (const char c : sectionName) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The lowest number from 1 to 9999 that is not among these numbers (in
// ascending order, none twice), four digits.
std::optional<std::string> FreeNumberOf(const std::vector<int>& sortedNumbers) {
    int free = 1;
    for (const int number : sortedNumbers) {
        if (number != free) {
            break;
        }
        ++free;
    }
    return free <= kHighestNumber ? std::optional(ZeroPad(free, 4)) : std::nullopt;
}

}  // namespace

EmployeeList ListEmployees(std::string_view fileBytes, bool withEntries) {
    EmployeeList list;
    std::vector<int> numbers;  // of the employees, in the order of the file
    numbers.reserve(kHighestNumber);
    std::vector<unsigned char> seen(kHighestNumber + 1, 0);
    if (withEntries) {
        // At most one entry per header: an upper bound that wastes little.
        // An entry shows two of the seventeen keys of its section, about a
        // seventh of its bytes: room for a sixth of the file then rarely
        // needs to grow, and is never more than 64 bytes for each number.
        list.entries.reserve(std::min<std::size_t>(kHighestNumber, fileBytes.size() / 16),
                             std::min<std::size_t>(kHighestNumber * 64, fileBytes.size() / 6));
    }
    ProfileScan scan(fileBytes);
    while (scan.Next()) {
        const int i = EmployeeNumberOf(scan.Name());
        if (i == 0 || seen[static_cast<std::size_t>(i)] != 0) {
            continue;  // a later section of a name already seen never counts
        }
        seen[static_cast<std::size_t>(i)] = 1;
        static constexpr std::string_view kKeys[] = {"Nummer", "Name"};
        std::string_view stored[2];
        scan.FindValues(kKeys, stored, withEntries ? 2 : 1);
        // A value read is empty exactly when it is stored empty or as "" or ''.
        if (!ProfileScan::Found(stored[0]) || stored[0].empty() ||
            (stored[0].size() == 2 && (stored[0] == "\"\"" || stored[0] == "''"))) {
            continue;
        }
        numbers.push_back(i);
        if (!withEntries) {
            continue;
        }
        list.entries.AppendWith([&scan, &stored](std::string& text) {
            scan.AppendValueRead(stored[0], text);
            text.append(8, ' ');
            if (ProfileScan::Found(stored[1])) {
                scan.AppendValueRead(stored[1], text);
            }
        });
    }
    // Mostly in order already, as new numbers tend to come last. The numbers
    // are section names that count, so no two are alike.
    if (withEntries && !std::is_sorted(numbers.begin(), numbers.end())) {
        std::vector<std::size_t> order(numbers.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        std::sort(order.begin(), order.end(),
                  [&numbers](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
        EmployeeEntries sorted;
        sorted.reserve(order.size());
        for (const std::size_t k : order) {
            sorted.push_back(list.entries[k]);
        }
        list.entries = std::move(sorted);
    }
    std::sort(numbers.begin(), numbers.end());  // at once when in order already
    list.freeNumber = FreeNumberOf(numbers);
    list.numbers = std::move(numbers);
    return list;
}

bool ListAfterSectionWritten(EmployeeList& list, std::string_view section) {
    ProfileScan scan(section);
    if (!scan.Next()) {
        return section.empty();  // nothing written (no keys for a section not there)
    }
    const int number = EmployeeNumberOf(scan.Name());
    if (scan.Next()) {
        return false;  // a header among the values: more than one section
    }
    if (number == 0) {
        return true;  // no employee's section: the list stays
    }
    // The same reading as in the whole file, of this section alone: the
    // section that counts of its number, so no earlier one of that name.
    const EmployeeList alone = ListEmployees(section);
    const auto at = std::lower_bound(list.numbers.begin(), list.numbers.end(), number);
    const auto index = static_cast<std::size_t>(at - list.numbers.begin());
    const bool had = at != list.numbers.end() && *at == number;
    if (alone.entries.empty()) {
        if (had) {
            list.entries.Replace(index, 1, std::nullopt);
            list.numbers.erase(at);
        }
    } else {
        list.entries.Replace(index, had ? 1 : 0, alone.entries.front());
        if (!had) {
            list.numbers.insert(at, number);
        }
    }
    list.freeNumber = FreeNumberOf(list.numbers);
    return true;
}

const EmployeeList& Settings::ListAndKeep(std::string bytes) const {
    // The list needs no document: one pass over the bytes, decoding only
    // the two values of each entry.
    listed_ = ListEmployees(bytes);
    listedBytes_.swap(bytes);
    if (spare_.capacity() < bytes.capacity()) {
        spare_ = std::move(bytes);  // the memory for the next reading
    }
    return *listed_;
}

EmployeeEntries Settings::LoadEmployeeList() const {
    if (!oneRead_) {
        // A question on its own: the list is not kept, which would cost a
        // copy of it. The window asks within a OneRead.
        return ListEmployees(file_.LoadBytes()).entries;
    }
    if (!bytesListed_) {
        // The OneRead's bytes become the listed bytes.
        OneReadBytes();
        ListAndKeep(std::move(*bytes_));
        bytes_.reset();
        bytesListed_ = true;
    }
    freeNumber_ = listed_->freeNumber;
    return listed_->entries;
}

std::optional<std::string> Settings::FindFreeNumber() const {
    if (!oneRead_) {
        return ListEmployees(file_.LoadBytes(), false).freeNumber;
    }
    if (!freeNumber_) {
        freeNumber_ = ListEmployees(OneReadBytes(), false).freeNumber;
    }
    return *freeNumber_;
}

EmployeeRecord Settings::ReadEmployee(std::string_view firstFour) const {
    // Both sections come from one reading of the file.
    std::string read;
    const std::string_view bytes =
        oneRead_ ? OneReadBytes() : std::string_view(read = file_.LoadBytes());
    const ProfileDocument first = ProfileDocument::OfSection(bytes, firstFour, file_.FileName());
    EmployeeRecord record;
    record.number = first.ReadString(firstFour, "Nummer", "");
    // The other keys come from the section that the stored number names,
    // nearly always the same one.
    const std::string& section = record.number;
    std::optional<ProfileDocument> named;
    if (section != firstFour) {
        named = ProfileDocument::OfSection(bytes, section, file_.FileName());
    }
    const ProfileDocument& document = named ? *named : first;
    record.name = document.ReadString(section, "Name", "");
    for (std::size_t i = 0; i < kDayKeys.size(); ++i) {
        record.days[i] = document.ReadBool(section, kDayKeys[i], false);
    }
    for (std::size_t i = 0; i < kTimeKeys.size(); ++i) {
        record.times[i] = document.ReadString(section, kTimeKeys[i], "00:00");
    }
    return record;
}

void Settings::WriteEmployee(const EmployeeRecord& record) {
    // All seventeen keys go into the file in one rewrite: either the whole
    // record is saved or, when a text cannot be stored or the file cannot be
    // written, nothing is.
    std::array<ProfileDocument::KeyValue, 2 + kDayKeys.size() + kTimeKeys.size()> values;
    std::size_t n = 0;
    values[n++] = {"Nummer", record.number};
    values[n++] = {"Name", record.name};
    for (std::size_t i = 0; i < kDayKeys.size(); ++i) {
        values[n++] = {kDayKeys[i], record.days[i] ? "1" : "0"};
    }
    for (std::size_t i = 0; i < kTimeKeys.size(); ++i) {
        values[n++] = {kTimeKeys[i], record.times[i]};
    }
    const std::string& section = record.number;
    bool known = false;  // the bytes read are those last listed
    ProfileDocument::SectionPlace place;
    Rewrite(
        // With thousands of employees, only the one section is composed anew.
        [&](std::string& bytes) {
            known = listed_ && bytes == listedBytes_;
            return ProfileDocument::WriteSectionIn(bytes, section, values, file_.FileName(),
                                                   &place);
        },
        [&](ProfileDocument& document) {
            for (const ProfileDocument::KeyValue& pair : values) {
                document.WriteString(section, pair.key, pair.value);
            }
            return true;
        },
        // ... and so is the list of the bytes written, from the list of the
        // bytes read when they are the ones last listed.
        [&](std::string_view written) {
            return known && ListAfterSectionWritten(
                                *listed_, written.substr(place.begin, place.end - place.begin));
        });
}

void Settings::DeleteEmployee(std::string_view number) {
    Rewrite([&](ProfileDocument& document) { return document.EraseSection(number); });
}

std::optional<std::string> TimeBoundForField(std::string_view stored) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (stored.size() == 5 && isDigit(stored[0]) && isDigit(stored[1]) && stored[2] == ':' &&
        isDigit(stored[3]) && isDigit(stored[4])) {
        return std::string(stored);
    }
    try {
        const std::string time = TimeToStr(StrToTime(stored));  // HH:MM:SS
        if (time.ends_with(":00")) {
            return time.substr(0, 5);
        }
    } catch (const Failure&) {
    }
    return std::nullopt;
}

std::string NormalizeNumber(std::string_view fieldText) {
    std::string number(fieldText);
    for (char& c : number) {
        if (c == ' ') {
            c = '0';
        }
    }
    return number;
}

std::string ListEntry(std::string_view number, std::string_view name) {
    std::string entry;
    entry.reserve(number.size() + 8 + name.size());
    entry.append(number);
    entry.append(8, ' ');
    entry.append(name);
    return entry;
}

std::string NumberOfEntry(std::string_view entry) {
    // Four characters, not bytes: a continuation byte belongs to the
    // character before it.
    std::size_t end = 0;
    for (int characters = 0; characters < 4 && end < entry.size(); ++characters) {
        ++end;
        while (end < entry.size() && (static_cast<unsigned char>(entry[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return std::string(entry.substr(0, end));
}

}  // namespace kolvaro
