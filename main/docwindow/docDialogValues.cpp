/*
 * Holds the document window's dialog hooks in one function-local static and forwards each dialog
 * declaration to its hook, answering cancelled (false) or doing nothing when the hook is empty.
 * The file also holds the dialogs' value rules: the new-layer colours, the layer position range
 * and preview placement, the mapping between JPEG quality and steps with its bent slider, and the
 * text and layout of the playback report.
 */
#include "main/docwindow/docDialogValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/ui/color32.h"

namespace {

TDocDialogHooks& Hooks() {
  // A function-local static, so the hooks exist before any caller reaches them.
  static TDocDialogHooks hooks;
  return hooks;
}

}  // namespace

TDocDialogHooks SetDocDialogHooks(TDocDialogHooks AHooks) {
  // The previous hooks are moved out before the new ones are installed, so the caller can restore
  // them later.
  TDocDialogHooks old = std::move(Hooks());
  Hooks() = std::move(AHooks);
  return old;
}

const TDocDialogHooks& DocDialogHooks() {
  return Hooks();
}

// ---- The declarations the window's callers reach, forwarded to the hooks

bool ILayerDialogs::ExecuteNewLayerDialog(TNewLayerValue& AValue) {
  const auto& hook = Hooks().NewLayer;
  return hook ? hook(AValue) : false;
}

bool ILayerDialogs::ExecuteLayerOptionDialog(TLayerOptionValue& AValue, const CBlockVMTC* AImage,
                                             sSize ASize) {
  const auto& hook = Hooks().LayerOption;
  return hook ? hook(AValue, AImage, ASize) : false;
}

bool IPaperCommandHost::ExecuteSelectExpandDialog(int32_t& AAmount) {
  const auto& hook = Hooks().SelectAmount;
  // One hook serves both amount dialogs; the boolean passes true for expand and false for
  // contract.
  return hook ? hook(AAmount, true) : false;
}

bool IPaperCommandHost::ExecuteSelectContractDialog(int32_t& AAmount) {
  const auto& hook = Hooks().SelectAmount;
  return hook ? hook(AAmount, false) : false;
}

bool IPaperCommandHost::ExecuteMaskOptionDialog(TMaskOptionValue& AValue, const CBlockVCH* AMask,
                                                const sSize& ALayerSize) {
  const auto& hook = Hooks().MaskOption;
  return hook ? hook(AValue, AMask, ALayerSize) : false;
}

bool ExecuteJpegOptionDialog(TJpegSaveOption& option) {
  const auto& hook = Hooks().JpegOption;
  return hook ? hook(option) : false;
}

void IEventPlayHost::ShowEventReport(const TEventReportParam& AReport) {
  const auto& hook = Hooks().EventReport;
  if (hook) hook(AReport);
}

// ---- Shared

int32_t PercentToByte(double APercent) { return PercentToAlphaByte(APercent); }

float ByteToPercent(int32_t AByte) { return AlphaByteToPercent(AByte); }

// ---- New layer

uint32_t NewLayerColor(int32_t AIndex, bool ATransparent) {
  // The index is clamped to 0..2. A transparent colour keeps its RGB with alpha byte 0; otherwise
  // alpha is set to 0xFF.
  const uint32_t rgb = kNewLayerColors[size_t(std::clamp(AIndex, 0, 2))];
  return ATransparent ? rgb : rgb | 0xFF000000u;
}

int32_t NeutralColorEntry(const SLayerParam& AParam) {
  if ((AParam.flags & mtfNeutral) == 0) return -1;
  // Only the low 24 bits of the background are compared, so its alpha does not affect the choice
  // of entry.
  const uint32_t rgb = AParam.bg.all & 0xFFFFFFu;
  if (rgb == 0xFFFFFFu) return 0;
  if (rgb == 0) return 1;
  return 2;
}

std::string NeutralColorText(std::string_view AName) {
  std::string text(AName);
  text += "( ";
  text += kNeutralColorName;
  text += " )";
  return text;
}

// ---- Layer and mask properties

std::pair<int32_t, int32_t> LayerPositionRange(int32_t AValue, int32_t ASide) {
  // Example: for a side of 3000, L is min(3000, 7000) = 3000, giving -3000..3000; for a side of
  // 8000, L is 2000. The range is widened to include AValue when AValue lies outside it.
  const int32_t l = std::min(ASide, kLayerPositionSpan - ASide);
  return {std::min(AValue, -l), std::max(AValue, l)};
}

int32_t RoundHalfAway(double AValue) {
  // Truncation after adding or subtracting 0.5 rounds halves away from zero: 2.5 gives 3 and -2.5
  // gives -3.
  return AValue >= 0 ? int32_t(std::trunc(AValue + 0.5)) : int32_t(std::trunc(AValue - 0.5));
}

bool LayerCanCrop(sSize AImage, sSize APaper) {
  return AImage.x > APaper.x || AImage.y > APaper.y;
}

TLayerPreviewPlace LayerPreviewPlace(sSize AImage, sSize APaper, int32_t AX, int32_t AY,
                                     int32_t ASide) {
  // A 2-pixel margin on each side; avail never drops below 1, even for a tiny box.
  const int32_t avail = std::max(ASide - 4, 1);
  const bool hasImage = AImage.x > 0 && AImage.y > 0;
  const sSize fit = hasImage ? AImage : APaper;
  TLayerPreviewPlace place{};
  if (fit.x <= 0 || fit.y <= 0) {
    place.Image = sRect{{{2, 2, 2 + avail, 2 + avail}}};
    place.Paper = place.Image;
    return place;
  }
  // Example: side 112 (avail 108) with a 400x200 image gives scale 0.27, w 108, h 54, left 2 and
  // top 29; a 200x100 paper at x 100 starts at px 2 + 27 = 29 and is 54x27.
  const double scale = double(avail) / double(std::max(fit.x, fit.y));
  const int32_t w = std::max(1, int32_t(fit.x * scale));
  const int32_t h = std::max(1, int32_t(fit.y * scale));
  const int32_t left = (ASide - w) / 2;
  const int32_t top = (ASide - h) / 2;
  place.Image = sRect{{{left, top, left + w, top + h}}};
  if (!hasImage) {
    place.Paper = place.Image;
    return place;
  }
  const int32_t px = left + int32_t(std::floor(AX * scale));
  const int32_t py = top + int32_t(std::floor(AY * scale));
  place.Paper = sRect{{{px, py, px + std::max(1, int32_t(APaper.x * scale)),
                        py + std::max(1, int32_t(APaper.y * scale))}}};
  return place;
}

// ---- JPEG options

int32_t JpegStepQuality(const TJpegQualitySteps& ASteps, int32_t AStep) {
  // Any index outside 0..3 reads step 1.
  return AStep >= 0 && AStep < 4 ? ASteps[size_t(AStep)] : ASteps[1];
}

int32_t JpegQualityStep(const TJpegQualitySteps& ASteps, int32_t AQuality) {
  // Doubling the quality compares it with the sum of two neighbouring steps, which is their
  // midpoint without division. >= sends a tie to the higher step. Example with steps 95, 85, 75,
  // 50 and quality 80: 160 is below 180 but reaches 160, so the answer is step 1.
  const int32_t q2 = 2 * AQuality;
  if (q2 >= ASteps[0] + ASteps[1]) return 0;
  if (q2 >= ASteps[1] + ASteps[2]) return 1;
  if (q2 >= ASteps[2] + ASteps[3]) return 2;
  return 3;
}

double JpegTrackFromLinear(double AV) {
  // Example: quality 75 lies at 65/90 = 0.722 linearly, which gives 3.611 / 7.222 = 0.5, the
  // middle of the track.
  return 5.0 * AV / (13.0 - 8.0 * AV);
}

double JpegLinearFromTrack(double AD) {
  // The inverse of JpegTrackFromLinear: 0.5 gives 6.5 / 9 = 0.722.
  return 13.0 * AD / (8.0 * AD + 5.0);
}

TJpegStart JpegStartValues(const TJpegQualitySteps& ASteps, int32_t AQType, int32_t AQuality) {
  // A valid step ignores AQuality and takes that step's quality; any other type clamps the quality
  // to 10..100 and picks its nearest step.
  if (AQType >= 0 && AQType < 4) return {AQType, JpegStepQuality(ASteps, AQType)};
  const int32_t q = std::clamp(AQuality, kJpegQualityMin, kJpegQualityMax);
  return {JpegQualityStep(ASteps, q), q};
}

TJpegSaveOption JpegCurrentValue(const TJpegQualitySteps& ASteps, int32_t AStep, double AQuality,
                                 double ASmooth, bool AGrayscale, bool AProgressive) {
  TJpegSaveOption value;
  // Adding 0.5 and truncating rounds the non-negative slider values: 74.6 gives 75.
  value.Quality = int32_t(std::trunc(AQuality + 0.5));
  value.Smooth = int32_t(std::trunc(ASmooth + 0.5));
  value.QualityType =
      AStep >= 0 && AStep < 4 && value.Quality == ASteps[size_t(AStep)] ? AStep : kJpegQualityOther;
  value.Grayscale = AGrayscale;
  value.Progressive = AProgressive;
  return value;
}

// ---- Playback report

std::string_view EventReportStateText(TReportReason AReason) {
  switch (AReason) {
    case rrEnd:
      return kEventPlayEnded;
    case rrStop:
      return kEventPlayInterrupted;
    case rrError:
      break;
  }
  // rrError, and any reason the switch does not list, reaches this error text.
  return "エラーによりイベントの再生を中止しました";
}

std::string EventReportFileLine(std::string_view AFileName, bool AContinue) {
  std::string text(AFileName);
  text += " : ";
  text += AContinue ? "追記可" : "追記不可";
  return text;
}

std::string EventReportTimeText(uint32_t AMs) {
  // Example: 3723045 ms gives 1 hour, 2 minutes, 3 seconds and 45 ms, printed as 045 because %3.3u
  // pads to three digits.
  const uint32_t hours = AMs / 3600000u;
  uint32_t rest = AMs % 3600000u;
  const uint32_t minutes = rest / 60000u;
  rest %= 60000u;
  const uint32_t seconds = rest / 1000u;
  const uint32_t ms = rest % 1000u;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u %s %3.3u", seconds, "秒", ms);
  std::string text = buf;
  // The minute and hour parts are prepended only when non-zero, so a time under a minute shows
  // seconds and milliseconds only.
  if (minutes != 0) {
    std::snprintf(buf, sizeof buf, "%u %s ", minutes, "分");
    text = buf + text;
  }
  if (hours != 0) {
    std::snprintf(buf, sizeof buf, "%u %s ", hours, "時間");
    text = buf + text;
  }
  return text;
}

std::string EventReportStepText(uint32_t AStep) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u ステップ", AStep);
  return buf;
}

TPoint EventReportThumbPlace(int32_t AIndex, sSize ASize) {
  // Five thumbnails per row, placed 102 pixels apart from a 4-pixel margin. Example: index 7 falls
  // in row 1, column 2, at x = 4 + 204 + (97 - width) / 2.
  const int32_t i = AIndex / 5;
  const int32_t j = AIndex % 5;
  return TPoint{4 + 102 * j + (kEventReportCell - ASize.x) / 2,
                4 + 102 * i + (kEventReportCell - ASize.y) / 2};
}
