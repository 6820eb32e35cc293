/*
 * Two models behind the canvas-size and resolution dialogs keep each side as a value in the unit
 * it was last entered in, with percentages turned into pixels, and rewrite the number models from
 * it whenever one control changes. Each model's OnChange, a unit-list choice, Init or a mode
 * switch calls ParamChange, which runs the subclass's DoParamChange once. That pass first sets
 * every model's range for the current unit and mode, then, by sender, stores the entered value and
 * rewrites the numbers that follow from it. OK reads NewWidth and NewHeight from the stored
 * values, not from the shown numbers.
 */
#include "main/shell/sizeDialogModel.h"

#include <algorithm>
#include <cstdio>

namespace {

// The side limits in pixels and the resolution limits in pixels per inch, from which every number
// model's range is built.
constexpr Single kSmallestPixelSide = 8;
constexpr Single kLargestPixelSide = 10000;
constexpr Single kLowestDpi = 72;
constexpr Single kHighestDpi = 600;

// A value in AUnit as pixels at ADpi (0 where no conversion exists).
Single ToPixels(Single AValue, TUnitType AUnit, Single ADpi) {
  Single result = 0;
  // A failed conversion, such as a percent unit or a resolution not above 0, gives 0 rather than
  // an error, so callers get a zero side instead of a stale value.
  return ConvertUnit(AUnit, utpixel, AValue, ADpi, result) ? result : 0;
}

Single FromPixels(Single APixels, TUnitType AUnit, Single ADpi) {
  Single result = 0;
  return ConvertUnit(utpixel, AUnit, APixels, ADpi, result) ? result : 0;
}

// + 0.5 and truncated, within the int range.
int32_t RoundUp(Single AValue) {
  // The cast truncates toward zero, so 99.6 gives 100 and -1.7 gives -1; a value at or beyond the
  // int range saturates, and NaN fails the first test and gives INT32_MIN.
  const Single v = AValue + Single(0.5);
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (!(v < 2147483648.0f)) return INT32_MAX;
  return int32_t(v);
}

}  // namespace

std::array<TRect, 9> SizePositionRects(int32_t AWidth, int32_t AHeight) {
  // cw is two thirds of the area inside the margins, halved for the first two columns; the third
  // column takes what remains up to AWidth - 2. For AWidth 100, cw is 64 and the column edges are
  // 2, 34, 66 and 98, three columns of 32.
  const int32_t cw = (AWidth - 4) * 2 / 3;
  const int32_t ch = (AHeight - 4) * 2 / 3;
  const std::array<int32_t, 4> xs = {2, cw / 2 + 2, cw + 2, AWidth - 2};
  const std::array<int32_t, 4> ys = {2, ch / 2 + 2, ch + 2, AHeight - 2};
  std::array<TRect, 9> rects{};
  for (size_t i = 0; i < rects.size(); ++i) {
    // Index i is row * 3 + column, which matches TImageSizePosition's order.
    const size_t c = i % 3;
    const size_t r = i / 3;
    rects[i] = TRect{xs[c], ys[r], xs[c + 1], ys[r + 1]};
  }
  return rects;
}

int32_t SizePositionAt(const std::array<TRect, 9>& ARects, int32_t AX, int32_t AY) {
  for (size_t i = 0; i < ARects.size(); ++i) {
    const TRect& r = ARects[i];
    // Neighbouring cells share their edges, and with right and bottom exclusive a point on a
    // shared edge falls only in the right or lower cell.
    if (AX >= r.Left && AX < r.Right && AY >= r.Top && AY < r.Bottom) return int32_t(i);
  }
  return -1;
}

TUnitType SizeListUnit(int32_t AIndex) {
  switch (AIndex) {
    case 1:
      return utinch;
    case 2:
      return utcm;
    case 3:
      return utmm;
    default:
      return utpercent;
  }
}

std::string CurrentSizeText(int32_t AWidth, int32_t AHeight) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%d %s %d pixel", int(AWidth), "×", int(AHeight));
  return text;
}

// ---------------------------------------------------------------------------

TSizeDialogBase::TSizeDialogBase() {
  // Only the pixel models get a range here, value 8 in 8 to 10000; the unit models get theirs on
  // the first DoParamChange. Each OnChange hands ParamChange its own sender.
  for (TNumMngr* m : {&NumPixelW, &NumPixelH}) (void)m->SetValues(kSmallestPixelSide, kSmallestPixelSide, kLargestPixelSide);
  NumPixelW.OnChange = [this](TNumMngr&) { ParamChange(TSizeParam::PixelW); };
  NumPixelH.OnChange = [this](TNumMngr&) { ParamChange(TSizeParam::PixelH); };
  NumWidth.OnChange = [this](TNumMngr&) { ParamChange(TSizeParam::Width); };
  NumHeight.OnChange = [this](TNumMngr&) { ParamChange(TSizeParam::Height); };
}

void TSizeDialogBase::ParamChange(TSizeParam ASender) {
  // DoParamChange writes the other models, whose OnChange handlers call back here; the flag drops
  // those nested calls, so one user change runs exactly one pass.
  if (FParamChanging) return;
  FParamChanging = true;
  DoParamChange(ASender);
  FParamChanging = false;
}

void TSizeDialogBase::SetWidthUnitIndex(int32_t AIndex) {
  // The index is clamped to the list's 0 to 3; the stored value stays, and the pass shows it in
  // the new unit.
  FWidthIndex = std::clamp(AIndex, 0, 3);
  ParamChange(TSizeParam::WidthUnit);
}

void TSizeDialogBase::SetHeightUnitIndex(int32_t AIndex) {
  FHeightIndex = std::clamp(AIndex, 0, 3);
  ParamChange(TSizeParam::HeightUnit);
}

Single TSizeDialogBase::SidePixels(bool AWidth) const {
  // The stored value converts from its own unit at the current Dpi, so a side entered in cm gets
  // new pixels whenever the resolution dialog's resolution moves.
  return AWidth ? ToPixels(FWidth, FWidthUnit, Dpi()) : ToPixels(FHeight, FHeightUnit, Dpi());
}

Single TSizeDialogBase::SideInListUnit(bool AWidth) const {
  const TUnitType unit = SizeListUnit(AWidth ? FWidthIndex : FHeightIndex);
  const int32_t init = AWidth ? FInitW : FInitH;
  // Percent is measured against the current size: a stored 300 px with a current side of 200 shows
  // 150. A current side of 0 shows 0.
  if (unit == utpercent) return init > 0 ? SidePixels(AWidth) * 100 / Single(init) : 0;
  Single result = 0;
  const Single value = AWidth ? FWidth : FHeight;
  const TUnitType from = AWidth ? FWidthUnit : FHeightUnit;
  // Between physical units the conversion bypasses pixels and the resolution, so a width typed in
  // cm shows in mm as ten times its number.
  return ConvertUnit(from, unit, value, Dpi(), result) ? result : 0;
}

void TSizeDialogBase::SideUnitRange(bool AWidth, Single& ALow, Single& AHigh) const {
  const TUnitType unit = SizeListUnit(AWidth ? FWidthIndex : FHeightIndex);
  const int32_t init = AWidth ? FInitW : FInitH;
  if (unit == utpercent) {
    // A current side of 0 or below is taken as 1 so the division stays defined. For a current side
    // of 400 the range is 2 to 2500 percent.
    const Single size = Single(std::max(init, 1));
    ALow = kSmallestPixelSide / size * 100;
    AHigh = kLargestPixelSide / size * 100;
    return;
  }
  // In inch at 72 dpi the range is 8 / 72 ≈ 0.111 to 10000 / 72 ≈ 138.9.
  ALow = FromPixels(kSmallestPixelSide, unit, Dpi());
  AHigh = FromPixels(kLargestPixelSide, unit, Dpi());
}

void TSizeDialogBase::SetRange(TNumMngr& AModel, Single ALow, Single AHigh) {
  // The swap hands the model its low bound first, whatever order the caller's arithmetic produced;
  // the model's current value is passed back with the new range.
  if (ALow > AHigh) std::swap(ALow, AHigh);
  (void)AModel.SetValues(AModel.GetValue(), ALow, AHigh);
}

// Stored values are absolute in both dialogs, because the relative mode adds its offset back on
// entry, so these are the new side lengths and never the change.
int32_t TSizeDialogBase::NewWidth() const { return RoundUp(SidePixels(true)); }
int32_t TSizeDialogBase::NewHeight() const { return RoundUp(SidePixels(false)); }

// ---------------------------------------------------------------------------

TImageSizeModel::TImageSizeModel() = default;

void TImageSizeModel::Init(int32_t AWidth, int32_t AHeight, int32_t ADpi) {
  FInitW = AWidth;
  FInitH = AHeight;
  FWidth = Single(AWidth);
  FHeight = Single(AHeight);
  FWidthUnit = utpixel;
  FHeightUnit = utpixel;
  // A resolution of 0 or below is taken as 72, which keeps the physical units convertible.
  FDPI = ADpi > 0 ? ADpi : 72;
  NumPixelW.SetValue(Single(AWidth));
  NumPixelH.SetValue(Single(AHeight));
  // The numbers show the size also where an assignment changed nothing.
  ParamChange(TSizeParam::Relation);
}

void TImageSizeModel::SetRelation(bool AValue) {
  // The Relation pass rewrites all four numbers from the unchanged stored size, so only what the
  // numbers mean changes. With a current width of 400 and a stored 500 px, turning relative on
  // makes NumPixelW show 100 instead of 500.
  FRelation = AValue;
  ParamChange(TSizeParam::Relation);
}

std::string TImageSizeModel::PixelGroupCaption() const {
  // SidePixels gives the absolute new size in either mode, so the caption shows the result, not
  // the change.
  char text[96];
  (void)std::snprintf(text, sizeof text, "ピクセル ( %.0f × %.0f px )", double(SidePixels(true)),
                      double(SidePixels(false)));
  return text;
}

void TImageSizeModel::DoParamChange(TSizeParam ASender) {
  const Single dpi = Dpi();
  // 1. Offsets: the current size while the numbers show the change.
  const Single pixOffW = FRelation ? Single(FInitW) : 0;
  const Single pixOffH = FRelation ? Single(FInitH) : 0;
  // In relative mode every number shows the stored value minus an offset. The pixel offset is the
  // current side; the unit offset is 100 for percent, or else the current side in the list's unit
  // (400 px at 72 dpi in inch is about 5.556).
  const auto unitOffset = [&](bool AWidth) -> Single {
    if (!FRelation) return 0;
    const TUnitType unit = SizeListUnit(AWidth ? FWidthIndex : FHeightIndex);
    if (unit == utpercent) return 100;
    return FromPixels(Single(AWidth ? FInitW : FInitH), unit, dpi);
  };
  const Single unitOffW = unitOffset(true);
  const Single unitOffH = unitOffset(false);

  // 2. Ranges.
  SetRange(NumPixelW, kSmallestPixelSide - pixOffW, kLargestPixelSide - pixOffW);
  // The pixel ranges shift with the offsets: in relative mode with a current width of 400 the
  // number runs from -392 to 9600, still 8 to 10000 absolute. All ranges are set before step 3
  // writes any value.
  SetRange(NumPixelH, kSmallestPixelSide - pixOffH, kLargestPixelSide - pixOffH);
  Single lo = 0;
  Single hi = 0;
  SideUnitRange(true, lo, hi);
  SetRange(NumWidth, lo - unitOffW, hi - unitOffW);
  SideUnitRange(false, lo, hi);
  SetRange(NumHeight, lo - unitOffH, hi - unitOffH);

  // 3. By sender.
  const auto unitEntered = [&](bool AWidth) {
    // A typed number is made absolute with the unit offset. A percentage becomes pixels of the
    // current side (50 of 400 is 200 px; in relative mode a shown 25 means 125 % and 500 px); any
    // other unit is stored as typed.
    TNumMngr& num = AWidth ? NumWidth : NumHeight;
    const TUnitType unit = SizeListUnit(AWidth ? FWidthIndex : FHeightIndex);
    const Single v = num.GetValue() + (AWidth ? unitOffW : unitOffH);
    Single& value = AWidth ? FWidth : FHeight;
    TUnitType& valueUnit = AWidth ? FWidthUnit : FHeightUnit;
    if (unit == utpercent) {
      value = v * Single(AWidth ? FInitW : FInitH) / 100;
      valueUnit = utpixel;
    } else {
      value = v;
      valueUnit = unit;
    }
  };
  switch (ASender) {
    case TSizeParam::WidthUnit:
      // A unit-list change keeps the stored value and only rewrites its number in the new unit.
      NumWidth.SetValue(SideInListUnit(true) - unitOffW);
      break;
    case TSizeParam::HeightUnit:
      NumHeight.SetValue(SideInListUnit(false) - unitOffH);
      break;
    case TSizeParam::PixelW:
      // Typed pixels replace any physical value as the stored one, and the unit number follows.
      FWidth = NumPixelW.GetValue() + pixOffW;
      FWidthUnit = utpixel;
      NumWidth.SetValue(SideInListUnit(true) - unitOffW);
      break;
    case TSizeParam::PixelH:
      FHeight = NumPixelH.GetValue() + pixOffH;
      FHeightUnit = utpixel;
      NumHeight.SetValue(SideInListUnit(false) - unitOffH);
      break;
    case TSizeParam::Width:
      unitEntered(true);
      NumPixelW.SetValue(SidePixels(true) - pixOffW);
      break;
    case TSizeParam::Height:
      unitEntered(false);
      NumPixelH.SetValue(SidePixels(false) - pixOffH);
      break;
    case TSizeParam::Relation:
    default:
      // Relation, and any sender without a case, rewrites all four numbers from the stored sizes.
      NumPixelW.SetValue(SidePixels(true) - pixOffW);
      NumPixelH.SetValue(SidePixels(false) - pixOffH);
      NumWidth.SetValue(SideInListUnit(true) - unitOffW);
      NumHeight.SetValue(SideInListUnit(false) - unitOffH);
      break;
  }
}

// ---------------------------------------------------------------------------

TResolutionModel::TResolutionModel() {
  (void)NumResolution.SetValues(kLowestDpi, kLowestDpi, kHighestDpi);
  // The resolution starts at 72 within 72 to 600, and each change runs the Resolution pass.
  NumResolution.OnChange = [this](TNumMngr&) { ParamChange(TSizeParam::Resolution); };
}

// Dpi() reads this rounded value, so every conversion in the dialog uses the whole resolution that
// OK will answer.
int32_t TResolutionModel::NewDpi() const { return RoundUp(NumResolution.GetValue()); }

void TResolutionModel::Init(int32_t AWidth, int32_t AHeight, int32_t ADpi) {
  FInitW = AWidth;
  FInitH = AHeight;
  FWidth = Single(AWidth);
  FHeight = Single(AHeight);
  FWidthUnit = utpixel;
  FHeightUnit = utpixel;
  // The resolution is set first so the pixel passes after it convert at the new value; clamping
  // keeps a resolution outside 72 to 600 from surviving Init.
  NumResolution.SetValue(std::clamp(Single(ADpi), kLowestDpi, kHighestDpi));
  NumPixelW.SetValue(Single(AWidth));
  NumPixelH.SetValue(Single(AHeight));
  // The numbers show the size also where an assignment changed nothing.
  ParamChange(TSizeParam::PixelW);
  ParamChange(TSizeParam::PixelH);
}

void TResolutionModel::SetConstraint(bool AValue) {
  // The Constraint pass only redoes the ranges: turning the lock on narrows them but moves no side
  // until the next entry.
  FConstraint = AValue;
  ParamChange(TSizeParam::Constraint);
}

void TResolutionModel::FollowAspect(bool AFromWidth) {
  const Single w = Single(FInitW);
  const Single h = Single(FInitH);
  // Without a positive current side in both directions there is no ratio to keep, and the other
  // side stays as it is.
  if (!(w > 0) || !(h > 0)) return;
  if (AFromWidth) {
    // The follower takes the leader's stored unit and the current ratio. For a current 400 × 300,
    // a width of 8 inch gives a height of 6 inch, and a width stored as 200 px gives 150 px. Its
    // numbers are written while ParamChange's flag is set, so no handler runs again.
    FHeight = h * FWidth / w;
    FHeightUnit = FWidthUnit;
    NumPixelH.SetValue(SidePixels(false));
    NumHeight.SetValue(SideInListUnit(false));
  } else {
    FWidth = w * FHeight / h;
    FWidthUnit = FHeightUnit;
    NumPixelW.SetValue(SidePixels(true));
    NumWidth.SetValue(SideInListUnit(true));
  }
}

void TResolutionModel::DoParamChange(TSizeParam ASender) {
  // 1. The unit ranges at the resolution entered.
  Single wlo = 0;
  Single whi = 0;
  Single hlo = 0;
  Single hhi = 0;
  SideUnitRange(true, wlo, whi);
  SideUnitRange(false, hlo, hhi);

  // 2. Under the lock neither side may leave 8 .. 10000 pixels while the
  // other follows.
  Single pwlo = kSmallestPixelSide;
  Single pwhi = kLargestPixelSide;
  Single phlo = kSmallestPixelSide;
  Single phhi = kLargestPixelSide;
  // Under the lock, each side's low bound rises and its high bound falls so the following side
  // also stays within 8 to 10000 pixels. For a current 400 × 300 the pixel width runs from 10.67
  // to 10000 and the pixel height from 8 to 7500; the unit ranges scale by the same ratio.
  if (FConstraint && FInitW > 0 && FInitH > 0) {
    const Single w = Single(FInitW);
    const Single h = Single(FInitH);
    wlo = std::max(wlo, wlo * w / h);
    whi = std::min(whi, whi * w / h);
    hlo = std::max(hlo, hlo * h / w);
    hhi = std::min(hhi, hhi * h / w);
    pwlo = std::max(kSmallestPixelSide, kSmallestPixelSide * w / h);
    pwhi = std::min(kLargestPixelSide, kLargestPixelSide * w / h);
    phlo = std::max(kSmallestPixelSide, kSmallestPixelSide * h / w);
    phhi = std::min(kLargestPixelSide, kLargestPixelSide * h / w);
  }
  SetRange(NumPixelW, pwlo, pwhi);
  SetRange(NumPixelH, phlo, phhi);
  SetRange(NumWidth, wlo, whi);
  SetRange(NumHeight, hlo, hhi);

  // 3. By sender.
  const bool widthPercent = SizeListUnit(FWidthIndex) == utpercent;
  const bool heightPercent = SizeListUnit(FHeightIndex) == utpercent;
  // This works as in the canvas-size model but without offsets, since the resolution dialog has no
  // relative mode.
  const auto unitEntered = [&](bool AWidth) {
    TNumMngr& num = AWidth ? NumWidth : NumHeight;
    const TUnitType unit = SizeListUnit(AWidth ? FWidthIndex : FHeightIndex);
    Single& value = AWidth ? FWidth : FHeight;
    TUnitType& valueUnit = AWidth ? FWidthUnit : FHeightUnit;
    if (unit == utpercent) {
      value = num.GetValue() * Single(AWidth ? FInitW : FInitH) / 100;
      valueUnit = utpixel;
    } else {
      value = num.GetValue();
      valueUnit = unit;
    }
  };
  // A side's pixels typed: the side kept in pixels, its edit in the list's
  // unit follows.
  const auto pixelsEntered = [&](bool AWidth) {
    (AWidth ? FWidth : FHeight) = (AWidth ? NumPixelW : NumPixelH).GetValue();
    (AWidth ? FWidthUnit : FHeightUnit) = utpixel;
    (AWidth ? NumWidth : NumHeight).SetValue(SideInListUnit(AWidth));
  };
  bool followWidth = false;
  bool followHeight = false;
  switch (ASender) {
    case TSizeParam::WidthUnit:
      NumWidth.SetValue(SideInListUnit(true));
      break;
    case TSizeParam::HeightUnit:
      NumHeight.SetValue(SideInListUnit(false));
      break;
    case TSizeParam::PixelW:
      pixelsEntered(true);
      followWidth = true;
      break;
    case TSizeParam::PixelH:
      pixelsEntered(false);
      followHeight = true;
      break;
    case TSizeParam::Width:
      unitEntered(true);
      NumPixelW.SetValue(SidePixels(true));
      followWidth = true;
      break;
    case TSizeParam::Height:
      unitEntered(false);
      NumPixelH.SetValue(SidePixels(false));
      followHeight = true;
      break;
    case TSizeParam::Resolution:
      // A physical size stays and its pixel count changes; a percentage
      // keeps its pixels.
      if (!widthPercent) {
        unitEntered(true);
        NumPixelW.SetValue(SidePixels(true));
      }
      if (!heightPercent) {
        unitEntered(false);
        NumPixelH.SetValue(SidePixels(false));
      }
      // At most one side follows. A percent height kept its pixels, so it follows the width; when
      // only the width is percent, the width follows the height; when both are physical, both
      // moved in proportion and neither follows. For 400 × 300 at 72 dpi with a width of 5.556
      // inch and a height of 100 %, 144 dpi makes the width 800 px and the height follows to 600
      // px.
      followWidth = heightPercent;
      followHeight = widthPercent && !heightPercent;
      break;
    default:
      break;
  }

  // 4. The lock.
  if (FConstraint) {
    // The flags come only from the sender, so unit-list and Constraint passes never move the other
    // side.
    if (followWidth) FollowAspect(true);
    else if (followHeight) FollowAspect(false);
  }
}
