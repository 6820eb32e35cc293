// The preview panes: a region of an image at an adjustable zoom (6.25 to
// 1600 %), dragged around with the mouse. TPreviewFrame shows the layer as the
// flow image holds it; TPreviewFilter, the filter dialogs' pane, runs the
// dialog's filter on the region shown only, so the document is not touched.
// The arithmetic lives in main/toolwindow/previewFrameMath.h.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numLabel.h"
#include "main/raster/tmtc.h"
#include "main/toolwindow/previewFrameMath.h"
#include "main/ui/numMngr.h"

class CFlt4Core;
class CLayerData;
class IFilterWindow;
class QPainter;
class TFlowImage;

class TPreviewFrame : public QWidget {
 public:
  // A frame of 208 x 230: the paint box of 208 x 208 over the zoom row.
  explicit TPreviewFrame(QWidget* AOwner = nullptr);
  ~TPreviewFrame() override;
  TPreviewFrame(const TPreviewFrame&) = delete;
  TPreviewFrame& operator=(const TPreviewFrame&) = delete;

  QWidget* const PaintBox1;
  QTimer* const Timer1;
  // The zoom in percent.
  TNumMngr Num1;
  TGraphicTrackbar* const Track1;
  QLabel* const Static1;
  TNumLabel* const Label1;
  QLabel* const Static1Unit;

  // Binds the window's document layer AIndex and the flow image (neither
  // owned), sets the zoom range from the fitting zoom up to 1600 % at 100 %,
  // and centres the span on the layer's filter rectangle. False for a null
  // window or flow image, a missing layer (nothing bound) or an empty filter
  // rectangle (bound, the span at the origin).
  virtual bool Attach(IFilterWindow* AWindow, TFlowImage* AFlow, int32_t ALayerIndex);
  // The size of the source: the layer's image, or the paint box minus 2
  // without a layer.
  [[nodiscard]] virtual int32_t SourceWidth() const;
  [[nodiscard]] virtual int32_t SourceHeight() const;
  // Rebuilds the pane's picture from the source and repaints; nothing without
  // a flow image.
  virtual void DrawViewTC();
  // A new size lays out the paint box (all but the zoom row) and the zoom
  // row, makes the view the paint box minus 2 and redraws.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);

  [[nodiscard]] int32_t GetViewLeft() const { return FGeo.ViewLeft(); }
  [[nodiscard]] int32_t GetViewTop() const { return FGeo.ViewTop(); }
  [[nodiscard]] int32_t GetViewWidth() const { return FGeo.ViewW; }
  [[nodiscard]] int32_t GetViewHeight() const { return FGeo.ViewH; }
  void SetViewWidth(int32_t AValue);
  void SetViewHeight(int32_t AValue);
  [[nodiscard]] int32_t GetSourceSpanWidth() const { return FGeo.SpanW; }
  [[nodiscard]] int32_t GetSourceSpanHeight() const { return FGeo.SpanH; }
  void SetSourceLeft(int32_t AValue) { FGeo.SetSourceLeft(AValue); }
  void SetSourceTop(int32_t AValue) { FGeo.SetSourceTop(AValue); }
  [[nodiscard]] const TPoint& SourcePos() const { return FGeo.FSrcPos; }
  // The last pointer position of a press or of a drag that moved the span.
  [[nodiscard]] int32_t LastX() const { return FGeo.FLastX; }
  [[nodiscard]] int32_t LastY() const { return FGeo.FLastY; }
  [[nodiscard]] const TPreviewFrameGeometry& Geometry() const { return FGeo; }

  // The span at full resolution, the zoomed span and the composed pane.
  [[nodiscard]] const TMTC& SrcTC() const { return FSrcTC; }
  [[nodiscard]] const TMTC& DstTC() const { return FDstTC; }
  [[nodiscard]] const TMTC& ViewTC() const { return FViewTC; }
  [[nodiscard]] bool IsDragging() const { return Drag; }
  [[nodiscard]] bool IsScaling() const { return Scale; }

  // The paint box's handlers (client coordinates of the paint box).
  void PaintBox1Paint(QPainter& APainter);
  virtual void PaintBox1MouseDown(Qt::MouseButton AButton, int32_t AX, int32_t AY);
  virtual void PaintBox1MouseMove(Qt::MouseButtons AButtons, int32_t AX, int32_t AY);
  virtual void PaintBox1MouseUp(Qt::MouseButton AButton, int32_t AX, int32_t AY);
  // While the timer runs (a drag): the pane redrawn.
  void Timer1Timer();
  // The zoom changed through Num1 or Track1 (ASender).
  void ValueChange(const void* ASender);
  void Track1MouseDown();
  void Track1MouseUp();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

  // The rectangle the span is centred on at Attach.
  virtual bool GetCentreRect(sRect& ARect) const;
  // The paint box's place for a frame of AWidth x AHeight.
  [[nodiscard]] virtual QRect PaintBoxBounds(int32_t AWidth, int32_t AHeight) const;
  // The zoom row's top for a frame of AHeight.
  [[nodiscard]] virtual int32_t ZoomRowTop(int32_t AHeight) const { return AHeight - 18; }
  // FSrcTC zoomed into FDstTC (nearest neighbour with ANearest) and composed
  // into FViewTC; the paint box repainted.
  void ComposeView(bool ANearest);
  // The images after the geometry's sizes.
  void ResizeImages();
  // The state before any Attach: a paint box of APaintW x APaintH, no
  // source, the span as large as the view, the images sized for it and the
  // layout taken as done for the frame's present size.
  void ResetEmptyView(int32_t APaintW, int32_t APaintH);
  void PlaceZoomRow(int32_t AHeight);
  // The layout for the frame's size, once per size.
  void Relayout();

  IFilterWindow* DrawWindow = nullptr;
  CLayerData* LayerData = nullptr;
  TFlowImage* FlowImage = nullptr;
  TMTC FViewTC;
  TMTC FDstTC;
  TMTC FSrcTC;
  TPreviewFrameGeometry FGeo;
  bool Drag = false;
  bool Scale = false;
  bool UpdateValue = false;
  QSize FLaidOutSize;
};

class TPreviewFilter : public TPreviewFrame {
 public:
  explicit TPreviewFilter(QWidget* AOwner = nullptr);

  // Binds the pane to the core's window, flow image and layer and to the
  // dialog's current record (read anew at every drawing), the span centred
  // on the core's filter rectangle; false when the core is not ready or its
  // filter rectangle is empty.
  bool Attach(CFlt4Core* ACore, const void* AArgPtr, int32_t AArgSize);
  using TPreviewFrame::Attach;
  // At rest the span filtered through the core; while the view or the zoom
  // is dragged the flow image's span, unfiltered. A filter that refuses or
  // fails leaves the previous picture; the layer keeps its pixels in every
  // case.
  void DrawViewTC() override;

 private:
  CFlt4Core* FltMngr = nullptr;
  const void* ArgPtr = nullptr;
  int32_t ArgSize = 0;
  // Set once Attach has bound the record: the zoom set up while binding
  // filters nothing.
  bool FArgsBound = false;
};
