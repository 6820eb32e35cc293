// The tool window's document views joined to its controls: the navigator,
// loupe, information, layer, mask and ruler views and the brush and nib list
// buttons (TDocumentViewsState) over the panels of TToolViews, the tool
// change's ruler button and the bound document window. The tool window owns
// one; it installs itself as the document windows' navigator
// (SetToolWindowView) while it lives.
#pragma once

#include <memory>

#include "main/toolwindow/toolModeHost.h"

class TDocumentViewsState;
class TDrawWindow;
class TGrabberControl;
class TNumMngr;
class TToolForm;

class TToolFormDocViews {
 public:
  // The state over the form's palette guards; the controls' events bound.
  explicit TToolFormDocViews(TToolForm& AForm);
  ~TToolFormDocViews();
  TToolFormDocViews(const TToolFormDocViews&) = delete;
  TToolFormDocViews& operator=(const TToolFormDocViews&) = delete;

  [[nodiscard]] TDocumentViewsState& State() const;
  // The views bound to AWindow (nullptr: none); again for the same window
  // once its document became ready.
  void SetWindow(TDrawWindow* AWindow);
  // The state's window when it is AWindow's; nullptr otherwise.
  [[nodiscard]] bool IsBound(const TDrawWindow* AWindow) const;
  // The navigator's and the layer view's value models (NumDispScale,
  // NumDispRot, NumLyrDens); nullptr for another.
  [[nodiscard]] TNumMngr* ValueModel(TToolNumModel AModel) const;
  // The view grabber control.
  [[nodiscard]] TGrabberControl& Grabber() const;
  // Uninstalled and the lists detached, before the views go; once.
  void Release();

 private:
  class TImpl;
  std::unique_ptr<TImpl> F;
};
