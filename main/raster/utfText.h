// Conversions between the program's UTF-8 texts and the UTF-16 texts that
// records, files and the window system carry. Malformed input never fails:
// a byte or unit that cannot be read becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& s, char32_t cp);
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);
