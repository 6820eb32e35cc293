// The records of the state and information packets and their byte forms.
//
// Records are plain fields. Their bytes reach the stream only through
// StoreEvRecord/LoadEvRecord, which put every field little-endian at its place
// with no padding; the system records inside them (LOGFONTW, TEXTMETRICW,
// GLYPHMETRICS, SYSTEMTIME) keep the system's own byte layouts. The character
// record, whose face name and outline do not fit that scheme, has its own
// store and load functions.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/system/winRecords.h"

// ---------------------------------------------------------------------------
// Packet kinds

inline constexpr uint8_t kEvGroupState = 0;
inline constexpr uint8_t kEvGroupInfo = 1;
// The information packet holding the recording's start time.
inline constexpr uint8_t kEvInfoSysTime = 17;

// Codes of group 0.
enum eEvStateCode : uint8_t {
  escAppStat = 0,
  escPaperStat = 1,
  escPaperColor = 2,
  escBgColor = 3,
  escGradPos = 4,
  escGradType = 5,
  escTrgtObj = 8,
  escEvFlags = 12,
  escPenFlags = 13,
  escPenAttr = 16,
  escPenSize = 17,
  escPenEffect = 18,
  escFontAttrA = 32,
  escFontText = 33,
  escFontAttr = 34,
  escCreateTextLayer = 35,
  escToneObj = 36,
  escToneID = 37,
  escGradGroup = 40,
  escPen4ShapeImage = 44,
  escPen4ShapeID = 45,
  escTextData = 46,
  escTextChar = 47,
  escPen4Map = 48,
  escPen4Color = 50,
  escPen4Param = 52,
  escPen4Attr = 53,
  escPen4RenderMode = 56,
  escPen4RenderParam = 57,
  escPen4RenderOpt = 58,
  escPen4StrokeParam = 60,
  escPen5Map = 64,
  escPen5Color = 65,
  escPen5Param = 66,
  escPen5Attr = 67,
  escPen5RenderMode = 68,
  escPen5RenderParam = 69,
  escPen5RenderOpt = 70,
  escPen5StrokeParam = 71,
  escPen5ShapeImage = 74,
  escPen5ShapeID = 75,
  escRulerAttr = 80,
  escPasteTextChar = 96,
  escPasteLayer = 97,
};

// ---------------------------------------------------------------------------
// State records. Each lists its fields in stored order (fields) and its byte
// length (kSize); the sum of the fields' widths is checked against kSize.

// The recording program's version.
struct SEvAppStat {
  static constexpr uint32_t kSize = 12;
  static constexpr uint16_t kVerMajor = 5;
  static constexpr uint16_t kVerMinor = 521;
  uint16_t verMajor = 0;
  uint16_t verMinor = 0;
  uint16_t extFlags = 0;
  uint16_t resv0 = 0;
  uint32_t resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.verMajor), v(s.verMinor), v(s.extFlags), v(s.resv0), v(s.resv1);
  }
};

struct SEvPaperStat {
  static constexpr uint32_t kSize = 16;
  uint32_t layerBindVersion = 0;
  uint32_t resv0 = 0, resv1 = 0, resv2 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.layerBindVersion), v(s.resv0), v(s.resv1), v(s.resv2);
  }
};

// color: blue, green, red.
struct SEvPaperColor {
  static constexpr uint32_t kSize = 4;
  uint8_t color[3] = {0, 0, 0};
  uint8_t pad = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.color), v(s.pad);
  }
};

inline constexpr uint8_t kEvBgPaperHidden = 0x01;
inline constexpr uint8_t kEvBgPatternShown = 0x02;

struct SEvBgColor {
  static constexpr uint32_t kSize = 4;
  uint8_t color[3] = {0, 0, 0};
  uint8_t flags = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.color), v(s.flags);
  }
};

// The gradation's start and end points, 16.16 fixed point.
struct SEvGradPos {
  static constexpr uint32_t kSize = 16;
  sFXPos fxpos0{0, 0};
  sFXPos fxpos1{0, 0};
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.fxpos0), v(s.fxpos1);
  }
};

struct SEvGradType {
  static constexpr uint32_t kSize = 12;
  uint8_t kind = 0;
  uint8_t map = 0;
  uint8_t rep = 0;
  uint8_t res0 = 0;
  uint16_t repCnt = 0;
  uint16_t slotlen = 0;
  uint32_t res2 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.kind), v(s.map), v(s.rep), v(s.res0), v(s.repCnt), v(s.slotlen), v(s.res2);
  }
};

// The active layer and mask; 0xFFFF in a replayed record means "the active one".
struct SEvTrgtObj {
  static constexpr uint32_t kSize = 4;
  uint16_t layer = 0;
  uint16_t select = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.layer), v(s.select);
  }
};

inline constexpr uint16_t kEvFlagMaskEnabled = 0x0001;
inline constexpr uint16_t kEvFlagUseTone = 0x0002;
inline constexpr uint16_t kEvFlagUseGrad = 0x0008;
inline constexpr uint16_t kEvFlagProtected = 0x8000;

struct SEvFlags {
  static constexpr uint32_t kSize = 2;
  uint16_t flags = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags);
  }
};

inline constexpr uint16_t kEvPenIfSize = 0x0001;
inline constexpr uint16_t kEvPenIfTrans = 0x0002;
inline constexpr uint16_t kEvPenIfEdge = 0x0004;

struct SEvPenFlags {
  static constexpr uint32_t kSize = 2;
  uint16_t flags = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags);
  }
};

struct SEvPenAttr {
  static constexpr uint32_t kSize = 8;
  uint8_t color[3] = {0, 0, 0};
  uint8_t mode = 0;
  float opaque = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.color), v(s.mode), v(s.opaque);
  }
};

struct SEvPenSize {
  static constexpr uint32_t kSize = 8;
  float size = 0;
  float min = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.size), v(s.min);
  }
};

struct SEvPenEffect {
  static constexpr uint32_t kSize = 22;
  float effect = 0, env = 0, speed = 0, gamma = 0, space = 0;
  uint8_t gradmap = 0;
  uint8_t pad1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.effect), v(s.env), v(s.speed), v(s.gamma), v(s.space), v(s.gradmap), v(s.pad1);
  }
};

// The current screen tone by identifier (its pattern object was written before).
struct SEvToneID {
  static constexpr uint32_t kSize = 20;
  uint32_t serial = 0;
  uint8_t objType = 0;
  uint8_t flags = 0;
  float d = 0;
  uint16_t zoom = 0;
  int32_t ofs[2] = {0, 0};
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.serial), v(s.objType), v(s.flags), v(s.d), v(s.zoom), v(s.ofs);
  }
};

// The active nib by identifier (codes 45 and 75).
struct SEvPenShapeID {
  static constexpr uint32_t kSize = 24;
  uint32_t serial = 0;
  uint16_t flags = 0;
  uint16_t zoom = 0;
  uint16_t resv0 = 0;
  uint16_t resv1 = 0;
  uint32_t resv2 = 0;
  int32_t imgSize[2] = {0, 0};
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.serial), v(s.flags), v(s.zoom), v(s.resv0), v(s.resv1), v(s.resv2), v(s.imgSize);
  }
};
using SEvPen4ShapeID = SEvPenShapeID;
using SEvPen5ShapeID = SEvPenShapeID;

// Brush records of engine versions 4 and 5: copies of the engine's settings.
struct SEvPenMap {
  static constexpr uint32_t kSize = 8;
  uint16_t mapType = 0, flatRate = 0, addRate = 0, resv = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.mapType), v(s.flatRate), v(s.addRate), v(s.resv);
  }
};
using SEvPen4Map = SEvPenMap;
using SEvPen5Map = SEvPenMap;

struct SEvPenColor {
  static constexpr uint32_t kSize = 8;
  uint32_t fgCol = 0, bgCol = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.fgCol), v(s.bgCol);
  }
};
using SEvPen4Color = SEvPenColor;
using SEvPen5Color = SEvPenColor;

struct SEvPenParam {
  static constexpr uint32_t kSize = 12;
  uint16_t radius = 0, radiusMin = 0, flatRate = 0, degree = 0;
  uint8_t shapeType = 0;
  uint8_t resv0 = 0;
  uint16_t resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.radius), v(s.radiusMin), v(s.flatRate), v(s.degree), v(s.shapeType), v(s.resv0), v(s.resv1);
  }
};
using SEvPen4Param = SEvPenParam;
using SEvPen5Param = SEvPenParam;

struct SEvPenAttrEx {
  static constexpr uint32_t kSize = 12;
  int32_t antiOff = 0;
  uint16_t resv0 = 0, resv1 = 0, resv2 = 0, resv3 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.antiOff), v(s.resv0), v(s.resv1), v(s.resv2), v(s.resv3);
  }
};
using SEvPen4Attr = SEvPenAttrEx;
using SEvPen5Attr = SEvPenAttrEx;

struct SEvPenRenderMode {
  static constexpr uint32_t kSize = 8;
  uint8_t flags = 0, renderMode = 0, subRenderMode = 0, shapeMode = 0;
  uint16_t resv1 = 0, resv2 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags), v(s.renderMode), v(s.subRenderMode), v(s.shapeMode), v(s.resv1), v(s.resv2);
  }
};
using SEvPen4RenderMode = SEvPenRenderMode;
using SEvPen5RenderMode = SEvPenRenderMode;

struct SEvPenRenderParam {
  static constexpr uint32_t kSize = 16;
  uint32_t param1 = 0, param2 = 0, param3 = 0, resv0 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.param1), v(s.param2), v(s.param3), v(s.resv0);
  }
};
using SEvPen4RenderParam = SEvPenRenderParam;
using SEvPen5RenderParam = SEvPenRenderParam;

inline constexpr uint16_t kEvRenderOptGrad = 0x0001;
inline constexpr uint16_t kEvRenderOptTone = 0x0002;

struct SEvPenRenderOpt {
  static constexpr uint32_t kSize = 4;
  uint16_t flags = 0, resv = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags), v(s.resv);
  }
};
using SEvPen4RenderOpt = SEvPenRenderOpt;
using SEvPen5RenderOpt = SEvPenRenderOpt;

inline constexpr uint16_t kEvStrokePrsRadius = 0x0001;
inline constexpr uint16_t kEvStrokePrsOpaque = 0x0002;

struct SEvPen4StrokeParam {
  static constexpr uint32_t kSize = 16;
  uint16_t flags = 0, opaque = 0, resv0 = 0, prsGamma = 0, spacing = 0, everyFreqR = 0,
           highDensityR = 0, resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags), v(s.opaque), v(s.resv0), v(s.prsGamma), v(s.spacing), v(s.everyFreqR),
        v(s.highDensityR), v(s.resv1);
  }
};

struct SEvPen5StrokeParam {
  static constexpr uint32_t kSize = 32;
  uint16_t flags = 0, opaque = 0, version = 0, prsGamma = 0, spacing = 0, everyFreqR = 0,
           highDensityR = 0;
  uint8_t smooth = 0, interpolateType = 0;
  uint32_t resv2 = 0, resv3 = 0, resv4 = 0, resv5 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.flags), v(s.opaque), v(s.version), v(s.prsGamma), v(s.spacing), v(s.everyFreqR),
        v(s.highDensityR), v(s.smooth), v(s.interpolateType), v(s.resv2), v(s.resv3), v(s.resv4),
        v(s.resv5);
  }
};

struct SEvRulerAttr {
  static constexpr uint32_t kSize = 10;
  uint16_t index = 0, rulerType = 0;
  uint8_t dens = 0, visible = 0;
  uint16_t resv0 = 0, resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.index), v(s.rulerType), v(s.dens), v(s.visible), v(s.resv0), v(s.resv1);
  }
};

// ---------------------------------------------------------------------------
// Text records

// Code 32: replayed only; no writer records it any more.
struct SEvFontAttrA {
  static constexpr uint32_t kSize = 68;
  LOGFONTA lf{};
  int16_t spacing = 0, leading = 0;
  uint16_t resv0 = 0, resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.lf), v(s.spacing), v(s.leading), v(s.resv0), v(s.resv1);
  }
};

// Code 34.
struct SEvFontAttr {
  static constexpr uint32_t kSize = 100;
  LOGFONTW lf{};
  int16_t spacing = 0, leading = 0;
  uint16_t resv0 = 0, resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.lf), v(s.spacing), v(s.leading), v(s.resv0), v(s.resv1);
  }
};

// Code 35: a new text layer. flags is always written as 0.
struct SEvCreateTextLayer {
  static constexpr uint32_t kSize = 14;
  uint16_t idx = 0;
  int32_t width = 0, height = 0;
  uint8_t blendMode = 0, opacity = 0;
  uint16_t flags = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.idx), v(s.width), v(s.height), v(s.blendMode), v(s.opacity), v(s.flags);
  }
};

// Code 46: the text layer the next text packets apply to. resv2 carries the
// init version of the list form of writeFontAttr2.
struct SEvTextData {
  static constexpr uint32_t kSize = 12;
  uint16_t idx = 0, length = 0;
  uint8_t align = 0, vert = 0, mask = 0;
  uint16_t resv0 = 0, resv1 = 0;
  uint8_t resv2 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.idx), v(s.length), v(s.align), v(s.vert), v(s.mask), v(s.resv0), v(s.resv1), v(s.resv2);
  }
};

// The information packet's time stamp (UTC).
using SEvInfoSysTime = SYSTEMTIME;

// One segment of a character's flattened outline, 16 bytes.
struct SEvTextOutLineData {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Style flags of a character record.
inline constexpr uint32_t kEvTextItalic = 0x01;
inline constexpr uint32_t kEvTextBold = 0x02;
inline constexpr uint32_t kEvTextUnderline = 0x04;
inline constexpr uint32_t kEvTextStrikeOut = 0x08;
inline constexpr uint32_t kEvTextBorder = 0x10;
inline constexpr uint32_t kEvTextOutline = 0x20;
inline constexpr uint32_t kEvTextAntiAlias = 0x80;

// One character of a text with its font, metrics, style and outline: the
// fixed part of codes 47 and 96 (234 bytes) and the outline segments after it.
// The same 234 bytes are the body of a text layer's character chunk.
struct SEvTextChar {
  static constexpr uint32_t kSize = 234;
  // The face name field: a length byte, then at most this many bytes of code
  // page 932.
  static constexpr uint32_t kFaceNameBytes = 124;
  // The bytes of one outline segment (SEvTextOutLineData).
  static constexpr uint32_t kOutLineSegmentBytes = 16;
  // The outline byte count is 16 bits.
  static constexpr uint32_t kMaxOutLineSegments = 0xFFFF / kOutLineSegmentBytes;

  char16_t character = 0;
  std::u16string faceName;
  uint16_t charSet = 0;
  uint16_t fontSize = 0;  // points
  TEXTMETRICW textMetric{};
  GLYPHMETRICS glyphMetric{};
  int32_t kerning = 0;
  int32_t leading = 0;
  uint32_t styleFlags = 0;
  sBGRA color{};
  std::vector<SEvTextOutLineData> outLine;
};

// The fixed part of a character record; the face name is cut at a character
// boundary to what its field holds. False (nothing stored) for an outline of
// more segments than the 16-bit byte count can describe.
[[nodiscard]] bool StoreEvTextChar(const SEvTextChar& ch, std::span<uint8_t, SEvTextChar::kSize> b);
// The outline segments as stored after the fixed part.
[[nodiscard]] std::vector<uint8_t> StoreEvTextOutLine(const SEvTextChar& ch);
// Decodes the fixed part, leaving outLine empty; outLineBytes receives the
// byte count the record gives its outline. False for a face-name length
// beyond its field or an outline byte count that is not a multiple of 16.
[[nodiscard]] bool LoadEvTextChar(std::span<const uint8_t, SEvTextChar::kSize> b, SEvTextChar& ch,
                                  uint32_t& outLineBytes);

// The face-name field's bytes of a name: code page 932, cut after the last
// whole character that fits in SEvTextChar::kFaceNameBytes.
[[nodiscard]] std::string EvFaceNameBytes(std::u16string_view name);

// ---------------------------------------------------------------------------
// Byte forms of the records

namespace detail {

template <class>
inline constexpr bool kEvNoFieldForm = false;

template <class T>
constexpr uint32_t EvFieldSize() {
  if constexpr (std::is_same_v<T, float>) {
    return 4;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return sizeof(T);
  } else if constexpr (std::is_array_v<T>) {
    return uint32_t(std::extent_v<T>) * EvFieldSize<std::remove_extent_t<T>>();
  } else if constexpr (std::is_same_v<T, sFXPos>) {
    return 8;
  } else if constexpr (std::is_same_v<T, LOGFONTW>) {
    return uint32_t(kLOGFONTWSize);
  } else if constexpr (std::is_same_v<T, LOGFONTA>) {
    return uint32_t(kLOGFONTASize);
  } else if constexpr (std::is_same_v<T, SYSTEMTIME>) {
    return uint32_t(kSYSTEMTIMESize);
  } else {
    static_assert(kEvNoFieldForm<T>, "no byte form for this field type");
    return 0;
  }
}

template <class R>
constexpr uint32_t EvRecordFieldBytes() {
  uint32_t n = 0;
  R r{};
  R::fields(r, [&n](auto& f) { n += EvFieldSize<std::remove_cvref_t<decltype(f)>>(); });
  return n;
}

// The unsigned integer of a field's width.
template <class T>
struct SEvUnsigned {
  using type = std::make_unsigned_t<T>;
};
template <class T>
requires std::is_enum_v<T>
struct SEvUnsigned<T> {
  using type = std::make_unsigned_t<std::underlying_type_t<T>>;
};
template <class T>
using EvUnsigned = typename SEvUnsigned<T>::type;

template <class T>
void EvStoreField(const T& v, uint8_t*& p) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    EvStoreField(bits, p);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    using U = EvUnsigned<T>;
    const U u = U(v);
    for (size_t i = 0; i < sizeof(U); ++i)
      *p++ = uint8_t(u >> (8 * i));
  } else if constexpr (std::is_array_v<T>) {
    for (const auto& e : v)
      EvStoreField(e, p);
  } else if constexpr (std::is_same_v<T, sFXPos>) {
    EvStoreField(v.x, p);
    EvStoreField(v.y, p);
  } else if constexpr (std::is_same_v<T, LOGFONTW>) {
    StoreLOGFONTW(v, std::span<uint8_t, kLOGFONTWSize>(p, kLOGFONTWSize));
    p += kLOGFONTWSize;
  } else if constexpr (std::is_same_v<T, LOGFONTA>) {
    StoreLOGFONTA(v, std::span<uint8_t, kLOGFONTASize>(p, kLOGFONTASize));
    p += kLOGFONTASize;
  } else if constexpr (std::is_same_v<T, SYSTEMTIME>) {
    StoreSYSTEMTIME(v, std::span<uint8_t, kSYSTEMTIMESize>(p, kSYSTEMTIMESize));
    p += kSYSTEMTIMESize;
  } else {
    static_assert(kEvNoFieldForm<T>, "no byte form for this field type");
  }
}

template <class T>
void EvLoadField(T& v, const uint8_t*& p) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t bits;
    EvLoadField(bits, p);
    std::memcpy(&v, &bits, 4);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    using U = EvUnsigned<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
      u = U(u | (U(*p++) << (8 * i)));
    v = T(u);
  } else if constexpr (std::is_array_v<T>) {
    for (auto& e : v)
      EvLoadField(e, p);
  } else if constexpr (std::is_same_v<T, sFXPos>) {
    EvLoadField(v.x, p);
    EvLoadField(v.y, p);
  } else if constexpr (std::is_same_v<T, LOGFONTW>) {
    v = LoadLOGFONTW(std::span<const uint8_t, kLOGFONTWSize>(p, kLOGFONTWSize));
    p += kLOGFONTWSize;
  } else if constexpr (std::is_same_v<T, LOGFONTA>) {
    v = LoadLOGFONTA(std::span<const uint8_t, kLOGFONTASize>(p, kLOGFONTASize));
    p += kLOGFONTASize;
  } else if constexpr (std::is_same_v<T, SYSTEMTIME>) {
    v = LoadSYSTEMTIME(std::span<const uint8_t, kSYSTEMTIMESize>(p, kSYSTEMTIMESize));
    p += kSYSTEMTIMESize;
  } else {
    static_assert(kEvNoFieldForm<T>, "no byte form for this field type");
  }
}

}  // namespace detail

template <class R>
std::array<uint8_t, R::kSize> StoreEvRecord(const R& r) {
  static_assert(detail::EvRecordFieldBytes<R>() == R::kSize);
  std::array<uint8_t, R::kSize> b{};
  uint8_t* p = b.data();
  R::fields(r, [&p](const auto& f) { detail::EvStoreField(f, p); });
  return b;
}

template <class R>
R LoadEvRecord(std::span<const uint8_t, R::kSize> b) {
  static_assert(detail::EvRecordFieldBytes<R>() == R::kSize);
  R r{};
  const uint8_t* p = b.data();
  R::fields(r, [&p](auto& f) { detail::EvLoadField(f, p); });
  return r;
}

// Byte comparison of whole records, as the recorder compares a state with its
// cache (so a float's sign of zero counts and NaN equals itself).
template <class R>
bool EvRecordsEqual(const R& a, const R& b) {
  return StoreEvRecord(a) == StoreEvRecord(b);
}
