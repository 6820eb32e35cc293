/*
 * Drives a 98 by 96 TAirMapControl inside a top-level window with posted mouse events and setters.
 * It checks the flat and add fractions the control reports through OnChange, its read-only mode
 * and its drawing surface.
 */
#include "gui/widgets/airMapControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/ui/airMapLook.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace air_map_control_test {
namespace {

using testsupport::SendMouse;

// app is declared first, so it is constructed before the widgets and destroyed after them.
struct Fixture {
  testsupport::QtAppFirst app;
  QWidget top;
  TAirMapControl* control;
  std::vector<TAirMapValues> changes;
  Fixture() {
    top.setGeometry(100, 100, 200, 160);
    control = new TAirMapControl(&top);
    control->setGeometry(10, 20, 98, 96);
    control->OnChange = [this](TAirMapControl& c) {
      changes.push_back(TAirMapValues{c.GetFlat(), c.GetAdd()});
    };
    top.show();
    QCoreApplication::processEvents();
  }
  // A point in the control's coordinates, on the screen.
  QPoint At(int x, int y) { return control->mapToGlobal(QPoint(x, y)); }
  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    // Each event goes to the top window at the screen point of a control position.
    SendMouse(top, type, button, At(x, y));
  }
};

TEST(AirMapControl, DragSetsFlatAcrossAndAddUpOnlyWhileTheButtonIsHeld) {
  Fixture f;
  // At (47, 88): flat 0 and add 0, as at creation: nothing to report.
  f.Mouse(QEvent::MouseButtonPress, 47, 88);
  // A press inside the area starts a drag and sets the values at once; values equal to the held
  // ones report nothing.
  EXPECT_TRUE(f.control->GetDragging());
  EXPECT_TRUE(f.changes.empty());

  // On these samples flat grows 1/43 per pixel right of x 47 and add 1/84 per pixel above y 88:
  // (68, 46) gives 21/43, written 128/86 - 1, and 42/84.
  f.Mouse(QEvent::MouseMove, 68, 46);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_FLOAT_EQ(f.changes[0].Flat, 128.0f / 86 - 1);
  EXPECT_FLOAT_EQ(f.changes[0].Add, 0.5f);

  // Past the right end and the top: both at 1 in one report; further moves
  // out there change nothing and report nothing.
  f.Mouse(QEvent::MouseMove, 120, -30);
  f.Mouse(QEvent::MouseMove, 130, -40);
  ASSERT_EQ(f.changes.size(), 2u);
  EXPECT_EQ(f.changes[1].Flat, 1.0f);
  EXPECT_EQ(f.changes[1].Add, 1.0f);

  f.Mouse(QEvent::MouseButtonRelease, 130, -40);
  EXPECT_FALSE(f.control->GetDragging());
  // Once released, moves without a button change nothing.
  f.Mouse(QEvent::MouseMove, 47, 88, Qt::NoButton);
  EXPECT_EQ(f.changes.size(), 2u);

  // A press in the 2-pixel margin starts nothing.
  f.Mouse(QEvent::MouseButtonPress, 1, 50);
  f.Mouse(QEvent::MouseMove, 47, 88);
  f.Mouse(QEvent::MouseButtonRelease, 47, 88);
  EXPECT_EQ(f.changes.size(), 2u);
  // flat keeps the 1 from the earlier drag.
  EXPECT_EQ(f.control->GetFlat(), 1.0f);
}

TEST(AirMapControl, SettersReportOnlyChanges) {
  Fixture f;
  // Each setter reports once per actual change; values equal to those held report nothing.
  f.control->SetParams(pamLinear, 0, 0);  // as at creation
  f.control->SetFlat(0);
  f.control->SetAdd(0);
  f.control->SetAirMap(pamLinear);
  EXPECT_TRUE(f.changes.empty());

  // SetParams changes both values in one report; SetFlat's report then carries add 0.75.
  f.control->SetParams(pamCircle, 0.25f, 0.75f);
  f.control->SetFlat(0.5f);
  f.control->SetAdd(0.5f);
  f.control->SetAirMap(pamSquare);
  ASSERT_EQ(f.changes.size(), 4u);
  EXPECT_EQ(f.control->GetAirMap(), pamSquare);
  EXPECT_EQ(f.changes[1].Flat, 0.5f);
  EXPECT_EQ(f.changes[1].Add, 0.75f);
  EXPECT_EQ(f.changes[2].Add, 0.5f);
  // The type is only stored.
  f.control->SetAirMapType(pamt4);
  EXPECT_EQ(f.control->GetAirMapType(), pamt4);
  EXPECT_EQ(f.changes.size(), 4u);
}

// Flat and add are fractions: values past an end are that end, NaN is 0,
// and repeating one reports nothing more.
TEST(AirMapControl, OutOfRangeAndNaNValuesAreClampedAndReportedOnce) {
  Fixture f;
  // NaN becomes 0, equal to the held 0, so nothing is reported.
  f.control->SetFlat(NAN);
  f.control->SetAdd(NAN);
  f.control->SetParams(pamLinear, NAN, NAN);
  EXPECT_TRUE(f.changes.empty());
  EXPECT_EQ(f.control->GetFlat(), 0.0f);

  // 1e10 clamps to 1 and reports once; -1e10 clamps to the 0 already held; SetParams(INFINITY, -5)
  // gives 1 and 0, both unchanged.
  f.control->SetFlat(1e10f);
  f.control->SetFlat(1e10f);
  f.control->SetAdd(-1e10f);
  f.control->SetParams(pamLinear, INFINITY, -5);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.control->GetFlat(), 1.0f);
  EXPECT_EQ(f.control->GetAdd(), 0.0f);

  f.control->SetAdd(0.5f);
  // NaN after 0.5 reports one change to 0, and the repeat reports nothing.
  f.control->SetAdd(NAN);
  f.control->SetAdd(NAN);
  ASSERT_EQ(f.changes.size(), 3u);
  EXPECT_EQ(f.control->GetAdd(), 0.0f);
}

TEST(AirMapControl, ReadOnlyHidesTheHandleAndTakesNoDrag) {
  Fixture f;
  f.control->SetFlat(0.5f);
  f.control->SetAdd(0.5f);
  f.changes.clear();
  // At flat and add 0.5 the handle pixel and a vertical line through x 70 are drawn, while the
  // column to their left stays window-coloured.
  const TPoint h = AirMapHandlePos(98, 96, 0.5f, 0.5f);
  ASSERT_EQ(h.x, 70);  // the middle of the curve area's right half
  const TMemoryGraphic& image = *f.control->GetDisplayImage();
  EXPECT_EQ(image.Seek(h.x, h.y)->bgra(), SysColor32HighlightText.bgra());
  EXPECT_NE(image.Seek(h.x, 3)->bgra(), SysColor32Window.bgra());  // the vertical line
  EXPECT_EQ(image.Seek(h.x - 1, 3)->bgra(), SysColor32Window.bgra());
  EXPECT_EQ(image.Seek(0, 0)->bgra(), SysColor32GrayText.bgra());  // the outline

  // Read-only turns off standard mouse events and redraws the same surface without the handle and
  // line.
  f.control->SetReadOnly(true);
  EXPECT_FALSE(f.control->GetStandardMouseEvents());
  EXPECT_NE(image.Seek(h.x, h.y)->bgra(), SysColor32HighlightText.bgra());
  EXPECT_EQ(image.Seek(h.x, 3)->bgra(), SysColor32Window.bgra());
  f.Mouse(QEvent::MouseButtonPress, 90, 4);
  f.Mouse(QEvent::MouseButtonRelease, 90, 4);
  EXPECT_TRUE(f.changes.empty());

  f.control->SetReadOnly(false);
  EXPECT_TRUE(f.control->GetStandardMouseEvents());
  EXPECT_EQ(image.Seek(h.x, h.y)->bgra(), SysColor32HighlightText.bgra());
  // A press alone sets both values: (90, 4) is flat 1 and add 1.
  f.Mouse(QEvent::MouseButtonPress, 90, 4);
  f.Mouse(QEvent::MouseButtonRelease, 90, 4);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].Flat, 1.0f);
  EXPECT_EQ(f.changes[0].Add, 1.0f);
}

TEST(AirMapControl, SurfaceFollowsTheSizeAndKeepsAPixel) {
  Fixture f;
  const TMemoryGraphic& image = *f.control->GetDisplayImage();
  EXPECT_EQ(image.Width(), 98);
  EXPECT_EQ(image.Height(), 96);
  // A zero size still leaves a 1 by 1 surface; after a resize the outline is redrawn at the new
  // bottom-right corner.
  f.control->resize(0, 0);
  EXPECT_EQ(image.Width(), 1);
  EXPECT_EQ(image.Height(), 1);
  f.control->resize(40, 30);
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 30);
  EXPECT_EQ(image.Seek(39, 29)->bgra(), SysColor32GrayText.bgra());
}

}  // namespace
}  // namespace air_map_control_test
