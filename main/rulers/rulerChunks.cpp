#include "main/rulers/rulerChunks.h"

namespace {
constexpr uint8_t kUnsupportedFormat = 12;
}  // namespace

uint8_t SaveRulers(TStream& /*stream*/, const TRulerMngr& /*rulers*/) {
  return kUnsupportedFormat;
}

uint8_t SaveRulerSetHeader(TStream& /*stream*/, const TRulerMngr& /*rulers*/) {
  return kUnsupportedFormat;
}

uint8_t LoadRulers(TStream& /*stream*/, TRulerMngr& /*rulers*/, int32_t /*chunkSize*/) {
  return kUnsupportedFormat;
}

uint8_t LoadRulerSetHeader(TStream& /*stream*/, TRulerMngr& /*rulers*/, int32_t /*chunkSize*/) {
  return kUnsupportedFormat;
}
