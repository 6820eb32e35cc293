/*
 * Checks a slider control and its labelled, icon-bearing variant through setters and through mouse
 * input sent to a shown window. BarWindow owns the window, places one bar of the given type and
 * records the out-filtered position at each OnChange. The tests cover the clamping and filtering
 * in SetPosition, the mapping of press points to positions for horizontal, vertical and dial
 * orientations, and when presses are ignored. The labelled bar tests add the icon area, hover
 * tracking across siblings, redraw counts and the colours of the drawn picture.
 */
#include "gui/widgets/graphicTrackbar.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>
#include <limits>
#include <vector>

#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::SendMouse;

// A shown window holding one slider; mouse input goes through the window as
// the window system delivers it.
template <class TBar>
struct BarWindow {
  // Declared first, so the application outlives the window and the bar, which top owns.
  testsupport::QtAppFirst app;
  QWidget top;
  TBar* bar;
  std::vector<float> changes;  // Position at each OnChange
  explicit BarWindow(QRect Bounds) {
    top.setGeometry(100, 100, 300, 200);
    bar = new TBar(&top);
    bar->setGeometry(Bounds);
    bar->OnChange = [this](QWidget& Sender) {
      EXPECT_EQ(&Sender, bar);
      changes.push_back(bar->GetPosition());
    };
    top.show();
    QCoreApplication::processEvents();
  }
  // Converts a point in bar coordinates to a global point, going through the bar's place in top.
  QPoint Screen(int X, int Y) { return top.mapToGlobal(bar->geometry().topLeft() + QPoint(X, Y)); }
  void Click(int X, int Y) { ClickAt(top, Screen(X, Y)); }
  void Press(int X, int Y) {
    SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(X, Y));
  }
  void Move(int X, int Y) { SendMouse(top, QEvent::MouseMove, Qt::LeftButton, Screen(X, Y)); }
  void Release(int X, int Y) {
    SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(X, Y));
  }
};

TEST(GraphicTrackbar, SetPositionClampsFiltersAndFiresOnlyOnAChange) {
  testsupport::EnsureQtApp();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(const QWidget&, float&)> inFilter;
    std::vector<float> writes;
    float stored;
    int fired;
  } cases[] = {
      {"past the end", nullptr, {1.5f}, 1.0f, 1},
      {"the same twice", nullptr, {0.5f, 0.5f}, 0.5f, 1},
      {"clamped onto the stored", nullptr, {1.0f, 7.0f}, 1.0f, 1},
      {"below the start", nullptr, {0.5f, -3.0f}, 0.0f, 2},
      {"NaN reads as 0", nullptr, {0.5f, nan}, 0.0f, 2},
      {"the in-filter bends", [](const QWidget&, float& p) { p = p * p; }, {0.5f}, 0.25f, 1},
      {"the in-filter sees the clamped value",
       [](const QWidget&, float& p) { p = p / 2.0f; },
       {4.0f},
       0.5f,
       1},
      {"the in-filter's answer is clamped",
       [](const QWidget&, float& p) { p += 7.0f; },
       {0.1f},
       1.0f,
       1},
  };
  // Each case starts from a fresh bar at 0, so the fired count reflects only that case's writes.
  for (const Case& c : cases) {
    TGraphicTrackbar bar;
    bar.resize(109, 14);
    bar.OnInFilter = c.inFilter;
    int fired = 0;
    bar.OnChange = [&fired](QWidget&) { ++fired; };
    for (float p : c.writes)
      bar.SetPosition(p);
    // The stored value and the value read back agree because no out-filter is set.
    EXPECT_EQ(bar.GetStoredPosition(), c.stored) << c.what;
    EXPECT_EQ(bar.GetPosition(), c.stored) << c.what;
    EXPECT_EQ(fired, c.fired) << c.what;
  }
}

TEST(GraphicTrackbar, ClicksFireOnTheSamePositionAndSkipTheInFilter) {
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
  int filtered = 0;
  w.bar->OnInFilter = [&filtered](const QWidget&, float& p) {
    ++filtered;
    p = 0.0f;
  };
  // Pixel 53 of the 109-wide bar maps to 0.5.
  w.Click(53, 5);
  w.Click(53, 5);
  // Unlike SetPosition, a click fires even when the position does not change, and the in-filter
  // zeroing it is never called.
  EXPECT_EQ(w.changes, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(filtered, 0);
  EXPECT_FALSE(w.bar->GetDown());
}

TEST(GraphicTrackbar, OutFilterSquaringReadsAQuarterAtTheMiddle) {
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
  w.bar->OnOutFilter = [](const QWidget&, float& p) { p = p * p; };
  // The press itself sets and fires the position. Pixel 4 gives 0.01, whose square is the first
  // recorded 0.0001.
  w.Press(4, 5);
  EXPECT_TRUE(w.bar->GetDown());
  // Taken with 4 giving 0.01, pixel 53 giving 0.5 shows one hundredth per pixel from pixel 3.
  // Pixel 80 therefore gives 0.77.
  w.Move(80, 5);
  w.Move(53, 5);
  EXPECT_FLOAT_EQ(w.bar->GetPosition(), 0.25f);
  EXPECT_FLOAT_EQ(w.bar->GetStoredPosition(), 0.5f);
  // Every move while down fires, also one that does not move the thumb.
  w.Move(53, 6);
  // The press and three moves give four changes; the last move fires although the position stays
  // 0.5.
  ASSERT_EQ(w.changes.size(), 4u);
  EXPECT_FLOAT_EQ(w.changes[0], 0.0001f);
  EXPECT_FLOAT_EQ(w.changes[3], 0.25f);
  w.Release(53, 6);
  EXPECT_FALSE(w.bar->GetDown());
  // After release, moves neither fire nor change the stored position.
  w.Move(100, 6);
  EXPECT_EQ(w.changes.size(), 4u);
  EXPECT_FLOAT_EQ(w.bar->GetStoredPosition(), 0.5f);
}

TEST(GraphicTrackbar, DialQuadrantsWithHalfwayOnTop) {
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 32, 32));
  // On the dial, the press point's direction from the centre of the 32 x 32 control chooses the
  // position.
  w.bar->SetOrientation(gtClockWise);
  w.Click(16, 3);   // above the centre
  w.Click(16, 29);  // below
  w.Click(3, 16);   // left
  w.Click(29, 16);  // right
  EXPECT_EQ(w.changes, (std::vector<float>{0.5f, 0.0f, 0.25f, 0.75f}));
}

TEST(GraphicTrackbar, VerticalSliderHasOneAtTheTop) {
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 14, 107));
  w.bar->SetOrientation(gtVertical);
  // Near the top edge reads 1 and the middle reads 0.5, so the value falls going down.
  w.Click(7, 2);
  w.Click(7, 53);
  w.Click(7, 106);
  EXPECT_EQ(w.changes, (std::vector<float>{1.0f, 0.5f, 0.0f}));
}

TEST(GraphicTrackbar, UnusableSlidersIgnorePresses) {
  struct Case {
    const char* what;
    void (*set)(TGraphicTrackbar&);
  } cases[] = {
      {"disabled", [](TGraphicTrackbar& b) { b.setEnabled(false); }},
      {"read-only", [](TGraphicTrackbar& b) { b.SetStandardMouseEvents(false); }},
  };
  for (const Case& c : cases) {
    BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
    c.set(*w.bar);
    w.Press(53, 5);
    w.Move(80, 5);
    EXPECT_TRUE(w.changes.empty()) << c.what;
    EXPECT_FALSE(w.bar->GetDown()) << c.what;
    EXPECT_EQ(w.bar->GetStoredPosition(), 0.0f) << c.what;
    // The release closes the gesture before the next case builds its own window.
    w.Release(80, 5);
  }
  // Only the left button drags.
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
  // A right-button click over the middle of the bar records no change.
  ClickAt(w.top, w.Screen(53, 5), Qt::RightButton);
  EXPECT_TRUE(w.changes.empty());
}

TEST(GraphicTrackbar, APressGivesTheFocusControlTheFocus) {
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
  auto* edit = new QLineEdit(&w.top);
  edit->setGeometry(10, 40, 80, 20);
  edit->show();
  auto* other = new QLineEdit(&w.top);
  other->setGeometry(10, 70, 80, 20);
  other->show();
  w.top.activateWindow();
  other->setFocus();
  QCoreApplication::processEvents();
  // A click moves the keyboard focus from other to the registered focus control.
  w.bar->SetFocusControl(edit);
  w.Click(53, 5);
  EXPECT_TRUE(edit->hasFocus());
  // A focus control that is gone is forgotten, not touched.
  delete edit;
  w.Click(60, 5);
  // After the deletion, the second click clears the stored focus control, and both clicks still
  // fire.
  EXPECT_EQ(w.bar->GetFocusControl(), nullptr);
  EXPECT_EQ(w.changes.size(), 2u);
}

TEST(GraphicTrackbar, AMoveHandlerCanHandTheDragToTheSlider) {
  // A pop-up that holds the press elsewhere gives the slider the mouse grab
  // and marks it down from the move handler: that very move moves the thumb.
  BarWindow<TGraphicTrackbar> w(QRect(10, 10, 109, 14));
  std::vector<QPoint> moves;
  w.bar->OnMouseMove = [&](QWidget& Sender, Qt::KeyboardModifiers, int32_t X, int32_t Y) {
    moves.emplace_back(X, Y);
    // Only the move inside the bar (Y at least 0) marks it down, so the first move at Y -5 does
    // nothing.
    if (Y >= 0) static_cast<TGraphicTrackbar&>(Sender).SetDown(true);
  };
  // The grab routes the move above the bar to the bar as well as the one inside it.
  w.bar->grabMouse();
  SendMouse(w.top, QEvent::MouseMove, Qt::LeftButton, w.Screen(53, -5));
  EXPECT_TRUE(w.changes.empty());
  SendMouse(w.top, QEvent::MouseMove, Qt::LeftButton, w.Screen(53, 5));
  w.bar->releaseMouse();
  EXPECT_EQ(moves, (std::vector<QPoint>{QPoint(53, -5), QPoint(53, 5)}));
  EXPECT_EQ(w.changes, (std::vector<float>{0.5f}));
}

// A 16 x 16 opaque icon.
TPngImage Icon16() {
  TPngImage icon;
  icon.Width = 16;
  icon.Height = 16;
  // 256 pixels fill the 16 x 16 icon.
  icon.Pixels.assign(256, MakeColor32(0, 128, 0, 255));
  return icon;
}

TEST(LabeledGraphicTrackbar, BarOf149PixelsWithAnIcon) {
  BarWindow<TLabeledGraphicTrackbar> w(QRect(10, 10, 149, 22));
  w.bar->SetIconImage(Icon16());
  ASSERT_TRUE(w.bar->HasIconImage());
  // Taken together, pixel 19 reads 0, pixel 143 reads 1 and pixel 81 reads (81 - 19) / 124 = 0.5:
  // the track spans 124 pixels right of the icon.
  w.Click(19, 10);
  w.Click(143, 10);
  w.Click(81, 10);
  EXPECT_EQ(w.changes, (std::vector<float>{0.0f, 1.0f, 0.5f}));
}

TEST(LabeledGraphicTrackbar, APressOnTheIconStartsNoDrag) {
  BarWindow<TLabeledGraphicTrackbar> w(QRect(10, 10, 149, 22));
  w.bar->SetIconImage(Icon16());
  w.bar->SetPosition(0.5f);
  w.changes.clear();
  // Pixel 15 is on the icon, so the press, the move and the release leave the position at 0.5.
  w.Press(15, 10);
  EXPECT_FALSE(w.bar->GetDown());
  w.Move(100, 10);
  w.Release(100, 10);
  EXPECT_TRUE(w.changes.empty());
  EXPECT_EQ(w.bar->GetStoredPosition(), 0.5f);
  // Right of the icon the press counts.
  w.Click(16, 10);
  // Pixel 16 is the first right of the icon; the press there fires one change.
  EXPECT_EQ(w.changes.size(), 1u);
}

TEST(LabeledGraphicTrackbar, HoverLastsWhileThePointerIsOverTheBar) {
  BarWindow<TLabeledGraphicTrackbar> w(QRect(10, 10, 149, 22));
  auto* sibling = new TLabeledGraphicTrackbar(&w.top);
  sibling->setGeometry(10, 50, 149, 22);
  sibling->show();
  int leaves = 0;
  w.bar->OnMouseLeave = [&](QWidget&) { ++leaves; };
  SendMouse(w.top, QEvent::MouseMove, Qt::NoButton, w.Screen(50, 10));
  EXPECT_TRUE(w.bar->GetIsCursorEnter());
  // Moving within the bar keeps the hover mark.
  SendMouse(w.top, QEvent::MouseMove, Qt::NoButton, w.Screen(120, 12));
  EXPECT_TRUE(w.bar->GetIsCursorEnter());
  // The sibling under the pointer takes the hover.
  SendMouse(w.top, QEvent::MouseMove, Qt::NoButton, w.top.mapToGlobal(QPoint(60, 60)));
  EXPECT_FALSE(w.bar->GetIsCursorEnter());
  EXPECT_TRUE(sibling->GetIsCursorEnter());
  EXPECT_GE(leaves, 1);
}

// Counts the pictures the bar draws.
class CountingBar : public TLabeledGraphicTrackbar {
 public:
  using TLabeledGraphicTrackbar::TLabeledGraphicTrackbar;
  // Number of Redraw calls, which the test resets once the hover is set.
  int redraws = 0;

 protected:
  void Redraw() override {
    ++redraws;
    TLabeledGraphicTrackbar::Redraw();
  }
};

TEST(LabeledGraphicTrackbar, ASiblingsHoverRedrawsOnlyTheBarThatHadIt) {
  BarWindow<CountingBar> w(QRect(10, 10, 149, 22));
  auto* sibling = new TLabeledGraphicTrackbar(&w.top);
  sibling->setGeometry(10, 50, 149, 22);
  sibling->show();
  int leaves = 0;
  w.bar->OnMouseLeave = [&](QWidget&) { ++leaves; };
  SendMouse(w.top, QEvent::MouseMove, Qt::NoButton, w.Screen(50, 10));
  ASSERT_TRUE(w.bar->GetIsCursorEnter());
  w.bar->redraws = 0;
  // Twelve moves, from x 20 to 130 in steps of 10, all fall on the sibling.
  for (int x = 20; x < 140; x += 10) {
    SendMouse(w.top, QEvent::MouseMove, Qt::NoButton, w.top.mapToGlobal(QPoint(x, 60)));
  }
  EXPECT_FALSE(w.bar->GetIsCursorEnter());
  // The mark goes once; every move over the sibling still tells the bar.
  EXPECT_EQ(w.bar->redraws, 1);
  EXPECT_GE(leaves, 12);
}

TEST(LabeledGraphicTrackbar, SettersClampAndRedraw) {
  testsupport::EnsureQtApp();
  TLabeledGraphicTrackbar bar;
  bar.resize(60, 24);
  // The bar is never shown, so the checks below read a picture that the setters redraw at once.
  bar.SetDrawType(TQrTrackbarType::Type2);
  bar.SetPosition(1.0f);
  const TMemoryGraphic& g = *bar.GetDisplayImage();
  ASSERT_EQ(g.Width(), 60);
  // The bar colours at creation, changing from left to right.
  EXPECT_EQ(*g.Seek(4, 9), MakeColor32(243, 227, 200, 255));
  EXPECT_EQ(*g.Seek(51, 9), MakeColor32(247, 196, 128, 255));
  // A new bar colour shows at once.
  bar.SetBarColor1(MakeColor32(0, 0, 255, 255));
  EXPECT_EQ(*g.Seek(4, 9), MakeColor32(0, 0, 255, 255));
  // Top to bottom: each row one colour, from the first bar colour down.
  bar.SetGradationType(GradHorizontal);
  EXPECT_EQ(*g.Seek(4, 5), *g.Seek(51, 5));
  // With the horizontal gradation, red falls and blue rises from row 5 to row 15.
  EXPECT_GT(g.Seek(4, 5)->r, g.Seek(4, 15)->r);
  EXPECT_LT(g.Seek(4, 5)->b, g.Seek(4, 15)->b);

  struct Case {
    int32_t set, want;
  } minimums[] = {{-5, 0}, {0, 0}, {1, 1}, {30, 30}, {60, 60}, {61, 60}, {1000, 60}};
  // Each value is clamped into 0 to the bar width of 60.
  for (const Case& c : minimums) {
    bar.SetMinimumWidth(c.set);
    EXPECT_EQ(bar.GetMinimumWidth(), c.want) << c.set;
  }
  EXPECT_FALSE(bar.HasIconImage());
  TPngImage flat;
  flat.Width = 0;
  flat.Height = 16;
  // An image with zero width is not taken as an icon.
  bar.SetIconImage(flat);
  EXPECT_FALSE(bar.HasIconImage());
}

}  // namespace
