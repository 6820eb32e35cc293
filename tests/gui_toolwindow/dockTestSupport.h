// What the docking tests share: a text layer of fixed pitch (so tabs have
// known widths), a main window with its palette manager, views made and
// owned by the test as the tool window owns its panels, and mouse input
// delivered as the window system delivers it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "gui/toolwindow/dockDrag.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "main/ui/uiText.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace docktest {

// Thirteen pixels a character: a three-letter caption makes a 60-pixel tab.
class PitchLayer final : public TUITextLayer {
 public:
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t, sRect& Rect) const override {
    Rect.x1 = Rect.x0 + 13 * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t, int32_t Width, int32_t Height,
                  std::vector<uint8_t>& Coverage) const override {
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    return true;
  }
};

// Panes and palettes given up go once control returns to the event loop;
// the tests let them go here.
inline void FreeRemoved() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DockTest : public ::testing::Test {
 protected:
  testsupport::QtAppFirst app;
  PitchLayer layer;
  testsupport::ScopedTextLayer installed{&layer};
  QWidget mainWindow;
  std::unique_ptr<TDockFloatManager> manager = std::make_unique<TDockFloatManager>(&mainWindow);
  std::vector<std::unique_ptr<TCustomDockView>> views;

  ~DockTest() override {
    views.clear();
    manager.reset();
    FreeRemoved();
  }

  TCustomDockView& NewView(const char* Caption) {
    views.push_back(std::make_unique<TCustomDockView>());
    views.back()->SetCaption(QString::fromLatin1(Caption));
    return *views.back();
  }

  // A shown palette whose client starts at ClientTopLeft (screen), Width wide,
  // holding one pane per list of captions.
  TDockFloatForm& NewForm(QPoint ClientTopLeft, int Width,
                          std::initializer_list<std::initializer_list<const char*>> Panes) {
    TDockFloatForm& form = *manager->AddForm();
    const dock::TDockFrameExtent f = TDockFloatForm::FrameExtent();
    form.setGeometry(ClientTopLeft.x() - f.Left, ClientTopLeft.y() - f.Top, Width + f.Width(),
                     100 + f.Height());
    int index = 0;
    for (const auto& pane : Panes) {
      for (const char* caption : pane)
        form.DockView(index, NewView(caption));
      ++index;
    }
    form.ShowMM();
    QCoreApplication::processEvents();
    return form;
  }

  // Mouse input into Form's window at a point of Child.
  static QPoint ScreenOf(const QWidget& Child, QPoint P) { return Child.mapToGlobal(P); }
  static void Press(QWidget& Window, QPoint Screen) {
    testsupport::SendMouse(Window, QEvent::MouseButtonPress, Qt::LeftButton, Screen);
  }
  static void MoveTo(QWidget& Window, QPoint Screen) {
    testsupport::SendMouse(Window, QEvent::MouseMove, Qt::LeftButton, Screen);
  }
  static void Release(QWidget& Window, QPoint Screen) {
    testsupport::SendMouse(Window, QEvent::MouseButtonRelease, Qt::LeftButton, Screen);
  }
  // A double click: two presses close enough in time.
  static void DoubleClick(QWidget& Window, QPoint Screen) {
    QWindow* w = Window.window()->windowHandle();
    const QPointF local = w->mapFromGlobal(Screen);
    const int t = testsupport::NextInputTimestamp();
    int k = 0;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons state =
          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
      qt_handleMouseEvent(w, local, QPointF(Screen), state, Qt::LeftButton, type, Qt::NoModifier,
                          t + 10 * k++);
      QCoreApplication::processEvents();
    }
  }
  // A wheel turn over Screen as the window system delivers it: to the widget
  // of Window under the cursor, then up its parents while they ignore it.
  // Whether some widget took it. Sideways: the wheel tilted, not turned.
  static bool Wheel(QWidget& Window, QPoint Screen, int Delta,
                    Qt::KeyboardModifiers Mods = Qt::NoModifier, bool Sideways = false) {
    QWidget* under = Window.childAt(Window.mapFromGlobal(Screen));
    if (under == nullptr) under = &Window;
    QWheelEvent turn(under->mapFromGlobal(QPointF(Screen)), QPointF(Screen), QPoint(),
                     Sideways ? QPoint(Delta, 0) : QPoint(0, Delta), Qt::NoButton, Mods,
                     Qt::NoScrollPhase, false);
    // Delivered as the window system's own (sending would mark it the
    // program's, which no parent hears of).
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QCoreApplication::instance()->notify(under, &turn);
    return turn.isAccepted();
  }
  // A tab drag: press at From, a move past the drag threshold, then To.
  static void DragTab(QWidget& Window, QPoint From, QPoint To, bool Drop = true) {
    Press(Window, From);
    MoveTo(Window, From + QPoint(30, 0));
    MoveTo(Window, To);
    if (Drop) Release(Window, To);
  }
};

inline QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

}  // namespace docktest
