/*
 * Specialises the preview frame for the colour-range dialog's layer pane. A target box above the
 * paint box chooses where DrawViewTC copies the span from: the flow image, shifted by the layer's
 * view position into layer coordinates, or the paper's displayed image. Attach passes the draw
 * window's filter window to the frame, and the frame calls the overrides for the source size, the
 * centre rectangle and the layout. Mouse handlers run the frame's logic and add hooks: one after a
 * left press, and one that can veto a pan before it happens.
 */
#include "gui/toolwindow/previewLayer.h"

#include <QString>
#include <algorithm>

#include "main/docwindow/drawWindow.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/ttc.h"

TPreviewLayer::TPreviewLayer(QWidget* AOwner)
    : TPreviewFrame(AOwner),
      ComboBox1(new QComboBox(this)),
      Label2(new QLabel(QString::fromUtf8("対象(&T)"), this)) {
  // The frame gets its final size first, because ResetEmptyView takes the layout as done for the
  // present size. Sizing it afterwards would make Relayout lay it out again.
  resize(192, 244);
  ComboBox1->addItem(QString::fromUtf8("アクティブレイヤ"));
  ComboBox1->addItem(QString::fromUtf8("表示画像"));
  ComboBox1->setGeometry(72, 0, 120, 22);
  ComboBox1->setCurrentIndex(0);
  Label2->setGeometry(0, 4, 68, 14);
  Label2->setBuddy(ComboBox1);
  PaintBox1->setGeometry(0, 28, 192, 192);
  PlaceZoomRow(244);
  // Until Attach binds a layer, SourceWidth and SourceHeight answer the paint box minus 2, so the
  // empty source is 190 x 190.
  ResetEmptyView(192, 192);
  // activated fires only on a user's choice, so SetTarget neither redraws nor calls
  // OnTargetChange.
  QObject::connect(ComboBox1, &QComboBox::activated, this, [this](int) {
    ComboBox1Change();
    if (OnTargetChange) OnTargetChange();
  });
}

QRect TPreviewLayer::PaintBoxBounds(int32_t AWidth, int32_t AHeight) const {
  // The box starts below the 26 px target row and leaves 48 px for that row and the zoom row. For
  // example, a height of 40 gives 1 rather than -8.
  return QRect(0, 26, AWidth, std::max(1, AHeight - 48));
}

bool TPreviewLayer::Attach(TDrawWindow* AWindow, TFlowImage* AFlow, int32_t ALayerIndex) {
  // A null draw window passes a null filter window, which makes the frame's Attach fail with
  // nothing bound.
  return TPreviewFrame::Attach(AWindow != nullptr ? AWindow->FilterWindow() : nullptr, AFlow,
                               ALayerIndex);
}

int32_t TPreviewLayer::SourceWidth() const {
  // Paper size, not layer size, because the span and the centre rectangle are both in paper
  // coordinates.
  if (LayerData != nullptr && DrawWindow != nullptr) return DrawWindow->paper().PaperSize().x;
  return FGeo.PaintW - 2;
}

int32_t TPreviewLayer::SourceHeight() const {
  if (LayerData != nullptr && DrawWindow != nullptr) return DrawWindow->paper().PaperSize().y;
  return FGeo.PaintH - 2;
}

bool TPreviewLayer::GetCentreRect(sRect& ARect) const {
  if (DrawWindow == nullptr || LayerData == nullptr) return false;
  return GetFilterRectLocal(*LayerData, DrawWindow->paper().getActiveMaskData(), ARect);
}

void TPreviewLayer::SetTarget(int32_t AValue) {
  // Every value other than 1 selects the active layer; for example, -1 and 5 both give index 0.
  ComboBox1->setCurrentIndex(AValue == 1 ? 1 : 0);
}

void TPreviewLayer::ComboBox1Change() {
  DrawViewTC();
}

void TPreviewLayer::DrawViewTC() {
  if (FlowImage == nullptr) return;
  const sBox span = FGeo.SpanBox();
  // Target 1 without a draw window falls back to the flow image's span.
  if (GetTarget() == 1 && DrawWindow != nullptr) {
    const TPaper& paper = DrawWindow->paper();
    PreviewCopySpan(paper.GetVRAM(), span, FSrcTC);
    if (paper.isVisCanvasColor()) FSrcTC.FilterOr(0xFF000000u);
  } else {
    // The span is in paper coordinates, the flow image in the layer's.
    const TPoint origin = LayerData != nullptr ? LayerData->viewPos : TPoint{0, 0};
    // Example: a span at (10, 20) with viewPos (-5, 3) reads the flow image at (5, 23).
    PreviewCopySpan(FlowImage->Image(),
                    sBox{{{span.x + origin.x, span.y + origin.y, span.w, span.h}}}, FSrcTC);
  }
  // Nearest neighbour while dragging, without a window, or with smooth zoom off; smoothing is used
  // only at rest.
  ComposeView(Drag || DrawWindow == nullptr || !DrawWindow->isSmoothZoom());
}

void TPreviewLayer::PaintBox1MouseDown(Qt::MouseButton AButton, int32_t AX, int32_t AY) {
  // The frame stores the press position first, so the hook already sees LastX and LastY.
  TPreviewFrame::PaintBox1MouseDown(AButton, AX, AY);
  if (AButton == Qt::LeftButton && OnPaintBoxMouseDown) OnPaintBoxMouseDown();
}

void TPreviewLayer::PaintBox1MouseMove(Qt::MouseButtons AButtons, int32_t AX, int32_t AY) {
  // A veto drops the move completely: the frame neither pans nor records the position.
  if (OnCanPan && !OnCanPan()) return;
  TPreviewFrame::PaintBox1MouseMove(AButtons, AX, AY);
}
