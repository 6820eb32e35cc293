// The levels and threshold dialogs' own controls: CHistogram, the histogram of
// the layer inside the filter rectangle, and TLevelsTrackbar, the input bar
// with three handles or the output bar with two. Both show a surface drawn by
// main/toolwindow/levelsPictures.h from headless state (main/filters).
#pragma once

#include <QPointer>
#include <array>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/filters/histogram.h"
#include "main/filters/levelsHandles.h"
#include "main/ui/memoryGraphic.h"

class CHistogram : public TQrGraphicControl {
 public:
  // 258 x 102, type HISTOGRAM_RGB, nothing counted.
  explicit CHistogram(QWidget* AParent = nullptr);
  // Made on AParent at the bounds given, or over the bounds of APaintBox.
  [[nodiscard]] static CHistogram* CreateLocated(QWidget* AParent, int32_t ALeft, int32_t ATop,
                                                 int32_t AWidth, int32_t AHeight);
  [[nodiscard]] static CHistogram* CreateLocated(QWidget* AParent, const QWidget& APaintBox);

  // Counts anew, redraws and repaints; see CHistogramCounts::SetParams.
  bool SetParams(const TMTC* ASrc, TPoint AOfs, const CMaskData* AMask, const sRect& AR);
  bool SetParams(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
  // A parent, and counts that have an image, a mask, a rectangle and a lookup.
  [[nodiscard]] bool CheckParams() const;

  [[nodiscard]] eHistogramType HistogramType() const { return FType; }
  // Redraws and repaints.
  void SetHistogramType(eHistogramType AType);

  [[nodiscard]] const CHistogramCounts& Counts() const { return FCounts; }
  [[nodiscard]] int32_t MinR() const { return FCounts.MinR(); }
  [[nodiscard]] int32_t MinG() const { return FCounts.MinG(); }
  [[nodiscard]] int32_t MinB() const { return FCounts.MinB(); }
  [[nodiscard]] int32_t MinY() const { return FCounts.MinY(); }
  [[nodiscard]] int32_t MaxR() const { return FCounts.MaxR(); }
  [[nodiscard]] int32_t MaxG() const { return FCounts.MaxG(); }
  [[nodiscard]] int32_t MaxB() const { return FCounts.MaxB(); }
  [[nodiscard]] int32_t MaxY() const { return FCounts.MaxY(); }

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &ViewTC; }

  // The drawing; the control owns it.
  TMemoryGraphic ViewTC;

 private:
  void Redraw();

  CHistogramCounts FCounts;
  eHistogramType FType = HISTOGRAM_RGB;
};

class TLevelsTrackbar : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TLevelsTrackbar& Sender)>;

  // ltInput, lcRGB, black 0, white 1, middle 0.5, nothing dragged or changed.
  explicit TLevelsTrackbar(QWidget* AParent = nullptr);

  // Sets ChangePart and fires OnChange.
  virtual void DoChange(TLevelsTrackbarPart APart);
  // AValue held to 0..1; when it differs from the part's position: stored,
  // redrawn, DoChange.
  virtual void SetPartPosition(TLevelsTrackbarPart APart, float AValue);
  void SetPositionMin(float AValue) { SetPartPosition(ltpMin, AValue); }
  void SetPositionMid(float AValue) { SetPartPosition(ltpMid, AValue); }
  void SetPositionMax(float AValue) { SetPartPosition(ltpMax, AValue); }
  [[nodiscard]] float PositionMin() const { return FHandles.FPositions[ltpMin]; }
  [[nodiscard]] float PositionMid() const { return FHandles.FPositions[ltpMid]; }
  [[nodiscard]] float PositionMax() const { return FHandles.FPositions[ltpMax]; }

  [[nodiscard]] TLevelsTrackbarType TrackbarType() const { return FHandles.FType; }
  void SetTrackbarType(TLevelsTrackbarType AType);
  [[nodiscard]] TLevelsChannel Channel() const { return FChannel; }
  void SetChannel(TLevelsChannel AChannel);
  // The part whose position changed last.
  [[nodiscard]] TLevelsTrackbarPart ChangePart() const { return FHandles.FChangePart; }
  // The part being dragged; ltpNone when none.
  [[nodiscard]] TLevelsTrackbarPart Down() const { return FHandles.FDown; }
  [[nodiscard]] const sRect& InnerRect() const { return FInnerRect; }

  // The control that takes the keyboard focus when a part is grabbed.
  void SetFocusControl(TLevelsTrackbarPart APart, QWidget* AControl);
  [[nodiscard]] QWidget* FocusControl(TLevelsTrackbarPart APart) const;

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnChange;

 protected:
  // A left press picks the nearest handle and moves it under the pointer;
  // moves drag it while it is held; the release lets it go.
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // The bar recomputed, the surface resized to the control (at least 4 x 4)
  // and redrawn.
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void Redraw();
  // The bar and the surface follow the control's size (a hidden control gets
  // no resize event until it is shown).
  void FitToBounds();
  void DragTo(int32_t AX);

  TLevelsHandles FHandles;
  TLevelsChannel FChannel = lcRGB;
  sRect FInnerRect{};
  TMemoryGraphic FImage;
  std::array<QPointer<QWidget>, 3> FFocusControls;
};
