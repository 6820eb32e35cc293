/*
 * Shows a zoomable, pannable preview of a layer. TPreviewFrame keeps a geometry, FGeo, and three
 * images: FSrcTC holds the span copied from the flow image, FDstTC holds that span stretched to
 * the view size, and FViewTC holds the paint box's picture composed from it with palette colours.
 * Attach binds a window, a flow image and a layer, sets the zoom range and centres the view. After
 * that, zoom changes, pans and resizes update FGeo, resize the images and call DrawViewTC. Drag
 * and Scale make the redraw take ComposeView's ANearest path. TPreviewFilter's DrawViewTC runs the
 * filter over the span through PreviewFilterSpan, and copies the span unfiltered while the user
 * pans or zooms.
 */
#include "gui/toolwindow/previewFrame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <cstring>

#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"

namespace preview_frame_detail {

// The paint box: shows the frame's composed picture and hands the mouse to
// the frame's handlers.
class TPreviewFramePaintBox : public QWidget {
 public:
  explicit TPreviewFramePaintBox(TPreviewFrame& AOwner) : QWidget(&AOwner), FOwner(AOwner) {}

 protected:
  // Painting goes through the owner, which draws FViewTC; the box holds no picture of its own.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    FOwner.PaintBox1Paint(p);
  }
  void mousePressEvent(QMouseEvent* AEvent) override {
    // Positions are truncated to whole pixels. Press and release pass the one button that changed,
    // and a move passes all buttons held.
    FOwner.PaintBox1MouseDown(AEvent->button(), int32_t(AEvent->position().x()),
                              int32_t(AEvent->position().y()));
  }
  void mouseMoveEvent(QMouseEvent* AEvent) override {
    FOwner.PaintBox1MouseMove(AEvent->buttons(), int32_t(AEvent->position().x()),
                              int32_t(AEvent->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent* AEvent) override {
    FOwner.PaintBox1MouseUp(AEvent->button(), int32_t(AEvent->position().x()),
                            int32_t(AEvent->position().y()));
  }

 private:
  TPreviewFrame& FOwner;
};

// A palette colour as a pixel of sBGRA order.
Cardinal PreviewPaletteColor(const QWidget& AWidget, QPalette::ColorRole ARole) {
  const QColor c = AWidget.palette().color(ARole);
  // Alpha is forced opaque and the channels are packed as 0xAARRGGBB, which a little-endian
  // machine stores as B, G, R, A; for example, mid grey (128, 128, 128) becomes 0xFF808080.
  return 0xFF000000u | (Cardinal(c.red()) << 16) | (Cardinal(c.green()) << 8) |
         Cardinal(c.blue());
}

}  // namespace preview_frame_detail

// ---------------------------------------------------------------------------
// TPreviewFrame

TPreviewFrame::TPreviewFrame(QWidget* AOwner)
    : QWidget(AOwner),
      PaintBox1(new preview_frame_detail::TPreviewFramePaintBox(*this)),
      Timer1(new QTimer(this)),
      Track1(new TGraphicTrackbar(this)),
      Static1(new QLabel(QString::fromUtf8("倍率"), this)),
      Label1(new TNumLabel(this)),
      Static1Unit(new QLabel(QString::fromUtf8("%"), this)) {
  resize(208, 230);
  // The paint box takes everything above the 22-pixel zoom row, so at 208 x 230 it is 208 x 208.
  PaintBox1->setGeometry(PaintBoxBounds(208, 230));
  PlaceZoomRow(230);
  // While a pan is in progress, the timer redraws every kPreviewDragRedrawMs from the moving span.
  Timer1->setInterval(kPreviewDragRedrawMs);
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  (void)Num1.SetValues(kPreviewZoomMax, kPreviewZoomMin, kPreviewZoomMax);
  Num1.SetValueDefault(kPreviewZoomDefault);
  Num1.SetAmount(1);
  Num1.SetUseCenter(false);
  Label1->SetFormatString("%1.1f");
  Label1->SetAlignment(TAlignment::taRightJustify);
  Label1->SetAssociate(&Num1);
  Track1->SetCenterLine(true);
  // Both filters read Num1's limits at each call, so they follow the range that Attach sets later.
  Track1->OnInFilter = [this](const QWidget&, float& APosition) {
    APosition = PreviewTrackInFilter(Num1.ValueMin(), Num1.ValueMax(), APosition);
  };
  Track1->OnOutFilter = [this](const QWidget&, float& APosition) {
    APosition = PreviewTrackOutFilter(Num1.ValueMin(), Num1.ValueMax(), APosition);
  };
  // UpdateValue is raised around the initial middle position, so a ValueChange reached from here
  // returns at once.
  UpdateValue = true;
  Track1->SetPosition(0.5f);
  UpdateValue = false;
  Num1.OnChange = [this](TNumMngr& ASender) { ValueChange(&ASender); };
  Track1->OnChange = [this](QWidget& ASender) { ValueChange(&ASender); };
  // The frame watches the track's left presses and releases in eventFilter to set and clear Scale.
  Track1->installEventFilter(this);

  ResetEmptyView(PaintBox1->width(), PaintBox1->height());
}

void TPreviewFrame::ResetEmptyView(int32_t APaintW, int32_t APaintH) {
  FGeo.SetPaintBox(APaintW, APaintH);
  // With no layer, the source is the paint box less one pixel on each side, and the span equals
  // the view, so FSrcTC and FDstTC start at the same size.
  FGeo.SetSource(FGeo.PaintW - 2, FGeo.PaintH - 2, false);
  FGeo.SpanW = FGeo.ViewW;
  FGeo.SpanH = FGeo.ViewH;
  (void)FViewTC.Resize(FGeo.PaintW, FGeo.PaintH);
  ResizeImages();
  // Recording the size turns the next Relayout at this size into a no-op.
  FLaidOutSize = size();
}

TPreviewFrame::~TPreviewFrame() {
  // The QWidget base deletes the child widgets only after this frame's own members are gone, so
  // the callbacks into the frame and the label's link to Num1 are cut first.
  Num1.OnChange = nullptr;
  Track1->OnChange = nullptr;
  Label1->SetAssociate(nullptr);
}

QRect TPreviewFrame::PaintBoxBounds(int32_t AWidth, int32_t AHeight) const {
  // The bottom 22 pixels hold the zoom row; the height never drops below 1, so a frame 20 high
  // still gets a 1-pixel box.
  return QRect(0, 0, AWidth, std::max(1, AHeight - 22));
}

void TPreviewFrame::PlaceZoomRow(int32_t AHeight) {
  const int32_t top = ZoomRowTop(AHeight);
  // From left to right across the width of 208: caption at 0 to 28, track at 28 to 157, value at
  // 158 to 194, unit at 196 to 208.
  Static1->setGeometry(0, top, 28, 16);
  Track1->setGeometry(28, top + 2, 129, 12);
  Label1->setGeometry(158, top, 36, 16);
  Static1Unit->setGeometry(196, top, 12, 16);
}

void TPreviewFrame::ResizeImages() {
  (void)FDstTC.Resize(FGeo.ViewW, FGeo.ViewH);
  (void)FSrcTC.Resize(FGeo.SpanW, FGeo.SpanH);
}

void TPreviewFrame::SetViewWidth(int32_t AValue) {
  // Only the stretched image follows the new view size; the source span keeps its size.
  FGeo.SetViewWidth(AValue);
  (void)FDstTC.Resize(FGeo.ViewW, FGeo.ViewH);
}

void TPreviewFrame::SetViewHeight(int32_t AValue) {
  FGeo.SetViewHeight(AValue);
  (void)FDstTC.Resize(FGeo.ViewW, FGeo.ViewH);
}

int32_t TPreviewFrame::SourceWidth() const {
  if (LayerData != nullptr && LayerData->Image() != nullptr) return LayerData->Image()->Width();
  // Without a layer image, the same border-less size as the empty view is used.
  return FGeo.PaintW - 2;
}

int32_t TPreviewFrame::SourceHeight() const {
  if (LayerData != nullptr && LayerData->Image() != nullptr) return LayerData->Image()->Height();
  return FGeo.PaintH - 2;
}

bool TPreviewFrame::GetCentreRect(sRect& ARect) const {
  // Needs both the window and the layer; the rectangle comes from the layer and the paper's active
  // mask.
  if (DrawWindow == nullptr || LayerData == nullptr) return false;
  return GetFilterRect(*LayerData, DrawWindow->paper().getActiveMaskData(), ARect);
}

bool TPreviewFrame::Attach(IFilterWindow* AWindow, TFlowImage* AFlow, int32_t ALayerIndex) {
  // Each pointer is stored before it is checked, so a failed Attach keeps whatever was bound up to
  // that point; a null DrawWindow counts as no smooth zoom later.
  DrawWindow = AWindow;
  if (AWindow == nullptr) return false;
  FlowImage = AFlow;
  if (AFlow == nullptr) return false;
  LayerData = AWindow->paper().getLayerData(ALayerIndex);
  if (LayerData == nullptr) return false;
  // A text layer's picture is its rendered text: the flow image shows it.
  if (LayerData->isTextLayer()) {
    const TMTC* text = LayerData->GetTextImage(0);
    if (text != nullptr)
      (void)AFlow->Image().copyArea(LayerData->textBox().x, LayerData->textBox().y, *text);
  }
  FGeo.SetSource(SourceWidth(), SourceHeight(), true);
  // The lowest zoom comes from fitting the source into the paint box less its border, the same
  // area the empty view uses.
  const float minimum =
      PreviewMinimumZoom(FGeo.PaintW - 2, FGeo.PaintH - 2, FGeo.SourceW, FGeo.SourceH);
  // Fires the zoom change even when the value stays: everything is resized.
  (void)Num1.SetValues(kPreviewZoomDefault, minimum, kPreviewZoomMax);
  // The track's centre line shows only while the minimum differs from the default zoom.
  Track1->SetCenterLine(Num1.ValueMin() != kPreviewZoomDefault);
  sRect rect{};
  // When this fails, the zoom and images are already reset; only the centring is skipped.
  if (!GetCentreRect(rect)) return false;
  FGeo.CentreOn(rect);
  return true;
}

void TPreviewFrame::ValueChange(const void* ASender) {
  // The two controls feed each other: setting one's position fires its OnChange again, and that
  // call returns here while UpdateValue is raised.
  if (UpdateValue) return;
  // The guard clears UpdateValue on every way out of the function.
  struct TValueGuard {
    bool& flag;
    ~TValueGuard() { flag = false; }
  } guard{UpdateValue};
  UpdateValue = true;
  // The control that moved leads and the other is set to match; in both cases the zoom is then
  // read from Num1's value.
  if (ASender == Track1)
    Num1.SetPosition(Track1->GetPosition());
  else
    Track1->SetPosition(Num1.GetPosition());
  // Zooming changes the span, so both images are resized before the redraw.
  FGeo.Zoom(Num1.GetValue());
  ResizeImages();
  DrawViewTC();
}

void TPreviewFrame::DrawViewTC() {
  if (FlowImage == nullptr) return;
  PreviewCopySpan(FlowImage->Image(), FGeo.SpanBox(), FSrcTC);
  // ANearest is chosen while panning or zooming, and also when there is no window or its zoom is
  // not smooth.
  ComposeView(Drag || Scale || DrawWindow == nullptr || !DrawWindow->isSmoothZoom());
}

void TPreviewFrame::ComposeView(bool ANearest) {
  (void)PreviewStretch(FSrcTC, FDstTC, !ANearest);
  // The stretched image is placed at the view's offset inside FViewTC, using the text and button
  // palette colours.
  PreviewComposeView(
      FViewTC, FDstTC, FGeo.ViewLeft(), FGeo.ViewTop(),
      preview_frame_detail::PreviewPaletteColor(*this, QPalette::WindowText),
      preview_frame_detail::PreviewPaletteColor(*this, QPalette::Button));
  PaintBox1->update();
}

void TPreviewFrame::PaintBox1Paint(QPainter& APainter) {
  const int32_t w = FViewTC.Width();
  const int32_t h = FViewTC.Height();
  // An image that is disabled or not yet sized paints nothing.
  if (!FViewTC.isEnable() || w <= 0 || h <= 0) return;
  QImage picture(w, h, QImage::Format_RGB32);
  // Each row, w * 4 bytes from pixelAt(0, y), goes into Format_RGB32, which ignores the alpha
  // byte.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(picture.scanLine(y), FViewTC.pixelAt(0, y), size_t(w) * 4);
  APainter.drawImage(0, 0, picture);
}

void TPreviewFrame::PaintBox1MouseDown(Qt::MouseButton AButton, int32_t AX, int32_t AY) {
  // Only the left button pans; the timer starts so the picture follows the mouse.
  if (AButton != Qt::LeftButton) return;
  FGeo.PanStart(AX, AY);
  Timer1->start();
}

void TPreviewFrame::PaintBox1MouseMove(Qt::MouseButtons AButtons, int32_t AX, int32_t AY) {
  if (!AButtons.testFlag(Qt::LeftButton)) return;
  // Drag is set on the first move rather than on the press, so a click without motion never takes
  // the drag path.
  Drag = true;
  (void)FGeo.PanTo(AX, AY);
}

void TPreviewFrame::PaintBox1MouseUp(Qt::MouseButton /*AButton*/, int32_t /*AX*/,
                                     int32_t /*AY*/) {
  // A release of any button ends the pan and redraws once with Drag off, so the final picture
  // takes the normal path.
  Drag = false;
  Timer1->stop();
  DrawViewTC();
}

void TPreviewFrame::Timer1Timer() {
  // The isActive check ignores a timeout that arrives after stop().
  if (Timer1->isActive()) DrawViewTC();
}

void TPreviewFrame::Track1MouseDown() {
  Scale = true;
}

void TPreviewFrame::Track1MouseUp() {
  // Scale lasts from the track's press to its release, and the release redraws with it off.
  Scale = false;
  Timer1->stop();
  DrawViewTC();
}

bool TPreviewFrame::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Track1) {
    if (AEvent->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
      Track1MouseDown();
    else if (AEvent->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
      Track1MouseUp();
  }
  // The base filter returns false, so the track still receives every event.
  return QWidget::eventFilter(AWatched, AEvent);
}

void TPreviewFrame::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  setGeometry(ALeft, ATop, AWidth, AHeight);
  // A hidden frame hears of its new size only when shown.
  Relayout();
}

void TPreviewFrame::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // Relayout skips an unchanged size, so SetBounds followed by its resize event lays out only
  // once.
  Relayout();
}

void TPreviewFrame::Relayout() {
  if (size() == FLaidOutSize) return;
  FLaidOutSize = size();
  const QRect box = PaintBoxBounds(width(), height());
  PaintBox1->setGeometry(box);
  PlaceZoomRow(height());
  (void)FViewTC.Resize(std::max(1, box.width()), std::max(1, box.height()));
  // FGeo takes its size from the view image rather than from the box, so an empty box still counts
  // as 1 x 1.
  FGeo.SetPaintBox(FViewTC.Width(), FViewTC.Height());
  (void)FDstTC.Resize(FGeo.ViewW, FGeo.ViewH);
  DrawViewTC();
}

// ---------------------------------------------------------------------------
// TPreviewFilter

TPreviewFilter::TPreviewFilter(QWidget* AOwner) : TPreviewFrame(AOwner) {}

bool TPreviewFilter::Attach(CFlt4Core* ACore, const void* AArgPtr, int32_t AArgSize) {
  FltMngr = ACore;
  // The flag is cleared first, so after any failed Attach DrawViewTC draws nothing.
  FArgsBound = false;
  if (ACore == nullptr || !ACore->CheckParams()) return false;
  if (!TPreviewFrame::Attach(ACore->DrawWindow(), ACore->FlowImage(), ACore->LayerIndex()))
    return false;
  // The core's mask rectangle replaces the centre that the base Attach chose.
  FGeo.CentreOn(ACore->MaskRect());
  // Only the pointer and the size of the argument block are stored.
  ArgPtr = AArgPtr;
  ArgSize = AArgSize;
  FArgsBound = true;
  return true;
}

void TPreviewFilter::DrawViewTC() {
  if (FltMngr == nullptr || FlowImage == nullptr || !FArgsBound) return;
  // While panning or zooming the filter is not run: the span is shown unfiltered until the release
  // redraws with the filter.
  if (Drag || Scale) {
    PreviewCopySpan(FlowImage->Image(), FGeo.SpanBox(), FSrcTC);
    ComposeView(true);
    return;
  }
  // Only a drawn span is composed. Out-of-memory and failure results are reported to the window
  // when there is one, and NotReady or Refused leave the previous picture on screen.
  switch (PreviewFilterSpan(*FltMngr, ArgPtr, ArgSize, FGeo.SpanBox(), FSrcTC)) {
    case TPreviewFilterResult::Drawn:
      ComposeView(DrawWindow == nullptr || !DrawWindow->isSmoothZoom());
      break;
    case TPreviewFilterResult::OutOfMemory:
      if (DrawWindow != nullptr) DrawWindow->reportOutOfMemory();
      break;
    case TPreviewFilterResult::Failed:
      if (DrawWindow != nullptr) DrawWindow->reportFailure();
      break;
    case TPreviewFilterResult::NotReady:
    case TPreviewFilterResult::Refused:
      break;
  }
}
