/*
 * Measures version 1.1 event records without reading past the given bytes: Ev11FixedParameterBytes
 * gives each code's fixed parameter length, PointListOf finds where strokes and polygons keep
 * their point count, and MeasureEv11Record combines both into a record's fit and total size.
 */
#include "main/events/eventPacket11Codes.h"

namespace {

uint16_t ReadCodeU16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// Where the point count lies among a record's parameters, and the size of one
// point; offset -1 for records without a point list.
struct SPointList {
  int32_t countOffset;
  int32_t pointBytes;
};

SPointList PointListOf(uint16_t code) {
  // The count is the last two bytes of the 25-byte head, at offset 23, after the 17 settings bytes
  // and the 6 of start point and pressure.
  if (code <= kEv11StrokeBlur2) return {kEv11StrokeHeadBytes - 2, kEv11StrokePointBytes};
  if (code == kEv11LayerPolyCut) return {1, kEv11PolyPointBytes};
  // The count follows the layer byte and three colour bytes; for both polygons the fixed length
  // ends with the count.
  if (code == kEv11LayerPolyFill) return {4, kEv11PolyPointBytes};
  return {-1, 0};
}

}  // namespace

int32_t Ev11FixedParameterBytes(uint16_t code) {
  if (code <= kEv11StrokeBlur2) return kEv11StrokeHeadBytes;
  if (IsEv11Marker(code)) return 0;
  switch (code) {
    case kEv11LayerCombine:
    case kEv11EditRotateRight:
    case kEv11EditRotateLeft:
    case kEv11EditUndoDispose:
    case kEv11EditUpsideDown:
    case kEv11EditMirror:
    case kEv11Edit180:
    case kEv11EditNegaPosi:
    case kEv11End:
      return 0;
    case kEv11LayerAdd:
    case kEv11LayerDelete:
    case kEv11LayerCopy:
    case kEv11LayerCombLower:
    case kEv11LayerUndo:
    case kEv11LayerActive:
    case kEv11LayerVisibleFlip:
    case kEv11LayerUpsideDown:
    case kEv11LayerMirror:
    case kEv11Layer180:
    case kEv11LayerNegaposi:
    case kEv11LayerClear:
    case kEv11EditUndoDisposeIndex:
      return 1;
    case kEv11LayerInsert:
    case kEv11LayerVisible:
    case kEv11LayerTrans:
    case kEv11LayerMode:
      return 2;
    case kEv11LayerPolyCut:
    case kEv11EditPC:
      return 3;
    case kEv11LayerFill:
    case kEv11EditCreate:
    case kEv11EditReso:
    case kEv11EditCreate2:
      return 4;
    case kEv11LayerMove:
    case kEv11EditResize:
      return 5;
    case kEv11LayerPolyFill:
      return 6;
    case kEv11LayerRectCut:
      return 9;
    case kEv11LayerRectFill:
      return 12;
    case kEv11LayerLine:
      return kEv11StrokeSettingsBytes + 10;
    default:
      return -1;
  }
}

SEv11Record MeasureEv11Record(std::span<const uint8_t> bytes) {
  SEv11Record r;
  if (bytes.size() < size_t(kEv11CodeBytes)) return r;
  r.code = ReadCodeU16(bytes.data());
  const int32_t fixed = Ev11FixedParameterBytes(r.code);
  if (fixed < 0) {
    r.fit = EEv11Fit::kUnknown;
    return r;
  }
  const uint64_t available = bytes.size() - kEv11CodeBytes;
  uint64_t need = uint64_t(fixed);
  // The fixed part always contains the point count (23+2=25, 1+2=3, 4+2=6), so passing this check
  // keeps the count's read in bounds.
  if (available < need) return r;
  const SPointList list = PointListOf(r.code);
  if (list.countOffset >= 0) {
    const uint16_t n = ReadCodeU16(bytes.data() + kEv11CodeBytes + list.countOffset);
    need += uint64_t(n) * uint64_t(list.pointBytes);
    if (available < need) return r;
  }
  r.fit = EEv11Fit::kWhole;
  // A stroke with n = 3 needs 25 + 3 × 6 = 43 parameter bytes, so size is 45.
  r.size = int64_t(kEv11CodeBytes + need);
  return r;
}
