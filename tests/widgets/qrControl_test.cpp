/*
 * Tests the graphic-control base class and the free functions that go with it. HalfControl claims
 * only its left half through HitTest, logs its presses and releases, and counts its enter and
 * leave calls. The Fixture puts it inside a Recorder parent next to a Recorder sibling, with every
 * note going to one shared log. The tests cover how presses are routed to the widget beneath, hot
 * tracking across siblings, usability rules and mouse grabs, opaque painting of a surface whose
 * alpha is zero, how hints are split, and how the check-box space key is detected.
 */
#include "gui/widgets/qrControl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "main/ui/memoryGraphic.h"
#include "support/inputRecorder.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace qr_control_test {
namespace {

using testsupport::ClickAt;
using testsupport::Recorder;

// A control whose left half is its own, painted in one colour.
class HalfControl : public TQrGraphicControl {
 public:
  HalfControl(std::vector<std::string>& log, QWidget* parent)
      : TQrGraphicControl(parent), log_(log), image_(40, 20, MakeColor32(10, 200, 30, 0)) {}
  const TMemoryGraphic* GetDisplayImage() const override { return &image_; }
  // With a width of 40, only points whose x is below 20 count as the control's own.
  bool HitTest(const QPoint& p) const override { return p.x() < width() / 2; }
  int enters = 0;
  int leaves = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    log_.push_back("control press " + std::to_string(e->position().toPoint().x()));
  }
  void mouseReleaseEvent(QMouseEvent*) override { log_.push_back("control release"); }
  void MouseEnter() override { ++enters; }
  void MouseLeave() override { ++leaves; }

 private:
  std::vector<std::string>& log_;
  TMemoryGraphic image_;
};

struct Fixture {
  testsupport::QtAppFirst app;
  std::vector<std::string> log;
  // This is the top-level Recorder, which logs its notes as "parent"; "below" and the control are
  // its children.
  Recorder top{"parent", log, nullptr};
  Recorder* below;
  HalfControl* control;
  Fixture() {
    top.setGeometry(100, 100, 200, 100);
    below = new Recorder("below", log, &top);
    // The sibling starts at x = 50, just right of the control, which spans x from 10 to 49, so at
    // first the two do not overlap.
    below->setGeometry(50, 10, 40, 20);
    control = new HalfControl(log, &top);
    control->setGeometry(10, 10, 40, 20);
    top.show();
    QCoreApplication::processEvents();
  }
  QPoint Screen(int x, int y) { return top.mapToGlobal(QPoint(x, y)); }
};

// Worked numbers: top (15, 15) is control x = 5, which is its own. Top (45, 15) is control x = 35,
// which is not its own. With the sibling at x = 30 that point is sibling x = 15; with the sibling
// moved back to x = 50 it reaches the parent at x = 45.
TEST(QrControl, PressesOutsideTheControlsOwnPixelsReachTheWidgetBeneath) {
  Fixture f;
  // The left half is the control's.
  ClickAt(f.top, f.Screen(15, 15));
  // Its right half: the sibling beneath where it overlaps, else the parent.
  f.below->setGeometry(30, 10, 40, 20);
  ClickAt(f.top, f.Screen(45, 15));
  f.below->setGeometry(50, 10, 40, 20);
  ClickAt(f.top, f.Screen(45, 15));
  const std::vector<std::string> want = {"control press 5", "control release", "below press 15",
                                         "below release",   "parent press 45", "parent release"};
  EXPECT_EQ(f.log, want);
}

TEST(QrControl, HotTrackingTellsEverySiblingAndRespectsUsability) {
  Fixture f;
  auto* other = new Recorder("other", f.log, &f.top);
  other->show();
  // Entering sends a leave to every sibling, in the order the log shows, and sends none to the
  // control itself.
  EXPECT_TRUE(HotTrackEnter(f.control));
  EXPECT_EQ(f.log, (std::vector<std::string>{"other leave", "below leave"}));
  EXPECT_EQ(f.control->leaves, 0);

  f.log.clear();
  struct Case {
    const char* what;
    void (*set)(HalfControl&);
    void (*undo)(HalfControl&);
  };
  // Each case makes the control unusable in one way and then undoes it, so the cases do not affect
  // one another.
  const Case cases[] = {
      {"hidden", [](HalfControl& c) { c.hide(); }, [](HalfControl& c) { c.show(); }},
      {"disabled", [](HalfControl& c) { c.setEnabled(false); },
       [](HalfControl& c) { c.setEnabled(true); }},
      {"read-only", [](HalfControl& c) { c.SetStandardMouseEvents(false); },
       [](HalfControl& c) { c.SetStandardMouseEvents(true); }},
  };
  for (const Case& c : cases) {
    c.set(*f.control);
    EXPECT_FALSE(IsControlUsable(f.control)) << c.what;
    EXPECT_FALSE(HotTrackEnter(f.control)) << c.what;
    EXPECT_FALSE(HotTrackEnterAnyCapture(f.control)) << c.what;
    c.undo(*f.control);
  }
  // While the control is unusable, no hot-track attempt sends a leave to any sibling.
  EXPECT_TRUE(f.log.empty());

  // A mouse grab elsewhere stops the hover, except for the any-capture form.
  other->grabMouse();
  // A grab by another widget leaves the control usable, but the plain check and plain enter both
  // fail; only the any-capture form goes ahead.
  EXPECT_TRUE(IsControlUsable(f.control));
  EXPECT_FALSE(HotTrackCheck(f.control));
  EXPECT_FALSE(HotTrackEnter(f.control));
  EXPECT_TRUE(f.log.empty());
  EXPECT_TRUE(HotTrackEnterAnyCapture(f.control));
  EXPECT_EQ(f.log, (std::vector<std::string>{"other leave", "below leave"}));
  other->releaseMouse();
  // A null control counts as not usable.
  EXPECT_FALSE(IsControlUsable(nullptr));
}

TEST(QrControl, ShowsItsSurfaceOpaque) {
  Fixture f;
  // grab() renders the control into a pixmap, so the check reads the painted pixels.
  const QImage shot = f.control->grab().toImage();
  // Blue 10, green 200, red 30 with alpha 0 shows as the opaque colour.
  EXPECT_EQ(shot.pixel(3, 3), qRgb(30, 200, 10));
}

TEST(QrControl, HintsSplitAtTheBar) {
  struct Case {
    const char* hint;
    const char* shortHint;
    const char* longHint;
  };
  // Each hint splits at its first bar: the text before the bar is the tooltip and the text after
  // it is the status tip. A hint with no bar fills both, and "a|b|c" keeps "b|c" whole.
  const Case cases[] = {{"鉛筆|鉛筆ツールで描画します", "鉛筆", "鉛筆ツールで描画します"},
                        {"one", "one", "one"},
                        {"|long only", "", "long only"},
                        {"a|b|c", "a", "b|c"},
                        {"", "", ""}};
  testsupport::EnsureQtApp();
  for (const Case& c : cases) {
    TQrGraphicControl control;
    control.SetHint(QString::fromUtf8(c.hint));
    EXPECT_EQ(control.toolTip(), QString::fromUtf8(c.shortHint)) << c.hint;
    EXPECT_EQ(control.statusTip(), QString::fromUtf8(c.longHint)) << c.hint;
    // GetHint returns the unsplit hint exactly as it was set.
    EXPECT_EQ(control.GetHint(), QString::fromUtf8(c.hint));
  }
}

TEST(QrControl, OnlyTheSpaceBarOnACheckBoxIsTheCheckBoxSpaceKey) {
  testsupport::EnsureQtApp();
  QCheckBox check;
  QLabel label;
  const QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  const QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  const QKeyEvent enterDown(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  const QEvent show(QEvent::Show);
  // Only Space, whether pressed or released, on a QCheckBox counts; the Return key, a non-key
  // event, and Space on a label do not.
  EXPECT_TRUE(IsCheckBoxSpaceKey(&check, &spaceDown));
  EXPECT_TRUE(IsCheckBoxSpaceKey(&check, &spaceUp));
  EXPECT_FALSE(IsCheckBoxSpaceKey(&check, &enterDown));
  EXPECT_FALSE(IsCheckBoxSpaceKey(&check, &show));
  EXPECT_FALSE(IsCheckBoxSpaceKey(&label, &spaceDown));
  EXPECT_FALSE(IsCheckBoxSpaceKey(&label, &spaceUp));
}

}  // namespace
}  // namespace qr_control_test
