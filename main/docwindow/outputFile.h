// Writing a file so that a failure never leaves a damaged or half-written
// file where a good one was: the writer fills a temporary file beside the
// target, which replaces the target only when the writer succeeded.
#pragma once

#include <functional>
#include <string>

// writer gets the temporary path and answers whether it wrote the file
// whole. False, the target as it was and no temporary file left, when the
// writer or the replacement failed.
[[nodiscard]] bool WriteFileReplacing(const std::string& path,
                                      const std::function<bool(const std::string&)>& writer);

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
