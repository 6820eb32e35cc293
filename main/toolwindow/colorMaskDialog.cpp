/*
 * The colour-range dialog without its window. It holds the list of picked colours with their sign
 * and range, and maps the radio choice and modifier keys to a pick mode and cursor. A delay holds
 * back re-rendering after range edits. A model copies the layer or merged image into a reduced
 * preview, renders the picked colours' mask into an alpha channel, and composes what the preview
 * shows. SetSource comes first and Reset starts a list. PickAt or PickColor then changes it and
 * renders incrementally, while SetRange arms the delay and TimerTick re-renders everything once it
 * is due.
 */
#include "main/toolwindow/colorMaskDialog.h"

#include <algorithm>
#include <new>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/filters/filterCore.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

// A new string is joined from three literals on every call.
std::string ColorMaskListFullText() {
  return std::string("これ以上") + "色" + "を追加できません";
}

// modeNomal, and any value the switch does not name, give the last text.
const char* ColorMaskModeText(ePicMode AMode) {
  switch (AMode) {
    case modePlus: return "追加";
    case modeMinus: return "削除";
    case modeNomal: break;
  }
  return "新規";
}

// A function-local static: one memory for the whole program, built on the first call.
TColorMaskMemory& ColorMaskMemory() {
  static TColorMaskMemory memory;
  return memory;
}

// ---------------------------------------------------------------------------
// The list

void TPickedColors::Reset(sBGRA AColor, uint8_t ARange) {
  // Every slot is cleared first, so slots at or past FCount always hold default entries.
  FColors.fill(SPicCol{});
  FColors[0].col = AColor;
  FColors[0].sign = true;
  FColors[0].range = ARange;
  FCount = 1;
}

TPickedColors::TPickResult TPickedColors::Pick(sBGRA AColor, ePicMode AMode, uint8_t ARange,
                                               bool& ARemoved) {
  // Normal mode replaces the list with one positive entry. Plus and minus first take out an entry
  // with the same B, G and R (alpha ignored) and the same sign, then append the colour at the end.
  // A repeat pick thus moves the entry last with the new range: [A+, B+, C+] picked B plus becomes
  // [A+, C+, B+] with ARemoved true.
  ARemoved = false;
  if (AMode == modeNomal) {
    Reset(AColor, ARange);
    return TPickResult::Replaced;
  }
  const bool sign = AMode == modePlus;
  for (int32_t i = 0; i < FCount; ++i) {
    const sBGRA c = FColors[size_t(i)].col;
    if (c.B == AColor.B && c.G == AColor.G && c.R == AColor.R &&
        FColors[size_t(i)].sign == sign) {
      // Later entries shift down one place and the freed last slot is cleared, keeping the slots
      // past FCount default.
      std::copy(FColors.begin() + i + 1, FColors.begin() + FCount, FColors.begin() + i);
      --FCount;
      FColors[size_t(FCount)] = SPicCol{};
      ARemoved = true;
      break;
    }
  }
  // A removal above frees a slot, so Full only arises when nothing was taken out; the list and
  // ARemoved then stay unchanged.
  if (FCount >= kMaxPicColors) return TPickResult::Full;
  SPicCol& added = FColors[size_t(FCount++)];
  added = SPicCol{};
  added.col = AColor;
  added.sign = sign;
  added.range = ARange;
  return TPickResult::Appended;
}

void TPickedColors::SetLastRange(uint8_t ARange) {
  // Only the most recent entry (the last pick, or Reset's entry) takes the range; an empty list is
  // left alone.
  if (FCount > 0) FColors[size_t(FCount - 1)].range = ARange;
}

// ---------------------------------------------------------------------------
// Modes and cursor

TColorMaskPickState ColorMaskPickState(int32_t ARadio, bool AShift, bool ACtrl) {
  TColorMaskPickState s;
  // The move radio gives move mode with the default mode, whatever keys are held.
  if (ARadio == kColorMaskMoveIndex) {
    s.moveMode = true;
    return s;
  }
  // Shift with Ctrl gives move mode (the hand cursor) but keeps the radio's mode, so releasing a
  // key returns to picking in the expected mode.
  if (AShift && ACtrl) {
    s.moveMode = true;
    s.mode = ARadio == 1 ? modePlus : ARadio == 2 ? modeMinus : modeNomal;
    return s;
  }
  // A radio of 1 or 2 overrides the keys. Otherwise Shift picks plus and Ctrl minus: radio 0 with
  // Ctrl alone gives modeMinus.
  if (ARadio == 1) {
    s.mode = modePlus;
  } else if (ARadio == 2) {
    s.mode = modeMinus;
  } else {
    s.mode = AShift ? modePlus : ACtrl ? modeMinus : modeNomal;
  }
  return s;
}

TColorMaskCursor ColorMaskCursor(const TColorMaskPickState& AState) {
  if (AState.moveMode) return TColorMaskCursor::Hand;
  switch (AState.mode) {
    case modePlus: return TColorMaskCursor::PickPlus;
    case modeMinus: return TColorMaskCursor::PickMinus;
    case modeNomal: break;
  }
  return TColorMaskCursor::Pick;
}

// ---------------------------------------------------------------------------
// The delay

uint32_t TRerenderDelay::Remaining(uint32_t ANow) const {
  if (!FPending) return 0;
  // Unsigned difference: right across the clock's wrap.
  const uint32_t passed = ANow - FLast;
  // With FLast 0xFFFFFFF0 and ANow 0x10, passed is 0x20, not a huge negative gap.
  return passed >= kColorMaskRerenderDelay ? 0 : kColorMaskRerenderDelay - passed;
}

bool TRerenderDelay::TakeDue(uint32_t ANow) {
  // True at most once for each Changed, since the pending flag is cleared here.
  if (!FPending || ANow - FLast < kColorMaskRerenderDelay) return false;
  FPending = false;
  return true;
}

// ---------------------------------------------------------------------------
// Geometry

namespace detail {

sBox ColorMaskSourceBox(bool AIsVRAM, bool AHasSelection, const sSize& APaper,
                        const TPoint& AViewPos, const sSize& AViewSize, const sRect& AFilter) {
  // With a selection the box is the whole paper (merged image) or the layer's view, pushed inside
  // the paper and ignoring AFilter. For a paper 100 wide and a view at 80 of width 40, x becomes
  // max(min(80, 60), 0) = 60. A view wider than the paper gives 100 - 140, and x ends at 0.
  sBox box{};
  if (AHasSelection) {
    box.w = AIsVRAM ? APaper.x : AViewSize.x;
    box.h = AIsVRAM ? APaper.y : AViewSize.y;
    const TPoint corner = AIsVRAM ? TPoint{0, 0} : AViewPos;
    // The lower bound wins over an upper bound below it.
    box.x = std::max(std::min(corner.x, APaper.x - box.w), 0);
    box.y = std::max(std::min(corner.y, APaper.y - box.h), 0);
    return box;
  }
  // Without a selection the box is AFilter cut to the paper or the view; a cut with no overlap
  // gives width or height 0, which SetSource reports as EmptyBox.
  const sRect area = AIsVRAM ? sRect{{{0, 0, APaper.x, APaper.y}}}
                             : sRect{{{AViewPos.x, AViewPos.y, AViewPos.x + AViewSize.x,
                                       AViewPos.y + AViewSize.y}}};
  const int32_t x0 = std::max(AFilter.x0, area.x0), y0 = std::max(AFilter.y0, area.y0);
  const int32_t x1 = std::min(AFilter.x1, area.x1), y1 = std::min(AFilter.y1, area.y1);
  box.x = x0;
  box.y = y0;
  box.w = std::max(x1 - x0, 0);
  box.h = std::max(y1 - y0, 0);
  return box;
}

sSize ColorMaskPreviewSize(int32_t AW, int32_t AH) {
  // The longer side becomes kColorMaskPreviewSide, and the shorter is scaled by the ratio,
  // truncated and kept at least 1. A box four times wider than high gives {side, side / 4}; a zero
  // or negative side gives {0, 0}.
  if (AW <= 0 || AH <= 0) return sSize{0, 0};
  const int32_t side = kColorMaskPreviewSide;
  if (AW >= AH)
    return sSize{side, std::max(int32_t(double(AH) / double(AW) * side), 1)};
  return sSize{std::max(int32_t(double(AW) / double(AH) * side), 1), side};
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The model

TColorMaskModel::TColorMaskModel() = default;
TColorMaskModel::~TColorMaskModel() = default;

namespace {

// The box of the merged image into a tiled image of the box's size, every
// alpha 255 (only colours count there).
bool CopyMergedBox(const TMTC& AImage, const sBox& ABox, CBlockVMTC& ADest) {
  // The box is clipped to the image, and each row is written at its offset inside the box, so
  // clipped columns keep their place in ADest. False means the box and the image do not overlap at
  // all.
  const int32_t x0 = std::max(ABox.x, 0), y0 = std::max(ABox.y, 0);
  const int32_t x1 = std::min(ABox.x + ABox.w, AImage.Width());
  const int32_t y1 = std::min(ABox.y + ABox.h, AImage.Height());
  if (x0 >= x1 || y0 >= y1) return false;
  std::vector<uint8_t> lane(size_t(x1 - x0), 0);
  for (int32_t y = y0; y < y1; ++y) {
    const sBGRA* row = AImage.pixelAt(x0, y);
    for (int32_t ch = 0; ch < 4; ++ch) {
      for (int32_t x = 0; x < x1 - x0; ++x) {
        const sBGRA p = row[x];
        // Each channel of a row goes out as its own lane, with alpha forced to 255.
        lane[size_t(x)] = ch == 0 ? p.B : ch == 1 ? p.G : ch == 2 ? p.R : uint8_t(255);
      }
      (void)ADest.copyLine(x0 - ABox.x, y - ABox.y, ch, lane.data(), x1 - x0);
    }
  }
  return true;
}

}  // namespace

TColorMaskSource TColorMaskModel::SetSource(const TPaper& APaper, int32_t ALayer,
                                            bool AIsVRAM) {
  // A layer without an image refuses the source. The active mask limits the filter only when it
  // has an image.
  const CLayerData* layer = APaper.getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return TColorMaskSource::NoLayer;
  const CMaskData* mask = APaper.getMaskData(APaper.getActiveMaskIndex());
  const CMaskData* limit = mask != nullptr && mask->Image() != nullptr ? mask : nullptr;
  sRect filter{};
  // The merged image works in paper coordinates, so it takes the local filter rectangle.
  const bool hasRect = AIsVRAM ? GetFilterRectLocal(*layer, limit, filter)
                               : GetFilterRect(*layer, limit, filter);
  const bool hasSelection = limit != nullptr && hasRect;
  const sBox copyBox = detail::ColorMaskSourceBox(AIsVRAM, hasSelection, APaper.PaperSize(),
                                                  layer->viewPos, layer->viewSize, filter);
  if (copyBox.w <= 0 || copyBox.h <= 0) return TColorMaskSource::EmptyBox;
  // The early returns before the commits below also leave the previous source, preview size and
  // alpha in place.
  const sSize pre = detail::ColorMaskPreviewSize(copyBox.w, copyBox.h);
  // Everything is built aside and only taken on success: a failed change of
  // source leaves the dialog on the one it had.
  std::unique_ptr<CBlockVMTC> reduced;
  std::unique_ptr<TChannel> alpha;
  try {
    CBlockVMTC copy(copyBox.w, copyBox.h);
    if (!copy.isEnable()) return TColorMaskSource::NoMemory;
    if (AIsVRAM) {
      if (!CopyMergedBox(APaper.GetVRAM(), copyBox, copy)) return TColorMaskSource::EmptyBox;
    } else {
      TPoint at{0, 0};
      sBox box = copyBox;
      (void)copy.copyArea(*layer->Image(), at, box);
    }
    reduced = std::make_unique<CBlockVMTC>(pre.x, pre.y);
    if (!reduced->isEnable()) return TColorMaskSource::NoMemory;
    // The full-size copy is reduced into the preview size and then dropped at the end of the
    // block.
    copy.FilterSmallenHQ(*reduced);
    alpha = std::make_unique<TChannel>(pre.x, pre.y);
    if (!alpha->isEnable()) return TColorMaskSource::NoMemory;
    // The cleared channel means no colour has been rendered yet.
    alpha->PixelFill(0);
  } catch (const std::bad_alloc&) {
    return TColorMaskSource::NoMemory;
  }
  FIsVRAM = AIsVRAM;
  FCopyBox = copyBox;
  FPreW = pre.x;
  FPreH = pre.y;
  // FBox centres the preview in the square of side kColorMaskPreviewSide: a preview of full width
  // and half height sits at x 0, y side / 4.
  FBox = sBox{(kColorMaskPreviewSide - FPreW) / 2, (kColorMaskPreviewSide - FPreH) / 2, FPreW,
              FPreH};
  FSrc = std::move(reduced);
  FAlpha = std::move(alpha);
  return TColorMaskSource::Ok;
}

void TColorMaskModel::Reset(sBGRA ADrawColor, int32_t ARange, int32_t ARadio) {
  // The range is clamped, the pick state comes from the radio alone (no keys), and the list
  // becomes the draw colour alone; then everything is rendered.
  FRange = std::clamp(ARange, kColorMaskRangeMin, kColorMaskRangeMax);
  FPick = ColorMaskPickState(ARadio, false, false);
  FColors.Reset(ADrawColor, uint8_t(FRange));
  if (FAlpha != nullptr) FAlpha->PixelFill(0);
  FUpdate = true;
  FUpdateAll = true;
  UpdatePreview();
}

bool TColorMaskModel::PickAt(int32_t AX, int32_t AY, bool& AFull) {
  AFull = false;
  if (FSrc == nullptr || FPick.moveMode) return false;
  // The coordinates are preview pixels, 0..FPreW - 1 and 0..FPreH - 1, and the colour is read from
  // the reduced source.
  if (AX < 0 || AY < 0 || AX >= FPreW || AY >= FPreH) return false;
  sBGRA p;
  p.all = FSrc->PixelGet(AX, AY);
  return PickColor(p, AFull);
}

bool TColorMaskModel::PickColor(sBGRA AColor, bool& AFull) {
  AFull = false;
  if (FSrc == nullptr || FPick.moveMode) return false;
  const sBGRA p = AColor;
  // A fully transparent colour is not picked.
  if (p.A == 0) return false;
  bool removed = false;
  // A full list has no equal entry to take out, so it stays as it was.
  if (FColors.Pick(p, FPick.mode, uint8_t(FRange), removed) ==
      TPickedColors::TPickResult::Full) {
    AFull = true;
    return false;
  }
  FUpdate = true;
  // The incremental render can only add the last entry onto the existing alpha, so a removal needs
  // a full render from a cleared channel to drop the removed entry's mask.
  if (removed) FUpdateAll = true;
  UpdatePreview();
  return true;
}

void TColorMaskModel::SetRange(int32_t ARange, uint32_t ANow) {
  // Nothing renders here; the render waits for TimerTick once the delay has passed without a
  // further change, so dragging the range does not render on every step.
  FRange = std::clamp(ARange, kColorMaskRangeMin, kColorMaskRangeMax);
  FColors.SetLastRange(uint8_t(FRange));
  FDelay.Changed(ANow);
}

bool TColorMaskModel::TimerTick(uint32_t ANow) {
  if (!FDelay.TakeDue(ANow)) return false;
  RenderAll();
  return true;
}

void TColorMaskModel::RenderColors(const SPicCol* AColors, int32_t ACount) {
  // FRenderCount counts only the runs that reached the renderer.
  if (FSrc == nullptr || FAlpha == nullptr || ACount <= 0) return;
  SColorMask param{};
  param.cnt = ACount;
  param.isVRAM = FIsVRAM;
  CColorMask cm;
  cm.setParam(param, *FSrc, TPoint{0, 0}, nullptr, *FAlpha);
  (void)cm.Rendering(AColors, ACount);
  ++FRenderCount;
}

void TColorMaskModel::RenderAll() {
  FUpdate = true;
  FUpdateAll = true;
  UpdatePreview();
}

void TColorMaskModel::UpdatePreview() {
  // In the incremental path the list always holds at least one entry, since Reset and every
  // successful Pick leave one or more. Normal mode's list is that single entry, so the old mask is
  // cleared before it is drawn.
  if (!FUpdate || FAlpha == nullptr) return;
  if (FUpdateAll) {
    FAlpha->PixelFill(0);
    RenderColors(FColors.Data(), FColors.Count());
  } else {
    if (FPick.mode == modeNomal) FAlpha->PixelFill(0);
    RenderColors(&FColors[FColors.Count() - 1], 1);
  }
  FUpdate = false;
  FUpdateAll = false;
}

void TColorMaskModel::ComposePreview(int32_t AStyle, TMTC& AOut) const {
  if (FSrc == nullptr || FAlpha == nullptr) return;
  // AOut is resized to the preview when needed; a failed resize leaves it untouched.
  if ((AOut.Width() != FPreW || AOut.Height() != FPreH) && !AOut.Resize(FPreW, FPreH)) return;
  if (!AOut.isEnable()) return;
  // Style 1 mixes the source over white, style 2 over black, and any other style shows the alpha
  // as grey.
  const uint8_t back = AStyle == 2 ? 0 : 255;
  for (int32_t y = 0; y < FPreH; ++y) {
    sBGRA* out = AOut.pixelAt(0, y);
    for (int32_t x = 0; x < FPreW; ++x) {
      const uint8_t v = FAlpha->getColor(x, y);
      sBGRA& o = out[x];
      if (AStyle != 1 && AStyle != 2) {
        o.B = o.G = o.R = v;
        o.A = 255;
        continue;
      }
      sBGRA s;
      s.all = FSrc->PixelGet(x, y);
      // Coverage and the mix in integers, rounded to nearest: c = v a / 255,
      // out = (s c + back (255 - c)) / 255.
      const uint32_t c = (uint32_t(v) * s.A + 127) / 255;
      const auto mix = [&](uint8_t ch) {
        return uint8_t((uint32_t(ch) * c + uint32_t(back) * (255 - c) + 127) / 255);
      };
      o.B = mix(s.B);
      o.G = mix(s.G);
      o.R = mix(s.R);
      o.A = 255;
    }
  }
}

void TColorMaskModel::GetParameter(SColorMask& AParam, const SPicCol*& AColors) const {
  AParam = SColorMask{};
  AParam.cnt = FColors.Count();
  AParam.isVRAM = FIsVRAM;
  AParam.mode = 0;
  // The pointer is valid only until the list changes next.
  AColors = FColors.Data();
}

// ---------------------------------------------------------------------------
// The command's first step

TColorRangeStart ColorRangeCommandStart(TDrawWindow& AWindow, int32_t ALayer) {
  TPaper* paper = AWindow.paper();
  // Refused covers a missing paper, a window that turns down the edit, and a layer without an
  // image.
  if (paper == nullptr || !AWindow.canAcceptEditCmd(true, false, true, true))
    return TColorRangeStart::Refused;
  const CLayerData* layer = paper->getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return TColorRangeStart::Refused;
  const CMaskData* mask = paper->getMaskData(paper->getActiveMaskIndex());
  sRect rect{};
  // Unlike SetSource, this always takes the paper's filter rectangle; no selection shows the
  // warning before returning.
  if (!GetFilterRect(*layer, mask != nullptr && mask->Image() != nullptr ? mask : nullptr,
                     rect)) {
    ShowWarning(kColorMaskNoSelection);
    return TColorRangeStart::NoSelection;
  }
  return TColorRangeStart::Open;
}

sBGRA ColorRangeDrawColor(TDrawWindow& AWindow) {
  sBGRA c;
  c.all = 0;
  // Without a stroke the colour stays all zero, alpha included.
  if (const TStroke* stroke = AWindow.Input().mainWindow().GetStroke()) c.all = stroke->m_drawColor;
  return c;
}
