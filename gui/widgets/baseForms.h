// The bases of the program's forms. TBaseForm gives a window the interface
// font; TDialogBaseForm is a modal dialog with OK and Cancel; TPopupBaseForm
// is a borderless panel that opens at a screen point, stays on the monitor,
// avoids the control that opened it and closes by itself on an outside click,
// a key, the end of a drag or the application's deactivation.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <new>

#include "main/raster/geomRecords.h"
#include "main/ui/appHooks.h"
#include "main/ui/modalResult.h"
#include "main/ui/popupLogic.h"
#include "main/ui/uiText.h"

// Gives form the interface font: the first interface face that exists for
// the Japanese character set, with that face's height. Without any of them
// (or without a text layer) the form keeps the font of its design, "MS UI
// Gothic" 12, and Qt substitutes what it has. Returns the font chosen.
TUIFont ApplyUIFont(QWidget& form);

// Any window of the program: a client area of 192 x 77 in the interface font.
class TBaseForm : public QWidget {
 public:
  explicit TBaseForm(QWidget* AOwner = nullptr, Qt::WindowFlags Flags = Qt::Window);

  [[nodiscard]] const TUIFont& UIFont() const { return FUIFont; }

 private:
  TUIFont FUIFont;
};

enum TDialogMode : uint8_t { dmOK, dmOKCancel };

// A modal dialog of 320 x 80 with OK and Cancel at its top right, staying on
// top, shown centred on the primary monitor unless placed. It answers the modal results: OK mrOk, Cancel mrCancel, Escape the
// result of whichever button is the cancel button of the mode, closing the
// window mrCancel. In dmOK mode Cancel is hidden and Escape answers OK.
class TDialogBaseForm : public QDialog {
 public:
  explicit TDialogBaseForm(QWidget* AOwner = nullptr);

  QPushButton* const ButtonOK;
  QPushButton* const ButtonCancel;

  [[nodiscard]] TDialogMode DialogMode() const { return FDialogMode; }
  void SetDialogMode(TDialogMode Value);
  // The button Escape presses.
  [[nodiscard]] QPushButton* CancelButton() const { return FCancelButton; }

  void setVisible(bool Visible) override;

  // Runs the dialog through the modal runner and returns how it closed.
  TModalResult ShowModal();
  [[nodiscard]] const TUIFont& UIFont() const { return FUIFont; }

 protected:
  // OK was pressed: the focus moves to OK, then the dialog closes with
  // ModalResult. A subclass that checks its input first calls this from its
  // own version and may set ModalResult back to mrNone to stay open.
  virtual void ButtonOKClick();
  [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  void keyPressEvent(QKeyEvent* Event) override;
  void reject() override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void PressButton(QPushButton* Button);

  TUIFont FUIFont;
  TDialogMode FDialogMode;
  QPushButton* FCancelButton = nullptr;
  TModalResult FModalResult = mrNone;
};

// Makes a dialog from its arguments; none when memory runs out.
template <class TForm, class... A>
std::unique_ptr<TForm> MakeForm(A&&... AArgs) {
  try {
    return std::make_unique<TForm>(std::forward<A>(AArgs)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A pop-up panel: a frameless tool window that stays on top (not a Qt pop-up,
// whose grab of the pointer would take the clicks the panel must see). While
// open it holds a set of the application hooks (main/ui/appHooks.h), so the
// hooks of whatever opened it hear nothing until it closes; panels opened
// from panels give the hooks back in reverse order. It closes with
// PopupResult mrOk on a press outside it, on Tab, Enter or Space, on the
// release of a drag-close press held long enough, or when the application
// loses the activation; with mrCancel on Escape. While a modal form shows
// that came up after it opened (a dialog opened from the panel) it lets
// everything pass; a panel opened from a modal dialog works as any other.
// Such a panel is given the dialog (or a control on it) as its owner, so
// that the dialog does not block it.
class TPopupBaseForm : public TBaseForm {
 public:
  using TPopupNotify = std::function<void(TPopupBaseForm& Sender)>;

  explicit TPopupBaseForm(QWidget* AOwner = nullptr);
  // A panel should be closed before it goes; one still open gives its
  // hooks back without closing.
  ~TPopupBaseForm() override;
  TPopupBaseForm(const TPopupBaseForm&) = delete;
  TPopupBaseForm& operator=(const TPopupBaseForm&) = delete;

  // Opens the panel with its top-left at the screen point (X, Y), fitted onto
  // the monitor under the cursor and, with Exclude, placed around that
  // rectangle (the control that opened it). Nothing when already open.
  virtual void ShowPopUp(int32_t X, int32_t Y, const sRect* Exclude = nullptr);
  // Empty here; ShowPopUp calls LoadSettings after taking the hooks and
  // before placing the window; subclasses call SaveSettings themselves.
  virtual void LoadSettings() {}
  virtual void SaveSettings() {}
  // Gives the hooks back, hides the panel, then reports the close.
  virtual void ClosePopup();

  [[nodiscard]] TModalResult PopupResult() const { return FState.PopupResult; }
  [[nodiscard]] bool Down() const { return FState.Down; }
  [[nodiscard]] const TPopupState& PopupState() const { return FState; }
  // Set before ShowPopUp when a press opens the panel and its release after
  // DragCloseTime milliseconds should close it.
  void SetDragClose(bool Value) { FState.DragClose = Value; }
  void SetDragCloseTime(uint32_t Ms) { FState.DragCloseTime = Ms; }

  void SetOnPopupOpen(TPopupNotify Handler) { FOnPopupOpen = std::move(Handler); }
  void SetOnPopupClose(TPopupNotify Handler) { FOnPopupClose = std::move(Handler); }

 protected:
  virtual void DoPopupOpen();
  virtual void DoPopupClose();
  // The application hooks while open.
  virtual void AppDeactivate();
  virtual void AppMessage(TAppMessage& Msg, bool& Handled);
  virtual void AppShortCut(TAppMessage& Msg, bool& Handled);

  TPopupState FState;

 private:
  // Whether a modal form showed up after the panel opened.
  [[nodiscard]] bool ModalAbove() const;

  TAppHooks::TToken FHooks = 0;
  int FModalsAtOpen = 0;
  TPopupNotify FOnPopupOpen;
  TPopupNotify FOnPopupClose;
};
