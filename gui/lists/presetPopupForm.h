// The preset pop-up of the collection lists: the panel a drop presentation
// opens, with a list view of the same class on the same collection and, for
// gradations and tones, the attribute controls of the working item. The
// tool window builds the panels; the lists only open them and read back.
#pragma once

#include "gui/lists/qrListView.h"

class TPresetPopupForm : public TListPopupForm {
 public:
  explicit TPresetPopupForm(QWidget* AOwner = nullptr) : TListPopupForm(AOwner) {}

  // Load the attribute controls from the pop-up's list: repeat, type and
  // mapping of the gradation; offset, scale and negative of the tone.
  virtual void ReadGradAttr() = 0;
  virtual void ReadToneAttr() = 0;
};
