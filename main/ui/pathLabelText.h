// The text of a label that shows a file's path: the path with a "*" while
// the file is modified, and the file name that shortening must keep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Path, followed by "*" when Modified.
[[nodiscard]] std::u16string PathLabelCaption(std::u16string_view Path, bool Modified);
// Where the file name of Text starts: after its last '/' or '\\', 0 when it
// has neither.
[[nodiscard]] size_t PathFileNameStart(std::u16string_view Text);
