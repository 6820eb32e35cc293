/*
 * Keeps the document window's view of the paper: zoom, rotation and scroll state in FGeom, the
 * scroll bars, and FPaperViewImage, which is resampled from one merged level of the document and
 * then composed with overlays into FVRAMImage before being copied to the screen. Zoom and scroll
 * changes update the geometry first, then hand the view level to the merge thread through the
 * host, and redraw only what changed; when the view's level is not merged yet they set the host's
 * update-view flag instead of relying on stale pixels. Resampling holds the host's merged-level
 * lock while it reads. Marching ants live in FAnts and the brush outline in FGhostRect.
 */
#include "main/docwindow/paperView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"

namespace {

// Edges are summed in 64 bits so x + w cannot overflow; disjoint or merely touching boxes give the
// all-zero box. Example: {0,0,10,10} and {5,5,10,10} give {5,5,5,5}.
sBox Intersect(const sBox& a, const sBox& b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x);
  const int64_t y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
  const int64_t y1 = std::min<int64_t>(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
  if (x1 <= x0 || y1 <= y0) return sBox{{{0, 0, 0, 0}}};
  return sBox{{{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)}}};
}

bool IsEmpty(const sBox& b) {
  return b.w <= 0 || b.h <= 0;
}

// A level position moved by d, wrapping past the 32-bit range as the
// resampling's own steps do.
int32_t WrapAdd(int32_t p, int32_t d) {
  // The addition is done unsigned so a wrap past the 32-bit range is defined: 0x7FFFFFFF plus 1
  // comes back as the lowest int32_t.
  return int32_t(uint32_t(p) + uint32_t(d));
}

}  // namespace

void TPaperView::SyncPaper() {
  // Every geometry step below calls this first, so FGeom works with the document's current size;
  // without a document it sees 0 by 0.
  FGeom.FPaperSize = FPaper != nullptr ? FPaper->PaperSize() : sSize{0, 0};
}

sBox TPaperView::ViewportBox() const {
  return sBox{{{0, 0, FGeom.FViewportSize.x, FGeom.FViewportSize.y}}};
}

void TPaperView::GrowImages(const sSize& AClient) {
  // Images only grow: all three are brought to at least the larger of the view image's size and
  // the client's. Example: view image 800x600 and client 1024x500 give 1024x600.
  const int32_t w = std::max(FPaperViewImage.Width(), AClient.x);
  const int32_t h = std::max(FPaperViewImage.Height(), AClient.y);
  if (w <= 0 || h <= 0) return;
  for (TTC* image : {&FPaperViewImage, &FVRAMImage, &FRulerImage})
    if (image->Width() < w || image->Height() < h) {
      // The images are redrawn whole after every growth.
      if (image->Resize(w, h)) image->fillAll(kBackgroundColor);
    }
}

// ---------------------------------------------------------------------------
// Zoom

void TPaperView::applyZoomChange(bool alt, bool AUpdateView) {
  // With alt, and only in the normal window state, the form size is corrected first, so
  // resetScrollBars below reads the corrected client size.
  if (alt && FHost->IsNormalState()) FHost->formSizeCorrect(false, false);
  // The new level may not be merged yet; the flag asks for the view to be shown once it is.
  if (!FHost->IsLevelMerged(ViewLevel())) FHost->SetUpdateViewFlag();
  FGeom.adjustViewCenter();
  resetScrollBars();
  FHost->SetDisplayCenter(FGeom.GetViewCenterPaperPos());
  FHost->SetDisplayScale(FGeom.FViewScale);
  FHost->UpdateCaption();
  const bool ghost = FGhostVis && FHost->BrushGhost();
  // The outline is drawn inverted over the old pixels, so it is erased before the view changes and
  // redrawn at the cursor afterwards only if it was showing.
  EraseBrushGhost();
  FHost->SetThreadViewIndex(ViewLevel());
  // Without AUpdateView the caller is left to redraw the ruler and the view.
  if (AUpdateView) {
    (void)makeRulerImage(*this);
    BltPaperView();
    FHost->Repaint();
  }
  if (ghost) {
    const TPoint p = FHost->CursorPos();
    DrawBrushGhost(p.x, p.y, false);
  }
}

void TPaperView::ZoomIn(bool alt, int32_t cx, int32_t cy) {
  SyncPaper();
  // Nothing is applied when ZoomAbout reports no change.
  if (FGeom.ZoomAbout(true, cx, cy)) applyZoomChange(alt, true);
}

void TPaperView::ZoomOut(bool alt, int32_t cx, int32_t cy) {
  SyncPaper();
  if (FGeom.ZoomAbout(false, cx, cy)) applyZoomChange(alt, true);
}

void TPaperView::ZoomReset(bool alt) {
  SyncPaper();
  FGeom.ResetScale(nullptr);
  applyZoomChange(alt, true);
}

void TPaperView::ZoomReset(bool alt, const TPoint& APos) {
  SyncPaper();
  FGeom.ResetScale(&APos);
  applyZoomChange(alt, true);
}

void TPaperView::ChangeZoom(int32_t AScale, bool alt, const TPoint* APos, bool AUpdateView) {
  SyncPaper();
  FGeom.SetScale(AScale, APos);
  applyZoomChange(alt, AUpdateView);
}

void TPaperView::changeZoom(int32_t /*Numerator*/, int32_t /*Denominator*/, bool /*alt*/,
                            const TPoint* /*APos*/) {}

bool TPaperView::ZoomAuto(bool alt, const TPoint* ACenter, bool zin, bool AUpdateView) {
  SyncPaper();
  const int32_t scale = FGeom.ZoomAutoScale(zin);
  // A negative scale means no automatic scale applies; the view is left untouched.
  if (scale < 0) return false;
  // Without ACenter the zoom is about the paper's centre: a 1000x700 paper gives (500, 350).
  const TPoint centre =
      ACenter != nullptr ? *ACenter : TPoint{FGeom.FPaperSize.x / 2, FGeom.FPaperSize.y / 2};
  ChangeZoom(scale, alt, &centre, AUpdateView);
  return true;
}

bool TPaperView::CanZoomAuto() const {
  if (!FHost->canChangeView()) return false;
  // Works on a copy of the geometry given the document's current size, since this const method
  // cannot call SyncPaper.
  TViewGeometry g = FGeom;
  g.FPaperSize = FPaper != nullptr ? FPaper->PaperSize() : sSize{0, 0};
  return g.ZoomAutoDiffers();
}

bool TPaperView::CheckZoomAuto() const {
  const int32_t flags = FHost->EnbAutoSize();
  // Bit 1 enables automatic zoom; bit 2 further limits it to playback. Flags 1 give true, flags 3
  // while not playing give false.
  if ((flags & 1) == 0) return false;
  if ((flags & 2) != 0 && !FHost->isEventPlaying()) return false;
  return true;
}

void TPaperView::MoveToCenter() {
  SyncPaper();
  FGeom.MoveToCenter();
}

// ---------------------------------------------------------------------------
// Interactive rotation and zoom

void TPaperView::BeginRotate() {
  // Scroll positions are stored relative to the centred position: Max 1000, Page 200 and Position
  // 500 give 500 - 400 = 100.
  FRotScrollPos = TPoint{FHorzBar.Position - (FHorzBar.Max - FHorzBar.Page) / 2,
                         FVertBar.Position - (FVertBar.Max - FVertBar.Page) / 2};
  FBeginRotRad = FGeom.FViewRad;
  FStRotate = true;
}

void TPaperView::EndRotate() {
  FStRotate = false;
  BltPaperView();
  FHost->Repaint();
}

void TPaperView::BeginZoom() {
  FBeginZoomImageIndex = ViewLevel();
  FBeginZoomLevel = FGeom.GetZoomLevel(FBeginZoomImageIndex);
  // The zoom centre is the viewport's middle in paper coordinates of the level the zoom began at.
  FZoomCenterPos = FGeom.ViewPos2PaperPos(
      TPoint{FGeom.FViewportSize.x / 2, FGeom.FViewportSize.y / 2}, FBeginZoomImageIndex);
  FStZoom = true;
}

void TPaperView::EndZoom() {
  FStZoom = false;
  BltPaperView();
  FHost->Repaint();
}

// ---------------------------------------------------------------------------
// Smoothing

bool TPaperView::switchSmoothZoom(bool sw) {
  const bool previous = m_bSmoothZoom;
  // The view is redrawn only when either flag differs from sw; the previous temporary value is
  // returned so the caller can restore it.
  if (sw != m_bSmoothZoom || sw != m_bMasterSmoothZoom) {
    m_bSmoothZoom = sw;
    m_bMasterSmoothZoom = sw;
    UpdateView();
  }
  return previous;
}

bool TPaperView::restoreSmoothZoom() {
  // Drops a temporary change of m_bSmoothZoom by taking the master value back.
  m_bSmoothZoom = m_bMasterSmoothZoom;
  return m_bSmoothZoom;
}

// ---------------------------------------------------------------------------
// Scroll bars

void TPaperView::resetScrollBars() {
  const sSize client = FHost->ClientSize();
  FScrollBarsVisible = FHost->showScrollBar();
  if (FScrollBarsVisible) {
    const sSize bars = FHost->ScrollBarSize();
    // The viewport is the client less the scroll bars, never negative.
    FGeom.FViewportSize = sSize{std::max(0, client.x - bars.x), std::max(0, client.y - bars.y)};
  } else {
    FGeom.FViewportSize = sSize{std::max(0, client.x), std::max(0, client.y)};
  }
  GrowImages(FGeom.FViewportSize);
  // The ants are sized to the viewport exactly, unlike the images, which only grow.
  if (FAnts.Size().x != FGeom.FViewportSize.x || FAnts.Size().y != FGeom.FViewportSize.y)
    FAnts.Resize(FGeom.FViewportSize);
  // The bars are derived from geometry, so the viewport and the paper size must be current first.
  SyncPaper();
  FHorzBar = FGeom.HorzScrollBar();
  FVertBar = FGeom.VertScrollBar();
  FHost->SetScrollBars(FScrollBarsVisible, FHorzBar, FVertBar);
}

void TPaperView::initScrollPos() {
  // Centres both bars: Max 1000 and Page 200 give Position 400.
  FHorzBar.Position = (FHorzBar.Max - FHorzBar.Page) / 2;
  FVertBar.Position = (FVertBar.Max - FVertBar.Page) / 2;
  FHost->SetScrollBars(FScrollBarsVisible, FHorzBar, FVertBar);
}

void TPaperView::SetScrollPosition(bool AHorizontal, int32_t APos) {
  TViewScrollBar& bar = AHorizontal ? FHorzBar : FVertBar;
  // The position is clamped to Min through Max - Page.
  bar.Position = std::max(bar.Min, std::min(APos, bar.Max - bar.Page));
  FHost->SetScrollBars(FScrollBarsVisible, FHorzBar, FVertBar);
}

void TPaperView::HorzScrollBarScroll(int32_t ANewPos) {
  // The shift is the clamped position's difference, so a request beyond the end moves only as far
  // as the bar can; no shift means no redraw and no new view index.
  const int32_t pos = std::max(FHorzBar.Min, std::min(ANewPos, FHorzBar.Max - FHorzBar.Page));
  const int32_t delta = pos - FHorzBar.Position;
  FHorzBar.Position = pos;
  FHost->SetScrollBars(FScrollBarsVisible, FHorzBar, FVertBar);
  if (delta == 0) return;
  ShiftPaperView(delta, 0);
  FHost->SetDisplayCenter(FGeom.GetViewCenterPaperPos());
  FHost->Repaint();
  FHost->SetThreadViewIndex(ViewLevel());
}

void TPaperView::VertScrollBarScroll(int32_t ANewPos) {
  const int32_t pos = std::max(FVertBar.Min, std::min(ANewPos, FVertBar.Max - FVertBar.Page));
  const int32_t delta = pos - FVertBar.Position;
  FVertBar.Position = pos;
  FHost->SetScrollBars(FScrollBarsVisible, FHorzBar, FVertBar);
  if (delta == 0) return;
  // Same steps as the horizontal scroll, along the other axis.
  ShiftPaperView(0, delta);
  FHost->SetDisplayCenter(FGeom.GetViewCenterPaperPos());
  FHost->Repaint();
  FHost->SetThreadViewIndex(ViewLevel());
}

// ---------------------------------------------------------------------------
// Conversions that need the document

sFPos TPaperView::ViewPos2LayerPos(const TPoint& AView) const {
  // The level-0 paper position is converted in place into the active layer's coordinates; without
  // a document the paper position itself is returned.
  sFPos p = FGeom.ViewPos2PaperPos(AView, 0);
  if (FPaper != nullptr) (void)FPaper->PaperPosToLayerPos(FPaper->ActiveLayer(), p.x, p.y);
  return p;
}

TPoint TPaperView::ViewPos2LayerPosInt(const TPoint& AView) const {
  TPoint p = FGeom.ViewPos2PaperPosInt(AView, 0);
  if (FPaper != nullptr) (void)FPaper->PaperPosToLayerPos(FPaper->ActiveLayer(), p);
  return p;
}

// ---------------------------------------------------------------------------
// Rendering

void TPaperView::FormPaint() {
  // Paint requests are skipped while FThroughWMPaint is set.
  if (FThroughWMPaint) return;
  displayClientView(ViewportBox());
  if (FGhostVis && FHost->BrushGhost()) {
    // The paint covered the outline; draw it again without erasing.
    const TPoint p = FHost->CursorPos();
    DrawBrushGhost(p.x, p.y, false);
  }
}

void TPaperView::FormResize() {
  // Nothing happens without a document or while minimized.
  if (FPaper == nullptr || FHost->IsMinimized()) return;
  resetScrollBars();
  // The images may need the full client size, which can exceed the viewport when scroll bars are
  // shown.
  GrowImages(FHost->ClientSize());
  FHost->SetThreadViewIndex(ViewLevel());
  (void)makeRulerImage(*this);
  StretchZoomRot(ViewportBox(), Smoothing());
  UpdateAnts();
  FHost->Repaint();
  // Resampled above from whatever the level held; if it is not merged yet, the flag asks for the
  // view to be shown again once it is.
  if (!FHost->IsLevelMerged(ViewLevel()) && FPaper->PaperSize().x > 0) FHost->SetUpdateViewFlag();
  FHost->SetClientSize(FHost->ClientSize());
  FHost->SetDisplayCenter(FGeom.GetViewCenterPaperPos());
  (void)CenterGrabberControl(*this, FGeom.FViewportSize);
}

void TPaperView::displayClientView(const sBox& ABox) {
  // Only the part inside the viewport is drawn, and nothing when either image cannot clip to it.
  sBox box = Intersect(ABox, ViewportBox());
  if (IsEmpty(box) || !FPaperViewImage.clipping(box) || !FVRAMImage.clipping(box)) return;
  // The rows are copied so the overlays draw on FVRAMImage and FPaperViewImage stays a plain
  // resample, reusable by later paints.
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    std::memcpy(FVRAMImage.pixelAt(box.x, y), FPaperViewImage.pixelAt(box.x, y),
                size_t(box.w) * sizeof(sBGRA));
  const bool playing = FHost->isEventPlaying();
  // Overlays are drawn in this order, each over the earlier ones; during playback the text-editing
  // overlays and the grabber control are left out.
  if (!playing) {
    (void)drawFontSelectRgn(*this, FVRAMImage, box);
    (void)drawImeClauseLine(*this, FVRAMImage, box);
    (void)drawTextBoundingBox(*this, FVRAMImage, box);
  }
  DrawAnts(box);
  (void)drawGrid(*this, FVRAMImage, box);
  (void)mixRulerImage(*this, FVRAMImage, box);
  (void)drawTransformFrame(*this, FVRAMImage, box);
  if (!playing) (void)paintGrabberControl(*this, FVRAMImage);
  (void)drawGlyphOutline(*this, FVRAMImage, box);
  FHost->CopyToScreen(FVRAMImage, box);
}

void TPaperView::UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) {
  if (FPaper == nullptr) return;
  const sSize paper = FPaper->PaperSize();
  // An empty paper gives nothing to merge.
  if (paper.x <= 0 || paper.y <= 0) return;
  SyncPaper();
  const sBox vbox = AViewBox != nullptr ? *AViewBox : ViewportBox();
  const sBox pbox = FGeom.ViewBox2PaperBox(vbox, ViewLevel());
  // Merges the view's level over the paper box behind the view box synchronously on the UI thread,
  // then resamples it; the other levels are left to the merge thread.
  FPaper->UpdateMergedImage(ViewLevel(), &pbox);
  StretchZoomRot(vbox, Smoothing());
  if (AUpdateAnts) UpdateAnts(&vbox);
}

void TPaperView::BltPaperView(const sBox* AViewBox) {
  if (FPaper == nullptr) return;
  SyncPaper();
  // A paper with no width leaves only the background in the view image.
  if (FPaper->PaperSize().x <= 0) {
    if (CDibCore::IsValid(&FPaperViewImage)) FPaperViewImage.fillAll(kBackgroundColor);
    return;
  }
  const sBox vbox = AViewBox != nullptr ? *AViewBox : ViewportBox();
  StretchZoomRot(vbox, Smoothing());
  UpdateAnts(&vbox);
}

void TPaperView::UpdateView(bool /*mk*/) {
  resetScrollBars();
  // With its level not merged the view is not redrawn now: the flag defers it until the level is
  // complete.
  if (!FHost->IsLevelMerged(ViewLevel())) {
    FHost->SetUpdateViewFlag();
    return;
  }
  BltPaperView();
  FHost->Repaint();
}

void TPaperView::UpdateAll() {
  UpdatePaperView(nullptr, true);
  FHost->Repaint();
  // The view's level is merged right away above; the merge thread is then asked for the rest of
  // the last update rectangle, with the tool lists refreshed.
  if (FPaper != nullptr) FHost->StartMergeThread(FPaper->LastUpdateRect(), true);
}

void TPaperView::UpdateBlendPreview(TLayerMode AMode) {
  if (FPaper == nullptr) return;
  CLayerData* layer = FPaper->getActiveLayerData();
  if (layer == nullptr) return;
  layer->SetMode(AMode);
  const sSize paper = FPaper->PaperSize();
  // A blend mode change affects the whole paper: an 800x600 paper asks for {0,0,800,600}, without
  // refreshing the tool lists.
  FHost->StartMergeThread(sRect{{{0, 0, paper.x, paper.y}}}, false);
}

void TPaperView::RefreshPaperBox(const sBox& APaperBox) {
  if (FPaper == nullptr || IsEmpty(APaperBox)) return;
  SyncPaper();
  // The level-0 paper box is mapped to the view, resampled and shown directly, with no repaint of
  // the whole window.
  const sBox vbox = FGeom.PaperBox2ViewBox(APaperBox, 0);
  StretchZoomRot(vbox, Smoothing());
  displayClientView(vbox);
}

void TPaperView::ShiftPaperView(int32_t AShiftX, int32_t AShiftY) {
  if (FPaper == nullptr) return;
  SyncPaper();
  if (!FHost->IsLevelMerged(ViewLevel())) FHost->SetUpdateViewFlag();
  // The centre moves by the view shift turned through the view's rotation steps, with x negated
  // when the view is mirrored.
  const int64_t dx = FGeom.FViewFlipHorizontal ? -int64_t(AShiftX) : AShiftX;
  const int64_t dy = AShiftY;
  FGeom.FViewCenter.x = int32_t(FGeom.FViewCenter.x + dx * FGeom.FShiftCos - dy * FGeom.FShiftSin);
  FGeom.FViewCenter.y = int32_t(FGeom.FViewCenter.y + dx * FGeom.FShiftSin + dy * FGeom.FShiftCos);

  const int32_t vw = FGeom.FViewportSize.x, vh = FGeom.FViewportSize.y;
  const int32_t ax = std::abs(AShiftX), ay = std::abs(AShiftY);
  // When the shift is as large as the viewport on either axis nothing is kept and the strips below
  // cover the whole view.
  const bool keepsSome = ax < vw && ay < vh;
  if (keepsSome && CDibCore::IsValid(&FPaperViewImage)) {
    // Pixel (x, y) takes what was at (x + dx, y + dy).
    const int32_t w = vw - ax;
    // Example: AShiftX 10 in a 100-wide view gives w 90, srcX 10, dstX 0, so pixel x takes pixel x
    // + 10; memmove handles the overlap within a row.
    const int32_t dstX = AShiftX < 0 ? ax : 0;
    const int32_t srcX = AShiftX > 0 ? ax : 0;
    auto moveRow = [&](int32_t y) {
      std::memmove(FPaperViewImage.pixelAt(dstX, y), FPaperViewImage.pixelAt(srcX, y + AShiftY),
                   size_t(w) * sizeof(sBGRA));
    };
    // Row order keeps unread source rows intact: a downward shift reads rows below, so it runs
    // from the top; an upward shift reads rows above, so it runs from the bottom.
    if (AShiftY > 0) {
      for (int32_t y = 0; y < vh - AShiftY; ++y) moveRow(y);
    } else {
      for (int32_t y = vh - 1; y >= -AShiftY; --y) moveRow(y);
    }
  }
  (void)makeRulerImage(*this);
  ShiftAnts(AShiftX, AShiftY);
  const int32_t stripW = std::min(ax, vw);
  // The uncovered column strip lies at the right for a positive shift and at the left for a
  // negative one, over the full height.
  if (stripW > 0) StretchZoomRot(sBox{{{AShiftX < 0 ? 0 : vw - stripW, 0, stripW, vh}}}, true);
  const int32_t stripH = std::min(ay, vh);
  const int32_t restW = vw - stripW;
  // The uncovered row strip spans only the width outside the column strip, so the corner is
  // resampled once.
  if (stripH > 0 && restW > 0)
    StretchZoomRot(
        sBox{{{AShiftX < 0 ? stripW : 0, AShiftY < 0 ? 0 : vh - stripH, restW, stripH}}}, true);
}

EViewFilter TPaperView::ChooseFilter(bool AAntiAliasing) const {
  // Nearest sampling when smoothing is off or the caller asks for none, and also when a simple
  // scale at a right angle keeps the pixel grids aligned.
  if (!m_bSmoothZoom || !AAntiAliasing) return EViewFilter::Nearest;
  if (FGeom.isSimpleScale() && FGeom.isRightAngle()) return EViewFilter::Nearest;
  // Otherwise LevelStep picks the filter: 4096 gives Area, 4097 gives Bilinear.
  return FGeom.LevelStep() <= 4096 ? EViewFilter::Area : EViewFilter::Bilinear;
}

void TPaperView::StretchZoomRot(const sBox& AViewBox, bool AAntiAliasing) {
  Resample(AViewBox, ChooseFilter(AAntiAliasing));
}

void TPaperView::SimpleZoomRot(const sBox& AViewBox) {
  Resample(AViewBox, EViewFilter::Nearest);
}

void TPaperView::Resample(const sBox& AViewBox, EViewFilter AFilter) {
  if (FPaper == nullptr) return;
  sBox box = Intersect(AViewBox, ViewportBox());
  if (IsEmpty(box) || !FPaperViewImage.clipping(box)) return;
  // Held until return, so the merge thread cannot composite a band of this level while it is being
  // read.
  const std::unique_lock levels = FHost->LockMergedLevels();
  const TTC* level = FPaper->GetMergedImage(ViewLevel());
  // A level that is missing or has no width leaves the view image as it was.
  if (!CDibCore::IsValid(level) || level->Width() <= 0) return;
  const SViewLevelSource src =
      ViewLevelSource(*level, kBackgroundColor, kCheckerColors, !FPaper->isVisCanvasColor());
  const int32_t a = FGeom.LevelStep();
  // Area sampling starts at the position itself, the other filters half a step further on both
  // axes: a step of 4096 adds 2048.
  const int32_t half = AFilter == EViewFilter::Area ? 0 : a / 2;
  const bool mirrored = FGeom.FViewFlipHorizontal;
  // Mirrored, the level position advances from the right end of each row
  // leftwards. ViewPosToLevelFix is linear in the view row, its 64-bit sum
  // cut to 32 bits: one view row down adds (-FShiftSin, FShiftCos) exactly,
  // wrapping as the cut does, so stepping from the top row gives every row's
  // start as ViewPosToLevelFix gives it.
  const TPoint p = FGeom.ViewPosToLevelFix(mirrored ? box.x + box.w - 1 : box.x, box.y);
  // Each column advances the level position by (FShiftCos, FShiftSin), each row by (-FShiftSin,
  // FShiftCos).
  ResampleViewRect(AFilter, FPaperViewImage.pixelAt(box.x, box.y),
                   FPaperViewImage.getSkipLineSize(), box.w, box.h,
                   WrapAdd(p.x, half), WrapAdd(p.y, half), FGeom.FShiftCos, FGeom.FShiftSin,
                   -FGeom.FShiftSin, FGeom.FShiftCos, a, src, mirrored);
}

// ---------------------------------------------------------------------------
// Marching ants

void TPaperView::UpdateAnts(const sBox* AViewBox, int32_t ADX, int32_t ADY) {
  // The ant methods forward to FAnts with the document and the geometry, and do nothing without a
  // document.
  if (FPaper == nullptr) return;
  SyncPaper();
  FAnts.UpdateAnts(*FPaper, FGeom, AViewBox, ADX, ADY);
}

void TPaperView::ShiftAnts(int32_t AShiftX, int32_t AShiftY) {
  if (FPaper == nullptr) return;
  FAnts.ShiftAnts(*FPaper, FGeom, AShiftX, AShiftY);
}

void TPaperView::DrawAnts(const sBox& ABox) {
  if (FPaper == nullptr) return;
  FAnts.DrawAnts(*FPaper, FVRAMImage, ABox);
}

void TPaperView::SwitchSelectionEdgeVisibility() {
  if (FPaper == nullptr) return;
  (void)FPaper->eventMaskVisible(!FPaper->isMaskVisible(), true);
  // The ants are recomputed only when they become visible; hiding them only needs the repaint.
  if (FPaper->isMaskVisible()) UpdateAnts();
  FHost->Repaint();
}

// ---------------------------------------------------------------------------
// Brush outline

void TPaperView::DrawBrushGhost(int32_t X, int32_t Y, bool Erase) {
  // The outline is drawn only with the brush outline on and not hidden by a temporary mode, in a
  // document with layers whose active layer is drawable.
  if (!FHost->BrushGhost() || FHost->TemporaryModeHidesGhost()) return;
  if (FPaper == nullptr || FPaper->getLayerCount() <= 0) return;
  const CLayerData* layer = FPaper->getLayerData(FPaper->ActiveLayer());
  if (layer == nullptr || !layer->isDrawable()) return;
  // The old outline is erased by inverting it again, and only when it is showing.
  if (Erase && FGhostVis) FHost->DrawInvertedEllipse(FGhostRect, kGhostPenColor);
  const sSize g = FHost->GhostSize();
  // Centred on (X, Y) with g on each side and an exclusive far edge: X 100 and g.x 5 give 95 to
  // 106, 11 pixels wide.
  FGhostRect = sRect{X - g.x, Y - g.y, X + g.x + 1, Y + g.y + 1};
  FHost->DrawInvertedEllipse(FGhostRect, kGhostPenColor);
  FGhostVis = true;
}

void TPaperView::EraseBrushGhost() {
  // Inverting the same rectangle a second time restores the pixels, so this must run only while
  // the outline is showing.
  if (!FGhostVis) return;
  FGhostVis = false;
  FHost->DrawInvertedEllipse(FGhostRect, kGhostPenColor);
}
