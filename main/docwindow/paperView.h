// A document window's view: the zoomed, turned and mirrored picture of the
// document's merged level image, kept as the resampled view image and the
// screen buffer composed over it, the marching ants, the scroll bars and the
// brush outline. The window owns one; what it needs of the screen, the merge
// thread, the tool window and the preferences comes through IPaperViewHost,
// so the whole view runs without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

#include "main/docwindow/viewAnts.h"
#include "main/docwindow/viewGeometry.h"
#include "main/docwindow/viewResample.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/raster/ttc.h"

class IGlyphCanvas;
class TPaper;

// What the view asks of its window and of the application around it. The
// defaults are those of a window without a screen: no client area, every
// level merged, nothing to tell.
class IPaperViewHost {
 public:
  virtual ~IPaperViewHost() = default;

  // ---- The window on the screen
  [[nodiscard]] virtual sSize ClientSize() const { return sSize{0, 0}; }
  // The vertical bar's width and the horizontal bar's height.
  [[nodiscard]] virtual sSize ScrollBarSize() const { return sSize{0, 0}; }
  [[nodiscard]] virtual bool IsMinimized() const { return false; }
  // The window is neither minimised nor maximised.
  [[nodiscard]] virtual bool IsNormalState() const { return true; }
  virtual void SetScrollBars(bool /*AVisible*/, const TViewScrollBar& /*AHorz*/,
                             const TViewScrollBar& /*AVert*/) {}
  // Asks for a paint (FormPaint follows).
  virtual void Repaint() {}
  // The box of AImage (view pixels) onto the window, then the scroll bars'
  // corner.
  virtual void CopyToScreen(const TTC& /*AImage*/, const sBox& /*ABox*/) {}
  // The ellipse in ARect (right and bottom exclusive) with the inverting pen
  // of colour APen, hollow; drawing it twice leaves the window as it was.
  virtual void DrawInvertedEllipse(const sRect& /*ARect*/, COLORREF /*APen*/) {}
  // The cursor in client pixels.
  [[nodiscard]] virtual TPoint CursorPos() const { return TPoint{0, 0}; }
  // The window fitted to the paper (formSizeCorrect).
  virtual void formSizeCorrect(bool /*AMove*/, bool /*AMaximize*/) {}
  virtual void UpdateCaption() {}

  // ---- The merge thread
  [[nodiscard]] virtual bool IsLevelMerged(int32_t /*ALevel*/) const { return true; }
  // Resample and repaint the view when the view's level is merged.
  virtual void SetUpdateViewFlag() {}
  virtual void SetThreadViewIndex(int32_t /*ALevel*/) {}
  // A pass over ARect (paper pixels), with the tool window's lists refreshed
  // when AUpdateList.
  virtual void StartMergeThread(const sRect& /*ARect*/, bool /*AUpdateList*/) {}
  // Held while the view reads a merged level's pixels, so that the thread
  // never composites a band under the reading; empty without a thread.
  [[nodiscard]] virtual std::unique_lock<std::mutex> LockMergedLevels() { return {}; }

  // ---- The tool window
  virtual void SetDisplayCenter(const TPoint& /*APaperPos*/) {}
  virtual void SetDisplayScale(int32_t /*AScale*/) {}
  virtual void SetClientSize(const sSize& /*ASize*/) {}
  // Half the brush outline's width and height (FGhostSize).
  [[nodiscard]] virtual sSize GhostSize() const { return sSize{0, 0}; }

  // ---- The window's state and the preferences
  [[nodiscard]] virtual bool isEventPlaying() const { return false; }
  [[nodiscard]] virtual bool canChangeView() const { return true; }
  // A key-selected temporary mode other than the pen-size mode is active.
  [[nodiscard]] virtual bool TemporaryModeHidesGhost() const { return false; }
  [[nodiscard]] virtual bool showScrollBar() const { return false; }
  [[nodiscard]] virtual bool BrushGhost() const { return false; }
  [[nodiscard]] virtual int32_t EnbAutoSize() const { return 0; }

  // ---- The grid and the ruler overlay
  // The preferences' grid spacing as stored (the grid clamps it) and the
  // grid colour, its top byte the lines' opacity.
  [[nodiscard]] virtual sSize GridSize() const { return sSize{16, 16}; }
  [[nodiscard]] virtual Cardinal GridColor() const { return 0x80000000u; }
  // The ruler tool variant is selected: the overlay shows the handles.
  [[nodiscard]] virtual bool RulerToolSelected() const { return false; }
};

class TPaperView {
 public:
  static constexpr Cardinal kBackgroundColor = 0x00CCCCCCu;
  static constexpr std::array<Cardinal, 2> kCheckerColors = {0x00C8C8C8u, 0x00E0E0E0u};
  static constexpr COLORREF kGhostPenColor = 0x555555u;

  explicit TPaperView(IPaperViewHost& AHost) : FHost(&AHost) {}
  TPaperView(const TPaperView&) = delete;
  TPaperView& operator=(const TPaperView&) = delete;

  // The document shown (nullptr: none); its size is read again by every
  // operation.
  void SetPaper(TPaper* APaper) { FPaper = APaper; }
  [[nodiscard]] TPaper* Paper() const { return FPaper; }
  void SetHost(IPaperViewHost& AHost) { FHost = &AHost; }
  [[nodiscard]] IPaperViewHost& Host() const { return *FHost; }

  [[nodiscard]] const TViewGeometry& Geometry() const { return FGeom; }
  // For the window's own changes of angle and mirror; the caller updates the
  // view after them.
  [[nodiscard]] TViewGeometry& Geometry() { return FGeom; }
  [[nodiscard]] const TTC& PaperViewImage() const { return FPaperViewImage; }
  [[nodiscard]] const TTC& VRAMImage() const { return FVRAMImage; }
  [[nodiscard]] const TViewAnts& Ants() const { return FAnts; }
  [[nodiscard]] TViewAnts& Ants() { return FAnts; }
  [[nodiscard]] const sSize& ViewportSize() const { return FGeom.FViewportSize; }

  // ---- Zoom (the changes end in applyZoomChange)
  void ZoomIn(bool alt, int32_t cx, int32_t cy);
  void ZoomOut(bool alt, int32_t cx, int32_t cy);
  // 100 % about the current centre, or with the paper point APos at the
  // centre.
  void ZoomReset(bool alt);
  void ZoomReset(bool alt, const TPoint& APos);
  // AScale clamped into the zoom's range; with APos that paper point at the
  // centre, else the current centre kept.
  void ChangeZoom(int32_t AScale, bool alt, const TPoint* APos = nullptr, bool AUpdateView = true);
  // Kept for callers; does nothing.
  void changeZoom(int32_t Numerator, int32_t Denominator, bool alt, const TPoint* APos = nullptr);
  // Fits the turned paper into the viewport about ACenter (paper pixels;
  // nullptr: the paper's centre). False for a paper without area.
  bool ZoomAuto(bool alt, const TPoint* ACenter = nullptr, bool zin = false,
                bool AUpdateView = true);
  [[nodiscard]] bool CanZoomAuto() const;
  [[nodiscard]] bool CheckZoomAuto() const;
  void MoveToCenter();

  // ---- Interactive rotation and zoom
  void BeginRotate();
  void EndRotate();
  void BeginZoom();
  void EndZoom();
  [[nodiscard]] bool isRotating() const { return FStRotate; }
  [[nodiscard]] bool isZooming() const { return FStZoom; }
  [[nodiscard]] const TPoint& RotScrollPos() const { return FRotScrollPos; }
  [[nodiscard]] Single BeginRotRad() const { return FBeginRotRad; }
  [[nodiscard]] const sFPos& ZoomCenterPos() const { return FZoomCenterPos; }
  [[nodiscard]] int32_t BeginZoomImageIndex() const { return FBeginZoomImageIndex; }
  [[nodiscard]] Single BeginZoomLevel() const { return FBeginZoomLevel; }

  // ---- Smoothing
  // The previous state; refreshes the view when sw differs from the current
  // or the wanted state.
  bool switchSmoothZoom(bool sw);
  bool restoreSmoothZoom();
  void disableSmoothZoom() { m_bSmoothZoom = false; }
  void SetMasterSmoothZoom(bool AValue) { m_bMasterSmoothZoom = m_bSmoothZoom = AValue; }
  [[nodiscard]] bool isSmoothZoom() const { return m_bSmoothZoom; }

  // ---- Scroll bars
  void resetScrollBars();
  void initScrollPos();
  void HorzScrollBarScroll(int32_t ANewPos);
  void VertScrollBarScroll(int32_t ANewPos);
  // A bar's position set (clamped into its range) without moving the view:
  // for callers that shift the view themselves.
  void SetScrollPosition(bool AHorizontal, int32_t APos);
  [[nodiscard]] const TViewScrollBar& HorzScrollBar() const { return FHorzBar; }
  [[nodiscard]] const TViewScrollBar& VertScrollBar() const { return FVertBar; }
  [[nodiscard]] bool ScrollBarsVisible() const { return FScrollBarsVisible; }

  // ---- Conversions that need the document
  // The view point in the active layer's pixels (the paper point plus the
  // layer's offset); the paper point when there is no layer.
  [[nodiscard]] sFPos ViewPos2LayerPos(const TPoint& AView) const;
  [[nodiscard]] TPoint ViewPos2LayerPosInt(const TPoint& AView) const;

  // ---- Rendering
  void FormPaint();
  void FormResize();
  // Composes ABox (view pixels) over the view image and copies it to the
  // screen.
  void displayClientView(const sBox& ABox);
  // Merges the document at the view's level over the box's paper box on the
  // calling thread, resamples the box and, with AUpdateAnts, its ants.
  void UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts);
  // Resamples the box from the merged level image as it is, and its ants.
  void BltPaperView(const sBox* AViewBox = nullptr);
  void UpdateView(bool mk = false);
  void UpdateAll();
  // The active layer shown with AMode while the user picks a blend mode: the
  // layer's mode set without a record, and the whole paper merged again in
  // the thread (the layer lists stay as they are).
  void UpdateBlendPreview(TLayerMode AMode);
  // A paper box the document changed, shown at once: resampled as a view box
  // and copied to the screen.
  void RefreshPaperBox(const sBox& APaperBox);
  void ShiftPaperView(int32_t AShiftX, int32_t AShiftY);
  void StretchZoomRot(const sBox& AViewBox, bool AAntiAliasing);
  void SimpleZoomRot(const sBox& AViewBox);
  // The resampling routine StretchZoomRot takes now.
  [[nodiscard]] EViewFilter ChooseFilter(bool AAntiAliasing) const;

  // ---- Marching ants
  void UpdateAnts(const sBox* AViewBox = nullptr, int32_t ADX = 0, int32_t ADY = 0);
  void ShiftAnts(int32_t AShiftX, int32_t AShiftY);
  void DrawAnts(const sBox& ABox);
  void SwitchSelectionEdgeVisibility();

  // ---- Brush outline
  void DrawBrushGhost(int32_t X, int32_t Y, bool Erase);
  void EraseBrushGhost();
  [[nodiscard]] bool GhostVisible() const { return FGhostVis; }
  // The outline counts as not drawn, nothing drawn: the window repaints
  // where it was (the grabber control hidden over it).
  void ForgetBrushGhost() { FGhostVis = false; }

  // Set while the merge thread is being stopped: paints do nothing.
  bool FThroughWMPaint = false;

  // A ruler edit runs: the ruler overlay shows the active ruler's editing
  // copy at its editing opacity instead of its stored data.
  void SetRulerEditing(bool AEditing) { FIsRulerEditing = AEditing; }
  [[nodiscard]] bool IsRulerEditing() const { return FIsRulerEditing; }

  // The screen buffer as last composed, for a mark drawn straight onto the
  // window (the text caret); the next composition covers the mark.
  [[nodiscard]] TTC& ScreenBuffer() { return FVRAMImage; }

  // ---- Grid and ruler overlay (viewGridRuler.cpp draws them)
  // The active ruler drawn for the view, transparent elsewhere; viewport
  // size or larger.
  [[nodiscard]] const TTC& RulerImage() const { return FRulerImage; }
  [[nodiscard]] TTC& RulerImage() { return FRulerImage; }
  // The grid lines skipped between two drawn ones (x and y) at the last
  // grid drawing.
  [[nodiscard]] TPoint GridCropping() const { return TPoint{FCroppingXCnt, FCroppingYCnt}; }
  void SetGridCropping(int32_t AX, int32_t AY) {
    FCroppingXCnt = AX;
    FCroppingYCnt = AY;
  }

  // ---- Figure outline
  // What draws the tool's figure outline on a canvas over the composed view
  // (true when something was drawn); none by default.
  using TFigureOutline = std::function<bool(IGlyphCanvas&)>;
  void SetFigureOutline(TFigureOutline AOutline) { FFigureOutline = std::move(AOutline); }
  [[nodiscard]] const TFigureOutline& FigureOutline() const { return FFigureOutline; }

 private:
  // The paper's current size into the geometry.
  void SyncPaper();
  [[nodiscard]] sBox ViewportBox() const;
  [[nodiscard]] int32_t ViewLevel() const { return FGeom.GetImageIndex(); }
  [[nodiscard]] bool Smoothing() const { return !FStRotate && !FStZoom; }
  void applyZoomChange(bool alt, bool AUpdateView);
  void Resample(const sBox& AViewBox, EViewFilter AFilter);
  // The display images and the ant map for the current client area.
  void GrowImages(const sSize& AClient);

  IPaperViewHost* FHost;
  TPaper* FPaper = nullptr;
  TViewGeometry FGeom;
  TTC FPaperViewImage{false};
  TTC FVRAMImage{false};
  TTC FRulerImage{false};
  TViewAnts FAnts;

  bool m_bMasterSmoothZoom = true;
  bool m_bSmoothZoom = true;
  bool FStRotate = false;
  bool FStZoom = false;
  TPoint FRotScrollPos{0, 0};
  Single FBeginRotRad = 0;
  sFPos FZoomCenterPos{0, 0};
  int32_t FBeginZoomImageIndex = 0;
  Single FBeginZoomLevel = 1;

  TViewScrollBar FHorzBar;
  TViewScrollBar FVertBar;
  bool FScrollBarsVisible = false;

  bool FGhostVis = false;
  bool FIsRulerEditing = false;
  int32_t FCroppingXCnt = 0;
  int32_t FCroppingYCnt = 0;
  TFigureOutline FFigureOutline;
  sRect FGhostRect{0, 0, 0, 0};
};
