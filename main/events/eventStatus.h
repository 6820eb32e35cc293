// The recorder's vocabulary, shared by the recorder, its writers and the
// players: the packet header, the stroke start's target, the recorder's and a
// playback step's status, what a step asks the window to refresh, and the
// recorder's flag set.
#pragma once

#include <cstdint>

// The packet header.
struct SEventHdr {
  uint8_t group;
  uint8_t code;
};
static_assert(sizeof(SEventHdr) == 2);

inline bool operator==(SEventHdr a, SEventHdr b) {
  return a.group == b.group && a.code == b.code;
}

// The fixed part of a stroke start: the layer the stroke draws on and the
// active mask.
struct SEvStrokeTarget {
  uint16_t layer = 0;
  uint16_t select = 0;
};

// The points a full point packet holds.
inline constexpr uint32_t kEvStrokePacketPoints = 16;

enum eEvStat : uint8_t { esNothing, esRecording, esPlaying, esEnd };

// The result of one playback step.
enum eEvPlayStat : uint8_t { epsContinue, epsWait, epsEnd, epsError };

// What a playback step changed, for the window to refresh.
enum eEvPlayUpdtFlag : uint8_t {
  updtRefresh,
  updtPreview,
  updtCaption,
  updtAnts,
  updtLayerWin,
  updtSelectWin,
  updtRulerWin,
  updtRulerImage,
  updtPenMtdWin,
  updtPenShpWin,
  updtSize
};
class eEvPlayUpdt {
 public:
  constexpr eEvPlayUpdt() = default;
  [[nodiscard]] constexpr bool contains(eEvPlayUpdtFlag f) const { return (FBits >> f) & 1; }
  constexpr void include(eEvPlayUpdtFlag f) { FBits |= uint16_t(1u << f); }
  constexpr void clear() { FBits = 0; }
  [[nodiscard]] constexpr bool empty() const { return FBits == 0; }
  [[nodiscard]] constexpr uint16_t bits() const { return FBits; }

 private:
  uint16_t FBits = 0;
};

// The result of starting playback; ersErrQuery is also what a stream check
// answers for a packet that is invalid or does not fit the stream.
enum eEvStartStat : uint8_t {
  ersOK,
  ersErrOther,
  ersErrFile,
  ersErrQuery,
  ersErrVersion,
  ersErrProtected
};

// The recorder's 48 flags, bits 0 to 47 in this order. The first 37 say that
// the matching cached state record holds what the stream last recorded or
// replayed; bit 37 is reserved and never set.
enum eEvEnbFlag : uint8_t {
  enbAppStat,
  enbPaperStat,
  enbPaperColor,
  enbBgColor,
  enbGradPos,
  enbGradType,
  enbTrgtObj,
  enbEvFlags,
  enbPenFlags,
  enbPenAttr,
  enbPenSize,
  enbPenEffect,
  enbFontAttr,
  enbFontText,
  enbToneObj,
  enbGradGroup,
  enbTextLayer,
  enbPen4Map,
  enbPen4Color,
  enbPen4Param,
  enbPen4Attr,
  enbPen4ShapeID,
  enbPen4RenderMode,
  enbPen4RenderParam,
  enbPen4RenderOpt,
  enbPen4StrokeParam,
  enbPen5Map,
  enbPen5Color,
  enbPen5Param,
  enbPen5Attr,
  enbPen5ShapeID,
  enbPen5RenderMode,
  enbPen5RenderParam,
  enbPen5RenderOpt,
  enbPen5StrokeParam,
  enbPasteLayers,
  enbRulerAttr,
  enbReserved37,
  enbStroking,
  enbBreakHdr,
  enbPlayWait,
  enbPlayPause,
  enbPlaying,
  enbPlayEnding,
  enbPlayStroke,
  enbPlayStrokeWait,
  enbPlayStrokeEnd,
  enbPlayShape
};
inline constexpr int32_t kEvEnbFlagCount = 48;

// A set of eEvEnbFlag (48 bits used).
class bEvEnbF {
 public:
  constexpr bEvEnbF() = default;
  constexpr bEvEnbF(eEvEnbFlag f) : FBits(uint64_t(1) << f) {}

  [[nodiscard]] constexpr bool contains(eEvEnbFlag f) const { return (FBits >> f) & 1; }
  constexpr void include(eEvEnbFlag f) { FBits |= uint64_t(1) << f; }
  constexpr void exclude(eEvEnbFlag f) { FBits &= ~(uint64_t(1) << f); }
  constexpr void exclude(bEvEnbF s) { FBits &= ~s.FBits; }
  constexpr void clear() { FBits = 0; }
  [[nodiscard]] constexpr bool empty() const { return FBits == 0; }
  [[nodiscard]] constexpr uint64_t bits() const { return FBits; }
  constexpr bEvEnbF operator|(bEvEnbF o) const { return fromBits(FBits | o.FBits); }
  constexpr bool operator==(const bEvEnbF&) const = default;

  static constexpr bEvEnbF fromBits(uint64_t b) {
    bEvEnbF s;
    s.FBits = b & ((uint64_t(1) << kEvEnbFlagCount) - 1);
    return s;
  }

 private:
  uint64_t FBits = 0;
};

// What a document's event handler answers a replay: the edit was made, there
// was nothing to do (a stroke that put no dab), or the document refused it.
// The player that called it decides in one place which refusal ends the
// replay.
enum eEvApply : uint8_t { eaDone, eaNothing, eaRefused };

// Every failed start and every failed step is made by one of these two, so
// that one breakpoint finds where it was born; why (a literal) is kept as
// the last failure's reason of this thread, for debugging.
[[nodiscard]] eEvStartStat StartFail(eEvStartStat code, const char* why);
[[nodiscard]] eEvPlayStat PlayFail(const char* why);
// The reason the last StartFail or PlayFail of this thread gave; "" before any.
[[nodiscard]] const char* LastPlayFailure();
