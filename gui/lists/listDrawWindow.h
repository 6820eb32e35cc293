// What the mask and ruler lists ask of the document window they are bound
// to: everything the layer list asks (the document, the edit guard,
// finishing a pending object drag, the modified flag, the view and its
// marching ants) and the properties dialogs of the active mask and ruler.
// The document window implements this one interface for all three lists;
// the lists change the document only through its recorded operations after
// the guard has agreed.
#pragma once

#include "gui/lists/layerListWindow.h"

class IListDrawWindow : public ILayerListWindow {
 public:
  // The properties dialog of the active mask (name, position, crop); true
  // when it applied changes.
  virtual bool DoMaskInfoWin() = 0;
  // The properties dialog of the active ruler; true when it applied changes.
  // A window without ruler dialogs shows nothing and answers false.
  virtual bool doRulerOptionWin() { return false; }
};

// The lists' question to the guard (its default switches: other paper modes
// and playback refused, refused while a stroke is drawn). False without a
// window.
[[nodiscard]] inline bool ListWindowAcceptsEdit(ILayerListWindow* AWindow) {
  return AWindow != nullptr && AWindow->canAcceptEditCmd();
}
