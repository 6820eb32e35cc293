// The document window's widget as the target of the tool window's list
// drags: layers, masks and rulers dropped onto it are pasted by the window.
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/layerListWindow.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/rulerListView.h"

TDrawWindow::SDragItem TDrawWindowWidget::DragItemOf(QObject* ASource) {
  using E = TDrawWindow::EDragSource;
  TDrawWindow::SDragItem item;
  if (const auto* layers = dynamic_cast<const TLayerListView*>(ASource)) {
    item.Source = E::LayerList;
    item.Document = layers->DrawWindow() != nullptr ? layers->DrawWindow()->paper() : nullptr;
  } else if (const auto* masks = dynamic_cast<const TMaskListView*>(ASource)) {
    item.Source = E::MaskList;
    item.Document = masks->Paper();
    item.Mask = masks->GetSelectItemRef();
  } else if (const auto* rulers = dynamic_cast<const TRulerListView*>(ASource)) {
    item.Source = E::RulerList;
    item.Document = rulers->Paper();
    item.Ruler = rulers->GetSelectItemRef();
  }
  return item;
}

void TDrawWindowWidget::QrDragOver(QObject* Source, int32_t /*X*/, int32_t /*Y*/,
                                   TDragState State, bool& Accept) {
  if (State == dsDragLeave) return;
  Accept = FWindow->FormDragOver(DragItemOf(Source));
}

void TDrawWindowWidget::QrDragDrop(QObject* Source, int32_t /*X*/, int32_t /*Y*/) {
  (void)FWindow->FormDragDrop(DragItemOf(Source));
}
