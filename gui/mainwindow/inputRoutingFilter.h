// The main window's application hook on Qt: one event filter on the
// application that hands the user's keys and wheel turns to the routing
// (inputRouter.h) as they enter the program at a window, before any widget
// sees them, and the window the tablet context reports to, whose messages
// go the same way.
//
// How the main window wires it (it implements IInputRoutingHost):
//   FRouting = new TInputRoutingFilter(*this, this);   // after the toolkit
//   FTablet->Open(FRouting->TabletTarget());
// and answers pointOverClient with PointOverDocumentClient.
#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>

#include "gui/mainwindow/inputRouter.h"

class QEvent;
class QKeyEvent;
class QWidget;
class TTabletMessagePoster;

// What the routing tells apart of a focused control; Other for nullptr.
[[nodiscard]] TFocusKind FocusKindOf(const QObject* AFocus);

// isDocumentTarget: the window is the active document window (its
// sub-window and everything in it), the main window, or the work area that
// holds the document windows (or its viewport).
[[nodiscard]] bool IsDocumentTarget(const QObject* ATarget, const QWidget* AActiveDocument,
                                    const QWidget* AMainWindow);

// Whether a tablet point (screen pixels) may paint into the document window
// as far as the windows go (canPaintAt's window test): the widget under the
// point is the document window itself (not a child of it, not a window over
// it), the active window is a document target, and the point lies in the
// document window's rectangle, its right and bottom edges outside.
[[nodiscard]] bool PointOverDocumentClient(const QWidget& ADocument, const QWidget* AMainWindow,
                                           TPoint AScreen);

// The key message of a Qt key event for the routing, the Shift state and the
// window facts left for the caller; false for a key without a virtual-key
// code and for the release of an auto-repeat (the key stays down).
[[nodiscard]] bool KeyMessageFromQt(const QKeyEvent& AEvent, SRoutedMessage& AMsg);

// The window system's key state as the program asks it (platform::KeyState):
// bit 7 while the key or mouse button is held, as the user's input that
// entered the program last left it. While a routing filter lives it is the
// program's key state, unless another was installed before it.
[[nodiscard]] uint8_t RoutedKeyState(int32_t AVirtualKey);

class TInputRoutingFilter final : public QObject {
 public:
  // Installs itself on the application, and its key state as the
  // program's when none is installed. Made once the toolkit holds its
  // place in the application's hooks: any set pushed after this one (a
  // pop-up panel, an in-place edit) takes the hooks, and the routing rests
  // while it is there.
  explicit TInputRoutingFilter(IInputRoutingHost& AHost, QObject* AParent = nullptr);
  ~TInputRoutingFilter() override;
  TInputRoutingFilter(const TInputRoutingFilter&) = delete;
  TInputRoutingFilter& operator=(const TInputRoutingFilter&) = delete;

  // The window the tablet context reports to: its messages reach the
  // routing when the event loop comes to them.
  [[nodiscard]] ITabletMessageTarget& TabletTarget();
  [[nodiscard]] TInputRouter& Router() { return FRouter; }
  // A pop-up panel or an in-place edit holds the application's hooks: no
  // message is routed.
  [[nodiscard]] bool Suspended() const;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void TabletMessage(const TTabletMessage& AMsg);

  IInputRoutingHost& FHost;
  TInputRouter FRouter;
  TTabletMessagePoster* FTabletPoster;
  size_t FHooksDepth;
  bool FOwnsKeyState = false;
};
