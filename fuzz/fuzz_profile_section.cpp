// A question about one section, answered from the bytes only as far as that
// section goes, must get the answer the whole file gives: for any bytes, any
// of a few section names (in any case, also one that is missing or occurs
// twice) and a few keys, the value and whether the section is there.
// The first byte of the input chooses the section, the rest is the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/profile_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr std::array<std::string_view, 8> kSections = {
        "Global", "Export", "0001", "0002", "global", "EXPORT", "", "\xC3\x84nderung"};
    static constexpr std::array<std::string_view, 6> kKeys = {"AutoBuchung", "Pfad", "Nummer",
                                                              "Name",        "Mo",   "x"};
    const std::string_view section = kSections[data[0] % kSections.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const kolvaro::ProfileFile file("velmora.ini");
    const kolvaro::ProfileDocument whole(bytes);
    const kolvaro::ProfileDocument part = file.ParseUntilEndOf(bytes, section);
    kolvaro::fuzz::Check(part.HasSection(section) == whole.HasSection(section),
                         "the section is there in one and not in the other", section);
    for (const std::string_view key : kKeys) {
        kolvaro::fuzz::Check(part.Value(section, key) == whole.Value(section, key),
                             "a value differs from the whole file's", key);
    }
    return 0;
}
