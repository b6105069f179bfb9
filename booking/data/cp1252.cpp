#include "cp1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kolvaro {

namespace {

// The characters of the bytes 0x80 to 0x9F. The five bytes that Windows-1252
// leaves undefined stand for the control characters of the same number, so
// that every byte survives a round trip through UTF-8.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<unsigned char> ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// The next character of UTF-8 text; nothing for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size()) {
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(text[pos++]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return c;
}

// Characters that show nothing in quotes, or attach to the quote before them.
bool ShowsNothingAlone(char32_t c) {
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x0080, 0x009F}, {0x0300, 0x036F}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x2000, 0x200F},
        {0x2028, 0x202F}, {0x205F, 0x206F}, {0x20D0, 0x20FF},   {0x3000, 0x3000}, {0xFE00, 0xFE0F},
        {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [first, last] : ranges) {
        if (c >= first && c <= last) {
            return true;
        }
    }
    return false;
}

std::string CodeOf(char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), kHex[rest & 0xF]);
    }
    return "U+" + digits;
}

}  // namespace

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    // Each byte beyond ASCII takes at most three bytes in UTF-8: the text is
    // written into room made once for that, then cut to what was written.
    std::size_t high = 0;
    for (const char byte : bytes) {
        high += static_cast<unsigned char>(byte) >> 7;
    }
    if (high == 0) {
        out += bytes;  // the same bytes in either encoding
        return;
    }
    const std::size_t before = out.size();
    out.resize(before + bytes.size() + 2 * high);
    char* to = out.data() + before;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            *to++ = byte;
            continue;
        }
        const char32_t c = b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b};
        if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
        } else {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            out += text[pos++];
            continue;
        }
        const auto c = NextCharacter(text, pos);
        if (!c) {
            return std::nullopt;
        }
        const auto byte = ByteOf(*c);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!NextCharacter(text, pos)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> CharactersOutsideCp1252(std::string_view text) {
    std::vector<std::string> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = pos;
        const auto c = NextCharacter(text, pos);
        if (!c || ByteOf(*c)) {
            continue;
        }
        std::string character(text.substr(begin, pos - begin));
        if (std::find(found.begin(), found.end(), character) == found.end()) {
            found.push_back(std::move(character));
        }
    }
    return found;
}

std::string NamedCharactersOutsideCp1252(std::string_view text) {
    const std::vector<std::string> characters = CharactersOutsideCp1252(text);
    std::string named;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0) {
            named += i + 1 == characters.size() ? " und " : ", ";
        }
        std::size_t pos = 0;
        const char32_t c = *NextCharacter(characters[i], pos);
        named += ShowsNothingAlone(c) ? CodeOf(c) : "\"" + characters[i] + "\"";
    }
    return named.empty() ? named : ": " + named;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return utf8.substr(0, at);
}

}  // namespace kolvaro
