#include "profile_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cp1252.h"
#include "failure.h"
#include "folder_lock.h"
#include "time_text.h"

namespace kolvaro {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The Windows profile functions drop one matching pair of quotes around a
// value (AutoBuchung="1" reads as 1), and the programs sharing the file rely
// on that.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Names are the same when they differ at most in the case of A to Z.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerChar(a[i]) != LowerChar(b[i])) {
            return false;
        }
    }
    return true;
}

// A line ends at the first CR or LF; CR LF, a lone CR and a lone LF each end
// one line.
std::size_t LineEnd(std::string_view bytes, std::size_t begin) {
    while (begin < bytes.size() && !IsLineEnd(bytes[begin])) {
        ++begin;
    }
    return begin;
}

// Where the line after the one ending at `end` begins.
std::size_t NextLine(std::string_view bytes, std::size_t end) {
    if (end >= bytes.size()) {
        return bytes.size();
    }
    return end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
}

// True when every line end in `bytes` (which begin at the start of a line) is
// CR LF already, so that they can be written as they are.
bool OnlyCrLf(std::string_view bytes) {
    if (bytes.empty()) {
        return true;
    }
    if (bytes.front() == '\n' || bytes.back() == '\r') {
        return false;
    }
    // A CR not followed by LF or an LF not after a CR. Without a branch, so
    // that the compiler can look at many bytes at once: every save of an
    // employee looks at all the others.
    bool lone = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        lone |= (bytes[i] == '\r') != (bytes[i + 1] == '\n');
    }
    return !lone;
}

// Appends the lines of `bytes`, which begin at the start of a line, every one
// ending in CR LF.
void AppendLines(std::string& out, std::string_view bytes) {
    if (OnlyCrLf(bytes)) {
        out += bytes;
        if (!bytes.empty() && bytes.back() != '\n') {
            out += "\r\n";  // the last line of the file had no line end
        }
        return;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = LineEnd(bytes, pos);
        out += bytes.substr(pos, end - pos);
        out += "\r\n";
        pos = NextLine(bytes, end);
    }
}

std::size_t ByteOrderMarkLength(std::string_view bytes) {
    // An editor saving the file as UTF-8 may put a byte-order mark in front
    // of the first line; it would otherwise hide that line's section header.
    return bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// Where the key and the value of a line are, within the line.
struct KeyLine {
    std::size_t keyBegin = 0;
    std::size_t keyLength = 0;
    std::size_t valueBegin = 0;  // the value with the blanks around it trimmed
    std::size_t valueLength = 0;
};

// The one reading of a key line: after blanks, a key that begins with
// neither ";" (a comment) nor "[", then "=" and the value. False when the
// line holds no key.
bool SplitKeyLine(std::string_view text, KeyLine& split) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
        return false;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = Trim(text.substr(0, equals));
    if (key.empty()) {
        return false;
    }
    const std::string_view value = Trim(text.substr(equals + 1));
    split.keyBegin = static_cast<std::size_t>(key.data() - text.data());
    split.keyLength = key.size();
    split.valueBegin =
        value.empty() ? equals + 1 : static_cast<std::size_t>(value.data() - text.data());
    split.valueLength = value.size();
    return true;
}

// For each key (as the file holds it) the value of the first line from
// `begin` to `end` that holds it, as the line holds it, all in one walk over
// the lines; nothing for a key that no line holds.
void StoredValues(std::string_view bytes, std::size_t begin, std::size_t end,
                  std::span<const std::string_view> keys,
                  std::span<std::optional<std::string_view>> stored) {
    bytes = bytes.substr(0, end);
    std::fill(stored.begin(), stored.end(), std::nullopt);
    std::size_t missing = keys.size();
    KeyLine split;
    for (std::size_t pos = begin; pos < end && missing > 0;) {
        const std::size_t lineEnd = LineEnd(bytes, pos);
        const std::string_view line = bytes.substr(pos, lineEnd - pos);
        if (SplitKeyLine(line, split)) {
            const std::string_view key = line.substr(split.keyBegin, split.keyLength);
            for (std::size_t k = 0; k < keys.size(); ++k) {
                if (!stored[k] && SameName(key, keys[k])) {
                    stored[k] = line.substr(split.valueBegin, split.valueLength);
                    --missing;
                }
            }
        }
        pos = NextLine(bytes, lineEnd);
    }
}

// A value as it is read, from the value of its line, appended to `out`.
void AppendValueAsRead(std::string& out, std::string_view stored, bool utf8) {
    const std::string_view value = Unquoted(stored);
    if (!utf8) {
        AppendCp1252AsUtf8(out, value.substr(0, ProfileDocument::kMaxValueLength));
        return;
    }
    // Bytes that are not UTF-8 in a file marked as UTF-8 are read as
    // Windows-1252, which gives every byte a character.
    if (IsUtf8(value)) {
        out += FirstCharacters(value, ProfileDocument::kMaxValueLength);
        return;
    }
    out += FirstCharacters(Cp1252ToUtf8(value), ProfileDocument::kMaxValueLength);
}

// A name or text as the file holds it; nothing when it cannot be.
std::optional<std::string> InFile(std::string_view text, bool utf8) {
    if (utf8) {
        return IsUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
    }
    return Utf8ToCp1252(text);
}

// The first header that begins at or after `from` (which is the start of a
// line or lies in a line that is no header); false when there is none.
bool FindHeader(std::string_view bytes, std::size_t from, std::size_t bomLength,
                profile_detail::Header& header) {
    // A section header is a line whose first character other than a blank is
    // "[" and that holds a "]" after it. Only the "[" need be looked for.
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    while (from < size) {
        const void* found = std::memchr(data + from, '[', size - from);
        if (found == nullptr) {
            return false;
        }
        const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t lineBegin = open;
        while (lineBegin > bomLength && IsBlank(data[lineBegin - 1])) {
            --lineBegin;
        }
        if (lineBegin > bomLength && !IsLineEnd(data[lineBegin - 1])) {
            from = open + 1;  // not the first character of its line
            continue;
        }
        std::size_t close = open + 1;
        while (close < size && data[close] != ']' && !IsLineEnd(data[close])) {
            ++close;
        }
        if (close == size || data[close] != ']') {
            from = close;  // no "]": no other "[" of this line starts it either
            continue;
        }
        const std::size_t lineEnd = LineEnd(bytes, close);
        const std::string_view name = Trim(bytes.substr(open + 1, close - open - 1));
        header.lineBegin = lineBegin;
        header.lineEnd = lineEnd;
        header.bodyBegin = NextLine(bytes, lineEnd);
        header.nameBegin = static_cast<std::size_t>(name.data() - data);
        header.nameLength = name.size();
        return true;
    }
    return false;
}

// The section that counts of a name as the file holds it: the first header
// of that name, and where its section ends (the next header of any name, or
// the end of the bytes). False when no header has that name.
bool FindSectionThatCounts(std::string_view bytes, std::size_t bomLength, std::string_view name,
                           profile_detail::Header& header, std::size_t& end) {
    for (std::size_t from = bomLength; FindHeader(bytes, from, bomLength, header);
         from = header.bodyBegin) {
        if (SameName(bytes.substr(header.nameBegin, header.nameLength), name)) {
            profile_detail::Header next;
            end = FindHeader(bytes, header.bodyBegin, bomLength, next) ? next.lineBegin
                                                                       : bytes.size();
            return true;
        }
    }
    return false;
}

}  // namespace

ProfileScan::ProfileScan(std::string_view bytes)
    : bytes_(bytes), bomLength_(ByteOrderMarkLength(bytes)) {
    hasNext_ = FindHeader(bytes_, bomLength_, bomLength_, next_);
}

bool ProfileScan::Next() {
    if (!hasNext_) {
        return false;
    }
    current_ = next_;
    hasNext_ = FindHeader(bytes_, current_.bodyBegin, bomLength_, next_);
    end_ = hasNext_ ? next_.lineBegin : bytes_.size();
    return true;
}

std::string_view ProfileScan::Name() const {
    return bytes_.substr(current_.nameBegin, current_.nameLength);
}

void ProfileScan::FindValues(std::span<const std::string_view> asciiKeys,
                             std::span<std::optional<std::string_view>> stored) const {
    StoredValues(bytes_, current_.bodyBegin, end_, asciiKeys, stored);
}

void ProfileScan::AppendValue(std::string_view stored, std::string& out) const {
    AppendValueAsRead(out, stored, bomLength_ != 0);
}

ProfileDocument::ProfileDocument(std::string bytes, std::string fileName)
    : fileName_(std::move(fileName)), buffer_(std::move(bytes)) {
    const std::string_view read = buffer_;
    bomLength_ = ByteOrderMarkLength(read);
    sections_.emplace_back();  // the lines before the first section
    sections_.back().begin = sections_.back().bodyBegin = bomLength_;
    profile_detail::Header header;
    for (std::size_t from = bomLength_; FindHeader(read, from, bomLength_, header);
         from = header.bodyBegin) {
        sections_.back().end = header.lineBegin;
        Section& section = sections_.emplace_back();
        section.hasHeader = true;
        section.begin = header.lineBegin;
        section.headerLength = header.lineEnd - header.lineBegin;
        section.bodyBegin = header.bodyBegin;
        section.nameBegin = header.nameBegin;
        section.nameLength = header.nameLength;
    }
    sections_.back().end = read.size();
}

std::string_view ProfileDocument::Text(const Line& line) const {
    return std::string_view(buffer_).substr(line.begin, line.length);
}

std::string_view ProfileDocument::KeyOf(const Line& line) const {
    return Text(line).substr(line.keyBegin, line.keyLength);
}

std::string_view ProfileDocument::NameOf(const Section& section) const {
    return std::string_view(buffer_).substr(section.nameBegin, section.nameLength);
}

ProfileDocument::Line ProfileDocument::MakeLine(std::size_t begin, std::size_t length) const {
    Line line;
    line.begin = begin;
    line.length = length;
    KeyLine split;
    if (SplitKeyLine(Text(line), split)) {
        line.keyBegin = split.keyBegin;
        line.keyLength = split.keyLength;
        line.valueBegin = split.valueBegin;
        line.valueLength = split.valueLength;
    }
    return line;
}

std::vector<ProfileDocument::Line>& ProfileDocument::LinesOf(Section& section) {
    if (!section.edited) {
        // Only up to where the section ended when it was read: what was
        // appended to the buffer since is no part of it.
        const std::string_view bytes = std::string_view(buffer_).substr(0, section.end);
        for (std::size_t pos = section.bodyBegin; pos < section.end;) {
            const std::size_t end = LineEnd(bytes, pos);
            section.lines.push_back(MakeLine(pos, end - pos));
            pos = NextLine(bytes, end);
        }
        section.edited = true;
    }
    return section.lines;
}

const ProfileDocument::Section* ProfileDocument::Find(std::string_view section) const {
    const auto name = InFile(section, Utf8());
    return name ? FindInFile(*name) : nullptr;
}

const ProfileDocument::Section* ProfileDocument::FindInFile(std::string_view name) const {
    for (const Section& candidate : sections_) {
        if (candidate.hasHeader && !candidate.erased && SameName(NameOf(candidate), name)) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<std::string> ProfileDocument::Value(std::string_view section,
                                                  std::string_view key) const {
    const Section* found = Find(section);
    const auto name = InFile(key, Utf8());
    if (found == nullptr || !name) {
        return std::nullopt;
    }
    std::optional<std::string_view> stored;
    if (!found->edited) {
        const std::string_view keys[] = {*name};
        StoredValues(buffer_, found->bodyBegin, found->end, keys, {&stored, 1});
    } else {
        for (const Line& line : found->lines) {
            if (line.keyLength != 0 && SameName(KeyOf(line), *name)) {
                stored = Text(line).substr(line.valueBegin, line.valueLength);
                break;
            }
        }
    }
    if (!stored) {
        return std::nullopt;
    }
    std::string value;
    AppendValueAsRead(value, *stored, Utf8());
    return value;
}

std::vector<std::string> ProfileDocument::KeysOf(std::string_view section) const {
    std::vector<std::string> keys;
    const Section* found = Find(section);
    if (found == nullptr) {
        return keys;
    }
    std::vector<std::string_view> inFile;  // as the file holds them
    const auto add = [this, &keys, &inFile](std::string_view key) {
        for (const std::string_view known : inFile) {
            if (SameName(known, key)) {
                return;
            }
        }
        inFile.push_back(key);
        keys.push_back(Utf8() && IsUtf8(key) ? std::string(key) : Cp1252ToUtf8(key));
    };
    if (found->edited) {
        for (const Line& line : found->lines) {
            if (line.keyLength != 0) {
                add(KeyOf(line));
            }
        }
        return keys;
    }
    const std::string_view bytes = std::string_view(buffer_).substr(0, found->end);
    KeyLine split;
    for (std::size_t pos = found->bodyBegin; pos < found->end;) {
        const std::size_t end = LineEnd(bytes, pos);
        const std::string_view line = bytes.substr(pos, end - pos);
        if (SplitKeyLine(line, split)) {
            add(line.substr(split.keyBegin, split.keyLength));
        }
        pos = NextLine(bytes, end);
    }
    return keys;
}

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const {
    auto value = Value(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

bool ProfileDocument::ReadBool(std::string_view section, std::string_view key,
                               bool fallback) const {
    const auto value = Value(section, key);
    if (!value || value->empty()) {
        return fallback;
    }
    try {
        return StrToInt(*value) != 0;
    } catch (const Failure&) {
        return fallback;
    }
}

std::string ProfileDocument::Encode(std::string_view text) const {
    const std::optional<std::string> encoded = InFile(text, Utf8());
    if (!encoded || encoded->find('\0') != std::string::npos) {
        throw Failure(RefusalMessage(text));
    }
    return *encoded;
}

std::string ProfileDocument::EncodeName(std::string_view name, const char* forbidden) const {
    // A name that the file format cannot hold is refused like a character
    // that the code page cannot hold.
    std::string encoded = Encode(Trim(name));
    if (encoded.empty() || encoded.find_first_of(forbidden) != std::string::npos ||
        encoded.find_first_of("\r\n") != std::string::npos || encoded.front() == ';' ||
        encoded.front() == '[') {
        throw Failure(RefusalMessage(name));
    }
    return encoded;
}

std::string ProfileDocument::RefusalMessage(std::string_view text) const {
    // "ş" and "ı" look like "s" and "i": the message names what cannot be
    // stored. A file in UTF-8 holds every character; what it refuses is no
    // character at all.
    return "Der Text '" + std::string(text) + "' enthält Zeichen, die in der Datei '" + fileName_ +
           "' nicht gespeichert werden können" +
           (Utf8() ? std::string() : NamedCharactersOutsideCp1252(text)) + ".";
}

void ProfileDocument::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value) {
    // A value is one line: a line break in it would start a new key, so each
    // one becomes a blank.
    std::string oneLine;
    oneLine.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
            oneLine += ' ';
        } else {
            oneLine += value[i];
        }
    }
    const std::string sectionName = EncodeName(section, "]");
    const std::string keyName = EncodeName(key, "=");
    std::string encodedValue = Encode(oneLine);
    // What is read back is the value without the blanks around it and
    // without one pair of quotes, cut to kMaxValueLength characters. A value
    // that would come back shorter is refused; one in quotes of its own gets
    // another pair, so that it reads back with them.
    const std::string_view trimmed = Trim(oneLine);
    if (const std::string_view readBack = FirstCharacters(trimmed, kMaxValueLength);
        readBack.size() < trimmed.size()) {
        throw Failure("Der Text '" + std::string(FirstCharacters(trimmed, 20)) +
                      "…' ist zu lang: in der Datei '" + fileName_ + "' können höchstens " +
                      std::to_string(kMaxValueLength) + " Zeichen gespeichert werden.");
    }
    if (const std::string_view stored = Trim(encodedValue); Unquoted(stored) != stored) {
        encodedValue = "\"" + std::string(stored) + "\"";
    }

    // Nothing is refused from here on.
    const Section* found = FindInFile(sectionName);
    const std::size_t at =
        found != nullptr ? static_cast<std::size_t>(found - sections_.data()) : sections_.size();
    if (found == nullptr) {
        Section& added = sections_.emplace_back();
        added.hasHeader = true;
        added.begin = buffer_.size();
        buffer_ += "[" + sectionName + "]";
        added.headerLength = buffer_.size() - added.begin;
        added.bodyBegin = added.end = buffer_.size();
        added.nameBegin = added.begin + 1;
        added.nameLength = sectionName.size();
    }
    std::vector<Line>& lines = LinesOf(sections_[at]);
    for (Line& line : lines) {
        if (line.keyLength != 0 && SameName(KeyOf(line), keyName)) {
            // The key keeps its spelling and what stands before the value.
            const std::size_t begin = buffer_.size();
            const std::string keyPart(Text(line).substr(0, line.valueBegin));
            buffer_ += keyPart;
            buffer_ += encodedValue;
            line = MakeLine(begin, buffer_.size() - begin);
            return;
        }
    }
    // A new key goes after the last line of the section that is not blank, so
    // that an empty line between two sections stays where it is.
    auto where = lines.end();
    while (where != lines.begin() && Trim(Text(*(where - 1))).empty()) {
        --where;
    }
    const std::size_t begin = buffer_.size();
    buffer_ += keyName + "=" + encodedValue;
    lines.insert(where, MakeLine(begin, buffer_.size() - begin));
}

bool ProfileDocument::EraseSection(std::string_view section) {
    const auto name = InFile(Trim(section), Utf8());
    if (!name || FindInFile(*name) == nullptr) {
        return false;
    }
    for (Section& candidate : sections_) {
        if (candidate.hasHeader && SameName(NameOf(candidate), *name)) {
            candidate.erased = true;
        }
    }
    return true;
}

bool ProfileDocument::EraseKey(std::string_view section, std::string_view key) {
    const auto name = InFile(Trim(section), Utf8());
    const auto keyName = InFile(Trim(key), Utf8());
    if (!name || !keyName) {
        return false;
    }
    const Section* found = FindInFile(*name);
    if (found == nullptr) {
        return false;
    }
    std::vector<Line>& lines =
        LinesOf(sections_[static_cast<std::size_t>(found - sections_.data())]);
    const auto before = lines.size();
    std::erase_if(lines, [&](const Line& line) {
        return line.keyLength != 0 && SameName(KeyOf(line), *keyName);
    });
    return lines.size() != before;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    bytes.reserve(buffer_.size() + 2 * sections_.size() + 2);
    bytes += std::string_view(buffer_).substr(0, bomLength_);
    // Sections as read are copied as they are, as many in a row at once as
    // there are; only the ones written are composed line by line.
    const std::string_view read = buffer_;
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;
    const auto copyRun = [&] {
        AppendLines(bytes, read.substr(runBegin, runEnd - runBegin));
        runBegin = runEnd = 0;
    };
    for (const Section& section : sections_) {
        if (section.erased) {
            continue;
        }
        if (!section.edited) {
            if (runEnd != section.begin) {
                copyRun();
                runBegin = section.begin;
            }
            runEnd = section.end;
            continue;
        }
        copyRun();
        if (section.hasHeader) {
            bytes += read.substr(section.begin, section.headerLength);
            bytes += "\r\n";
        }
        for (const Line& line : section.lines) {
            bytes += Text(line);
            bytes += "\r\n";
        }
    }
    copyRun();
    return bytes;
}

ProfileDocument ProfileDocument::OfSection(std::string_view bytes, std::string_view section,
                                           std::string fileName) {
    const std::size_t bomLength = ByteOrderMarkLength(bytes);
    std::string part(bytes.substr(0, bomLength));
    // The name is looked for as Find() looks for it: as given, in the file's
    // encoding, in the first header that holds it.
    profile_detail::Header header;
    std::size_t end = 0;
    if (const auto name = InFile(section, bomLength != 0);
        name && FindSectionThatCounts(bytes, bomLength, *name, header, end)) {
        part += bytes.substr(header.lineBegin, end - header.lineBegin);
    }
    return ProfileDocument(std::move(part), std::move(fileName));
}

bool ProfileDocument::WriteSectionIn(std::string& bytes, std::string_view section,
                                     std::span<const KeyValue> values,
                                     const std::string& fileName) {
    // In a file marked as UTF-8 texts are stored otherwise; such files are
    // rare and small enough for the whole document.
    if (ByteOrderMarkLength(bytes) != 0) {
        return false;
    }
    // A name of ASCII characters is the same bytes in the file, and is found
    // as the document finds it. Any other is left to the document, which
    // also refuses what cannot be stored with its own message.
    const std::string_view name = Trim(section);
    if (name.empty() || !IsAscii(name) || name.front() == ';' || name.front() == '[' ||
        name.find_first_of(std::string_view("]\r\n\0", 4)) != std::string_view::npos) {
        return false;
    }
    // Without a section of that name, the document would add it after all
    // that is there.
    std::size_t begin = bytes.size();
    std::size_t end = bytes.size();
    if (profile_detail::Header header; FindSectionThatCounts(bytes, 0, name, header, end)) {
        begin = header.lineBegin;
    }
    // The section alone is a document of its own: its lines are split,
    // changed and composed by the very code that does so in the whole file,
    // and refused texts throw from there before anything is changed.
    ProfileDocument alone(bytes.substr(begin, end - begin), fileName);
    for (const KeyValue& pair : values) {
        alone.WriteString(section, pair.key, pair.value);
    }
    // The bytes before and after the section are what Bytes() copies as the
    // runs of sections not written.
    std::string out;
    out.reserve(bytes.size() + 2 * values.size() + 4);
    AppendLines(out, std::string_view(bytes).substr(0, begin));
    out += alone.Bytes();
    AppendLines(out, std::string_view(bytes).substr(end));
    bytes = std::move(out);
    return true;
}

}  // namespace kolvaro
