// Event-record files (".qvs", ".qv3", ".qv4", ".qv5") loaded for playback.
#pragma once

#include <cstdint>
#include <string_view>

class CEventMngr;

// The result codes of LoadEventFile that callers tell apart.
inline constexpr int32_t kEventFileLoaded = 0;
inline constexpr int32_t kEventFileUnsupportedVersion = 12;
inline constexpr int32_t kEventFileBadBlock = 39;

// Loads the record at path into the recorder for playback: 0 on success, 12
// for an unsupported version, 39 for an invalid event block, other values for
// other failures.
// NOT BUILT YET: reading the record file; LoadEventFile answers 40 and leaves
// the recorder as it is.
[[nodiscard]] int32_t LoadEventFile(std::string_view path, CEventMngr& mngr);
