/*
 * Holds one brush setting as floats and flags and converts it to and from the engine's records:
 * stroke parameters, render attribute, pen parameters, density map, version-2 attribute, nib
 * object and stroke. Each Read starts from the mode's table defaults through SetDefaultParam, so
 * any field the source does not carry keeps its default. A shape image is stored as a shared byte
 * vector holding 255 minus each channel byte, and it is turned back when written into a nib.
 * isSameParameters compares only the parameters that the mode supports.
 */
#include "main/brush/paintParam.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "main/brush/brushIcons.h"
#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/system/bugCheck.h"

namespace {

// x + 0.5 truncated toward zero in double precision, saturated to lo..hi
// (NaN gives lo): damaged sets must not make the conversion undefined.
int32_t TruncHalfUp(Single x, int32_t lo, int32_t hi) {
  // The sum is done in double, so a float near the bounds does not round before the test. Example:
  // 2.5 gives 3.0 and then 3; -1.5 gives -1.0 and then -1, because the conversion truncates toward
  // zero.
  const double v = double(x) + 0.5;
  // This catches NaN and every value at or below lo, so the conversion below only sees values
  // strictly between lo and hi.
  if (!(v > double(lo))) return lo;
  if (v >= double(hi)) return hi;
  return int32_t(v);
}

// Legacy levels go through the version-2 attribute (TQr2PenAttr) instead of the density-map record
// in Write(CPenShapeObj*) and Read(nib).
bool IsLegacyLevel(TPaintLevel level) { return level == pl1 || level == pl2; }

}  // namespace

TPaintParam::TPaintParam(TPaintMode mode) {
  // A mode with no default table falls back to the pmPencil3 defaults, so the object is always
  // filled.
  if (QR_BUG_IF(!SetDefaultParam(mode))) SetDefaultParam(pmPencil3);
}

// Delegates to the mode constructor for the source's mode, then copies the values; Read runs
// SetDefaultParam again first.
TPaintParam::TPaintParam(const TPaintParam& src) : TPaintParam(src.FMode) { Read(&src); }

TPaintParam::~TPaintParam() = default;

std::unique_ptr<TPaintParam> TPaintParam::CreateFromMethod(const SPenMethodData& data,
                                                           const CPenShapeObj* nib,
                                                           const std::u16string& name,
                                                           const TMTC* icon) {
  TPaintMode pm;
  // A render attribute that maps to no paint mode gives null.
  if (!RenderAttrToPaintMode(data.renderAttr, pm)) return nullptr;
  auto p = std::make_unique<TPaintParam>(pm);
  if (!p->Read(data, nib, name, icon)) return nullptr;
  return p;
}

bool TPaintParam::SetDefaultParam(TPaintMode pm) {
  // When the mode has no table, false is returned and nothing is changed.
  const TPaintParamR* r = GetPaintParamDefaults(pm);
  if (r == nullptr) return false;
  FMode = pm;
  FPaintLevel = PaintModeToPaintLevel(pm);
  FSupportParams = GetPaintParamSupport(pm);
  FSupportAirMaps = GetPaintAirMapSupport(pm);
  FIconImage.reset();
  dropShapeImage();
  FItemName.clear();
  // The flag comes from the table even though the icon was just dropped; GetIconImage needs both
  // the flag and an image, so it falls back to the mode icon.
  FUserIcon = r->UserIcon;
  FDensity = r->Density;
  FSpace = r->Space;
  FEffect1 = r->Effect1;
  FEffect2 = r->Effect2;
  FEffect3 = r->Effect3;
  FPrsGamma = r->PrsGamma;
  FPrsDensity = r->PrsDensity;
  FPrsRadius = r->PrsRadius;
  FUseGradient = r->UseGradient;
  FUseTone = r->UseTone;
  FInterpolateType = r->InterpolateType;
  FSmoothLevel = r->SmoothLevel;
  FRadius = r->Radius;
  FMinRadius = r->MinRadius;
  FWholeDrawRadius = r->WholeDrawRadius;
  FHiDensityRadius = r->HiDensityRadius;
  FAspect = r->Aspect;
  FRotation = r->Rotation;
  FAirMap = r->AirMap;
  FFlat = r->Flat;
  FAdd = r->Add;
  FShapeImageScale = r->ShapeImageScale;
  FSmoothEdge = r->SmoothEdge;
  FDigitize = r->Digitize;
  FItemName = std::u16string(GetDefaultBrushName(pm));
  return true;
}

void TPaintParam::dropShapeImage() {
  FShapeImage.reset();
  FShapeImageSize = {0, 0};
  FUseShapeImage = false;
}

void TPaintParam::SetIconImage(const TMTC* img) {
  FIconImage.reset();
  if (CDibCore::IsValid(img)) {
    try {
      auto copy = std::make_unique<TMTC>(*img);
      // The copy is kept only if it is valid too; on bad_alloc or an invalid copy the set has no
      // icon, and FUserIcon below follows that.
      if (CDibCore::IsValid(copy.get())) FIconImage = std::move(copy);
    } catch (const std::bad_alloc&) {
    }
  }
  FUserIcon = FIconImage != nullptr;
}

void TPaintParam::SetShapeImage(const TChannel* ch) {
  dropShapeImage();
  if (!CDibCore::IsValid(ch) || ch->Width() <= 0 || ch->Height() <= 0) return;
  const int32_t w = ch->Width();
  const int32_t h = ch->Height();
  try {
    // Each byte is stored as 255 minus the channel byte, e.g. 0 is stored as 255;
    // Write(CPenShapeObj*) inverts it back.
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = ch->seek(0, y);
      uint8_t* out = bytes->data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x) out[x] = uint8_t(255 - row[x]);
    }
    FShapeImage = std::move(bytes);
    FShapeImageSize = {w, h};
  } catch (const std::bad_alloc&) {
  }
  FUseShapeImage = FShapeImage != nullptr;
}

void TPaintParam::SetShapeImage(const uint8_t* bytes, sSize size) {
  dropShapeImage();
  if (bytes == nullptr || size.x <= 0 || size.y <= 0) return;
  try {
    // Raw bytes are copied as they are, without the inversion that the channel overload applies.
    FShapeImage = std::make_shared<std::vector<uint8_t>>(
        bytes, bytes + size_t(size.x) * size_t(size.y));
    FShapeImageSize = size;
  } catch (const std::bad_alloc&) {
  }
  FUseShapeImage = FShapeImage != nullptr;
}

const TMTC* TPaintParam::GetIconImage() const {
  if (FUserIcon && FIconImage != nullptr) return FIconImage.get();
  return GetPaintModeIcon(FMode);
}

// With a shape image the size comes from FShapeImageScale, so the plain radius reads 0.
Single TPaintParam::GetRadius() const { return hasShapeImage() ? 0.0f : FRadius; }

Single TPaintParam::GetRealRadius() const {
  if (!hasShapeImage()) return FRadius;
  // Half the longer image side times the scale, e.g. 200x100 at scale 0.5 gives 50.
  return FShapeImageScale * Single(std::max(FShapeImageSize.x, FShapeImageSize.y)) * 0.5f;
}

Single TPaintParam::GetRealRadiusMin() const {
  if (!hasShapeImage()) return 0.1f;
  return GetScaleMin() * Single(std::max(FShapeImageSize.x, FShapeImageSize.y)) * 0.5f;
}

Single TPaintParam::GetRealRadiusMax() const {
  if (!hasShapeImage()) return 500.0f;
  return GetScaleMax() * Single(std::max(FShapeImageSize.x, FShapeImageSize.y)) * 0.5f;
}

Single TPaintParam::GetScaleMin() const {
  if (!hasShapeImage()) return 0.01f;
  const int32_t s = std::min(FShapeImageSize.x, FShapeImageSize.y);
  if (s <= 0) return 0.01f;
  // The shorter side must stay at least 4 pixels: 40 gives 0.1; 800 would give 0.005, which is
  // raised to 0.01.
  return std::max(4.0f / Single(s), 0.01f);
}

Single TPaintParam::GetScaleMax() const {
  if (!hasShapeImage()) return 5.0f;
  const int32_t l = std::max(FShapeImageSize.x, FShapeImageSize.y);
  if (l <= 0) return 5.0f;
  // The longer side must stay at most 512 pixels: 256 gives 2; 64 would give 8, which is capped at
  // 5.
  return std::min(512.0f / Single(l), 5.0f);
}

bool TPaintParam::isSameParameters(const TPaintParam& o) const {
  if (FMode != o.FMode) return false;
  struct SCheck {
    TPaintParamType type;
    bool same;
  };
  // The other side's radius is read through GetRadius, which is 0 when that set has an image.
  const bool radiusSame = hasShapeImage() ? FShapeImageScale == o.FShapeImageScale
                                          : FRadius == o.GetRadius();
  // Images count as the same when both sets lack one, or both have one with the same nib id; the
  // bytes are not compared.
  const bool shapeSame = hasShapeImage() == o.hasShapeImage() &&
                         (!hasShapeImage() || FShapeId == o.FShapeId);
  const SCheck checks[] = {
      {ppDensity, FDensity == o.FDensity},
      {ppSpace, FSpace == o.FSpace},
      {ppEffect1, FEffect1 == o.FEffect1},
      {ppEffect2, FEffect2 == o.FEffect2},
      {ppEffect3, FEffect3 == o.FEffect3},
      {ppPrsGamma, FPrsGamma == o.FPrsGamma},
      {ppPrsDensity, FPrsDensity == o.FPrsDensity},
      {ppPrsRadius, FPrsRadius == o.FPrsRadius},
      {ppInterpolateType, FInterpolateType == o.FInterpolateType},
      {ppSmoothLevel, FSmoothLevel == o.FSmoothLevel},
      {ppRadius, radiusSame},
      {ppMinRadius, FMinRadius == o.FMinRadius},
      {ppAspect, FAspect == o.FAspect},
      {ppRotation, FRotation == o.FRotation},
      {ppAirMap, FAirMap == o.FAirMap},
      {ppFlat, FFlat == o.FFlat},
      {ppAdd, FAdd == o.FAdd},
      {ppSmoothEdge, FSmoothEdge == o.FSmoothEdge},
      {ppDigitize, FDigitize == o.FDigitize},
      {ppShapeImage, shapeSame},
  };
  for (const SCheck& c : checks) {
    // Parameters the mode does not support are skipped. The whole-draw and high-density radii,
    // gradient, tone and name are never compared.
    if (supports(c.type) && !c.same) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Into the engine

bool TPaintParam::Write(SStrokeParam& sp) const {
  // The record is reset first, so every field not set here takes its reset value.
  sp.reset();
  sp.enbPrsOpaque = FPrsDensity;
  sp.enbPrsRadius = FPrsRadius;
  sp.setOpaqueSingle(FDensity);
  sp.setSpacingSingle(FSpace);
  sp.setPrsGammaSingle(FPrsGamma);
  // Rounded half up and saturated, e.g. 2.5 gives 3.
  sp.everyFreqR = TruncHalfUp(FWholeDrawRadius, INT32_MIN, INT32_MAX);
  sp.highDensityR = TruncHalfUp(FHiDensityRadius, INT32_MIN, INT32_MAX);
  sp.smooth = FSmoothLevel;
  // Every type other than itBSpline is written as linear.
  sp.interpolateType = FInterpolateType == itBSpline ? iptBSpline : iptLinear;
  return true;
}

bool TPaintParam::Write(SPenRenderAttr& ra) const {
  // Fails for a mode with no render attribute. Effects are rounded into 0..65535, e.g. 70000 gives
  // 65535 and -3 gives 0.
  if (!PaintModeToRenderAttr(FMode, ra)) return false;
  ra.setEffect(1, uint16_t(TruncHalfUp(FEffect1, 0, 0xFFFF)));
  ra.setEffect(2, uint16_t(TruncHalfUp(FEffect2, 0, 0xFFFF)));
  ra.setEffect(3, uint16_t(TruncHalfUp(FEffect3, 0, 0xFFFF)));
  return true;
}

bool TPaintParam::Write(SPenParam& pp) const {
  pp.reset(10.0f);
  // With a shape image the radius field carries the scale as percent, e.g. 1.5 gives 150, matching
  // changeZoom below.
  pp.setRadiusSingle(hasShapeImage() ? FShapeImageScale * 100.0f : FRadius);
  pp.setRadiusMinSingle(FMinRadius);
  pp.setFlatRateSingle(FAspect);
  pp.setDegreeSingle(FRotation);
  return true;
}

bool TPaintParam::Write(SPenAttr& pa) const {
  pa.clear();
  pa.setAntiOff(FDigitize);
  return true;
}

bool TPaintParam::Write(SGradeMapParam& gm) const {
  gm.reset();
  gm.setFlatSingle(FFlat);
  gm.setAddSingle(FAdd);
  // Profiles other than flat and none convert directly, and only this path returns true; every
  // other path fills the type from the mode's map family and returns false.
  if (FAirMap != pamFlat && FAirMap != pamNo) {
    gm.mapType = PaintAirMapToGradeMap(FAirMap);
    return true;
  }
  switch (FSupportAirMaps) {
    case pamt2:
      if (FAirMap == pamFlat) {
        gm.mapType = GMAP_LINEAR;
        // The flat profile is a linear fall after a flat core set to 0.9.
        gm.setFlatSingle(0.9f);
      } else {
        gm.mapType = eGradeMap(255);
      }
      break;
    case pamtNo:
      if (FSmoothEdge) {
        gm.mapType = GMAP_CIRCLE;
      } else {
        gm.mapType = GMAP_LINEAR;
        gm.setFlatSingle(0.9f);
      }
      break;
    case pamt4:
      gm.mapType = GMAP_LINEAR;
      break;
  }
  return false;
}

bool TPaintParam::Write(TQr2PenAttr& qa) const {
  qa.clear();
  // The smooth-edge option wins over the air map: smooth gives ABMAP_CIRCLE, otherwise
  // ABMAP_FLAT90; Read(nib) reverses this.
  if (supports(ppSmoothEdge)) {
    qa.SmoothEdge = FSmoothEdge;
    qa.AirMapType = FSmoothEdge ? ABMAP_CIRCLE : ABMAP_FLAT90;
  } else if (supports(ppAirMap)) {
    qa.AirMapType = PaintAirMapToAirMap(FAirMap);
  }
  return true;
}

bool TPaintParam::Write(CPenShapeObj* obj) const {
  if (obj == nullptr) return false;
  // The image is cleared first, so a set without an image leaves none on the nib.
  obj->clearImage();
  SPenParam pp;
  SPenAttr pa;
  if (!Write(pp) || !Write(pa)) return false;
  if (IsLegacyLevel(FPaintLevel)) {
    TQr2PenAttr qa;
    if (!Write(qa)) return false;
    obj->setData(qa, pp, pa);
  } else {
    SGradeMapParam gm;
    if (!Write(gm)) return false;
    obj->setData(&gm, &pp, &pa);
  }
  if (hasShapeImage()) {
    const int32_t w = FShapeImageSize.x;
    const int32_t h = FShapeImageSize.y;
    // The stored bytes must cover w*h before they are read row by row.
    if (FShapeImage->size() < size_t(w) * size_t(h)) return false;
    TChannel ch(w, h);
    if (!CDibCore::IsValid(&ch)) return false;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* in = FShapeImage->data() + size_t(y) * size_t(w);
      uint8_t* row = ch.seek(0, y);
      // This undoes the inversion of SetShapeImage(const TChannel*).
      for (int32_t x = 0; x < w; ++x) row[x] = uint8_t(255 - in[x]);
    }
    if (!obj->setImage(ch, false)) return false;
    // The zoom is the scale in percent, e.g. 0.25 gives 25.
    obj->changeZoom(TruncHalfUp(FShapeImageScale * 100.0f, INT32_MIN, INT32_MAX));
  }
  // A set that never came from a nib (-1) leaves the nib its own fresh
  // identity: the recorder tells nibs apart by it, and two nibs sharing -1
  // would replay with one another's shape.
  if (FShapeId >= 0) obj->__setID(FShapeId);
  return true;
}

bool TPaintParam::Write(SPenMethodData& data, CPenShapeObj& nib) const {
  // Everything is built in a local, so data is left unchanged when any step fails.
  SPenMethodData d{};
  if (!Write(&nib) || !Write(d.renderAttr) || !Write(d.strokeParam)) return false;
  d.renderOpt.enbGrad = FUseGradient;
  d.renderOpt.enbTone = FUseTone;
  data = d;
  return true;
}

bool TPaintParam::Write(TStroke* stroke, bool reselect) const {
  if (stroke == nullptr) return false;
  TDrawMode dm;
  if (!PaintModeToDrawMode(FMode, dm)) return false;
  stroke->SetDrawMode(dm);
  stroke->setOpaque(FDensity);
  stroke->SetPenEffect(FEffect1);
  stroke->SetPenEnv(FEffect2);
  stroke->SetPenSpeed(FEffect3);
  stroke->SetPenGamma(FPrsGamma);
  stroke->SetPenIfEdge(FSmoothEdge);
  stroke->SetPenIfSize(FPrsRadius);
  stroke->SetPenIfTrans(FPrsDensity);
  // Stored times 100; Read(const TStroke*) divides by 100 again.
  stroke->SetPenMin(FMinRadius * 100.0f);
  stroke->setPenSpacing(FSpace);
  stroke->SetPenWidth(FRadius);
  // The air map is set when supported; otherwise the edge option is set again, the same as above.
  if (supports(ppAirMap)) {
    stroke->m_abMap = PaintAirMapToAirMap(FAirMap);
  } else if (supports(ppSmoothEdge)) {
    stroke->SetPenIfEdge(FSmoothEdge);
  }
  // reselect is passed only to strokes that support gradation or tone.
  if (stroke->isGradationSupported()) stroke->switchGradation(FUseGradient, reselect);
  if (stroke->isScreenToneSupported()) stroke->switchScreenTone(FUseTone, reselect);
  return true;
}

// ---------------------------------------------------------------------------
// Back from the engine

bool TPaintParam::Read(const TPaintParam* src) {
  // The source mode's defaults come first, so the support masks and defaults follow the source's
  // mode.
  if (src == nullptr || !SetDefaultParam(src->FMode)) return false;
  FItemName = src->FItemName;
  FDensity = src->FDensity;
  FSpace = src->FSpace;
  FEffect1 = src->FEffect1;
  FEffect2 = src->FEffect2;
  FEffect3 = src->FEffect3;
  FPrsGamma = src->FPrsGamma;
  FPrsDensity = src->FPrsDensity;
  FPrsRadius = src->FPrsRadius;
  FUseGradient = src->FUseGradient;
  FUseTone = src->FUseTone;
  FRadius = src->FRadius;
  FMinRadius = src->FMinRadius;
  FWholeDrawRadius = src->FWholeDrawRadius;
  FHiDensityRadius = src->FHiDensityRadius;
  FAspect = src->FAspect;
  FRotation = src->FRotation;
  FAirMap = src->FAirMap;
  FFlat = src->FFlat;
  FAdd = src->FAdd;
  FSmoothEdge = src->FSmoothEdge;
  FDigitize = src->FDigitize;
  FSmoothLevel = src->FSmoothLevel;
  FInterpolateType = src->FInterpolateType;
  // The icon is deep-copied, and only when the source uses its own icon.
  if (src->FUserIcon && src->FIconImage != nullptr) SetIconImage(src->FIconImage.get());
  if (src->hasShapeImage()) {
    FShapeImage = src->FShapeImage;  // never changed in place, so sharing is a copy
    FShapeImageSize = src->FShapeImageSize;
    FUseShapeImage = true;
    FShapeImageScale = src->FShapeImageScale;
  } else {
    // Without an image the scale goes back to 1, whatever the source held.
    FShapeImageScale = 1.0f;
  }
  FShapeId = src->FShapeId;
  return true;
}

bool TPaintParam::Read(const SPenMethodData& data, const CPenShapeObj* nib,
                       const std::u16string& name, const TMTC* icon) {
  TPaintMode pm;
  if (!RenderAttrToPaintMode(data.renderAttr, pm) || !SetDefaultParam(pm)) return false;
  FItemName = name;
  FUseGradient = data.renderOpt.enbGrad;
  FUseTone = data.renderOpt.enbTone;
  const SStrokeParam& sp = data.strokeParam;
  FPrsRadius = sp.enbPrsRadius;
  FPrsDensity = sp.enbPrsOpaque;
  FWholeDrawRadius = Single(sp.everyFreqR);
  FHiDensityRadius = Single(sp.highDensityR);
  FSmoothLevel = sp.smooth;
  // Every type other than iptBSpline reads back as linear.
  FInterpolateType = sp.interpolateType == iptBSpline ? itBSpline : itLinear;
  FDensity = sp.getOpaqueSingle();
  FSpace = sp.getSpacingSingle();
  FPrsGamma = sp.getPrsGammaSingle();
  FEffect1 = Single(data.renderAttr.getEffect(1));
  FEffect2 = Single(data.renderAttr.getEffect(2));
  FEffect3 = Single(data.renderAttr.getEffect(3));
  if (icon != nullptr) SetIconImage(icon);
  // The nib overrides shape fields: radius, aspect, rotation, map, flat, add, digitize and image.
  if (nib != nullptr) Read(*nib);
  return true;
}

bool TPaintParam::Read(const SGradeMapParam* gradeMap, const CPenShapeObj* nib,
                       const SStrokeParam& sp, const SPenRenderAttr& ra) {
  TPaintMode pm;
  if (gradeMap == nullptr || nib == nullptr || !RenderAttrToPaintMode(ra, pm) ||
      !SetDefaultParam(pm)) {
    return false;
  }
  FPrsRadius = sp.enbPrsRadius;
  FPrsDensity = sp.enbPrsOpaque;
  FWholeDrawRadius = Single(sp.everyFreqR);
  FHiDensityRadius = Single(sp.highDensityR);
  FDensity = sp.getOpaqueSingle();
  FSpace = sp.getSpacingSingle();
  FPrsGamma = sp.getPrsGammaSingle();
  FEffect1 = Single(ra.getEffect(1));
  FEffect2 = Single(ra.getEffect(2));
  FEffect3 = Single(ra.getEffect(3));
  Read(*nib);
  // These come from the given map record and override what Read(*nib) took from the nib's own map.
  FAirMap = GradeMapToPaintAirMap(gradeMap->mapType);
  FFlat = gradeMap->getFlatSingle();
  FAdd = gradeMap->getAddSingle();
  return true;
}

bool TPaintParam::Read(const CPenShapeObj& nib) {
  FDigitize = nib.isAntiOff();
  FMinRadius = nib.penParam.getRadiusMinSingle();
  FAspect = nib.penParam.getFlatRateSingle();
  FRotation = nib.penParam.getDegreeSingle();
  if (IsLegacyLevel(FPaintLevel)) {
    // The version-2 attribute of a mode with the smooth-edge option is made
    // from that option alone: read the option back and keep the profile. A
    // profile that stores as the set's own one keeps its name (pamGamma,
    // pamFlat and pamSquare all store as ABMAP_FLAT90).
    if (supports(ppSmoothEdge)) {
      FSmoothEdge = nib.Qr2PenAttr.SmoothEdge;
    } else {
      if (nib.Qr2PenAttr.AirMapType != PaintAirMapToAirMap(FAirMap)) {
        FAirMap = AirMapToPaintAirMap(nib.Qr2PenAttr.AirMapType);
      }
      FSmoothEdge = false;
    }
  } else {
    FAirMap = GradeMapToPaintAirMap(nib.gradMap.mapType);
    FSmoothEdge = false;
  }
  FFlat = nib.gradMap.getFlatSingle();
  FAdd = nib.gradMap.getAddSingle();
  dropShapeImage();
  FShapeImageScale = 1.0f;
  const TChannel* img = nib.hasImage() ? nib.getImage() : nullptr;
  // Modes ordered up to pmDodge3 keep no shape image: aspect 1, no rotation, flat and add 0,
  // digitize on. The radius is the larger half side times the zoom, e.g. 100x60 at zoom 150 gives
  // max(75, 45) = 75.
  if (FMode <= pmDodge3) {
    FAspect = 1.0f;
    FRotation = 0;
    FFlat = 0;
    FAdd = 0;
    FDigitize = true;
    if (img != nullptr) {
      const Single zoom = Single(nib.zoomRate) / 100.0f;
      FRadius = std::max(Single(img->Width()) / 2.0f * zoom, Single(img->Height()) / 2.0f * zoom);
    } else {
      FRadius = nib.penParam.getRadiusSingle();
    }
  } else if (img != nullptr) {
    // Other modes keep the image, inverted into storage, with the nib's scale.
    SetShapeImage(img);
    FShapeImageScale = nib.getImageScale();
  } else {
    FRadius = nib.penParam.getRadiusSingle();
  }
  // Write(CPenShapeObj*) gives this id back to the nib when it is 0 or more.
  FShapeId = nib.getID();
  return true;
}

bool TPaintParam::Read(const TStroke* stroke) {
  TPaintMode pm;
  // Fails for a draw mode with no paint mode, or one without defaults; unread fields keep the
  // defaults.
  if (stroke == nullptr || !DrawModeToPaintMode(stroke->m_drawMode, pm) || !SetDefaultParam(pm)) {
    return false;
  }
  FDensity = stroke->m_opaque;
  FEffect1 = stroke->m_penEffect;
  FEffect2 = stroke->m_penEnv;
  FEffect3 = stroke->m_penSpeed;
  FPrsGamma = stroke->m_penGamma;
  FSmoothEdge = stroke->m_penIfEdge;
  FPrsRadius = stroke->m_penIfSize;
  FPrsDensity = stroke->m_penIfTrans;
  FRadius = stroke->m_penWidth;
  // The stroke holds the minimum as percent, e.g. 50 reads as 0.5.
  FMinRadius = stroke->m_penMin / 100.0f;
  FSpace = stroke->m_penSpacing;
  return true;
}
