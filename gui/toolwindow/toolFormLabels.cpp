/*
 * Wires each value label's drag and double-click events to TToolModeState's label handlers, each
 * handler tagged with the label's TToolValueLabel id. The classic option labels come from their
 * accessors. The navigator's and layer view's labels are found by the point they cover, so moving
 * those labels in their layouts means moving the probe points here as well.
 */
#include "gui/toolwindow/toolFormLabels.h"

#include <QGuiApplication>
#include <QWidget>

#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/qrDockView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/glyphLabel.h"
#include "main/toolwindow/toolMode.h"

namespace {

// The views keep no pointer to their labels: the label covering (x, y).
TQrGlyphLabel* LabelAt(QWidget& AParent, int x, int y) {
  // Only direct children are searched, and the first whose geometry holds the point wins, so with
  // overlapping labels the result depends on child order.
  for (TQrGlyphLabel* child : AParent.findChildren<TQrGlyphLabel*>(Qt::FindDirectChildrenOnly)) {
    if (child->geometry().contains(x, y)) return child;
  }
  return nullptr;
}

bool ShiftHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void Bind(TQrGlyphLabel* ALabel, TToolValueLabel AId, TToolModeState& AMode) {
  // A probe point that hits no label leaves that value without handlers instead of failing.
  if (ALabel == nullptr) return;
  ALabel->OnBeginDrag = [&AMode, AId](TQrGlyphLabel&, float& APosition) {
    (void)AMode.LblBeginDrag(AId, APosition);
  };
  ALabel->OnDrag = [&AMode, AId](TQrGlyphLabel&, float APosition) {
    // Shift is read again at every drag step, so pressing or releasing it mid-drag changes how the
    // remaining steps are applied.
    AMode.LblDrag(AId, APosition, ShiftHeld());
  };
  ALabel->OnEndDrag = [&AMode, AId](TQrGlyphLabel&, float /*APosition*/) { AMode.LblEndDrag(AId); };
  // The layer opacity label's double click is the layer view's own.
  if (AId != FLblLyrDens) {
    ALabel->OnDblClick = [&AMode, AId](TQrGlyphLabel&) { AMode.LblDblClick(AId); };
  }
}

}  // namespace

void BindValueLabels(TToolViews& AViews, TToolModeState& AMode) {
  TClassicOptionControls& c = AViews.ClassicOptions();
  Bind(&c.LblOptDens(), FLblOptDens, AMode);
  Bind(&c.LblBrushSpace(), FLblBrushSpace, AMode);
  Bind(&c.LblBrushEfct(0), FLblBrushEfct1, AMode);
  Bind(&c.LblBrushEfct(1), FLblBrushEfct2, AMode);
  Bind(&c.LblBrushEfct(2), FLblBrushEfct3, AMode);
  Bind(&c.LblNibRadius(), FLblNibRadius, AMode);
  Bind(&c.LblNibMinRad(), FLblNibMinRad, AMode);
  Bind(&c.LblGradRep(), FLblGradRep, AMode);
  Bind(LabelAt(AViews.NavigatorView(), 8, 88), FLblDispScale, AMode);
  Bind(LabelAt(AViews.NavigatorView(), 125, 88), FLblDispRot, AMode);
  Bind(LabelAt(AViews.LayerView(), 110, 10), FLblLyrDens, AMode);
}
