/*
 * Backs the brush editor's controls with plain models that move values between a TPaintParam and
 * number managers. TPenMtdEditorModel covers mode, name, density, spacing, effects, pressure and
 * icon. TPenNibEditorModel covers radius, shape picture, aspect, rotation, edge profile and
 * anti-aliasing, and TStrokeOptModel covers smoothing and interpolation. Fractions are shown as
 * percentages, and many fields are read or written only where the parameter's FSupportParams
 * allows them. RebuildBrushParam chains the models: the general model sets the mode first, then
 * the nib model adapts to what that mode supports before it writes its own fields.
 */
#include "main/toolwindow/brushEditorRules.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "main/raster/color.h"
#include "main/raster/tmtc.h"
#include "main/toolwindow/valueScales.h"

namespace {

// These are the type box entries for each level; their counts of 8, 9 and 4 match TypeRange.
constexpr const char* kTypeItems2[] = {
    "鉛筆 - 3互換",   "消しゴム - 3互換", "透明水彩 - 3互換", "エアーブラシ - 3互換",
    "ぼかし - 3互換", "指先 - 3互換",     "焼き込み - 3互換", "覆い焼き - 3互換"};
constexpr const char* kTypeItems4[] = {"鉛筆 - 4互換", "消しゴム - 4互換", "透明水彩 - 4互換",
                                       "エアーブラシ - 4互換", "ぼかし", "指先",
                                       "のばし", "焼き込み", "覆い焼き"};
constexpr const char* kTypeItems5[] = {"鉛筆", "消しゴム", "透明水彩", "エアーブラシ"};

// First mode and item count of a level's list.
bool TypeRange(TPaintLevel ALevel, int32_t& AFirst, int32_t& ACount) {
  // Each level's modes are contiguous in TPaintMode from AFirst, so a box index is the mode minus
  // AFirst.
  switch (ALevel) {
    case pl2: AFirst = pmPencil3; ACount = 8; return true;
    case pl4: AFirst = pmPencil4; ACount = 9; return true;
    case pl5: AFirst = pmPencil5; ACount = 4; return true;
    default: return false;
  }
}

void SetupNumber(TNumMngr& ANum, float AMin, float AMax, float ADefault) {
  (void)ANum.SetValues(ADefault, AMin, AMax);
  // The default is also the initial value.
  ANum.SetValueDefault(ADefault);
}

bool Has(const TPaintParam& AParam, TPaintParamType AType) {
  return (AParam.FSupportParams & ParamBit(AType)) != 0;
}

bool IsLargeRadiusMode(TPaintMode AMode) {
  // This relies on each level's modes from pencil to airbrush being contiguous in the enum.
  return (AMode >= pmPencil3 && AMode <= pmAirBrush3) ||
         (AMode >= pmPencil4 && AMode <= pmAirBrush4) ||
         (AMode >= pmPencil5 && AMode <= pmAirBrush5);
}

}  // namespace

// ---- Type box ----

std::vector<std::string> PenMtdTypeItems(TPaintLevel ALevel) {
  switch (ALevel) {
    case pl2: return {std::begin(kTypeItems2), std::end(kTypeItems2)};
    case pl4: return {std::begin(kTypeItems4), std::end(kTypeItems4)};
    case pl5: return {std::begin(kTypeItems5), std::end(kTypeItems5)};
    // Any other level has an empty list.
    default: return {};
  }
}

int32_t PenMtdTypeIndex(TPaintMode AMode) {
  // Levels are searched in the order pl2, pl4, pl5. A mode outside all three ranges gives -1.
  for (const TPaintLevel level : {pl2, pl4, pl5}) {
    int32_t first = 0;
    int32_t count = 0;
    (void)TypeRange(level, first, count);
    if (int32_t(AMode) >= first && int32_t(AMode) < first + count) return int32_t(AMode) - first;
  }
  return -1;
}

bool PenMtdTypeMode(TPaintLevel ALevel, int32_t AIndex, TPaintMode& AMode) {
  int32_t first = 0;
  int32_t count = 0;
  // Fails with AMode untouched for another level or an index outside its list.
  if (!TypeRange(ALevel, first, count) || AIndex < 0 || AIndex >= count) return false;
  AMode = TPaintMode(first + AIndex);
  return true;
}

// ---- General brush settings ----

TPenMtdEditorModel::TPenMtdEditorModel() : FModeParam(std::make_unique<TPaintParam>(pmPencil5)) {
  // Density and spacing are percentages, and the gamma control is centred on 1.
  SetupNumber(NumDensity, 1, 100, 100);
  SetupNumber(NumSpace, 1, 200, 10);
  SetupNumber(NumEffect1, 0, 100, 50);
  SetupNumber(NumEffect2, 0, 100, 50);
  SetupNumber(NumEffect3, 0, 100, 50);
  SetupNumber(NumGamma, 0.05f, 6.0f, 1.0f);
  NumGamma.SetValueCenter(1.0f);
  NumGamma.SetUseCenter(true);
  NumGamma.SetAmountLow(0.01f);
  NumGamma.SetAmountHigh(0.05f);
  NumGamma.SetAmount(0.05f);
}

TPenMtdEditorModel::~TPenMtdEditorModel() = default;

bool TPenMtdEditorModel::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  // FModeParam is reset to the mode's default parameters; ShownIcon takes the default icon from
  // them.
  FMode = AParam->FMode;
  (void)FModeParam->SetDefaultParam(FMode);
  PaintLevel = AParam->FPaintLevel;
  // This is -1 when the mode lies in no level's list, which makes Mode fall back to FMode.
  TypeIndex = PenMtdTypeIndex(AParam->FMode);
  Name = AParam->FItemName;
  // Stored fractions appear as percentages, so an FDensity of 0.35 shows 35.
  NumDensity.SetValue(AParam->FDensity * 100);
  NumSpace.SetValue(AParam->FSpace * 100);
  NumEffect1.SetValue(AParam->FEffect1);
  NumEffect2.SetValue(AParam->FEffect2);
  NumEffect3.SetValue(AParam->FEffect3);
  NumGamma.SetValue(AParam->FPrsGamma);
  PrsDensity = AParam->FPrsDensity;
  PrsRadius = AParam->FPrsRadius;
  UserIcon = false;
  // Any earlier user icon goes first, so if LoadIcon fails the model keeps none.
  IconTC.reset();
  if (AParam->FUserIcon && AParam->FIconImage != nullptr) (void)LoadIcon(*AParam->FIconImage);
  return true;
}

TPaintMode TPenMtdEditorModel::Mode() const {
  TPaintMode mode = FMode;
  // An invalid level or index keeps the mode last set.
  if (!PenMtdTypeMode(PaintLevel, TypeIndex, mode)) return FMode;
  return mode;
}

bool TPenMtdEditorModel::GetPaintParam(TPaintParam* AParam, const TPaintParam* ABase) const {
  if (AParam == nullptr) return false;
  const TPaintMode mode = Mode();
  // A base of the same mode keeps all its other fields; otherwise the mode's defaults are the
  // starting point. Copying a parameter onto itself is skipped.
  if (ABase != nullptr && ABase->FMode == mode) {
    if (ABase != AParam && !CopyPaintParam(*AParam, *ABase)) return false;
  } else if (!AParam->SetDefaultParam(mode)) {
    return false;
  }
  AParam->FItemName = Name;
  // Density is written for every mode. Spacing and effects are written only where the parameter
  // supports them, which keeps the other values.
  AParam->FDensity = NumDensity.GetValue() / 100;
  if (Has(*AParam, ppSpace)) AParam->FSpace = NumSpace.GetValue() / 100;
  if (Has(*AParam, ppEffect1)) AParam->FEffect1 = NumEffect1.GetValue();
  if (Has(*AParam, ppEffect2)) AParam->FEffect2 = NumEffect2.GetValue();
  if (Has(*AParam, ppEffect3)) AParam->FEffect3 = NumEffect3.GetValue();
  AParam->FPrsGamma = NumGamma.GetValue();
  AParam->FPrsDensity = PrsDensity;
  AParam->FPrsRadius = PrsRadius;
  // Without a user icon the icon image is set to null.
  AParam->SetIconImage(UserIcon ? IconTC.get() : nullptr);
  return true;
}

TPenMtdControls TPenMtdEditorModel::Controls() const {
  TPenMtdControls c;
  const TPaintMode mode = Mode();
  const TPaintParamTypes support = GetPaintParamSupport(mode);
  c.Space = (support & ParamBit(ppSpace)) != 0;
  const TPaintParamType effects[] = {ppEffect1, ppEffect2, ppEffect3};
  TPaintParam named(mode);
  for (int32_t i = 0; i < 3; ++i) {
    c.Effect[size_t(i)] = (support & ParamBit(effects[i])) != 0;
    // Each caption is the mode's effect name for numbers 1 to 3, followed by (&1), (&2) or (&3).
    c.EffectCaption[size_t(i)] =
        std::string(named.GetEffectName(i + 1)) + "(&" + char('1' + i) + ")";
  }
  c.IconRemove = UserIcon;
  return c;
}

const TMTC* TPenMtdEditorModel::ShownIcon() const {
  if (UserIcon && IconTC != nullptr) return IconTC.get();
  // The default parameters are refreshed when the selected mode has changed since they were set,
  // so the default icon follows the type box.
  if (FModeParam->FMode != Mode()) (void)FModeParam->SetDefaultParam(Mode());
  return FModeParam->GetIconImage();
}

bool TPenMtdEditorModel::LoadIcon(const TMTC& AImage) {
  // Both the source and the copy are checked. On any failure the previous icon and UserIcon stay
  // as they were.
  if (!CDibCore::IsValid(&AImage) || AImage.Width() <= 0 || AImage.Height() <= 0) return false;
  try {
    auto copy = std::make_unique<TMTC>(AImage);
    if (!CDibCore::IsValid(copy.get())) return false;
    IconTC = std::move(copy);
  } catch (const std::bad_alloc&) {
    return false;
  }
  UserIcon = true;
  return true;
}

void TPenMtdEditorModel::RemoveIcon() {
  IconTC.reset();
  UserIcon = false;
}

// ---- Nib ----

void NibProfileButtons(const TPaintParam& AParam, TPaintAirMapType& AFamily,
                       std::vector<TPaintAirMap>& AButtons) {
  // Smooth-edge support takes precedence over air-map support. Level 2 air maps get five profiles,
  // other levels six, and a mode with neither gets none.
  if (Has(AParam, ppSmoothEdge)) {
    AFamily = pamtNo;
    AButtons = {pamCircle, pamFlat};
  } else if (Has(AParam, ppAirMap) && AParam.FPaintLevel == pl2) {
    AFamily = pamt2;
    AButtons = {pamPinTop, pamRoundTop, pamLinear, pamCircle, pamFlat};
  } else if (Has(AParam, ppAirMap)) {
    AFamily = pamt4;
    AButtons = {pamPinTop, pamGamma, pamRoundTop, pamLinear, pamSquare, pamCircle};
  } else {
    AFamily = pamtNo;
    AButtons.clear();
  }
}

TPaintAirMap AdjustNibProfile(const TPaintParam& AParam, TPaintAirMap AKind, float& AFlat,
                              float& AAdd) {
  // With a smooth edge only circle survives; every other kind becomes flat.
  if (Has(AParam, ppSmoothEdge)) return AKind == pamCircle ? pamCircle : pamFlat;
  if (Has(AParam, ppAirMap) && AParam.FPaintLevel == pl2) {
    // At level 2, no profile becomes round top, and a flat or add value of 100 or more forces
    // flat. Gamma, which the level 2 buttons lack, becomes pin top.
    if (AKind == pamNo) return pamRoundTop;
    if (AFlat >= 100 || AAdd >= 100) return pamFlat;
    if (AKind == pamGamma) return pamPinTop;
    return AKind;
  }
  if (Has(AParam, ppAirMap)) {
    if (AKind == pamNo) return pamRoundTop;
    // Flat is not offered here, so it becomes round top with the flat value raised to 100. AFlat
    // and AAdd are on the 0 to 100 scale of the controls.
    if (AKind == pamFlat) {
      AFlat = 100;
      return pamRoundTop;
    }
    return AKind;
  }
  // Without profile support the profile is flat.
  return pamFlat;
}

float NibRadiusTrackPosition(float AValuePosition) {
  // The value position is clamped to 0..1 before the filter, while the reverse mapping below takes
  // the track position unclamped.
  return float(EdtNibRadiusInFilter(std::clamp(AValuePosition, 0.0f, 1.0f)));
}

float NibRadiusValuePosition(float ATrackPosition) {
  return float(EdtNibRadiusOutFilter(ATrackPosition));
}

bool NibPictureFromImage(const TMTC& AImage, TNibPicture& APicture) {
  if (!CDibCore::IsValid(&AImage) || AImage.Width() <= 0 || AImage.Height() <= 0) return false;
  const int32_t w = AImage.Width();
  const int32_t h = AImage.Height();
  try {
    // Holds one luminance byte per pixel, rows from top to bottom, w * h in all.
    std::vector<uint8_t> luma(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* out = luma.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x) {
        const sBGRA* p = AImage.pixelAt(x, y);
        out[x] = uint8_t(GetLuminanceRGB(p->R, p->G, p->B));
      }
    }
    // APicture changes only after the whole picture is built, so a failure leaves it as it was.
    APicture.Luma = std::move(luma);
    APicture.Size = {w, h};
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void NibPictureScaleRange(sSize ASize, float& AMin, float& AMax) {
  // A zero or negative side counts as 1.
  const int32_t shorter = std::max(1, std::min(ASize.x, ASize.y));
  const int32_t longer = std::max(1, std::max(ASize.x, ASize.y));
  // The scale is in percent. The shorter side must reach at least 4 pixels (and at least 1%), and
  // the longer side at most 512 pixels (and at most 500%). For example, 64 x 32 gives 12.5 to 500,
  // since 4/32 is 0.125 and 512/64 is 8, capped at 5.
  AMin = std::max(4.0f / float(shorter), 0.01f) * 100;
  AMax = std::min(512.0f / float(longer), 5.0f) * 100;
}

TPenNibEditorModel::TPenNibEditorModel() {
  // The radius runs from 0.1 to 500; UpdateControls lowers the maximum to 200 outside the
  // large-radius modes.
  SetupNumber(NumRadius, 0.1f, 500, 1);
  (void)NumRadius.SetWraps(nullptr, false, 0.1f, 500);
  SetupNumber(NumScale, 4, 500, 100);
  SetupNumber(NumMinRad, 1, 100, 50);
  SetupNumber(NumAspect, 0, 99, 0);
  // Rotation accepts -360 to 360 and wraps to -180 to 180.
  SetupNumber(NumDegree, -360, 360, 0);
  (void)NumDegree.SetWraps(nullptr, true, -180, 180);
  SetupNumber(NumFlat, 0, 100, 0);
  SetupNumber(NumAdd, 0, 100, 0);
}

bool TPenNibEditorModel::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  // The picture is cleared first, so a parameter without a shape image leaves none.
  Picture = {};
  if (AParam->hasShapeImage()) {
    const auto& stored = *AParam->FShapeImage;
    Picture.Luma.resize(stored.size());
    // The stored shape is inverted into the picture's values, and GetPaintParam inverts it back,
    // so a round trip keeps the bytes.
    std::transform(stored.begin(), stored.end(), Picture.Luma.begin(),
                   [](uint8_t v) { return uint8_t(255 - v); });
    Picture.Size = AParam->FShapeImageSize;
  }
  NumRadius.SetValue(AParam->FRadius);
  if (Has(*AParam, ppShapeImage)) {
    // The parameter's scale limits, taken as whole percentages inside them. An empty range leaves
    // the scale control unchanged.
    const float lo = std::ceil(AParam->GetScaleMin() * 100);
    const float hi = std::floor(AParam->GetScaleMax() * 100);
    if (lo <= hi) (void)NumScale.SetValues(AParam->FShapeImageScale * 100, lo, hi);
  }
  NumMinRad.SetValue(AParam->FMinRadius * 100);
  // Aspect is shown reversed, so an FAspect of 0.7 shows 30.
  if (Has(*AParam, ppAspect)) NumAspect.SetValue(100 - AParam->FAspect * 100);
  if (Has(*AParam, ppRotation)) NumDegree.SetValue(AParam->FRotation);
  if (Has(*AParam, ppFlat)) NumFlat.SetValue(AParam->FFlat * 100);
  if (Has(*AParam, ppAdd)) NumAdd.SetValue(AParam->FAdd * 100);
  if (Has(*AParam, ppAirMap) || Has(*AParam, ppSmoothEdge)) AirMap = AParam->FAirMap;
  // The control means anti-aliasing and the stored flag means digitising, its inverse. Afterwards
  // UpdateControls adapts visibility, the radius maximum and the profile to the loaded values.
  if (Has(*AParam, ppDigitize)) AntiAlias = !AParam->FDigitize;
  (void)UpdateControls(*AParam);
  return true;
}

bool TPenNibEditorModel::GetPaintParam(TPaintParam* AParam) const {
  if (AParam == nullptr) return false;
  const bool shape = Has(*AParam, ppShapeImage);
  // With a picture, the radius is fixed at 1 and the size comes from the scale. Otherwise the
  // radius control is written, and where shapes are supported the shape image is cleared with
  // scale 1.
  if (shape && !Picture.empty()) {
    AParam->FRadius = 1;
    AParam->FShapeImageScale = NumScale.GetValue() / 100;
    std::vector<uint8_t> ink(Picture.Luma.size());
    std::transform(Picture.Luma.begin(), Picture.Luma.end(), ink.begin(),
                   [](uint8_t v) { return uint8_t(255 - v); });
    AParam->SetShapeImage(ink.data(), Picture.Size);
  } else {
    AParam->FRadius = NumRadius.GetValue();
    if (shape) {
      AParam->FShapeImageScale = 1;
      AParam->SetShapeImage(static_cast<const uint8_t*>(nullptr), sSize{0, 0});
    }
  }
  AParam->FMinRadius = NumMinRad.GetValue() / 100;
  if (Has(*AParam, ppAspect)) AParam->FAspect = (100 - NumAspect.GetValue()) / 100;
  if (Has(*AParam, ppRotation)) AParam->FRotation = NumDegree.GetValue();
  if (Has(*AParam, ppAirMap) || Has(*AParam, ppSmoothEdge)) AParam->FAirMap = AirMap;
  if (Has(*AParam, ppFlat)) AParam->FFlat = NumFlat.GetValue() / 100;
  if (Has(*AParam, ppAdd)) AParam->FAdd = NumAdd.GetValue() / 100;
  // The smooth edge is on for every profile except flat.
  if (Has(*AParam, ppSmoothEdge)) AParam->FSmoothEdge = AirMap != pamFlat;
  if (Has(*AParam, ppDigitize)) AParam->FDigitize = !AntiAlias;
  return true;
}

TPenNibControls TPenNibEditorModel::UpdateControls(const TPaintParam& AParam) {
  TPenNibControls& c = FControls;
  c.Radius = Has(AParam, ppRadius);
  c.MinRadius = Has(AParam, ppMinRadius);
  c.Aspect = Has(AParam, ppAspect);
  c.Rotation = Has(AParam, ppRotation);
  c.Flat = Has(AParam, ppFlat);
  c.Add = Has(AParam, ppAdd);
  // The maximum is 500 for the pencil-to-airbrush modes of each level and 200 otherwise; the
  // radius control's maximum and wrap maximum follow it.
  c.RadiusMax = IsLargeRadiusMode(AParam.FMode) ? 500.0f : 200.0f;
  NumRadius.SetValueMax(c.RadiusMax);
  NumRadius.SetWrapMax(c.RadiusMax);
  FSupportsShape = Has(AParam, ppShapeImage);
  c.Load = FSupportsShape;
  c.Create = FSupportsShape && CanCreate;
  c.Remove = FSupportsShape && !Picture.empty();
  c.ShowScale = FSupportsShape && !Picture.empty();
  c.AntiAlias = Has(AParam, ppDigitize);
  // A mode without digitising support always anti-aliases, so the flag is forced on.
  c.ForceAntiAlias = !c.AntiAlias;
  if (c.ForceAntiAlias) AntiAlias = true;
  NibProfileButtons(AParam, c.Family, c.Buttons);
  // The profile check uses the current flat and add controls and writes back any flat value it
  // raises.
  float flat = NumFlat.GetValue();
  float add = NumAdd.GetValue();
  AirMap = AdjustNibProfile(AParam, AirMap, flat, add);
  NumFlat.SetValue(flat);
  NumAdd.SetValue(add);
  return c;
}

void TPenNibEditorModel::SetPicture(TNibPicture APicture) {
  // An empty picture is ignored, keeping the current one.
  if (APicture.empty()) return;
  Picture = std::move(APicture);
  float lo = 4;
  float hi = 500;
  // The starting lo and hi are overwritten by the picture's range, and the scale restarts at 100
  // within it.
  NibPictureScaleRange(Picture.Size, lo, hi);
  (void)NumScale.SetValues(100, lo, hi);
  FControls.ShowScale = true;
  FControls.Remove = FSupportsShape;
}

void TPenNibEditorModel::RemovePicture() {
  Picture = {};
  // Without a picture, GetPaintParam writes the radius control, so the radius restarts at 1.
  NumRadius.SetValue(1);
  FControls.ShowScale = false;
  FControls.Remove = false;
}

// ---- Stroke correction ----

TStrokeOptModel::TStrokeOptModel() {
  // The smoothing level runs from 0 to 24, default 2.
  SetupNumber(NumSmoothLevel, 0, 24, 2);
}

bool TStrokeOptModel::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  NumSmoothLevel.SetValue(float(AParam->FSmoothLevel));
  // Any interpolation other than B-spline reads as off.
  Interpolate = AParam->FInterpolateType == itBSpline;
  return true;
}

bool TStrokeOptModel::GetPaintParam(TPaintParam* AParam) const {
  if (AParam == nullptr) return false;
  // Rounded to the nearest whole level.
  AParam->FSmoothLevel = int32_t(NumSmoothLevel.GetValue() + 0.5f);
  AParam->FInterpolateType = Interpolate ? itBSpline : itLinear;
  return true;
}

// ---- The working copy ----

bool CopyPaintParam(TPaintParam& ADst, const TPaintParam& ASrc) {
  // Copying onto itself succeeds without reading.
  if (&ADst == &ASrc) return true;
  return ADst.Read(&ASrc);
}

bool RebuildBrushParam(TPaintParam& AWork, const TPaintParam& ABrush,
                       const TPenMtdEditorModel& AMtd, TPenNibEditorModel& ANib,
                       TStrokeOptModel& AStroke) {
  // The general settings go first because they may change the mode, and with it the supported
  // fields. The nib controls then adapt to that mode before the nib writes, so its profile and
  // anti-aliasing are already corrected.
  if (!AMtd.GetPaintParam(&AWork, &ABrush)) return false;
  (void)ANib.UpdateControls(AWork);
  AStroke.UpdateControls(AWork.FPaintLevel);
  (void)ANib.GetPaintParam(&AWork);
  // Stroke correction is written only for level 5 brushes.
  if (AWork.FPaintLevel == pl5) (void)AStroke.GetPaintParam(&AWork);
  return true;
}

bool RebuildNibParam(TPaintParam& AWork, const TPenNibEditorModel& ANib) {
  // Only the nib's fields are written; the rest of AWork stays.
  return ANib.GetPaintParam(&AWork);
}
