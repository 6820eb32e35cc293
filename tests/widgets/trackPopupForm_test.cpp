/*
 * Tests the popup slider form that edits a TNumMngr: where it opens relative to the requested
 * point, its track bar's geometry, when it reads and writes its model, and how it closes. The
 * fixture fixes one 1024x768 monitor, the cursor and a 0..100 model at 50. It records every value
 * the model reports.
 */
#include "gui/widgets/trackPopupForm.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "main/ui/monitors.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace {

using testsupport::ScopedMonitors;
using testsupport::SendMouse;
using testsupport::TypeKey;

class TrackPopupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtAppHooksFeed();
    QCursor::setPos(100, 300);
    model.SetValues(50, 0, 100);
    // Each OnChange call appends the model's value, so the tests can assert exactly which writes
    // reached the model and in what order.
    model.OnChange = [this](TNumMngr& m) { changes.push_back(m.GetValue()); };
    changes.clear();
  }

  // As the first member, this builds the Qt application before the other members are constructed
  // and before SetUp runs.
  QApplication& qtApp = testsupport::EnsureQtApp();
  const TFixedMonitors monitors{{sRect{0, 0, 1024, 768}}};
  ScopedMonitors installed{monitors};
  TManualClock clock{100000};
  TNumMngr model;
  std::vector<float> changes;
};

TEST_F(TrackPopupFormTest, OpenedWithoutAHeldPressItTakesNoDrag) {
  TTrackPopupForm form;
  form.SetAssociate(&model);
  EXPECT_EQ(form.Orientation(), gtVertical);
  form.ShowPopUp(100, 300);
  ASSERT_TRUE(form.Down());
  // With the model at its midpoint (50 of 0..100), the vertical form is expected to sit 59 pixels
  // above the requested point.
  EXPECT_EQ(form.pos(), QPoint(100, 300 - 59));
  EXPECT_EQ(form.TrackBar().geometry(), QRect(5, 5, 14, 109));
  // A vertical one leaves reading the model to its open event (the button's).
  EXPECT_EQ(form.TrackBar().GetStoredPosition(), 0.0f);
  // This reads the model, and 50 in 0..100 becomes stored position 0.5.
  form.UpdateValues();
  EXPECT_EQ(form.TrackBar().GetStoredPosition(), 0.5f);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // A move over the slider without a button moves nothing.
  SendMouse(form, QEvent::MouseMove, Qt::NoButton, form.TrackBar().mapToGlobal(QPoint(7, 3)));
  EXPECT_TRUE(changes.empty());
  // A press on it drags as on any slider, and writes the model.
  const QPoint top = form.TrackBar().mapToGlobal(QPoint(7, 3));
  SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, top);
  SendMouse(form, QEvent::MouseButtonRelease, Qt::LeftButton, top);
  // A click at the top of the vertical bar drives the model to its high end, 100, in a single
  // write.
  EXPECT_EQ(changes, (std::vector<float>{100.0f}));
  EXPECT_TRUE(form.Down());
  // The release alone leaves the form open, and Return closes it with mrOk.
  TypeKey(form, Qt::Key_Return);
  EXPECT_FALSE(form.Down());
  EXPECT_EQ(form.PopupResult(), mrOk);
}

TEST_F(TrackPopupFormTest, WithoutAModelItShowsTheLowEndAndWritesNothing) {
  TTrackPopupForm form;
  form.SetOrientation(gtHorizontal);
  form.UpdateValues();  // nothing to read
  form.ShowPopUp(100, 300);
  // A horizontal form opens exactly at the requested point.
  EXPECT_EQ(form.pos(), QPoint(100, 300));
  EXPECT_EQ(form.size(), QSize(119, 24));
  EXPECT_EQ(form.TrackBar().geometry(), QRect(5, 7, 109, 14));
  const QPoint mid = form.TrackBar().mapToGlobal(QPoint(3 + 50, 5));
  SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, mid);
  SendMouse(form, QEvent::MouseButtonRelease, Qt::LeftButton, mid);
  // The bar still moves to 0.5, but with no model nothing is written.
  EXPECT_EQ(form.TrackBar().GetStoredPosition(), 0.5f);
  EXPECT_TRUE(changes.empty());
  form.ClosePopup();

  // A vertical one without a model rises as for the low end.
  TTrackPopupForm vertical;
  vertical.ShowPopUp(100, 300);
  // Without a model, the vertical form rises 110 instead of 59.
  EXPECT_EQ(vertical.pos(), QPoint(100, 300 - 110));
  vertical.ClosePopup();
}

}  // namespace
