// The brush engine's small value records: the settings that reach the engine,
// the brush and nib collections and the recorded events as scaled integers.
// Two brushes are equal exactly when their records are equal.
//
// Every record here is an aggregate without default member values: `{}` gives
// all zeros, and the reset operations give the documented defaults. Where a
// record has a fixed byte form, its little-endian layout is given by the
// Store/Load pair at fixed offsets. SStrokeParam and SPenRenderOpt carry
// Boolean switches and have no byte form of their own: whoever stores them
// (the state packets, the set files) lays out their fields in its own record.
//
// Rounding of the scaled integers (decides whether a brush and its stored or
// recorded copy paint the same pixels):
// - "x * k + 0.5 truncated": the float is widened, multiplied and offset in
//   extended precision and truncated toward zero, so -899.5 gives -899.
// - the reset of SPenParam alone rounds its radius to nearest, ties to even.
// - opacity and gamma of SStrokeParam are truncated without adding 0.5 (0.29
//   held as a float is 0.28999999..., giving 289).
// - reading a scaled integer back divides without rounding (in extended
//   precision, then narrowed to float).
// A product beyond the 32-bit range (or NaN) saturates instead of being
// undefined: INT32_MIN / INT32_MAX, NaN as 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "main/brush/toolModel.h"
#include "main/system/leBytes.h"

// Density profile curve of a nib.
enum eGradeMap : uint8_t {
  GMAP_CIRCLE,
  GMAP_SQUARE,
  GMAP_ROUNDTOP,
  GMAP_LINEAR,
  GMAP_GAMMA,
  GMAP_PINTOP,
  GMAP_MAX_NUM
};

// Density profile of the version-2 nibs.
enum eAirMap : uint8_t {
  ABMAP_FLAT90,
  ABMAP_CIRCLE,
  ABMAP_ROUNDTOP,
  ABMAP_LINEAR,
  ABMAP_PINTOP,
  ABMAP_MAX_NUM
};

enum TPenRenderVersion : uint8_t { prVersion2, prVersion4, prVersion5 };

enum ePenRenderMode : uint8_t {
  PRMODE_Std,
  PRMODE_WC,
  PRMODE_Blur,
  PRMODE_Erase,
  PRMODE_RubSingle,
  PRMODE_RubDouble,
  PRMODE_GammaL,
  PRMODE_MAX_NUM
};

enum ePenShapeMode : uint8_t { PSMODE_Std, PSMODE_RealTimeXY };

enum eInterpolateType : uint8_t { iptLinear, iptBSpline };

inline constexpr size_t kSStrokeDataSize = 12;
inline constexpr size_t kSPenParamSize = 16;
inline constexpr size_t kSPenAttrSize = 4;
inline constexpr size_t kSGradeMapParamSize = 12;
inline constexpr size_t kSPenRenderAttrSize = 17;

// ---------------------------------------------------------------------------
// Editor minima. The brush editors never produce smaller values, but damaged
// sets and records can hold 0 (or less), and a spacing, radius or zoom of 0
// makes a dab walk stop advancing (a spacing of 0 along the path, or a dab
// interval of 0 steps). Wherever such a value enters the engine it goes
// through the clamps below; valid values pass unchanged.

// Dab spacing: 1 percent of the radius, in per mille.
inline constexpr int32_t kMinStrokeSpacing = 10;
// Nib radius: 0.1 pixel, in 1/100 pixel and in pixels.
inline constexpr int32_t kMinPenRadiusX100 = 10;
inline constexpr float kMinPenRadius = 0.1f;
// The editors' largest nib radius, 500 pixels. A damaged record can hold
// millions: such a dab is clipped to the image, but its update box spans
// millions of pixels and every later pass over that box would crawl.
inline constexpr int32_t kMaxPenRadiusX100 = 50000;
inline constexpr float kMaxPenRadius = 500.0f;
// Zoom of a bitmap nib: 1 percent (the smallest zoom a nib's range allows),
// and the same in the 1/100 units of SPenParam.radius (zoom * 100).
inline constexpr int32_t kMinNibZoom = 1;
inline constexpr int32_t kMinNibZoomX100 = kMinNibZoom * 100;

[[nodiscard]] constexpr int32_t ClampStrokeSpacing(int32_t spacing) {
  return spacing < kMinStrokeSpacing ? kMinStrokeSpacing : spacing;
}
[[nodiscard]] constexpr int32_t ClampPenRadiusX100(int32_t radius) {
  if (radius < kMinPenRadiusX100) return kMinPenRadiusX100;
  return radius > kMaxPenRadiusX100 ? kMaxPenRadiusX100 : radius;
}
// NaN gives the minimum too, infinity the maximum.
[[nodiscard]] constexpr float ClampPenRadius(float r) {
  if (!(r >= kMinPenRadius)) return kMinPenRadius;
  return r > kMaxPenRadius ? kMaxPenRadius : r;
}
[[nodiscard]] constexpr int32_t ClampNibZoom(int32_t zoom) {
  return zoom < kMinNibZoom ? kMinNibZoom : zoom;
}

// ---------------------------------------------------------------------------
// The records

// One pen sample: position in document pixels (sub-pixel), pressure 0..1.
struct SStrokeData {
  float x;  // offset 0
  float y;  // offset 4
  float p;  // offset 8

  bool operator==(const SStrokeData&) const = default;
};

// The nib geometry.
struct SPenParam {
  int32_t radius;     // offset 0, 1/100 px (a bitmap nib: its zoom * 100, 10000 = 1.0)
  int32_t flatRate;   // offset 4, per mille, 1000 is round
  int32_t degree;     // offset 8, 1/10 degree, 0..3599
  int32_t radiusMin;  // offset 12, per mille of radius

  bool operator==(const SPenParam&) const = default;

  // All fields 0, then radius = r * 100 rounded to nearest (ties to even),
  // radiusMin = 1000, flatRate = 1000, degree = 0.
  void reset(float r);

  [[nodiscard]] float getRadiusSingle() const;  // radius / 100
  [[nodiscard]] int32_t getRadiusInt() const { return radius / 100; }
  [[nodiscard]] int32_t getRadiusIntX100() const { return radius; }
  // radius = x * 100 + 0.5 truncated. Returns the previous radius as a float.
  float setRadiusSingle(float x);
  // The radius of a plain nib as it enters the engine: kMinPenRadius to
  // kMaxPenRadius.
  [[nodiscard]] float getRadiusSingleClamped() const;

  [[nodiscard]] float getRadiusMinSingle() const;  // radiusMin / 1000
  [[nodiscard]] int32_t getRadiusMinPercent() const { return radiusMin / 10; }
  // radiusMin = x * 1000 + 0.5 truncated. Returns the previous value as a float.
  float setRadiusMinSingle(float x);

  [[nodiscard]] float getFlatRateSingle() const;  // flatRate / 1000
  [[nodiscard]] int32_t getFlatRatePercent() const { return flatRate / 10; }
  // flatRate = x * 1000 + 0.5 truncated, clamped to 0..1000. Returns the
  // previous value as a float.
  float setFlatRateSingle(float x);

  [[nodiscard]] float getDegreeSingle() const;  // degree / 10
  [[nodiscard]] int32_t getDegreeInt() const { return degree / 10; }
  // v = x * 10 + 0.5 truncated (x in degrees); degree = v mod 3600, plus 3600
  // when negative. Returns the previous rotation as a float.
  float setDegreeSingle(float x);
};

// Non-zero antiOff: the nib is drawn without anti-aliasing.
struct SPenAttr {
  int32_t antiOff;  // offset 0

  bool operator==(const SPenAttr&) const = default;

  void clear() { antiOff = 0; }
  [[nodiscard]] bool isAntiOff() const { return antiOff != 0; }
  // antiOff = 1 for true, 0 for false. Returns the previous state.
  bool setAntiOff(bool off);
};

// The density profile of a nib from its centre to its rim.
struct SGradeMapParam {
  eGradeMap mapType;  // offset 0, one byte padded to four
  int32_t flatRate;   // offset 4, per mille
  int32_t addRate;    // offset 8, per mille

  bool operator==(const SGradeMapParam&) const = default;

  // mapType = GMAP_LINEAR, both rates 0.
  void reset();

  [[nodiscard]] float getFlatSingle() const;  // flatRate / 1000
  // flatRate div 10; remainder = flatRate mod 10.
  [[nodiscard]] int32_t getFlatPercent(int32_t& remainder) const;
  // flatRate = x * 1000 + 0.5 truncated, clamped to 0..1000. Returns whether
  // the stored value changed.
  bool setFlatSingle(float x);

  [[nodiscard]] float getAddSingle() const;  // addRate / 1000
  [[nodiscard]] int32_t getAddPercent(int32_t& remainder) const;
  bool setAddSingle(float x);
};

// How a dab changes pixels. The effects are three unsigned 16-bit values
// directly after renderType: effect 1 is the low half of param1, effect 2 its
// high half, effect 3 the low half of param2.
struct SPenRenderAttr {
  TPenRenderVersion renderVersion;  // offset 0
  ePenRenderMode renderMode;        // offset 1
  uint8_t subRenderMode;            // offset 2: PRMODE_GammaL 0 burn, 1 dodge
  ePenShapeMode shapeMode;          // offset 3
  uint8_t renderType;               // offset 4: bit 0 renders through the coverage channel
  uint32_t param1;                  // offset 5
  uint32_t param2;                  // offset 9
  uint32_t param3;                  // offset 13

  bool operator==(const SPenRenderAttr&) const = default;

  // All zero, then renderVersion = prVersion5, renderMode = PRMODE_Std.
  void reset();
  // Bit 0 of renderType: the dab goes into the 8-bit coverage channel first.
  [[nodiscard]] bool rendersThroughChannel() const { return (renderType & 1u) != 0; }

  // Effect n (1..3) from its 16-bit slot; 0 for another n.
  [[nodiscard]] uint16_t getEffect(int32_t n) const;
  // Stores v into the 16-bit slot of effect n (1..3), leaving the other
  // slots alone; another n changes nothing.
  void setEffect(int32_t n, uint16_t v);
};

// The mode part of a renderer's attribute change: the render mode unless ren
// is 255, the sub mode unless sub is negative, the render type always, the
// shape mode unless shp is 255. Returns whether attr changed.
bool ChangeRenderModeOf(SPenRenderAttr& attr, uint8_t ren, uint8_t shp, int32_t sub,
                        uint8_t rentype);
// The parameter part: param1 when f has bit 1, param2 for bit 2, param3 for
// bit 4, copied from src. Returns whether attr changed.
bool ChangeRenderParamOf(SPenRenderAttr& attr, const SPenRenderAttr& src, uint32_t f);

struct SPenRenderOpt {
  bool enbGrad;  // paints with the current gradation
  bool enbTone;  // paints through the current screen tone

  bool operator==(const SPenRenderOpt&) const = default;
};

struct SStrokeParam {
  bool enbPrsRadius;
  bool enbPrsOpaque;
  int32_t opaque;        // per mille
  int32_t prsGamma;      // 1/100
  int32_t spacing;       // per mille of the radius
  int32_t everyFreqR;    // whole pixels, engine version 4
  int32_t highDensityR;  // whole pixels, engine version 4
  int32_t smooth;        // samples, engine version 5
  eInterpolateType interpolateType;
  int32_t startDist;
  int32_t endDist;
  int32_t strokeVersion;

  bool operator==(const SStrokeParam&) const = default;

  // Pressure switches off, opaque 1000, prsGamma 100, spacing 100, both
  // version-4 radii 0, smooth 1, iptBSpline, startDist and endDist 10,
  // strokeVersion 0.
  void reset();

  // The setters return whether the stored value changed.
  [[nodiscard]] float getOpaqueSingle() const;  // opaque / 1000
  bool setOpaqueSingle(float x);                // opaque = x * 1000 truncated

  [[nodiscard]] float getPrsGammaSingle() const;  // prsGamma / 100
  bool setPrsGamma(int32_t g);
  bool setPrsGammaSingle(float x);  // prsGamma = x * 100 truncated

  [[nodiscard]] float getSpacingSingle() const;  // spacing / 1000
  bool setSpacingPercent(int32_t s);             // spacing = s * 10
  // Quantised to whole percent first: percent = x * 100 + 0.5 truncated.
  bool setSpacingSingle(float x);

  // The spacing as it enters the engine: at least kMinStrokeSpacing.
  [[nodiscard]] int32_t getSpacingClamped() const { return ClampStrokeSpacing(spacing); }
  [[nodiscard]] float getSpacingSingleClamped() const;
};

// The three nib records together.
struct SPenShapeData {
  SGradeMapParam map;
  SPenParam param;
  SPenAttr attr;

  bool operator==(const SPenShapeData&) const = default;
};

// Everything of a brush except its nib.
struct SPenMethodData {
  SPenRenderAttr renderAttr;
  SPenRenderOpt renderOpt;
  SStrokeParam strokeParam;

  bool operator==(const SPenMethodData&) const = default;
};

// The version-2 nib attribute.
struct TQr2PenAttr {
  eAirMap AirMapType;
  bool SmoothEdge;

  bool operator==(const TQr2PenAttr&) const = default;

  // Both fields cleared (ABMAP_FLAT90, false).
  void clear() {
    AirMapType = ABMAP_FLAT90;
    SmoothEdge = false;
  }
};

// ---------------------------------------------------------------------------
// Paint mode and render attribute

// Resets attr, then sets its version, mode, sub mode and render type from the
// paint mode. Fails for a value above pmAirBrush5 (attr is then left reset).
[[nodiscard]] bool PaintModeToRenderAttr(TPaintMode pm, SPenRenderAttr& attr);
// The paint mode of a render attribute. Not the inverse for every mode
// (pmBlur1 reads back as pmBlur3). Fails for an unknown renderVersion or
// renderMode, and for a PRMODE_GammaL sub mode other than 0 (burn) or 1
// (dodge); pm is then kNoValue.
[[nodiscard]] bool RenderAttrToPaintMode(const SPenRenderAttr& attr, TPaintMode& pm);

// ---------------------------------------------------------------------------
// Byte forms

inline void StoreSStrokeData(const SStrokeData& d, std::span<uint8_t, kSStrokeDataSize> b) {
  le::StoreF32(&b[0], d.x);
  le::StoreF32(&b[4], d.y);
  le::StoreF32(&b[8], d.p);
}

inline SStrokeData LoadSStrokeData(std::span<const uint8_t, kSStrokeDataSize> b) {
  return SStrokeData{le::LoadF32(&b[0]), le::LoadF32(&b[4]), le::LoadF32(&b[8])};
}

inline void StoreSPenParam(const SPenParam& r, std::span<uint8_t, kSPenParamSize> b) {
  le::Store32(&b[0], uint32_t(r.radius));
  le::Store32(&b[4], uint32_t(r.flatRate));
  le::Store32(&b[8], uint32_t(r.degree));
  le::Store32(&b[12], uint32_t(r.radiusMin));
}

inline SPenParam LoadSPenParam(std::span<const uint8_t, kSPenParamSize> b) {
  return SPenParam{int32_t(le::Load32(&b[0])), int32_t(le::Load32(&b[4])),
                   int32_t(le::Load32(&b[8])), int32_t(le::Load32(&b[12]))};
}

inline void StoreSPenAttr(const SPenAttr& r, std::span<uint8_t, kSPenAttrSize> b) {
  le::Store32(&b[0], uint32_t(r.antiOff));
}

inline SPenAttr LoadSPenAttr(std::span<const uint8_t, kSPenAttrSize> b) {
  return SPenAttr{int32_t(le::Load32(&b[0]))};
}

inline void StoreSGradeMapParam(const SGradeMapParam& r,
                                std::span<uint8_t, kSGradeMapParamSize> b) {
  b[0] = r.mapType;
  b[1] = b[2] = b[3] = 0;
  le::Store32(&b[4], uint32_t(r.flatRate));
  le::Store32(&b[8], uint32_t(r.addRate));
}

inline SGradeMapParam LoadSGradeMapParam(std::span<const uint8_t, kSGradeMapParamSize> b) {
  return SGradeMapParam{eGradeMap(b[0]), int32_t(le::Load32(&b[4])), int32_t(le::Load32(&b[8]))};
}

inline void StoreSPenRenderAttr(const SPenRenderAttr& r,
                                std::span<uint8_t, kSPenRenderAttrSize> b) {
  b[0] = r.renderVersion;
  b[1] = r.renderMode;
  b[2] = r.subRenderMode;
  b[3] = r.shapeMode;
  b[4] = r.renderType;
  le::Store32(&b[5], r.param1);
  le::Store32(&b[9], r.param2);
  le::Store32(&b[13], r.param3);
}

inline SPenRenderAttr LoadSPenRenderAttr(std::span<const uint8_t, kSPenRenderAttrSize> b) {
  return SPenRenderAttr{TPenRenderVersion(b[0]),
                        ePenRenderMode(b[1]),
                        b[2],
                        ePenShapeMode(b[3]),
                        b[4],
                        le::Load32(&b[5]),
                        le::Load32(&b[9]),
                        le::Load32(&b[13])};
}
