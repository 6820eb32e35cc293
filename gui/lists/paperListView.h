// The lists of one document window's document objects (masks, rulers): they
// hold no data of their own; they read the document the window shows and
// change it only through its recorded operations after the window's edit
// guard has agreed.
#pragma once

#include "gui/lists/listDrawWindow.h"
#include "gui/lists/qrListView.h"

class TPaperListView : public TQrListView {
 public:
  // ---- Binding ----

  // Stores the window and its document; LastIndex SelectIndex with
  // lvcSelect, else 0 with an item and -1 without; the layout;
  // OnChangeManager.
  void Attach(IListDrawWindow* AWindow) {
    FDrawWindow = AWindow;
    FPaper = AWindow != nullptr ? AWindow->paper() : nullptr;
    if (Supports(lvcSelect)) {
      FLastIndex = GetSelectIndex();
    } else {
      FLastIndex = GetItemCount() > 0 ? 0 : -1;
    }
    DrawDropButton();
    UpdateDisplayPosition(true);
    if (FOnChangeManager) FOnChangeManager(*this);
  }
  // Clears both, LastIndex -1, re-lays out; answers the window it had.
  IListDrawWindow* Detach() {
    IListDrawWindow* w = FDrawWindow;
    FDrawWindow = nullptr;
    FPaper = nullptr;
    FLastIndex = -1;
    UpdateDisplayPosition(true);
    return w;
  }
  [[nodiscard]] IListDrawWindow* DrawWindow() const { return FDrawWindow; }
  [[nodiscard]] TPaper* Paper() const { return FPaper; }

  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

 protected:
  explicit TPaperListView(QWidget* AOwner) : TQrListView(AOwner) {}

  [[nodiscard]] bool AcceptsEdit() const { return ListWindowAcceptsEdit(FDrawWindow); }

  IListDrawWindow* FDrawWindow = nullptr;
  TPaper* FPaper = nullptr;

 private:
  TNotifyEvent FOnChangeManager;
};
