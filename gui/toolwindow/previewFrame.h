// The filter dialogs' preview pane: a region of the layer at an adjustable
// zoom, dragged around with the mouse, with the dialog's filter run on the
// region shown only, so the document is not touched.
#pragma once

#include <QWidget>
#include <cstdint>

class CFlt4Core;

class TPreviewFilter : public QWidget {
 public:
  // A frame of 208 x 230.
  explicit TPreviewFilter(QWidget* AOwner = nullptr);

  // Binds the pane to the core's window, flow image and layer and to the
  // dialog's current record (read anew at every drawing); false when the core
  // is not ready or its filter rectangle is empty.
  bool Attach(CFlt4Core* ACore, const void* AArgPtr, int32_t AArgSize);
  // Filters the region shown and redraws the pane.
  void DrawViewTC();

 private:
  CFlt4Core* FltMngr = nullptr;
  const void* ArgPtr = nullptr;
  int32_t ArgSize = 0;
};
