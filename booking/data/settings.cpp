/*
 * Reads and writes the settings file: employee sections plus global keys such as the mode, export
 * path and federal state. A SettingsSnapshot keeps the bytes of one reading and answers each
 * question from them. It parses only the section asked for through ProfileDocument::OfSection, or
 * walks all sections once with ProfileScan for the employee list, free numbers and questions
 * spanning many sections. Every Settings writer takes the FolderLock, reads the file anew through
 * BytesForChange, changes its keys through WriteKeys or ChangeKeys, and ends in Save, which writes
 * durably and returns a snapshot of exactly the bytes written. The free functions map the
 * seventeen employee key indices to record fields: 0 Nummer, 1 Name, 2 to 8 the days, 9 to 16 the
 * time bounds.
 */
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "cp1252.h"
#include "durable_file.h"
#include "failure.h"
#include "folder_lock.h"
#include "holidays.h"
#include "time_text.h"

namespace kolvaro {

namespace {

// The highest four-digit number; the seen and taken tables have kHighestNumber + 1 slots so a
// number indexes its own slot, and slot 0 stays unused.
constexpr int kHighestNumber = 9999;
// Fail fills the %s with the settings path when the durable write reports failure.
constexpr const char* kWriteMessage = "Nach %s kann nicht geschrieben werden";

// Compares byte by byte, ignoring case through std::tolower, so "NAME" matches "Name" but "Nam"
// does not; the unsigned char cast keeps bytes above 127 from reaching tolower as negative values.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "/x/velmora.ini" gives "velmora.ini", and a path without '/' is returned whole; the result is
// the file name handed to every ProfileDocument.
std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 1 to 9999 for the name of an employee's section (four digits), 0 otherwise.
int EmployeeNumberOf(std::string_view sectionName) {
    // "0042" gives 42; "42", "00042" or "4a2b" give 0, and so does "0000", so a section of that
    // name is never an employee. Four digits keep the result at or below 9999.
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

// The employees of a file in the order of the file: the number of each
// one's section, and the list entries in one text with their ends.
struct Employees {
    // Parallel to ends: numbers[i] is the section number of the entry ending at ends[i].
    std::vector<int> numbers;
    std::string text;
    std::vector<std::size_t> ends;
};

// One pass over the bytes: the list of thousands of employees needs no
// document that indexes every section. The two values of each entry are
// decoded straight into the one text.
Employees EmployeesOf(std::string_view bytes) {
    // Entries are appended in file order; LoadEmployeeList sorts them afterwards.
    Employees employees;
    // A section takes twenty bytes at the least, and an entry holds two of
    // an employee's seventeen values.
    const std::size_t most = std::min<std::size_t>(kHighestNumber, bytes.size() / 20);
    employees.numbers.reserve(most);
    employees.ends.reserve(most);
    employees.text.reserve(bytes.size() / 6);
    std::vector<bool> seen(kHighestNumber + 1, false);
    ProfileScan scan(bytes);
    while (scan.Next()) {
        const int number = EmployeeNumberOf(scan.Name());
        // seen is set before the Nummer test below, so a first section with no number still hides
        // a later section of the same name.
        if (number == 0 || seen[static_cast<std::size_t>(number)]) {
            continue;  // a later section of a name already seen never counts
        }
        seen[static_cast<std::size_t>(number)] = true;
        static constexpr std::string_view kKeys[] = {"Nummer", "Name"};
        std::optional<std::string_view> stored[2];
        // stored follows kKeys order, [0] for Nummer and [1] for Name; a key left unfilled stays
        // nullopt.
        scan.FindValues(kKeys, stored);
        std::string& text = employees.text;
        const std::size_t begin = text.size();
        if (stored[0]) {
            scan.AppendValue(*stored[0], text);
        }
        // The entry starts with the decoded Nummer value, not the section name, while ordering
        // later uses the section name's number.
        if (text.size() == begin) {
            continue;  // no number, or an empty one: nobody
        }
        // Eight blanks, as ListEntry builds them, separate the number from the name; an absent
        // name leaves the entry as number plus blanks.
        text.append(8, ' ');
        if (stored[1]) {
            scan.AppendValue(*stored[1], text);
        }
        employees.numbers.push_back(number);
        // Entries sit back to back with no separator; the recorded end alone marks where each one
        // stops.
        employees.ends.push_back(text.size());
    }
    return employees;
}

}  // namespace

// The only constructor that can set unreadable; outside this class snapshots are made through Read
// or from bytes a write produced.
SettingsSnapshot::SettingsSnapshot(std::string path, bool unreadable, std::string bytes)
    : path_(std::move(path)), unreadable_(unreadable), bytes_(std::move(bytes)) {}

SettingsSnapshot::SettingsSnapshot(std::string path, std::string bytes)
    : SettingsSnapshot(std::move(path), false, std::move(bytes)) {}

SettingsSnapshot SettingsSnapshot::Read(const std::string& path) {
    FileRead read = ReadWholeFile(path);
    // Only the Unreadable outcome marks the snapshot; the bytes are kept in any case, though
    // Answerable never hands them out while unreadable is set.
    return SettingsSnapshot(path, read.outcome == ReadOutcome::Unreadable, std::move(read.bytes));
}

// Every question goes through here, so an unreadable file fails before any fallback value could be
// returned as if it were stored.
std::string_view SettingsSnapshot::Answerable() const {
    if (unreadable_) {
        Fail(kSettingsNotReadMessage, path_);
    }
    return bytes_;
}

std::string SettingsSnapshot::ValueOf(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    // Only the one section is looked at: the file may hold thousands of others.
    return ProfileDocument::OfSection(Answerable(), section, FileName(path_))
        .ReadString(section, key, fallback);
}

std::optional<std::string> SettingsSnapshot::ReadValue(std::string_view section,
                                                       std::string_view key) const {
    return ProfileDocument::OfSection(Answerable(), section, FileName(path_)).Value(section, key);
}

// The section is located once, and each key is then looked up in that one parsed document.
std::vector<std::optional<std::string>> SettingsSnapshot::ReadValues(
    std::string_view section, std::span<const std::string_view> keys) const {
    const ProfileDocument document =
        ProfileDocument::OfSection(Answerable(), section, FileName(path_));
    std::vector<std::optional<std::string>> values;
    values.reserve(keys.size());
    for (const std::string_view key : keys) {
        values.push_back(document.Value(section, key));
    }
    return values;
}

std::map<std::string, std::vector<std::optional<std::string>>, std::less<>>
SettingsSnapshot::ReadValuesOfSections(std::span<const std::string_view> keys) const {
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> result;
    ProfileScan scan(Answerable());
    std::vector<std::optional<std::string_view>> stored(keys.size());
    // Names are folded to upper case only for this duplicate test; the map key keeps the spelling
    // the file uses.
    std::set<std::string> names;  // upper-cased: a later section of a name does not count
    while (scan.Next()) {
        std::string name(scan.Name());
        std::string folded = name;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The name is claimed before the keys are looked at, so a first section holding none of
        // them still hides later sections of that name.
        if (!names.insert(folded).second) {
            continue;
        }
        // Cleared for each section, so no value carries over from the previous one.
        std::fill(stored.begin(), stored.end(), std::nullopt);
        scan.FindValues(keys, stored);
        if (std::none_of(stored.begin(), stored.end(),
                         [](const auto& value) { return value.has_value(); })) {
            continue;
        }
        std::vector<std::optional<std::string>> values(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (stored[i]) {
                // A key present with an empty value yields "" rather than nullopt, keeping "stored
                // empty" apart from "absent".
                values[i].emplace();
                scan.AppendValue(*stored[i], *values[i]);
            }
        }
        result.emplace(std::move(name), std::move(values));
    }
    return result;
}

Mode SettingsSnapshot::ReadMode() const {
    // AutoBuchung true selects Generation; false or absent, through the fallback, selects Journal.
    return ProfileDocument::OfSection(Answerable(), "Global", FileName(path_))
                   .ReadBool("Global", "AutoBuchung", false)
               ? Mode::Generation
               : Mode::Journal;
}

std::string SettingsSnapshot::ReadExportDirectory(const std::string& programDirectory) const {
    std::string directory = ValueOf("Export", "Pfad", programDirectory);
    // Adds the trailing slash when it is missing: "C:/Export" becomes "C:/Export/", and an empty
    // value becomes "/".
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

std::optional<std::string> SettingsSnapshot::ReadFederalState() const {
    return FederalStateCode(ValueOf("Global", "Bundesland", ""));
}

EmployeeEntries SettingsSnapshot::LoadEmployeeList() const {
    // Only numbers is used from this point on; text and ends move into entries on the next line.
    Employees employees = EmployeesOf(Answerable());
    EmployeeEntries entries(std::move(employees.text), std::move(employees.ends));
    // Mostly in order already, as new numbers tend to come last. The numbers
    // are those of the sections that count, so no two are alike.
    if (std::is_sorted(employees.numbers.begin(), employees.numbers.end())) {
        return entries;
    }
    std::vector<std::size_t> order(employees.numbers.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&employees](std::size_t a, std::size_t b) {
        return employees.numbers[a] < employees.numbers[b];
    });
    // The sorted list copies each entry into a fresh text in number order; entries itself stays
    // unchanged.
    EmployeeEntries sorted;
    for (const std::size_t i : order) {
        sorted.push_back(entries[i]);
    }
    return sorted;
}

std::optional<std::string> SettingsSnapshot::FindFreeNumber(std::span<const int> alsoTaken) const {
    std::vector<bool> taken(kHighestNumber + 1, false);
    // Only sections with a non-empty Nummer take a number, so a section "0005" without one leaves
    // 5 free.
    for (const int number : EmployeesOf(Answerable()).numbers) {
        taken[static_cast<std::size_t>(number)] = true;
    }
    for (const int number : alsoTaken) {
        // Values outside 1 to 9999 are ignored, since they cannot index the table.
        if (number >= 1 && number <= kHighestNumber) {
            taken[static_cast<std::size_t>(number)] = true;
        }
    }
    for (int number = 1; number <= kHighestNumber; ++number) {
        if (!taken[static_cast<std::size_t>(number)]) {
            // The first free number in ascending order, padded to four digits: with 1 and 2 taken
            // the result is "0003". If all 9999 are taken, nullopt follows.
            return ZeroPad(number, 4);
        }
    }
    return std::nullopt;
}

EmployeeRecord SettingsSnapshot::ReadEmployee(std::string_view firstFour) const {
    const std::string_view bytes = Answerable();
    const std::string fileName = FileName(path_);
    EmployeeRecord record;
    // Only Nummer is read from section firstFour; absent, it yields "", and CheckBasis relies on
    // that to notice a vanished employee.
    record.number =
        ProfileDocument::OfSection(bytes, firstFour, fileName).ReadString(firstFour, "Nummer", "");
    // The other keys come from the section that the stored number names,
    // nearly always the same one.
    const std::string& section = record.number;
    // When the stored Nummer differs from firstFour, every other key comes from the section it
    // names.
    const ProfileDocument document = ProfileDocument::OfSection(bytes, section, fileName);
    record.name = document.ReadString(section, "Name", "");
    for (std::size_t i = 0; i < kDayKeys.size(); ++i) {
        record.days[i] = document.ReadBool(section, kDayKeys[i], false);
    }
    for (std::size_t i = 0; i < kTimeKeys.size(); ++i) {
        // Missing days read as false and missing times as "00:00".
        record.times[i] = document.ReadString(section, kTimeKeys[i], "00:00");
    }
    return record;
}

Settings::Settings(std::string path) : path_(std::move(path)) {}

// Call only while holding the FolderLock, so nothing can change the file between this read and the
// Save that follows.
std::string Settings::BytesForChange() const {
    FileRead read = ReadWholeFile(path_);
    // A folder in the file's place is no file to keep: writing there fails
    // with its own message.
    if (read.outcome == ReadOutcome::Unreadable && ExistsButUnreadable(path_)) {
        Fail(kUnreadableFileMessage, path_);
    }
    // A missing file gives empty bytes, so the first write creates the file.
    return std::move(read.bytes);
}

// The returned snapshot holds the bytes just written, not a fresh reading, so it shows exactly
// what this write left there.
SettingsSnapshot Settings::Save(std::string bytes) const {
    if (!WriteFileDurably(path_, bytes)) {
        Fail(kWriteMessage, path_);
    }
    return SettingsSnapshot(path_, std::move(bytes));
}

// WriteSectionIn edits only the one section in place; when it reports false, the whole file is
// parsed into a document and each key is written there instead.
SettingsSnapshot Settings::WriteKeys(std::string bytes, std::string_view section,
                                     std::span<const ProfileDocument::KeyValue> values) const {
    // With thousands of employees, only the one section is composed anew.
    if (!ProfileDocument::WriteSectionIn(bytes, section, values, FileName(path_))) {
        ProfileDocument document(std::move(bytes), FileName(path_));
        for (const ProfileDocument::KeyValue& pair : values) {
            document.WriteString(section, pair.key, pair.value);
        }
        bytes = document.Bytes();
    }
    return Save(std::move(bytes));
}

SettingsSnapshot Settings::WriteExportDirectory(const std::string& directory) const {
    // The lock lives until the function returns, so the read, the change and the Save form one
    // turn.
    const FolderLock turn(path_);
    const ProfileDocument::KeyValue values[] = {{"Pfad", directory}};
    return WriteKeys(BytesForChange(), "Export", values);
}

SettingsSnapshot Settings::WriteFederalState(const std::optional<std::string>& code) const {
    const FolderLock turn(path_);
    std::string bytes = BytesForChange();
    const std::string value = code.value_or("");
    const ProfileDocument global = ProfileDocument::OfSection(bytes, "Global", FileName(path_));
    // Both sides pass through FederalStateCode, so two texts it maps to the same code, or both to
    // none, count as equal.
    if (FederalStateCode(global.ReadString("Global", "Bundesland", "")) ==
        FederalStateCode(value)) {
        return SettingsSnapshot(path_, std::move(bytes));  // already so: the file keeps its bytes
    }
    const ProfileDocument::KeyValue values[] = {{"Bundesland", value}};
    return WriteKeys(std::move(bytes), "Global", values);
}

SettingsSnapshot Settings::WriteEmployee(const EmployeeRecord& record) const {
    // Checked before the lock is taken, so a refused name neither waits for the lock nor reads the
    // file.
    RefuseNameForMonthFiles(record.name);
    std::array<std::string, kEmployeeKeyCount> texts;
    std::array<ProfileDocument::KeyValue, kEmployeeKeyCount> values;
    for (std::size_t key = 0; key < kEmployeeKeyCount; ++key) {
        texts[key] = EmployeeValue(record, key);
        values[key] = {EmployeeKey(key), texts[key]};
    }
    const FolderLock turn(path_);
    return WriteKeys(BytesForChange(), record.number, values);
}

void Settings::CheckBasis(std::string_view bytes, std::string_view number,
                          std::span<const std::size_t> keys, const EmployeeRecord& basis) const {
    // Re-reads the employee from the locked bytes; the number test fails when the section's Nummer
    // is now missing or different, as after a deletion or a move.
    const EmployeeRecord now = SettingsSnapshot(path_, std::string(bytes)).ReadEmployee(number);
    bool same = now.number == number;
    for (const std::size_t key : keys) {
        // Each key is compared as text: basis Name "Meier" and file "Maier" throws. With no keys,
        // only the number is checked.
        same = same && EmployeeValue(now, key) == EmployeeValue(basis, key);
    }
    if (!same) {
        Fail(kEmployeeChangedMeanwhileMessage, std::string(number));
    }
}

SettingsSnapshot Settings::WriteEmployeeKeys(const EmployeeRecord& record,
                                             std::span<const std::size_t> keys,
                                             const EmployeeRecord& basis) const {
    std::vector<std::string> texts;
    std::vector<ProfileDocument::KeyValue> values;
    texts.reserve(keys.size());
    for (const std::size_t key : keys) {
        // Key 1 is Name; a name is checked only when it is among the keys to be written.
        if (key == 1) {
            RefuseNameForMonthFiles(record.name);
        }
        texts.push_back(EmployeeValue(record, key));
    }
    // values is built only once texts is complete, so no element of texts moves afterwards.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        values.push_back({EmployeeKey(keys[i]), texts[i]});
    }
    const FolderLock turn(path_);
    std::string bytes = BytesForChange();
    CheckBasis(bytes, record.number, keys, basis);
    // Empty keys still pass the basis check above but write nothing.
    if (values.empty()) {
        return SettingsSnapshot(path_, std::move(bytes));
    }
    return WriteKeys(std::move(bytes), record.number, values);
}

SettingsSnapshot Settings::MoveEmployee(std::string_view from, const EmployeeRecord& record,
                                        std::span<const std::size_t> keys,
                                        const EmployeeRecord& basis,
                                        const std::function<void()>& moveFiles,
                                        const std::function<void()>& undoMove) const {
    RefuseNameForMonthFiles(record.name);
    const FolderLock turn(path_);
    const std::string bytes = BytesForChange();
    CheckBasis(bytes, from, keys, basis);
    ProfileDocument document(bytes, FileName(path_));
    // Every key of the old section goes along, in its order, with the
    // number and the user's changes in place of the old values.
    std::vector<std::pair<std::string, std::string>> moved;
    // Keys are taken in the old section's order, including keys no other function here knows
    // about.
    for (const std::string& key : document.KeysOf(from)) {
        moved.emplace_back(key, document.ReadString(from, key, ""));
    }
    document.EraseSection(from);
    // An existing section of the new number is dropped, so its keys never mix with the moved ones.
    document.EraseSection(record.number);
    // Written first, so Nummer leads the new section; the old Nummer is skipped below.
    document.WriteString(record.number, "Nummer", record.number);
    for (const auto& [key, value] : moved) {
        std::string text = value;
        for (const std::size_t changed : keys) {
            if (SameKey(key, EmployeeKey(changed))) {
                text = EmployeeValue(record, changed);
            }
        }
        if (!SameKey(key, "Nummer")) {
            document.WriteString(record.number, key, text);
        }
    }
    // Written again so that changed keys absent from the old section are added; keys already moved
    // in keep their position.
    for (const std::size_t changed : keys) {
        document.WriteString(record.number, EmployeeKey(changed), EmployeeValue(record, changed));
    }
    std::string newBytes = document.Bytes();
    // The files are moved only after the new bytes are composed; should moveFiles throw, nothing
    // is saved and undoMove does not run.
    moveFiles();
    try {
        return Save(std::move(newBytes));
    } catch (...) {
        // Only a failing Save undoes the file move; the exception then continues to the caller.
        undoMove();
        throw;
    }
}

SettingsSnapshot Settings::DeleteEmployee(std::string_view number) const {
    const FolderLock turn(path_);
    std::string bytes = BytesForChange();
    ProfileDocument document(bytes, FileName(path_));
    // A missing section counts as success, returning the unchanged bytes without writing.
    if (!document.EraseSection(number)) {
        return SettingsSnapshot(path_, std::move(bytes));  // nothing to erase: nothing written
    }
    return Save(document.Bytes());
}

SettingsSnapshot Settings::ChangeKeys(std::string bytes, std::string_view section,
                                      std::span<const KeyChange> changes) const {
    if (changes.empty()) {
        return SettingsSnapshot(path_, std::move(bytes));
    }
    // Only a removal needs the full document; pure sets take the single-section path of WriteKeys.
    const bool removes = std::any_of(changes.begin(), changes.end(),
                                     [](const KeyChange& change) { return !change.value; });
    if (!removes) {
        std::vector<ProfileDocument::KeyValue> values;
        for (const KeyChange& change : changes) {
            values.push_back({change.key, *change.value});
        }
        return WriteKeys(std::move(bytes), section, values);
    }
    ProfileDocument document(std::move(bytes), FileName(path_));
    for (const KeyChange& change : changes) {
        if (change.value) {
            document.WriteString(section, change.key, *change.value);
        } else {
            document.EraseKey(section, change.key);
        }
    }
    return Save(document.Bytes());
}

SettingsSnapshot Settings::WriteSectionKeys(std::string_view section,
                                            std::span<const KeyChange> changes) const {
    const FolderLock turn(path_);
    return ChangeKeys(BytesForChange(), section, changes);
}

SettingsSnapshot Settings::WriteEmployeeKeys(std::string_view number,
                                             std::span<const KeyChange> changes) const {
    const FolderLock turn(path_);
    std::string bytes = BytesForChange();
    const std::optional<std::string> recorded =
        ProfileDocument::OfSection(bytes, number, FileName(path_)).Value(number, "Nummer");
    // Only presence and non-emptiness of Nummer are checked, not that it equals number.
    if (!recorded || recorded->empty()) {
        throw Failure("Der Mitarbeiter " + std::string(number) +
                      " ist nicht mehr gespeichert; es wurde nichts geschrieben.");
    }
    return ChangeKeys(std::move(bytes), number, changes);
}

std::optional<std::string> TimeBoundForField(std::string_view stored) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // A value already in field shape is returned unchanged, even an impossible time such as
    // "99:99".
    if (stored.size() == 5 && isDigit(stored[0]) && isDigit(stored[1]) && stored[2] == ':' &&
        isDigit(stored[3]) && isDigit(stored[4])) {
        return std::string(stored);
    }
    try {
        const std::string time = TimeToStr(StrToTime(stored));  // HH:MM:SS
        // Only whole minutes fit the field: "7:30" becomes "07:30:00" and then "07:30", while
        // "7:30:15" gives nullopt. An unparsable text lands in the catch and also gives nullopt.
        if (time.ends_with(":00")) {
            return time.substr(0, 5);
        }
    } catch (const Failure&) {
    }
    return std::nullopt;
}

// Index to key name: 5 gives kDayKeys[3] "Do", and 9 gives kTimeKeys[0] "BeginnVon".
std::string_view EmployeeKey(std::size_t key) {
    if (key == 0) {
        return "Nummer";
    }
    if (key == 1) {
        return "Name";
    }
    if (key < 2 + kDayKeys.size()) {
        return kDayKeys[key - 2];
    }
    return kTimeKeys[key - 2 - kDayKeys.size()];
}

// Same indexing as EmployeeKey; a day's bool is written as "1" or "0".
std::string EmployeeValue(const EmployeeRecord& record, std::size_t key) {
    if (key == 0) {
        return record.number;
    }
    if (key == 1) {
        return record.name;
    }
    if (key < 2 + kDayKeys.size()) {
        return record.days[key - 2] ? "1" : "0";
    }
    return record.times[key - 2 - kDayKeys.size()];
}

// Compares the file forms of each key, so indices come back ascending from 0 to 16.
std::vector<std::size_t> ChangedKeys(const EmployeeRecord& before, const EmployeeRecord& after) {
    std::vector<std::size_t> changed;
    for (std::size_t key = 0; key < kEmployeeKeyCount; ++key) {
        if (EmployeeValue(before, key) != EmployeeValue(after, key)) {
            changed.push_back(key);
        }
    }
    return changed;
}

// base is taken by value and returned with only the listed fields replaced.
EmployeeRecord WithKeys(EmployeeRecord base, const EmployeeRecord& from,
                        std::span<const std::size_t> keys) {
    for (const std::size_t key : keys) {
        if (key == 0) {
            base.number = from.number;
        } else if (key == 1) {
            base.name = from.name;
        } else if (key < 2 + kDayKeys.size()) {
            base.days[key - 2] = from.days[key - 2];
        } else {
            base.times[key - 2 - kDayKeys.size()] = from.times[key - 2 - kDayKeys.size()];
        }
    }
    return base;
}

std::vector<KeyConflict> ConflictingKeys(std::span<const std::size_t> changed,
                                         const EmployeeRecord& shown, const EmployeeRecord& edited,
                                         const EmployeeRecord& now) {
    std::vector<KeyConflict> conflicts;
    for (const std::size_t key : changed) {
        const std::string theirs = EmployeeValue(now, key);
        const std::string mine = EmployeeValue(edited, key);
        // No conflict when the file still holds what was shown, or already holds the user's value:
        // with shown "08:00" and mine "09:00", theirs "09:00" passes and theirs "07:00" conflicts.
        if (theirs != EmployeeValue(shown, key) && theirs != mine) {
            conflicts.push_back({key, mine, theirs});
        }
    }
    return conflicts;
}

void RefuseNameForMonthFiles(std::string_view name) {
    // Passes when Utf8ToCp1252 yields a value; otherwise the Failure lists the characters that
    // cannot be stored.
    if (Utf8ToCp1252(name)) {
        return;
    }
    throw Failure("Der Name '" + std::string(name) +
                  "' enthält Zeichen, die in den Monatsdateien nicht gespeichert werden können" +
                  NamedCharactersOutsideCp1252(name) + ".");
}

std::string NormalizeNumber(std::string_view fieldText) {
    std::string number(fieldText);
    // Only blanks change: "  42" becomes "0042", while other characters and the length stay as
    // typed.
    std::replace(number.begin(), number.end(), ' ', '0');
    return number;
}

std::string ListEntry(std::string_view number, std::string_view name) {
    return std::string(number) + std::string(8, ' ') + std::string(name);
}

std::string NumberOfEntry(std::string_view entry) {
    return std::string(FirstCharacters(entry, 4));
}

}  // namespace kolvaro
