// Any bytes as a month's change log: what its end says (the month closed or
// open, the last cell change), read from the end block by block, must be what
// the simple reading of every line says, whatever the size of the blocks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bookings/change_log.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kolvaro;
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the block size, small ones often: a line end or
    // a long line split across blocks is where reading backwards goes wrong.
    const std::size_t block = 1 + data[0] % 64 + (data[0] >= 224 ? 8192 : 0);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const LogSummary simple = SummarizeLog(bytes);
    const std::optional<LogSummary> fromEnd = SummarizeLogFromEnd(
        bytes.size(),
        [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
            fuzz::Check(offset + length <= bytes.size(), "read beyond the end");
            return std::string(bytes.substr(static_cast<std::size_t>(offset), length));
        },
        block);
    fuzz::Check(fromEnd.has_value(), "no answer from the end", bytes);
    fuzz::Check(fromEnd->closed == simple.closed, "closed state differs", bytes);
    fuzz::Check(fromEnd->lastChange.has_value() == simple.lastChange.has_value(),
                "last change found by one reading only", bytes);
    fuzz::Check(*fromEnd == simple, "last change differs", bytes);
    return 0;
}
