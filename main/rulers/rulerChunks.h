// The ruler chunks of a native document: one "QRLR" chunk per ruler, then one
// "QRLI" ruler-list chunk. Results are the chunk files' 8-bit codes (0
// success).
#pragma once

#include <cstdint>

class TStream;
class TRulerMngr;

// Write every ruler of the list, resp. the list's own chunk, at the stream
// position.
// NOT BUILT YET: the ruler chunks; both answer 12 (an unsupported format)
// and write nothing, so a document with rulers is not saved.
[[nodiscard]] uint8_t SaveRulers(TStream& stream, const TRulerMngr& rulers);
[[nodiscard]] uint8_t SaveRulerSetHeader(TStream& stream, const TRulerMngr& rulers);

// Read one "QRLR" (resp. "QRLI") chunk of chunkSize bytes after its 8-byte
// head was read, into the list.
// NOT BUILT YET: both answer 12 and read nothing, so the chunk loop skips
// the chunk by its size and a document's rulers are not loaded.
[[nodiscard]] uint8_t LoadRulers(TStream& stream, TRulerMngr& rulers, int32_t chunkSize);
[[nodiscard]] uint8_t LoadRulerSetHeader(TStream& stream, TRulerMngr& rulers, int32_t chunkSize);
