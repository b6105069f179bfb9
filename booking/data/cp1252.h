#pragma once

// Windows-1252, the code page of every file this program reads or writes.
// Inside the program all text is UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvaro {

// Every byte maps to one character, so reading never fails.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same, appended to `out`: no string of its own for every value read.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// Empty when the text holds a character Windows-1252 cannot hold (or is not
// valid UTF-8): such text is never changed silently.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsUtf8(std::string_view text);

// The characters of UTF-8 text that Windows-1252 cannot hold, each once, in
// the order they first appear ("ş", "ı" in "Kuşkıran"). Bytes that are not
// UTF-8 name no character and are left out.
std::vector<std::string> CharactersOutsideCp1252(std::string_view text);

// Those characters as a refusal names them, ": "ş" und "ı"", so that the user
// can tell "ş" from "s"; one that shows nothing on its own (a joiner, a
// combining accent, an odd space) by its code, "U+200B". Empty when there are
// none.
std::string NamedCharactersOutsideCp1252(std::string_view text);

// The first `count` characters of UTF-8 text (all of it when it has fewer):
// a byte that continues a character stays with it.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count);

}  // namespace kolvaro
