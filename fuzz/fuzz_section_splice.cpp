// Saving one employee writes the keys of one section into the bytes of a
// large settings file without a document of the whole file, and the
// questions about one section are answered from that section alone. Both
// shortcuts must be invisible. On any file (mostly made of pieces of
// settings files, so that sections of the names written are often there,
// twice, in other cases, with odd line ends) and any section, keys and values:
// - writing into the section gives exactly the bytes that the whole
//   document gives after the same writes, or the same refusal; declining is
//   allowed only for a file with a byte-order mark or an unusual name, and
//   leaves the bytes as they were, as a refusal does;
// - the document of one section answers every value of that section as the
//   document of the whole file does, before and after the write.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cp1252.h"
#include "data/failure.h"
#include "data/profile_file.h"
#include "fuzz_check.h"

namespace {

using kolvaro::Failure;
using kolvaro::ProfileDocument;
using kolvaro::fuzz::Check;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kFileName = "velmora.ini";

std::string Pick(FuzzedDataProvider& input, std::initializer_list<const char*> usual) {
    const auto at = input.ConsumeIntegralInRange<std::size_t>(0, usual.size() - 1);
    return usual.begin()[at];
}

// Mostly one of a few texts that collide on purpose (case, blanks), sometimes
// any text: as Windows-1252 bytes, or raw bytes that often cannot be stored.
std::string Text(FuzzedDataProvider& input, std::initializer_list<const char*> usual) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
        case 3:
            return kolvaro::Cp1252ToUtf8(input.ConsumeRandomLengthString(24));
        case 4:
            return input.ConsumeRandomLengthString(24);
        default:
            return Pick(input, usual);
    }
}

std::string File(FuzzedDataProvider& input) {
    std::string file;
    if (input.ConsumeIntegralInRange(0, 15) == 0) {
        file += kByteOrderMark;
    }
    const int pieces = input.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < pieces && input.remaining_bytes() > 0; ++i) {
        if (input.ConsumeIntegralInRange(0, 5) == 0) {
            file += input.ConsumeRandomLengthString(16);
            continue;
        }
        // A line end (mostly CR LF) or a piece of a line of a settings file.
        file += input.ConsumeBool()
                    ? Pick(input, {"\r\n", "\r\n", "\r\n", "\r", "\n"})
                    : Pick(input, {"[0001]", "[ 0001 ]  x", "[0002]", "[Global]", "[global]", "[",
                                   "]", "Nummer=0001", "nummer = \"0001\"", "Name=M\xfcller",
                                   "Name=", "Mo=1", " Mo =0", "BeginnVon=07:00", ";Nummer=x"});
    }
    return file;
}

// The answers of the document of one section against those of the whole file.
void SameAnswers(std::string_view bytes, const std::string& section,
                 const std::vector<std::string>& keys) {
    const ProfileDocument whole(std::string(bytes), kFileName);
    const ProfileDocument alone = ProfileDocument::OfSection(bytes, section, kFileName);
    for (const std::string& key : keys) {
        Check(alone.Value(section, key) == whole.Value(section, key),
              "one section answers unlike the whole file", key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string file = File(input);
    const bool plainName = input.ConsumeBool();
    const std::string section = plainName
                                    ? Pick(input, {"0001", "0002", "0003", "Global", "GLOBAL"})
                                    : Text(input, {" 0001 ", "0001\t", "\xc3\x84", "\xe2\x84\xa6",
                                                   "[x]", "a]b", ";c", "", "a\r\nb"});
    std::vector<std::string> keys;
    std::vector<std::string> values;
    const int count = input.ConsumeIntegralInRange(0, 17);
    for (int i = 0; i < count; ++i) {
        keys.push_back(
            Text(input, {"Nummer", "Name", "Mo", " Mo ", "nummer", "Neu", ";k", "a=b", ""}));
        std::string value = Text(input, {"1", "0", " x ", "a\r\nb", "", "\"q\"", "'", " '' ",
                                         "\xc3\x84", "\xe2\x84\xa6", "07:00"});
        if (input.ConsumeIntegralInRange(0, 15) == 0) {
            // about as long as the longest value that is read
            value.insert(0, input.ConsumeIntegralInRange<std::size_t>(1018, 1026), 'x');
        }
        values.push_back(std::move(value));
    }
    std::vector<ProfileDocument::KeyValue> pairs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        pairs.push_back({keys[i], values[i]});
    }

    std::vector<std::string> asked = keys;
    asked.insert(asked.end(), {"Nummer", "Name", "Mo", "BeginnVon", "AutoBuchung"});
    SameAnswers(file, section, asked);

    std::optional<std::string> wholeFailure;
    std::string whole;
    try {
        ProfileDocument document(file, kFileName);
        for (const auto& pair : pairs) {
            document.WriteString(section, pair.key, pair.value);
        }
        whole = document.Bytes();
    } catch (const Failure& failure) {
        wholeFailure = failure.what();
    }

    std::string spliced = file;
    std::optional<std::string> spliceFailure;
    bool took = true;
    try {
        took = ProfileDocument::WriteSectionIn(spliced, section, pairs, kFileName);
    } catch (const Failure& failure) {
        spliceFailure = failure.what();
    }
    if (!took) {
        Check(spliced == file, "declined, but the bytes were changed", spliced);
        Check(file.starts_with(kByteOrderMark) || !plainName,
              "declined a plain name in a file without a byte-order mark", section);
        return 0;
    }
    Check(spliceFailure == wholeFailure, "refused unlike the whole document",
          spliceFailure.value_or(wholeFailure.value_or("")));
    if (spliceFailure) {
        Check(spliced == file, "refused, but the bytes were changed", spliced);
    }
    if (!wholeFailure) {
        Check(spliced == whole, "bytes differ from the whole document's", spliced);
        SameAnswers(spliced, section, asked);
    }
    return 0;
}
