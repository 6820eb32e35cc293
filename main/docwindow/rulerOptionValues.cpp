/*
 * Converts between what rulers store (density bytes, packed 0xAARRGGBB colours, line spacing,
 * radii, perspective element colours) and what the option dialog edits (percentages, picker
 * colours, numeric fields), and lays the dialog out. initView loads a ruler's stored values into
 * the fields. getRulerOption writes the fields into the ruler's temporary copies and reports
 * whether anything differs from what is stored. A field left Untouched since its Load gives back
 * the stored value exactly, so the conversion is never applied to an unedited value. Layout
 * functions stack the perspective rows and size the window around the chosen frame.
 */
#include "main/docwindow/rulerOptionValues.h"

#include <algorithm>
#include <cmath>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"

// ---------------------------------------------------------------------------
// Conversions

uint8_t RulerOpacityToDensity(float APercent) {
  // Example: 50% gives 127.5, truncated to 127, and 100% gives 255. The !(d > 0) test also sends
  // NaN and negative values to 0.
  const double d = std::trunc(double(APercent) / 100.0 * 255.0);
  if (!(d > 0)) return 0;
  return d >= 255 ? 255 : uint8_t(d);
}

float RulerDensityToOpacity(uint8_t ADensity) {
  // Example: a density of 127 gives about 49.8%.
  return float(double(ADensity) / 255.0 * 100.0);
}

TColorPickerValue RulerCellColor(uint32_t AColor) {
  // Bytes 2, 1 and 0 of the packed colour go to the picker in that order, and the top (alpha) byte
  // is dropped.
  return RGBToPickerColor(float((AColor >> 16) & 0xFF) / 255.0f,
                          float((AColor >> 8) & 0xFF) / 255.0f, float(AColor & 0xFF) / 255.0f);
}

namespace rulerOptionValues_cpp {

uint32_t RulerColorByte(float AComponent) {
  // The component is clamped to 0..1 before scaling, so 0.5 gives 127 and 1.0 gives 255.
  const double d = std::trunc(double(UnitClamp(AComponent)) * 255.0);
  return uint32_t(std::clamp(d, 0.0, 255.0));
}

}  // namespace rulerOptionValues_cpp

namespace rovHelpers = rulerOptionValues_cpp;

uint32_t RulerColorOf(const TColorPickerValue& ACell, uint8_t AAlpha) {
  // The alpha byte passed in becomes the top byte. Callers pass the stored colour's alpha, so
  // editing the colour leaves the alpha as it was.
  return (uint32_t(AAlpha) << 24) | (rovHelpers::RulerColorByte(ACell.rgb[0]) << 16) |
         (rovHelpers::RulerColorByte(ACell.rgb[1]) << 8) | rovHelpers::RulerColorByte(ACell.rgb[2]);
}

// ---------------------------------------------------------------------------
// One number

TRulerOptionNumber::TRulerOptionNumber(float AStart, float AMin, float AMax, float ACenter) {
  (void)Num.SetValues(AStart, AMin, AMax);
  // The start value is also the field's default. A centre mark is set only when ACenter is
  // positive.
  Num.SetValueDefault(AStart);
  Num.SetAmount(1);
  if (ACenter > 0) {
    Num.SetValueCenter(ACenter);
    Num.SetUseCenter(true);
  }
}

void TRulerOptionNumber::Load(float AValue) {
  Num.SetValue(AValue);
  // The field's value after SetValue is stored, not AValue itself, so Untouched compares the field
  // with its own earlier reading.
  FLoaded = Num.GetValue();
  FIsLoaded = true;
}

bool TRulerOptionNumber::Untouched() const {
  // This is false before any Load, so a field that was never loaded always counts as edited.
  return FIsLoaded && Num.GetValue() == FLoaded;
}

// ---------------------------------------------------------------------------
// Parallel and radiant

namespace rulerOptionValues_cpp {

uint8_t DensityOf(const TRulerOptionNumber& AOpacity, uint8_t AStored) {
  // The stored density is kept exactly unless the opacity field was changed.
  return AOpacity.Untouched() ? AStored : RulerOpacityToDensity(AOpacity.Value());
}

uint16_t SpaceOf(const TRulerOptionNumber& ASpace, uint16_t AStored) {
  if (ASpace.Untouched()) return AStored;
  const float v = std::trunc(ASpace.Value());
  // Example: 12.7 becomes 12. Values are clamped to the uint16 range before the cast.
  return uint16_t(std::clamp(v, 0.0f, 65535.0f));
}

template <class TKind>
bool WriteLinesOption(TKind& ARuler, const TRulerLinesOptionValues& AValues, bool& AModified) {
  const auto& values = ARuler.FRulerData;
  const uint8_t dens = DensityOf(AValues.numOpacity, ARuler.FDens);
  const uint32_t color = RulerColorOf(AValues.Color, uint8_t(values.color >> 24));
  const uint16_t space = SpaceOf(AValues.numSpace, values.space);
  // Any one of density, colour or spacing differing from the stored ruler marks the options
  // modified.
  AModified = dens != ARuler.FDens || color != values.color || space != values.space;
  // Only the temporary record and density are written; FRulerData itself stays as stored. Every
  // other field of the record is copied unchanged.
  auto record = values;
  record.color = color;
  record.space = space;
  ARuler.FTmpRulerData = record;
  ARuler.setTmpDens(dens);
  return true;
}

}  // namespace rulerOptionValues_cpp

TRulerLinesOptionValues::TRulerLinesOptionValues(TRulerType AKind)
    : numOpacity(50, 1, 100),
      numSpace(AKind == typeRulerRadiation ? 10 : 50, 1, AKind == typeRulerRadiation ? 180 : 500,
               AKind == typeRulerRadiation ? 50 : 100),
      FKind(AKind == typeRulerRadiation ? typeRulerRadiation : typeRulerParallel) {}

void TRulerLinesOptionValues::initView(const TRulerData* ARuler) {
  // A ruler of another kind leaves every field as it was.
  if (ARuler == nullptr || ARuler->FRulerType != FKind) return;
  uint32_t color = 0;
  uint16_t space = 0;
  if (const auto* p = dynamic_cast<const TParallelData*>(ARuler)) {
    color = p->FRulerData.color;
    space = p->FRulerData.space;
  } else if (const auto* r = dynamic_cast<const TRadiantData*>(ARuler)) {
    color = r->FRulerData.color;
    space = r->FRulerData.space;
  } else {
    return;
  }
  numOpacity.Load(RulerDensityToOpacity(ARuler->FDens));
  Color = RulerCellColor(color);
  numSpace.Load(float(space));
}

bool TRulerLinesOptionValues::getRulerOption(TRulerData* ARuler, bool& AModified) const {
  if (ARuler == nullptr || ARuler->FRulerType != FKind) return false;
  if (auto* p = dynamic_cast<TParallelData*>(ARuler))
    return rovHelpers::WriteLinesOption(*p, *this, AModified);
  if (auto* r = dynamic_cast<TRadiantData*>(ARuler))
    return rovHelpers::WriteLinesOption(*r, *this, AModified);
  return false;
}

// ---------------------------------------------------------------------------
// Circle

TCircleOptionValues::TCircleOptionValues()
    : numOpacity(50, 1, 100), numDiameterX(500, 1, 5000, 500), numDiameterY(500, 1, 5000, 500) {}

void TCircleOptionValues::initView(const TRulerData* ARuler) {
  const auto* c = dynamic_cast<const TCircleRulerData*>(ARuler);
  // The type is checked as well as the class before any field is loaded.
  if (c == nullptr || c->FRulerType != typeRulerCircle) return;
  numOpacity.Load(RulerDensityToOpacity(c->FDens));
  Color = RulerCellColor(c->FRulerData.color);
  // The fields show diameters, twice the stored radii, and getRulerOption halves them again when
  // writing back.
  numDiameterX.Load(2 * c->FRulerData.radius.x);
  numDiameterY.Load(2 * c->FRulerData.radius.y);
}

bool TCircleOptionValues::getRulerOption(TRulerData* ARuler, bool& AModified) const {
  auto* c = dynamic_cast<TCircleRulerData*>(ARuler);
  if (c == nullptr || c->FRulerType != typeRulerCircle) return false;
  const SCircleRulerData& values = c->FRulerData;
  const uint8_t dens = rovHelpers::DensityOf(numOpacity, c->FDens);
  const uint32_t color = RulerColorOf(Color, uint8_t(values.color >> 24));
  // An untouched diameter keeps the stored radius exactly; an edited one is halved.
  const sFSize radius{numDiameterX.Untouched() ? values.radius.x : numDiameterX.Value() / 2,
                      numDiameterY.Untouched() ? values.radius.y : numDiameterY.Value() / 2};
  AModified = dens != c->FDens || color != values.color || radius.x != values.radius.x ||
              radius.y != values.radius.y;
  SCircleRulerData record = values;
  record.color = color;
  record.radius = radius;
  c->FTmpRulerData = record;
  c->setTmpDens(dens);
  return true;
}

// ---------------------------------------------------------------------------
// Perspective

namespace rulerOptionValues_cpp {

bool IsPersKind(TRulerType AKind) {
  return AKind == typeRulerPersOne || AKind == typeRulerPersTwo || AKind == typeRulerPersThree;
}

void LoadPersRow(TPersOptionRowValues& ARow, uint32_t AColor, bool AVisible) {
  ARow.Color = RulerCellColor(AColor);
  ARow.Opacity.Load(RulerDensityToOpacity(uint8_t(AColor >> 24)));
  ARow.Checked = AVisible;
}

uint32_t PersRowColor(const TPersOptionRowValues& ARow, uint32_t AStored) {
  const uint8_t alpha = DensityOf(ARow.Opacity, uint8_t(AStored >> 24));
  return RulerColorOf(ARow.Color, alpha);
}

}  // namespace rulerOptionValues_cpp

void TPersOptionValues::initView(const TRulerData* ARuler) {
  const auto* p = dynamic_cast<const TPerspectiveData*>(ARuler);
  if (p == nullptr || !rovHelpers::IsPersKind(p->FRulerType)) return;
  FRulerType = p->FRulerType;
  for (TPersOptionRowValues& row : FRows)
    row.Shown = true;
  // A one-point construction hides the second vanishing row and the second wall row. The third
  // vanishing row is shown only for three-point constructions.
  FRows[porVanish2].Shown = FRulerType != typeRulerPersOne;
  FRows[porWall2].Shown = FRulerType != typeRulerPersOne;
  FRows[porVanish3].Shown = FRulerType == typeRulerPersThree;
  rovHelpers::LoadPersRow(FRows[porEyeLevel], p->FEyeLevel.color, p->FEyeLevel.visible);
  for (int32_t i = 0; i < 3; ++i) {
    TPersOptionRowValues& row = FRows[porVanish1 + i];
    // A stored construction with fewer points than its kind has no row for
    // the missing ones.
    if (i >= p->FVanishingPoints.size()) row.Shown = false;
    if (!row.Shown) continue;
    // Only persLine1 is loaded. getRulerOption later copies its values onto persLine2.
    const SPersLineData& line = p->FVanishingPoints[i].persLine1;
    rovHelpers::LoadPersRow(row, line.color, line.visible);
  }
  const SPersGridData& grid = p->FGridPoint;
  rovHelpers::LoadPersRow(FRows[porFloor], grid.floorColor, grid.floorVisible);
  rovHelpers::LoadPersRow(FRows[porWall1], grid.wall1Color, grid.wall1Visible);
  // A hidden second wall row is not loaded, and take will also leave that element unchanged.
  if (FRows[porWall2].Shown)
    rovHelpers::LoadPersRow(FRows[porWall2], grid.wall2Color, grid.wall2Visible);
}

bool TPersOptionValues::getRulerOption(TRulerData* ARuler, bool& AModified) const {
  auto* p = dynamic_cast<TPerspectiveData*>(ARuler);
  if (p == nullptr || !rovHelpers::IsPersKind(p->FRulerType)) return false;
  bool modified = false;
  // One shown row against its stored element: the new colour and visibility.
  const auto take = [&](TPersOptionRow ARow, Cardinal& AColor, bool& AVisible) {
    const TPersOptionRowValues& row = FRows[ARow];
    // A hidden row leaves its element's colour and visibility exactly as stored.
    if (!row.Shown) return;
    const uint32_t color = rovHelpers::PersRowColor(row, AColor);
    modified = modified || color != AColor || row.Checked != AVisible;
    AColor = color;
    AVisible = row.Checked;
  };

  SPersLineData eye = p->FEyeLevel;
  take(porEyeLevel, eye.color, eye.visible);
  TArrayVanishingPoint vanishings = p->FVanishingPoints;
  // No more than three vanishing points are written, because there are only three vanishing rows.
  for (int32_t i = 0; i < std::min(vanishings.size(), 3); ++i) {
    const auto row = TPersOptionRow(porVanish1 + i);
    if (!FRows[row].Shown) continue;
    SVanishingPoint& v = vanishings[i];
    take(row, v.persLine1.color, v.persLine1.visible);
    // The second line of each vanishing point takes the first line's colour and visibility, so
    // both always match after an edit.
    v.persLine2.color = v.persLine1.color;
    v.persLine2.visible = v.persLine1.visible;
  }
  SPersGridData grid = p->FGridPoint;
  take(porFloor, grid.floorColor, grid.floorVisible);
  take(porWall1, grid.wall1Color, grid.wall1Visible);
  take(porWall2, grid.wall2Color, grid.wall2Visible);

  // Only the temporary copies change here, and the function returns true for every perspective
  // ruler.
  p->FTmpEyeLevel = eye;
  p->FTmpVanishings = vanishings;
  p->FTmpGridPoint = grid;
  AModified = modified;
  return true;
}

// ---------------------------------------------------------------------------
// Layout

namespace rulerOptionValues_cpp {

constexpr int32_t kPersRowStep = 26;
constexpr int32_t kPersFirstRowTop = 8;

int32_t Bottom(const sBox& ABox) {
  return ABox.y + ABox.h;
}

int32_t RowBottom(const TPersRowPlace& ARow) {
  return std::max({Bottom(ARow.Label), Bottom(ARow.Check), Bottom(ARow.OpacityLabel),
                   Bottom(ARow.Track), Bottom(ARow.Edit), Bottom(ARow.ColorBox)});
}

}  // namespace rulerOptionValues_cpp

TPersRowPlace PersRowPlaceAt(int32_t ATop) {
  TPersRowPlace r;
  // Every box is placed at an offset from ATop. The colour box's bottom is at ATop + 20, which
  // LayoutPersFrame uses to stack the rows below.
  r.Label = sBox{{{8, ATop + 2, 76, 14}}};
  r.Check = sBox{{{88, ATop + 1, 52, 16}}};
  r.OpacityLabel = sBox{{{144, ATop + 4, 56, 14}}};
  r.Track = sBox{{{200, ATop + 6, 110, 12}}};
  r.Edit = sBox{{{316, ATop, 40, 20}}};
  r.ColorBox = sBox{{{362, ATop, 30, 20}}};
  return r;
}

TPersRowPlace PersDesignRowPlace(TPersOptionRow ARow) {
  // Rows after porVanish3 are placed at porVanish3's position here; LayoutPersFrame then moves
  // those rows below the vanishing rows.
  const int32_t k = std::min<int32_t>(ARow, porVanish3);
  return PersRowPlaceAt(rovHelpers::kPersFirstRowTop + k * rovHelpers::kPersRowStep);
}

TPersFrameLayout LayoutPersFrame(const std::array<bool, kPersOptionRowCount>& AShown,
                                 int32_t AFrameWidth) {
  TPersFrameLayout out;
  // Ends as the last shown vanishing row, or porVanish1 when none of them is shown.
  int32_t lastVanish = porVanish1;
  for (int32_t r = porEyeLevel; r <= porVanish3; ++r) {
    out.Rows[size_t(r)] = PersDesignRowPlace(TPersOptionRow(r));
    if (r >= porVanish1 && AShown[size_t(r)]) lastVanish = r;
  }
  // Example: if the last shown vanishing row starts at top T, its colour box ends at T + 20, so
  // the floor row starts at T + 35.
  out.Rows[porFloor] =
      PersRowPlaceAt(rovHelpers::Bottom(out.Rows[size_t(lastVanish)].ColorBox) + 15);
  out.Rows[porWall1] = PersRowPlaceAt(rovHelpers::Bottom(out.Rows[porFloor].ColorBox) + 21);
  out.Rows[porWall2] = PersRowPlaceAt(rovHelpers::Bottom(out.Rows[porWall1].ColorBox) + 6);
  const TPersOptionRow last = AShown[porWall2] ? porWall2 : porWall1;
  // The frame reaches 10 below the lowest box of the last shown row. That is the second wall row
  // when it is shown, and the first wall row otherwise.
  out.FFrameRect = sRect{{{0, 0, AFrameWidth, rovHelpers::RowBottom(out.Rows[last]) + 10}}};
  return out;
}

TRulerOptionLayout LayoutRulerOptionWindow(const TRulerOptionDesign& ADesign, bool APerspective,
                                           const sRect& AFrameRect, sSize AFrameSize) {
  TRulerOptionLayout out;
  out.DisplayBox = ADesign.DisplayBox;
  out.GeneralBox = ADesign.GeneralBox;
  out.Window = sSize{ADesign.WindowWidth, 0};
  if (APerspective) {
    // The perspective frame takes the frame rectangle's width and its bottom as its height, and
    // the display box is 10 taller than that bottom.
    out.Frame = sBox{{{2, 10, AFrameRect.x1 - AFrameRect.x0, AFrameRect.y1}}};
    out.DisplayBox.h = AFrameRect.y1 + 10;
  } else {
    out.DisplayBox.w = AFrameSize.x;
    out.DisplayBox.h = AFrameSize.y + 20;
    // The frame fills the box below its caption.
    out.Frame = sBox{{{0, 18, out.DisplayBox.w, out.DisplayBox.h - 20}}};
    out.GeneralBox.x = out.DisplayBox.x;
    out.GeneralBox.w = out.DisplayBox.w;
    // The window is as wide as the display box plus the OK column width plus 26.
    out.Window.x = out.DisplayBox.w + ADesign.OkWidth + 26;
  }
  // The general box always goes 6 below the display box, and the window height leaves 35 below the
  // general box.
  out.GeneralBox.y = rovHelpers::Bottom(out.DisplayBox) + 6;
  out.Window.y = rovHelpers::Bottom(out.GeneralBox) + 35;
  return out;
}
