// The loupe on screen: the headless picture (main/ui/loupeView.h) on a
// window-less control that the tool window places in a dock panel and
// feeds with DrawImages as the pen moves over a document.
#pragma once

#include "gui/widgets/qrControl.h"
#include "main/ui/loupeView.h"

class TLoupeControl : public TQrGraphicControl, public TLoupeView {
 public:
  explicit TLoupeControl(QWidget* AOwner = nullptr);

  // A call that changes nothing is ignored; otherwise the picture takes the
  // size (at least 4 x 4) and is cleared.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void PictureChanged() override { update(); }
};
