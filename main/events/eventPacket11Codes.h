// The instruction codes of version 1.1 event streams and the sizes of their
// records. A record is a 16-bit code (little-endian) followed by parameters
// of a fixed length, or for strokes and polygons a fixed part, a 16-bit point
// count n and n points. The loader, the saver and the player all measure
// records here, so a record is never read past what the stream holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Strokes: codes 0 to 4 are the pen, watercolour, blur, eraser and second
// blur; the code chooses the draw mode, the record is the same for all.
inline constexpr uint16_t kEv11StrokePen = 0;
inline constexpr uint16_t kEv11StrokeWC = 1;
inline constexpr uint16_t kEv11StrokeBlur = 2;
inline constexpr uint16_t kEv11StrokeErase = 3;
inline constexpr uint16_t kEv11StrokeBlur2 = 4;

inline constexpr uint16_t kEv11LayerAdd = 256;
inline constexpr uint16_t kEv11LayerDelete = 257;
inline constexpr uint16_t kEv11LayerCombine = 258;
inline constexpr uint16_t kEv11LayerCopy = 259;
inline constexpr uint16_t kEv11LayerInsert = 260;
inline constexpr uint16_t kEv11LayerCombLower = 261;
inline constexpr uint16_t kEv11LayerUndo = 272;
inline constexpr uint16_t kEv11LayerActive = 273;
inline constexpr uint16_t kEv11LayerVisible = 274;
inline constexpr uint16_t kEv11LayerTrans = 275;
inline constexpr uint16_t kEv11LayerMode = 276;
inline constexpr uint16_t kEv11LayerVisibleFlip = 277;
inline constexpr uint16_t kEv11LayerUpsideDown = 288;
inline constexpr uint16_t kEv11LayerMirror = 289;
inline constexpr uint16_t kEv11Layer180 = 290;
inline constexpr uint16_t kEv11LayerNegaposi = 291;
inline constexpr uint16_t kEv11LayerClear = 292;
inline constexpr uint16_t kEv11LayerFill = 293;
inline constexpr uint16_t kEv11LayerMove = 294;
inline constexpr uint16_t kEv11LayerRectCut = 295;
inline constexpr uint16_t kEv11LayerRectFill = 296;
inline constexpr uint16_t kEv11LayerPolyCut = 297;
inline constexpr uint16_t kEv11LayerPolyFill = 304;
inline constexpr uint16_t kEv11LayerLine = 305;

inline constexpr uint16_t kEv11EditCreate = 512;
inline constexpr uint16_t kEv11EditPC = 513;
inline constexpr uint16_t kEv11EditResize = 514;
inline constexpr uint16_t kEv11EditReso = 515;
inline constexpr uint16_t kEv11EditRotateRight = 516;
inline constexpr uint16_t kEv11EditRotateLeft = 517;
inline constexpr uint16_t kEv11EditUndoDispose = 518;
inline constexpr uint16_t kEv11EditUndoDisposeIndex = 519;
inline constexpr uint16_t kEv11EditCreate2 = 520;
inline constexpr uint16_t kEv11EditUpsideDown = 528;
inline constexpr uint16_t kEv11EditMirror = 529;
inline constexpr uint16_t kEv11Edit180 = 530;
inline constexpr uint16_t kEv11EditNegaPosi = 531;

// The sixteen protection markers, records of the code alone. A stream is
// protected when every one of them occurs in it.
inline constexpr uint16_t kEv11MarkerFirst = 0x300;
inline constexpr uint16_t kEv11MarkerLast = 0x30F;
inline constexpr int32_t kEv11MarkerCount = kEv11MarkerLast - kEv11MarkerFirst + 1;

inline constexpr uint16_t kEv11End = 0xFFFF;

inline constexpr int32_t kEv11CodeBytes = 2;
// Draw layer, three colour bytes, flags, six 16-bit pen values.
inline constexpr int32_t kEv11StrokeSettingsBytes = 17;
// A stroke record's parameters before its points: the settings, the start
// point and pressure, the point count.
inline constexpr int32_t kEv11StrokeHeadBytes = kEv11StrokeSettingsBytes + 6 + 2;
inline constexpr int32_t kEv11StrokePointBytes = 6;
inline constexpr int32_t kEv11PolyPointBytes = 4;

// The largest side of a document the records 512, 514 and 520 may ask for; a
// side of 0 or above this refuses the stream before anything is made.
inline constexpr uint32_t kEv11MaxDocumentSide = 10000;

// A locked save spreads its markers over the first 16/18 of the stream, one
// every EventNum div 18 instructions; a stream of fewer instructions than
// this is not protected (SaveToFile with ifLock answers false).
inline constexpr int32_t kEv11MinLockedInstructions = 48;

[[nodiscard]] constexpr bool IsEv11Marker(uint16_t code) {
  return code >= kEv11MarkerFirst && code <= kEv11MarkerLast;
}

[[nodiscard]] constexpr bool IsEv11DocumentSize(uint64_t width, uint64_t height) {
  return width >= 1 && width <= kEv11MaxDocumentSide && height >= 1 &&
         height <= kEv11MaxDocumentSide;
}

// The parameter bytes of a code before any point count, or -1 for a code the
// format does not have. A marker and the end marker have 0.
[[nodiscard]] int32_t Ev11FixedParameterBytes(uint16_t code);

// How the record at the start of bytes fits.
enum class EEv11Fit : uint8_t {
  kWhole,    // every byte of the record is present; size is its length
  kShort,    // the stream ends inside the record (or before its code)
  kUnknown,  // the code is not one of the format's
};

struct SEv11Record {
  EEv11Fit fit = EEv11Fit::kShort;
  uint16_t code = 0;
  // The whole record, its code included; 0 unless fit is kWhole.
  int64_t size = 0;
};

// Measures the record that starts at bytes[0]: its code, and for a known code
// whether the record, point list included, lies inside bytes.
[[nodiscard]] SEv11Record MeasureEv11Record(std::span<const uint8_t> bytes);
