// The brush parameter set (TPaintParam): the editable description of one
// brush that the tool window, the brush editor, the brush list and the brush
// preview each keep a copy of. It knows which parameters its paint mode uses,
// starts from a constant row of defaults per mode, and converts itself into
// and back from the engine records, a nib, the stroke state and a brush of
// the brush collection. Those conversions are where brushes, stored brush
// sets and recorded strokes meet, so their rounding is fixed here.
//
// The set never clamps: the editors keep the values in their ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/stroke.h"
#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

class CPenShapeObj;
class TChannel;
class TMTC;
class TMemoryGraphic;
struct TColor32;
struct TShapeImageParam;

// The parameters a paint mode may use; bit n of TPaintParamTypes is value n.
enum TPaintParamType : uint8_t {
  ppItemName,
  ppUserIcon,
  ppDensity,
  ppSpace,
  ppEffect1,
  ppEffect2,
  ppEffect3,
  ppPrsGamma,
  ppPrsDensity,
  ppPrsRadius,
  ppUseGradient,
  ppUseTone,
  ppInterpolateType,
  ppSmoothLevel,
  ppRadius,
  ppMinRadius,
  ppAspect,
  ppRotation,
  ppAirMap,
  ppFlat,
  ppAdd,
  ppShapeImage,
  ppSmoothEdge,
  ppDigitize,
};
inline constexpr int32_t kPaintParamTypeCount = 24;
using TPaintParamTypes = uint32_t;
[[nodiscard]] constexpr TPaintParamTypes ParamBit(TPaintParamType t) {
  return 1u << t;
}

// The density-profile family of a paint mode: none, the version-2 profiles
// (eAirMap) or the version-4 profiles (eGradeMap).
enum TPaintAirMapType : uint8_t { pamtNo, pamt2, pamt4 };

// The density profile of a nib as the set names it.
enum TPaintAirMap : uint8_t {
  pamLinear,
  pamGamma,
  pamFlat,
  pamCircle,
  pamSquare,
  pamRoundTop,
  pamPinTop,
  pamNo,
};
inline constexpr int32_t kPaintAirMapCount = 8;

enum TInterpolateType : uint8_t { itLinear, itBSpline };

// One row of the default table: the fields of a set from FItemName to
// FDigitize. The name, icon and bitmap of every row are empty.
struct TPaintParamR {
  const char16_t* ItemName;
  bool UserIcon;
  const TMTC* IconImage;
  Single Density;
  Single Space;
  Single Effect1;
  Single Effect2;
  Single Effect3;
  Single PrsGamma;
  bool PrsDensity;
  bool PrsRadius;
  bool UseGradient;
  bool UseTone;
  TInterpolateType InterpolateType;
  int32_t SmoothLevel;
  Single Radius;
  Single MinRadius;
  Single WholeDrawRadius;
  Single HiDensityRadius;
  Single Aspect;
  Single Rotation;
  TPaintAirMap AirMap;
  Single Flat;
  Single Add;
  bool UseShapeImage;
  const uint8_t* ShapeImage;
  sSize ShapeImageSize;
  Single ShapeImageScale;
  bool SmoothEdge;
  bool Digitize;
};

// The constant tables by paint mode; nullptr, 0, pamtNo and an empty name for
// a value that names no paint mode.
[[nodiscard]] const TPaintParamR* GetPaintParamDefaults(TPaintMode pm);
[[nodiscard]] TPaintParamTypes GetPaintParamSupport(TPaintMode pm);
[[nodiscard]] TPaintAirMapType GetPaintAirMapSupport(TPaintMode pm);
[[nodiscard]] std::u16string_view GetDefaultBrushName(TPaintMode pm);

// Profile names between the set and the nibs. An unknown TPaintAirMap reads
// as pamNo; an unknown stored profile (ABMAP_MAX_NUM, GMAP_MAX_NUM, 255 and
// damaged bytes) gives pamNo.
[[nodiscard]] eAirMap PaintAirMapToAirMap(TPaintAirMap am);
// 255 (no profile) for pamNo.
[[nodiscard]] eGradeMap PaintAirMapToGradeMap(TPaintAirMap am);
[[nodiscard]] TPaintAirMap AirMapToPaintAirMap(eAirMap am);
[[nodiscard]] TPaintAirMap GradeMapToPaintAirMap(eGradeMap gm);

// The old engines' dab kind of a paint mode and back (pmBlur1 is DM_BLUR2,
// DM_BLUR reads as pmBlur3). False for values that name nothing.
[[nodiscard]] bool PaintModeToDrawMode(TPaintMode pm, TDrawMode& dm);
[[nodiscard]] bool DrawModeToPaintMode(TDrawMode dm, TPaintMode& pm);

class TPaintParam {
 public:
  // FShapeId -1, then SetDefaultParam. A value that names no paint mode is a
  // caller's bug and gives the pmPencil3 set.
  explicit TPaintParam(TPaintMode mode);
  // A set of src's mode holding src's values.
  explicit TPaintParam(const TPaintParam& src);
  TPaintParam& operator=(const TPaintParam&) = delete;
  ~TPaintParam();

  // A set read from a brush of the collection (its records, its nib or none,
  // its name and its own icon or none); nullptr when the render attribute
  // names no paint mode.
  [[nodiscard]] static std::unique_ptr<TPaintParam> CreateFromMethod(const SPenMethodData& data,
                                                                     const CPenShapeObj* nib,
                                                                     const std::u16string& name,
                                                                     const TMTC* icon);

  // The mode, level, supported parameters and profile family of pm, no icon,
  // no bitmap, the mode's default row and name. FShapeId is kept. False (the
  // set unchanged) for a value that names no paint mode.
  bool SetDefaultParam(TPaintMode pm);

  // ---- Setters: store a different value; no clamping, no notification.
  void SetItemName(const std::u16string& v) { FItemName = v; }
  void SetDensity(Single v) { FDensity = v; }
  void SetSpace(Single v) { FSpace = v; }
  void SetEffect1(Single v) { FEffect1 = v; }
  void SetEffect2(Single v) { FEffect2 = v; }
  void SetEffect3(Single v) { FEffect3 = v; }
  void SetPrsGamma(Single v) { FPrsGamma = v; }
  void SetPrsDensity(bool v) { FPrsDensity = v; }
  void SetPrsRadius(bool v) { FPrsRadius = v; }
  void SetUseGradient(bool v) { FUseGradient = v; }
  void SetUseTone(bool v) { FUseTone = v; }
  void SetInterpolateType(TInterpolateType v) { FInterpolateType = v; }
  void SetSmoothLevel(int32_t v) { FSmoothLevel = v; }
  void SetRadius(Single v) { FRadius = v; }
  void SetMinRadius(Single v) { FMinRadius = v; }
  void SetAspect(Single v) { FAspect = v; }
  void SetRotation(Single v) { FRotation = v; }
  void SetAirMap(TPaintAirMap v) { FAirMap = v; }
  void SetFlat(Single v) { FFlat = v; }
  void SetAdd(Single v) { FAdd = v; }
  void SetShapeImageScale(Single v) { FShapeImageScale = v; }
  void SetSmoothEdge(bool v) { FSmoothEdge = v; }
  void SetDigitize(bool v) { FDigitize = v; }
  // A copy of img as the brush's own icon; nullptr (or an image without
  // pixels, or no memory) removes it. FUserIcon tells whether a copy exists.
  void SetIconImage(const TMTC* img);
  // The channel's pixels row by row, each byte inverted (ink 255); nullptr
  // removes the bitmap.
  void SetShapeImage(const TChannel* ch);
  // Bytes already inverted, size.x * size.y of them; nullptr or an empty
  // size removes the bitmap.
  void SetShapeImage(const uint8_t* bytes, sSize size);

  // ---- Getters
  // The own icon, else the built-in icon of the mode (nullptr only when the
  // built-in icons could not be made).
  [[nodiscard]] const TMTC* GetIconImage() const;
  [[nodiscard]] bool hasShapeImage() const { return FUseShapeImage && FShapeImage != nullptr; }
  // 0 for a bitmap nib, else FRadius.
  [[nodiscard]] Single GetRadius() const;
  [[nodiscard]] Single GetRealRadius() const;
  [[nodiscard]] Single GetRealRadiusMin() const;
  [[nodiscard]] Single GetRealRadiusMax() const;
  // The scale range of the bitmap: 4 / the smaller side up to 512 / the
  // larger, within 0.01..5; 0.01..5 without a bitmap.
  [[nodiscard]] Single GetScaleMin() const;
  [[nodiscard]] Single GetScaleMax() const;

  // Whether the parameters this mode uses are equal (singles exactly); the
  // name, icon, gradation, tone and the version-4 radii are not compared.
  [[nodiscard]] bool isSameParameters(const TPaintParam& other) const;

  // ---- Into the engine (each returns success)
  bool Write(SStrokeParam& sp) const;
  bool Write(SPenRenderAttr& ra) const;
  bool Write(SPenParam& pp) const;
  bool Write(SPenAttr& pa) const;
  // True when the set has a profile of its own; otherwise the record still
  // gets the stand-in profile of the mode's family and the result is false.
  bool Write(SGradeMapParam& gm) const;
  bool Write(TQr2PenAttr& qa) const;
  // The set's nib into obj; false without an object or when a step fails.
  bool Write(CPenShapeObj* obj) const;
  // A brush of the collection: its nib, then its records (render attribute,
  // render options, stroke parameters). The caller stores the records in the
  // brush and, when that succeeds, the set's own icon (or none) and name.
  bool Write(SPenMethodData& data, CPenShapeObj& nib) const;
  // The stroke state; reselect tells the gradation and tone switches to pick
  // the per-pixel writers anew. False without a stroke.
  bool Write(TStroke* stroke, bool reselect) const;

  // ---- Back from them (each returns success)
  bool Read(const TPaintParam* src);
  bool Read(const SPenMethodData& data, const CPenShapeObj* nib, const std::u16string& name,
            const TMTC* icon);
  // A renderer's state: its grade-map object's profile, its nib and its
  // records. False unless both objects exist and the attribute names a mode.
  bool Read(const SGradeMapParam* gradeMap, const CPenShapeObj* nib, const SStrokeParam& sp,
            const SPenRenderAttr& ra);
  // The nib part (radius or bitmap, minimum radius, aspect, rotation,
  // profile, flat, add, digitize, identity).
  bool Read(const CPenShapeObj& nib);
  bool Read(const TStroke* stroke);

  // ---- Previews and captions (brushPreview.cpp)
  // The set's nib as a preview record; the bitmap buffer is shared.
  void GetShapeImageParam(TShapeImageParam& p) const;
  // The set's nib drawn by DrawNibShapeImage.
  bool DrawShape(TMemoryGraphic& g, TColor32 color, Single scale, bool gradient,
                 TColor32 color2) const;
  // The icon scaled over rect (right and bottom exclusive) of g, its pixels
  // given g's clear alpha. False, nothing drawn, for a rectangle narrower or
  // lower than one pixel or outside g.
  bool DrawIcon(TMemoryGraphic& g, const sRect& rect) const;
  [[nodiscard]] std::string_view GetEffectName(int32_t index) const;
  // "<name>|<name>の変更" for the effect's slider hint.
  [[nodiscard]] std::string GetEffectChangeCaption(int32_t index) const;

  // ---- Fields (read directly by the tool window and the previews)
  TPaintMode FMode = pmPencil3;
  TPaintLevel FPaintLevel = pl2;
  TPaintParamTypes FSupportParams = 0;
  TPaintAirMapType FSupportAirMaps = pamtNo;
  std::u16string FItemName;
  bool FUserIcon = false;
  std::unique_ptr<TMTC> FIconImage;
  Single FDensity = 1.0f;
  Single FSpace = 0.1f;
  Single FEffect1 = 0;
  Single FEffect2 = 0;
  Single FEffect3 = 0;
  Single FPrsGamma = 1.0f;
  bool FPrsDensity = false;
  bool FPrsRadius = false;
  bool FUseGradient = false;
  bool FUseTone = false;
  TInterpolateType FInterpolateType = itLinear;
  int32_t FSmoothLevel = 0;
  Single FRadius = 1.0f;
  Single FMinRadius = 0;
  Single FWholeDrawRadius = 0;
  Single FHiDensityRadius = 0;
  Single FAspect = 1.0f;
  Single FRotation = 0;
  TPaintAirMap FAirMap = pamNo;
  Single FFlat = 0;
  Single FAdd = 0;
  bool FUseShapeImage = false;
  // Ink coverage (255 full ink), rows top to bottom; shared with preview
  // records, never changed in place.
  std::shared_ptr<const std::vector<uint8_t>> FShapeImage;
  sSize FShapeImageSize{0, 0};
  Single FShapeImageScale = 1.0f;
  bool FSmoothEdge = false;
  bool FDigitize = false;
  int32_t FShapeId = -1;

 private:
  [[nodiscard]] bool supports(TPaintParamType t) const {
    return (FSupportParams & ParamBit(t)) != 0;
  }
  void dropShapeImage();
};
