/*
 * Tests the two colour cells: the picker cell, which draws an initial colour above a selected one
 * and on a click runs the owner's mouse handler before a colour dialog, and the twin cell, which
 * activates a foreground or background part on a press, swaps them at a corner and edits the
 * active part on a double click. No dialog is really shown: ScriptedModalRunner hands each modal
 * run to a queued step, and DialogAnswer's step records the colour the form opened with, types a
 * hex code and returns OK or Cancel. The fixtures put the cell at (10, 10) on a shown 100 x 100
 * widget and log its callbacks.
 */
#include "gui/toolwindow/colorCell.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "gui/toolwindow/colorPickerForm.h"
#include "main/ui/appearance.h"
#include "main/ui/modalResult.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"

namespace color_cell_test {
namespace {

using testsupport::ClickAt;
using testsupport::ScriptedModalRunner;

// MakeColor32 takes blue, green, red, alpha in that order, so Opaque(255, 0, 0) is red at full
// alpha.
TColor32 Opaque(uint8_t r, uint8_t g, uint8_t b) {
  return MakeColor32(b, g, r, 255);
}

// Converts a picker value with alpha 255 so that it compares directly with Opaque.
TColor32 Shown(const TColorPickerValue& v) {
  return PickerColorToColor32(v, 255);
}

// Two left clicks close enough in time for a double click.
void DoubleClickAt(QWidget& w, const QPoint& screen) {
  QWindow* window = w.window()->windowHandle();
  const QPointF local = window->mapFromGlobal(screen);
  const int t = testsupport::NextInputTimestamp();
  // The presses come at t and t + 2 and the releases at t + 1 and t + 3, so the second press
  // follows the first by 2 ms, close enough to count as a double click.
  for (int i = 0; i < 2; ++i) {
    qt_handleMouseEvent(window, local, QPointF(screen), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t + 2 * i);
    qt_handleMouseEvent(window, local, QPointF(screen), Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, t + 2 * i + 1);
  }
  QApplication::processEvents();
}

// The colour dialog's answer in a scripted run: the code typed, then OK or
// Cancel. Records the colour the dialog was opened with.
struct DialogAnswer {
  TColorPickerValue openedWith{};
  std::string log;
  // Each run appends 'd' to the log, which the owner's mouse handler shares with 'm', so a test
  // can check that the handler ran before the dialog.
  ScriptedModalRunner::Step Answer(const char* hex, int result) {
    return [this, hex, result](QDialog& d) {
      auto& form = dynamic_cast<TColorPickerForm&>(d);
      log += 'd';
      openedWith = form.ColorCell()->GetInitialColor();
      form.EditSharp->setText(QString::fromLatin1(hex));
      // The returned value becomes the dialog's modal result, mrOk or mrCancel.
      return result;
    };
  }
};

// A 56 x 56 cell drawing its initial colour; OnChange checks the sender and counts changes,
// OnMouseDown appends 'm' to the dialog log.
struct PickerCellShown {
  testsupport::QtAppFirst app;
  QWidget top;
  TPickerColorCell* cell;
  ScriptedModalRunner runner;
  DialogAnswer dialog;
  int changes = 0;
  PickerCellShown() {
    top.resize(100, 100);
    cell = new TPickerColorCell(&top);
    cell->SetBounds(10, 10, 56, 56);
    cell->SetDrawInitialColor(true);
    cell->OnChange = [this](TCustomColorCell& sender) {
      EXPECT_EQ(&sender, cell);
      ++changes;
    };
    cell->OnMouseDown = [this](TCustomColorCell&, Qt::MouseButton, Qt::KeyboardModifiers, int,
                               int) { dialog.log += 'm'; };
    top.show();
  }
  QPoint Screen(int x, int y) const { return cell->mapToGlobal(QPoint(x, y)); }
};

TEST(PickerColorCell, ShowsTheInitialColourAboveTheSelectedOne) {
  PickerCellShown f;
  f.cell->SetInitialColor(RGBToPickerColor(1, 0, 0));
  f.cell->SetSelectColor(RGBToPickerColor(0, 0, 1));
  const TMemoryGraphic* image = f.cell->GetDisplayImage();
  ASSERT_NE(image, nullptr);
  // Rows 27 and 28 straddle the line between the halves: red initial colour above, blue selected
  // colour below; x 1 is on the frame.
  EXPECT_EQ(*image->Seek(30, 27), Opaque(255, 0, 0));
  EXPECT_EQ(*image->Seek(30, 28), Opaque(0, 0, 255));
  EXPECT_EQ(f.cell->GetPartFromPoint(QPoint(30, 27)), pccInitialColor);
  EXPECT_EQ(f.cell->GetPartFromPoint(QPoint(1, 30)), pccNonClient);
  // Disabling covers it whole, the upper half too.
  f.cell->setEnabled(false);
  // When disabled, both halves are drawn over; enabling again restores the red at row 10.
  EXPECT_NE(*f.cell->GetDisplayImage()->Seek(30, 10), Opaque(255, 0, 0));
  EXPECT_NE(*f.cell->GetDisplayImage()->Seek(30, 40), Opaque(0, 0, 255));
  f.cell->setEnabled(true);
  EXPECT_EQ(*f.cell->GetDisplayImage()->Seek(30, 10), Opaque(255, 0, 0));
  // Without a parent nothing shows.
  TPickerColorCell orphan;
  EXPECT_EQ(orphan.GetDisplayImage(), nullptr);
}

TEST(PickerColorCell, AClickRunsTheOwnersHandlerThenTheDialog) {
  PickerCellShown f;
  f.cell->SetSelectColor(RGBToPickerColor(0, 1, 0));
  // Setting the selected colour may already have counted a change, so the count restarts here.
  f.changes = 0;
  f.runner.Then(f.dialog.Answer("FF0000", mrOk));
  ClickAt(f.top, f.Screen(30, 40));
  EXPECT_EQ(f.dialog.log, "md");
  // The dialog opens with the selected green, and OK with FF0000 makes the selection red with a
  // single change.
  EXPECT_EQ(Shown(f.dialog.openedWith), Opaque(0, 255, 0));
  EXPECT_EQ(Shown(f.cell->GetSelectColor()), Opaque(255, 0, 0));
  EXPECT_EQ(f.changes, 1);

  // Cancel leaves the colour; the frame opens nothing.
  f.dialog.log.clear();
  f.runner.Then(f.dialog.Answer("0000FF", mrCancel));
  ClickAt(f.top, f.Screen(30, 10));
  EXPECT_EQ(f.dialog.log, "md");
  EXPECT_EQ(Shown(f.cell->GetSelectColor()), Opaque(255, 0, 0));
  // A press on the frame and a right press only run the mouse handler, so each adds 'm' and no run
  // of the dialog.
  ClickAt(f.top, f.Screen(1, 30));
  ClickAt(f.top, f.Screen(30, 30), Qt::RightButton);
  EXPECT_EQ(f.dialog.log, "mdmm");
  EXPECT_EQ(f.runner.Runs(), 2);

  // A cell that does not call the dialog only reports the press.
  f.cell->SetCallPickerDialog(false);
  ClickAt(f.top, f.Screen(30, 30));
  EXPECT_EQ(f.runner.Runs(), 2);
  EXPECT_EQ(f.changes, 1);
}

struct TwinShown {
  testsupport::QtAppFirst app;
  QWidget top;
  TTwinColorCell* cell;
  ScriptedModalRunner runner;
  DialogAnswer dialog;
  std::string events;
  // Side defaults to 30; the event log uses 'c' for a colour change and 'a' for a change of active
  // part.
  explicit TwinShown(int side = 30) {
    top.resize(100, 100);
    cell = new TTwinColorCell(&top);
    cell->SetBounds(10, 10, side, side);
    cell->OnChange = [this](TCustomColorCell&) { events += 'c'; };
    cell->OnActivePartChange = [this](TCustomColorCell&) { events += 'a'; };
    top.show();
  }
  QPoint Screen(int x, int y) const { return cell->mapToGlobal(QPoint(x, y)); }
};

TEST(TwinColorCell, ClicksChooseThePartAndTheCornerSwaps) {
  TwinShown f;
  f.cell->SetForegroundColor(RGBToPickerColor(1, 0, 0));
  f.events.clear();
  ClickAt(f.top, f.Screen(25, 25));
  EXPECT_EQ(f.cell->GetActivePart(), tccBackgroundColor);
  // Where the squares overlap the foreground is chosen; each change of part logs 'a'.
  ClickAt(f.top, f.Screen(15, 15));  // inside both squares: the foreground
  EXPECT_EQ(f.cell->GetActivePart(), tccForegroundColor);
  EXPECT_EQ(f.events, "aa");
  // No glyph at 30 x 30, yet the corner swaps.
  ClickAt(f.top, f.Screen(25, 5));
  EXPECT_EQ(f.events, "aac");
  EXPECT_EQ(Shown(f.cell->GetForegroundColor()), Opaque(255, 255, 255));
  EXPECT_EQ(Shown(f.cell->GetBackgroundColor()), Opaque(255, 0, 0));
  EXPECT_EQ(*f.cell->GetDisplayImage()->Seek(25, 25), Opaque(255, 0, 0));

  // With activation off, a press leaves no active part, yet the corner still swaps the colours
  // back.
  f.cell->SetActivate(false);
  ClickAt(f.top, f.Screen(25, 25));
  EXPECT_EQ(f.cell->GetActivePart(), tccNonClient);
  ClickAt(f.top, f.Screen(25, 5));
  EXPECT_EQ(f.events, "aacc");
  EXPECT_EQ(Shown(f.cell->GetForegroundColor()), Opaque(255, 0, 0));
}

TEST(TwinColorCell, ADoubleClickOnTheActivePartEditsItsColour) {
  TwinShown f(36);
  f.cell->SetActivePart(tccBackgroundColor);
  f.runner.Then(f.dialog.Answer("00FF00", mrOk));
  // On a 36-pixel cell (30, 30) lies in the active background square; the dialog opens with its
  // white, and OK turns only the background green.
  DoubleClickAt(f.top, f.Screen(30, 30));
  EXPECT_EQ(f.runner.Runs(), 1);
  EXPECT_EQ(Shown(f.dialog.openedWith), Opaque(255, 255, 255));
  EXPECT_EQ(Shown(f.cell->GetBackgroundColor()), Opaque(0, 255, 0));
  EXPECT_EQ(Shown(f.cell->GetForegroundColor()), Opaque(0, 0, 0));

  // On the other square the first press activates it, so the double click
  // then edits it.
  f.runner.Then(f.dialog.Answer("0000FF", mrCancel));
  // The first press activates the foreground and the second opens the dialog; Cancel leaves its
  // black.
  DoubleClickAt(f.top, f.Screen(5, 5));
  EXPECT_EQ(f.cell->GetActivePart(), tccForegroundColor);
  EXPECT_EQ(f.runner.Runs(), 2);
  EXPECT_EQ(Shown(f.cell->GetForegroundColor()), Opaque(0, 0, 0));

  // A double click on the swap corner swaps once and opens nothing.
  f.events.clear();
  // The swap corner handles both presses of a double click as one swap and logs one 'c'.
  DoubleClickAt(f.top, f.Screen(33, 3));
  EXPECT_EQ(f.events, "c");
  EXPECT_EQ(f.runner.Runs(), 2);
  EXPECT_EQ(Shown(f.cell->GetForegroundColor()), Opaque(0, 255, 0));
}

TEST(TwinColorCell, DrawsOnlyWithAParent) {
  testsupport::EnsureQtApp();
  QWidget parent;
  // Without a parent the cell has no image and RebuildImage fails.
  auto* cell = new TTwinColorCell;
  cell->SetBounds(0, 0, 30, 30);
  EXPECT_EQ(cell->GetDisplayImage(), nullptr);
  EXPECT_FALSE(cell->RebuildImage());
  // Once parented the image is prepared, and its corner pixel is the system highlight colour.
  cell->setParent(&parent);  // owned by it from here
  ASSERT_NE(cell->GetDisplayImage(), nullptr);
  EXPECT_TRUE(cell->GetDisplayImage()->GetPrepared());
  EXPECT_EQ(*cell->GetDisplayImage()->Seek(0, 0), SysColor32Highlight);
}

}  // namespace
}  // namespace color_cell_test
