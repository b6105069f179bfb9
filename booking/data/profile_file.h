#pragma once

// Our reader and writer of the Windows profile ("INI") format, behaving as the
// Windows profile functions do: section and key names compared without regard
// to case, key order kept, lines the program does not know kept as they are,
// new keys appended to their section and new sections to the file.
//
// The file is Windows-1252 with CR LF line ends; every text passed in or out
// here is UTF-8. A file that a text editor saved as UTF-8 with a byte-order
// mark is read and written as UTF-8 and keeps its mark.
//
// A value in one matching pair of double or single quotes reads without them,
// as the Windows profile functions read it.
//
// Everything here works on bytes in memory; reading and writing the file is
// the caller's.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kolvaro {

// One settings file's bytes: looked up and changed key by key, then composed
// into the bytes to write.
class ProfileDocument {
  public:
    // Values longer than this are read shortened to it, as Windows does; a
    // longer text is therefore never written.
    static constexpr std::size_t kMaxValueLength = 1023;

    // fileName names the file in the message that refuses a text (e.g. "velmora.ini").
    explicit ProfileDocument(std::string bytes = {}, std::string fileName = "velmora.ini");

    // The value as text, or nothing when the section or key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // An integer other than 0 is true, 0 is false; anything else gives the fallback.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    // The keys of the section, as UTF-8, in the order of the file, each once
    // (the first line of a key counts); empty when there is no such section.
    std::vector<std::string> KeysOf(std::string_view section) const;

    // Throws Failure, changing nothing, when the text holds a character that
    // Windows-1252 cannot hold or the value would not read back whole (longer
    // than kMaxValueLength). A line break in a value becomes a blank.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes the section with all its keys (every copy of it, should it occur
    // twice); false when there was no such section.
    bool EraseSection(std::string_view section);
    // Removes the key from the section that counts (every line of that name
    // in it); false when there was no such key.
    bool EraseKey(std::string_view section, std::string_view key);

    // The file's bytes, every line ending in CR LF.
    std::string Bytes() const;

    // The document of only the section that counts of this name (with the
    // byte-order mark of the file, if any, so that its texts read alike): it
    // answers every question about that section as the document of all the
    // bytes would. Looking for it stops at the first header of that name.
    // Empty when the bytes hold no such section.
    static ProfileDocument OfSection(std::string_view bytes, std::string_view section,
                                     std::string fileName);

    // Writing several keys of one section into a large file without a
    // document of all of it: `bytes` become exactly the bytes that the
    // document of `bytes`, WriteString(section, key, value) for every pair in
    // turn and Bytes() would give. Only the section that counts is composed
    // anew, in place; the bytes before and after it stay where they are (line
    // ends made CR LF, as Bytes() makes them). Throws the same Failure as
    // WriteString for a text that cannot be stored. False where the shortcut
    // does not apply (a file with a byte-order mark, a section name that is
    // not plain ASCII or that the format cannot hold): the caller then takes
    // the way through the document. `bytes` are as they were after a
    // failure or a false.
    struct KeyValue {
        std::string_view key;
        std::string_view value;
    };
    static bool WriteSectionIn(std::string& bytes, std::string_view section,
                               std::span<const KeyValue> values, const std::string& fileName);

  private:
    // Places in buffer_, which holds the bytes as read; a changed or new line
    // is appended to it.
    struct Line {
        std::size_t begin = 0;  // the line without its line end
        std::size_t length = 0;
        std::size_t keyBegin = 0;  // within the line; keyLength 0 when it holds no key
        std::size_t keyLength = 0;
        std::size_t valueBegin = 0;  // the value with the blanks around it trimmed
        std::size_t valueLength = 0;
    };
    // Reading finds only the section headers: a key is looked for in the
    // bytes of its section when asked. A section that is written gets a list
    // of its lines.
    struct Section {
        std::size_t begin = 0;         // the header line (or the start of the file)
        std::size_t headerLength = 0;  // the header line without its line end
        std::size_t bodyBegin = 0;     // the line after the header
        std::size_t end = 0;           // the next section's header, or the end of the bytes read
        std::size_t nameBegin = 0;     // the name between the brackets, blanks trimmed
        std::size_t nameLength = 0;
        bool hasHeader = false;  // false only for the lines before the first section
        bool erased = false;
        bool edited = false;  // its lines are in `lines`
        std::vector<Line> lines;
    };

    std::string_view Text(const Line& line) const;
    std::string_view KeyOf(const Line& line) const;
    std::string_view NameOf(const Section& section) const;
    Line MakeLine(std::size_t begin, std::size_t length) const;
    std::vector<Line>& LinesOf(Section& section);
    bool Utf8() const { return bomLength_ != 0; }
    std::string Encode(std::string_view text) const;  // the file's encoding, or Failure
    std::string EncodeName(std::string_view name, const char* forbidden) const;
    std::string RefusalMessage(std::string_view text) const;
    // The section that counts of this name: the first one not erased. Null
    // when there is none.
    const Section* Find(std::string_view section) const;
    const Section* FindInFile(std::string_view name) const;  // the name as the file holds it

    std::string fileName_;
    std::string buffer_;
    std::size_t bomLength_ = 0;  // the UTF-8 byte-order mark at the start, kept on writing
    std::vector<Section> sections_;
};

namespace profile_detail {

// A section header line: where it begins and ends, where the line after it
// begins, and the name between the brackets with the blanks around it trimmed.
struct Header {
    std::size_t lineBegin = 0;
    std::size_t lineEnd = 0;
    std::size_t bodyBegin = 0;
    std::size_t nameBegin = 0;
    std::size_t nameLength = 0;
};

}  // namespace profile_detail

// The sections of a file's bytes, read straight from them without a
// document, for one question about every section of a large file (the
// employee list): nothing is copied or decoded but the values asked for.
// Headers, keys and values are found and read by the same code as
// ProfileDocument's. Every header is visited, also a later one of a name
// already seen, which is not the section that counts: the caller keeps only
// the first of each name.
class ProfileScan {
  public:
    explicit ProfileScan(std::string_view bytes);  // the bytes outlive the scan

    // On to the next section header, in the order of the file; false after the last.
    bool Next();
    // The name between the brackets, blanks trimmed, as the file holds it.
    std::string_view Name() const;
    // The values of these keys (names of ASCII characters) in the current
    // section, found in one walk over its lines, each as its line holds it
    // (quotes and all, not decoded); nothing for a key the section does not
    // hold.
    void FindValues(std::span<const std::string_view> asciiKeys,
                    std::span<std::optional<std::string_view>> stored) const;
    // Appends a value that FindValues found as ProfileDocument::Value gives it.
    void AppendValue(std::string_view stored, std::string& out) const;

  private:
    std::string_view bytes_;
    std::size_t bomLength_ = 0;
    profile_detail::Header current_;
    profile_detail::Header next_;
    bool hasNext_ = false;
    std::size_t end_ = 0;  // of the current section: the next header line, or the end
};

}  // namespace kolvaro
