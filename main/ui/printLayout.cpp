/*
 * Turns a document's pixel size and a printer's dots into a print layout and keeps the dialog's
 * numbers in step with it. All state is held in printer dots. The Show functions write it into the
 * TNumMngr controls under the FSizeChanging guard. The controls' OnChange handlers, the Typed
 * functions, read user edits back into dots and ignore writes made under the guard. Prepare must
 * succeed first: until FPrepared is set, the handlers return early and Changed neither recomputes
 * the preview rectangle nor calls OnLayoutChanged.
 */
#include "main/ui/printLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMmPerInch = 25.4;
// Position numbers range over plus or minus this many millimetres, converted to the current unit.
constexpr double kPositionLimitMm = 25000;
// With kLongestMm, this bounds the printed size: the shorter side no smaller than this, the longer
// no larger than that, in both the scale and the size limits.
constexpr double kShortestMm = 10;
constexpr double kLongestMm = 1000;
// The page is fitted into the 248-pixel box less this margin, that is 240 pixels.
constexpr int32_t kPreviewMargin = 8;
// Half the side of the square a corner is grabbed by.
constexpr int32_t kCornerHalf = 5;

double MmToDots(double AMm, double ADpi) { return AMm * ADpi / kMmPerInch; }
double DotsToMm(double ADots, double ADpi) { return ADots * kMmPerInch / ADpi; }

// Dots and mm step by 1, inch and cm by 0.1.
Single StepOf(TPrintUnit AUnit) { return (AUnit == pudot || AUnit == pumm) ? 1.0f : 0.1f; }

bool Inside(int32_t X, int32_t Y, int32_t CX, int32_t CY) {
  // The grab square is 11 x 11 preview pixels centred on the corner, edges included.
  return std::abs(X - CX) <= kCornerHalf && std::abs(Y - CY) <= kCornerHalf;
}

}  // namespace

double DotsToUnit(double ADots, TPrintUnit AUnit, double ADpi) {
  switch (AUnit) {
    case puinch: return ADots / ADpi;
    case pucm: return ADots * 2.54 / ADpi;
    case pumm: return ADots * kMmPerInch / ADpi;
    default: return ADots;
  }
}

double UnitToDots(double AValue, TPrintUnit AUnit, double ADpi) {
  switch (AUnit) {
    case puinch: return AValue * ADpi;
    case pucm: return AValue * ADpi / 2.54;
    case pumm: return AValue * ADpi / kMmPerInch;
    default: return AValue;
  }
}

const char* PrintEditFormat(TPrintUnit AUnit) { return AUnit == pudot ? "%1.0f" : "%1.5g"; }

std::string PrintInfoText(double AValue, bool AWhole) {
  char text[64];
  // The 64-byte buffer truncates longer output.
  std::snprintf(text, sizeof text, AWhole ? "%1.0f" : "%1.2f", AValue);
  return text;
}

bool PrintScaleLimits(int32_t AWidth, int32_t AHeight, Single AImagePPI, int32_t AHorzDpi,
                      TScaleRange& ALogical, TScaleRange& APercent) {
  if (AWidth < 1 || AHeight < 1 || !(AImagePPI >= 1) || AHorzDpi < 1) return false;
  const double shorter = std::min(AWidth, AHeight);
  const double longer = std::max(AWidth, AHeight);
  // Printer dots per document pixel, times 100.
  const double low = MmToDots(kShortestMm * 100 / shorter, AHorzDpi);
  const double high = MmToDots(kLongestMm * 100 / longer, AHorzDpi);
  ALogical = {Single(low), Single(high)};
  APercent = {Single(low * AImagePPI / AHorzDpi), Single(high * AImagePPI / AHorzDpi)};
  return true;
}

// ---------------------------------------------------------------------------

TPrintLayout::TPrintLayout() {
  // Each number's edit routes to its handler. The handlers return while FSizeChanging is set,
  // which separates writes from code from the user's edits.
  NumX.OnChange = [this](TNumMngr&) { PositionTyped(true); };
  NumY.OnChange = [this](TNumMngr&) { PositionTyped(false); };
  NumW.OnChange = [this](TNumMngr&) { SizeTyped(true); };
  NumH.OnChange = [this](TNumMngr&) { SizeTyped(false); };
  NumScale.OnChange = [this](TNumMngr&) { ScaleTyped(); };
  NumRepeatX.OnChange = [this](TNumMngr&) { RepeatTyped(); };
  NumRepeatY.OnChange = [this](TNumMngr&) { RepeatTyped(); };
  // The guard keeps the setup of the repeat numbers from running any handler.
  FSizeChanging = true;
  for (TNumMngr* n : {&NumRepeatX, &NumRepeatY}) {
    (void)n->SetValues(1, 1, 25);
    n->SetValueDefault(1);
    n->SetAmount(1);
  }
  FSizeChanging = false;
}

// Rounded to the nearest whole copy.
int32_t TPrintLayout::RepeatX() const { return int32_t(NumRepeatX.GetValue() + 0.5f); }
int32_t TPrintLayout::RepeatY() const { return int32_t(NumRepeatY.GetValue() + 0.5f); }

bool TPrintLayout::Prepare(const TPrintValue& AValue, int32_t AImageW, int32_t AImageH,
                           Single AImagePPI, const TPrinterInfo& APrinter) {
  // Cleared first, so a failed Prepare leaves the layout unprepared but keeps the new document and
  // printer.
  FPrepared = false;
  FDragPart = pppNone;
  FImageSize = {AImageW, AImageH};
  FImagePPI = AImagePPI;
  FPrinterInfo = APrinter;
  const TPrinterInfo& p = FPrinterInfo;
  if (AImageW < 1 || AImageH < 1 || !(AImagePPI >= 1) || p.DPI.x < 1 || p.DPI.y < 1 ||
      p.Physical.x < 1 || p.Physical.y < 1)
    return false;
  ComputeScaleLimits();
  // The page fitted into the box less the margin, centred.
  const double fit = std::min(double(kPrintPreviewSize - kPreviewMargin) / p.Physical.x,
                              double(kPrintPreviewSize - kPreviewMargin) / p.Physical.y);
  // Example: a 2400 x 3600-dot page gives fit = min(240 / 2400, 240 / 3600) = 0.0667, a 160 x 240
  // preview at (44, 4). Each side is at least 3 pixels so the inner rectangle keeps 1.
  const int32_t pw = std::max(3, int32_t(p.Physical.x * fit));
  const int32_t ph = std::max(3, int32_t(p.Physical.y * fit));
  FPageRect.Left = (kPrintPreviewSize - pw) / 2;
  FPageRect.Top = (kPrintPreviewSize - ph) / 2;
  FPageRect.Right = FPageRect.Left + pw;
  FPageRect.Bottom = FPageRect.Top + ph;
  FInnerRect = {FPageRect.Left + 1, FPageRect.Top + 1, FPageRect.Right - 1, FPageRect.Bottom - 1};

  // The repeat numbers are written under the guard so RepeatTyped cannot act before FAuto and
  // FCenter are set below.
  FSizeChanging = true;
  const int32_t rx = std::clamp(AValue.RepeatX, 1, 25);
  const int32_t ry = std::clamp(AValue.RepeatY, 1, 25);
  FRepeat = rx > 1 || ry > 1;
  NumRepeatX.SetValue(Single(rx));
  NumRepeatY.SetValue(Single(ry));
  FAuto = AValue.Auto;
  // Auto implies centred.
  FCenter = AValue.Center || AValue.Auto;
  FSizeChanging = false;
  if (FAuto) {
    Fit();
  } else {
    // A record with no usable scale prints at the document's resolution.
    const double scale = (std::isfinite(AValue.Scale) && AValue.Scale > 0) ? AValue.Scale : 1.0;
    // Dots = pixels * printer dpi * scale / document resolution. For example, 600 pixels at 150
    // ppi on a 300 dpi printer with scale 1 is 1200 dots.
    FPrintSize.x = Single(double(AImageW) * p.DPI.x * scale / AImagePPI);
    FPrintSize.y = Single(double(AImageH) * p.DPI.y * scale / AImagePPI);
    if (FCenter) {
      Centre();
    } else {
      const double left = std::isfinite(AValue.Left) ? AValue.Left : 0.0;
      const double top = std::isfinite(AValue.Top) ? AValue.Top : 0.0;
      FPrintOffset.x = Single(MmToDots(left, p.DPI.x));
      FPrintOffset.y = Single(MmToDots(top, p.DPI.y));
    }
    ShowNumbers();
  }
  // Set before Changed, which does nothing while unprepared.
  FPrepared = true;
  Changed(4);
  return true;
}

bool TPrintLayout::Store(TPrintValue& AValue) const {
  if (!FPrepared || FImageSize.x < 1 || FImageSize.y < 1 || !(FImagePPI >= 1)) return false;
  AValue.RepeatX = RepeatX();
  AValue.RepeatY = RepeatY();
  AValue.Auto = FAuto;
  AValue.Center = FAuto || FCenter;
  AValue.Left = Single(DotsToMm(FPrintOffset.x, FPrinterInfo.DPI.x));
  AValue.Top = Single(DotsToMm(FPrintOffset.y, FPrinterInfo.DPI.y));
  // The inverse of Prepare's size formula, taken from the width only.
  AValue.Scale = Single(double(FImagePPI) * FPrintSize.x /
                        (double(FImageSize.x) * FPrinterInfo.DPI.x));
  return true;
}

// ---- Check boxes and unit lists

void TPrintLayout::SetAuto(bool AOn) {
  FAuto = AOn;
  // While unprepared only the flag is kept, and Prepare later overwrites it from the record.
  // Turning Auto off keeps the fitted size and offset.
  if (!FPrepared) return;
  if (AOn) {
    FCenter = true;
    Fit();
  }
  Changed(4);
}

void TPrintLayout::SetCenter(bool AOn) {
  FCenter = AOn;
  if (!FPrepared) return;
  if (AOn) Centre();
  Changed(4);
}

void TPrintLayout::SetRepeat(bool AOn) {
  FRepeat = AOn;
  if (AOn) return;
  // Each write refits or re-centres through RepeatTyped.
  NumRepeatX.SetValue(1);
  NumRepeatY.SetValue(1);
}

void TPrintLayout::SetXUnit(TPrintUnit AUnit) {
  FXUnit = AUnit;
  // Only the shown number changes; the offset in dots stays.
  if (FPrepared) ShowPosition();
}
void TPrintLayout::SetYUnit(TPrintUnit AUnit) {
  FYUnit = AUnit;
  if (FPrepared) ShowPosition();
}
void TPrintLayout::SetWUnit(TPrintUnit AUnit) {
  FWUnit = AUnit;
  if (FPrepared) ShowSize();
}
void TPrintLayout::SetHUnit(TPrintUnit AUnit) {
  FHUnit = AUnit;
  if (FPrepared) ShowSize();
}
void TPrintLayout::SetScaleUnit(TPrintScaleUnit AUnit) {
  FScaleUnit = AUnit;
  if (!FPrepared) return;
  // Both ranges are recomputed, and ShowScale picks the one for the unit.
  ComputeScaleLimits();
  ShowScale();
}

// ---- Layout rules

void TPrintLayout::ComputeScaleLimits() {
  (void)PrintScaleLimits(FImageSize.x, FImageSize.y, FImagePPI, FPrinterInfo.DPI.x, FScaleRange,
                         FPhysicalRange);
}

void TPrintLayout::Fit() {
  const TPrintableArea& a = FPrinterInfo.Printable;
  // Example: a 2000 x 3000-dot printable area, one copy, 1000 x 500 pixels. Then rx is 2 and ry is
  // 6, so the width stays 2000 and the height becomes 1000, keeping the document's proportions.
  double w = double(a.Width) / RepeatX();
  double h = double(a.Height) / RepeatY();
  const double rx = w / FImageSize.x;
  const double ry = h / FImageSize.y;
  if (rx < ry)
    h = rx * FImageSize.y;
  else if (rx > ry)
    w = ry * FImageSize.x;
  FPrintSize = {Single(w), Single(h)};
  // The size is fitted to the printable area, but Centre centres on the physical page.
  ShowNumbers();
  Centre();
}

void TPrintLayout::Centre() {
  // The offset is negative when the copies are wider than the page.
  FPrintOffset.x = Single((FPrinterInfo.Physical.x - double(RepeatX()) * FPrintSize.x) / 2);
  FPrintOffset.y = Single((FPrinterInfo.Physical.y - double(RepeatY()) * FPrintSize.y) / 2);
  ShowPosition();
}

void TPrintLayout::SetNum(TNumMngr& ANum, Single AValue, Single AMin, Single AMax, Single AStep) {
  // Saving and restoring the guard stops a nested call from clearing an outer guard early. The
  // number's own OnChange fires with the guard set and is ignored.
  const bool was = FSizeChanging;
  FSizeChanging = true;
  ANum.SetAmount(AStep);
  (void)ANum.SetValues(AValue, AMin, AMax);
  FSizeChanging = was;
}

void TPrintLayout::ShowNumbers() {
  ShowPosition();
  ShowSize();
  ShowScale();
}

void TPrintLayout::ShowPosition() {
  const double dx = FPrinterInfo.DPI.x;
  const double dy = FPrinterInfo.DPI.y;
  const double limX = DotsToUnit(MmToDots(kPositionLimitMm, dx), FXUnit, dx);
  const double limY = DotsToUnit(MmToDots(kPositionLimitMm, dy), FYUnit, dy);
  SetNum(NumX, Single(DotsToUnit(FPrintOffset.x, FXUnit, dx)), Single(-limX), Single(limX),
         StepOf(FXUnit));
  SetNum(NumY, Single(DotsToUnit(FPrintOffset.y, FYUnit, dy)), Single(-limY), Single(limY),
         StepOf(FYUnit));
}

void TPrintLayout::ShowSize() {
  // Per side: r the side's ratio to the other; at most 1000 mm (r x 1000
  // for the shorter), at least 10 mm (r x 10 for the longer).
  auto side = [this](TNumMngr& ANum, double ADots, double ARatio, TPrintUnit AUnit,
                     double ADpi) {
    // Example for 1000 x 500 pixels: the width, ratio 2, ranges from 20 to 1000 mm; the height,
    // ratio 0.5, from 10 to 500 mm.
    const double hiMm = ARatio >= 1 ? kLongestMm : ARatio * kLongestMm;
    const double loMm = ARatio >= 1 ? ARatio * kShortestMm : kShortestMm;
    SetNum(ANum, Single(DotsToUnit(ADots, AUnit, ADpi)),
           Single(DotsToUnit(MmToDots(loMm, ADpi), AUnit, ADpi)),
           Single(DotsToUnit(MmToDots(hiMm, ADpi), AUnit, ADpi)), StepOf(AUnit));
  };
  const double ratioW = double(FImageSize.x) / FImageSize.y;
  side(NumW, FPrintSize.x, ratioW, FWUnit, FPrinterInfo.DPI.x);
  side(NumH, FPrintSize.y, 1 / ratioW, FHUnit, FPrinterInfo.DPI.y);
}

void TPrintLayout::ShowScale() {
  double scale;
  TScaleRange range;
  Single step;
  if (FScaleUnit == psuLogical) {
    // Logical scale is printer dots per document pixel, times 100. Percent is relative to printing
    // at the document's resolution, matching Store's Scale.
    scale = double(FPrintSize.x) / FImageSize.x * 100;
    range = FScaleRange;
    step = 10;
  } else {
    scale = double(FImagePPI) * FPrintSize.x / (double(FImageSize.x) * FPrinterInfo.DPI.x) * 100;
    range = FPhysicalRange;
    step = 1;
  }
  SetNum(NumScale, Single(scale), range.Min, range.Max, step);
}

void TPrintLayout::UpdateWorkRect() {
  const double sx = double(FInnerRect.Right - FInnerRect.Left) / FPrinterInfo.Physical.x;
  const double sy = double(FInnerRect.Bottom - FInnerRect.Top) / FPrinterInfo.Physical.y;
  // Dots map to preview pixels by the inner rectangle's size over the physical page. The rectangle
  // covers all copies, truncated, and is at least 1 pixel each way.
  FWorkRect.Left = FInnerRect.Left + int32_t(FPrintOffset.x * sx);
  FWorkRect.Top = FInnerRect.Top + int32_t(FPrintOffset.y * sy);
  FWorkRect.Right = FWorkRect.Left + std::max(1, int32_t(FPrintSize.x * sx * RepeatX()));
  FWorkRect.Bottom = FWorkRect.Top + std::max(1, int32_t(FPrintSize.y * sy * RepeatY()));
}

void TPrintLayout::Changed(int32_t AQuality) {
  if (!FPrepared) return;
  UpdateWorkRect();
  if (OnLayoutChanged) OnLayoutChanged(AQuality);
}

// ---- The user's numbers

void TPrintLayout::PositionTyped(bool AX) {
  // Auto and centred layouts compute the offset themselves, so a typed position is ignored.
  if (FSizeChanging || !FPrepared || FAuto || FCenter) return;
  if (AX)
    FPrintOffset.x = Single(UnitToDots(NumX.GetValue(), FXUnit, FPrinterInfo.DPI.x));
  else
    FPrintOffset.y = Single(UnitToDots(NumY.GetValue(), FYUnit, FPrinterInfo.DPI.y));
  Changed(4);
}

void TPrintLayout::SizeTyped(bool AWidth) {
  if (FSizeChanging || !FPrepared || FAuto) return;
  if (AWidth) {
    FPrintSize.x = Single(UnitToDots(NumW.GetValue(), FWUnit, FPrinterInfo.DPI.x));
    // The other side follows the document's proportions, and ShowNumbers then rewrites both sides
    // and the scale.
    FPrintSize.y = Single(double(FPrintSize.x) * FImageSize.y / FImageSize.x);
  } else {
    FPrintSize.y = Single(UnitToDots(NumH.GetValue(), FHUnit, FPrinterInfo.DPI.y));
    FPrintSize.x = Single(double(FPrintSize.y) * FImageSize.x / FImageSize.y);
  }
  ShowNumbers();
  if (FCenter) Centre();
  Changed(4);
}

void TPrintLayout::ScaleTyped() {
  if (FSizeChanging || !FPrepared || FAuto) return;
  const double s = NumScale.GetValue() / 100.0;
  if (FScaleUnit == psuLogical) {
    FPrintSize = {Single(s * FImageSize.x), Single(s * FImageSize.y)};
  } else {
    FPrintSize.x = Single(s * FImageSize.x * FPrinterInfo.DPI.x / FImagePPI);
    FPrintSize.y = Single(s * FImageSize.y * FPrinterInfo.DPI.y / FImagePPI);
  }
  // The scale number is left as typed; only the position and size numbers are rewritten.
  ShowPosition();
  ShowSize();
  if (FCenter) Centre();
  Changed(4);
}

void TPrintLayout::RepeatTyped() {
  if (FSizeChanging || !FPrepared) return;
  // Auto refits for the new number of copies and a centred layout re-centres; otherwise the offset
  // stays.
  if (FAuto)
    Fit();
  else if (FCenter)
    Centre();
  Changed(4);
}

// ---- The preview

TPrintPreviewPart TPrintLayout::HitTest(int32_t X, int32_t Y) const {
  if (!FPrepared) return pppNone;
  const TRect& r = FWorkRect;
  // Corners are tried before the inner area and in this order, so the first wins where squares
  // overlap on a small rectangle. A corner square may reach outside the rectangle.
  if (Inside(X, Y, r.Left, r.Top)) return pppLeftTop;
  if (Inside(X, Y, r.Right, r.Top)) return pppRightTop;
  if (Inside(X, Y, r.Left, r.Bottom)) return pppLeftBottom;
  if (Inside(X, Y, r.Right, r.Bottom)) return pppRightBottom;
  // The inner area can be grabbed only when the layout is not centred; its right and bottom edges
  // are excluded.
  if (!FCenter && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return pppInner;
  return pppNone;
}

void TPrintLayout::MouseDown(int32_t X, int32_t Y) {
  FDragPart = HitTest(X, Y);
  FLastPos = {X, Y};
}

bool TPrintLayout::MouseMove(int32_t X, int32_t Y) {
  if (FDragPart == pppNone || FAuto) return false;
  const int32_t dx = X - FLastPos.x;
  const int32_t dy = Y - FLastPos.y;
  // The last position is updated even when nothing moves, so the next delta starts from here.
  FLastPos = {X, Y};
  if (FCenter || (dx == 0 && dy == 0)) return false;
  const int32_t innerW = FInnerRect.Right - FInnerRect.Left;
  if (innerW < 1) return false;
  // Both axes use the horizontal dots per preview pixel: a 2400-dot page in a 158-pixel inner
  // width gives about 15.2. Whatever part was grabbed, the offset moves by the same amount.
  const double factor = double(FPrinterInfo.Physical.x) / innerW;
  FPrintOffset.x = Single(FPrintOffset.x + dx * factor);
  FPrintOffset.y = Single(FPrintOffset.y + dy * factor);
  ShowPosition();
  // Quality 1 while dragging; MouseUp redraws at 4.
  Changed(1);
  return true;
}

void TPrintLayout::MouseUp() {
  if (FDragPart == pppNone) return;
  FDragPart = pppNone;
  Changed(4);
}
