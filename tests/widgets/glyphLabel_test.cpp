/*
 * Tests the glyph label. Dragging across it reports a number that starts from the one OnBeginDrag
 * supplies. Read-only and disabled states change what it shows and whether it drags, and the glyph
 * is drawn centred over the parent's background. The fixture puts a 30 x 30 label at (20, 20) of a
 * red-filled window and records every drag callback. Drag sends a press, a move to the midpoint, a
 * move to the end and a release, all at y 30.
 */
#include "gui/widgets/glyphLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <vector>

#include "main/ui/glyphManager.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace glyph_label_test {
namespace {

using testsupport::SendMouse;

struct Fixture {
  testsupport::QtAppFirst app;
  QWidget top;
  TQrGlyphLabel* label;
  std::vector<float> begins, drags, ends;
  // The number OnBeginDrag hands back as the starting point.
  float start = 0.3f;
  Fixture() {
    top.setGeometry(100, 100, 200, 100);
    QPalette pal = top.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    top.setPalette(pal);
    top.setAutoFillBackground(true);
    label = new TQrGlyphLabel(&top);
    label->setGeometry(20, 20, 30, 30);
    label->OnBeginDrag = [this](TQrGlyphLabel&, float& p) {
      p = start;
      begins.push_back(p);
    };
    label->OnDrag = [this](TQrGlyphLabel&, float p) { drags.push_back(p); };
    label->OnEndDrag = [this](TQrGlyphLabel&, float p) { ends.push_back(p); };
    top.show();
    QCoreApplication::processEvents();
  }
  QPoint Screen(int x, int y) { return top.mapToGlobal(QPoint(x, y)); }
  void Drag(int fromX, int toX) {
    SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(fromX, 30));
    SendMouse(top, QEvent::MouseMove, Qt::LeftButton, Screen((fromX + toX) / 2, 30));
    SendMouse(top, QEvent::MouseMove, Qt::LeftButton, Screen(toX, 30));
    SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(toX, 30));
  }
};

TEST(GlyphLabel, DragReportsAHundredthPerPixelFromTheOwnersNumber) {
  Fixture f;
  f.Drag(30, 80);
  ASSERT_EQ(f.begins, std::vector<float>{0.3f});
  ASSERT_EQ(f.drags.size(), 2u);
  // The start 0.3 grows by a hundredth per pixel. The midpoint 55 is 25 pixels on, giving 0.55,
  // and the end 80 is 50 pixels on, giving 0.8.
  EXPECT_FLOAT_EQ(f.drags[0], 0.55f);
  EXPECT_FLOAT_EQ(f.drags[1], 0.8f);
  ASSERT_EQ(f.ends.size(), 1u);
  EXPECT_FLOAT_EQ(f.ends[0], 0.8f);
  EXPECT_FALSE(f.label->GetDragging());

  // To the left the number falls, also below 0.
  f.ends.clear();
  f.Drag(40, 0);
  ASSERT_EQ(f.ends.size(), 1u);
  // From 40 to 0 is 40 pixels to the left: 0.3 - 0.4 = -0.1.
  EXPECT_FLOAT_EQ(f.ends[0], -0.1f);
}

TEST(GlyphLabel, ReadOnlyShowsTheGlyphButDoesNotDragAndDisabledShowsTheGreyImage) {
  Fixture f;
  f.label->SetGlyphType(qgStop);
  f.label->SetReadOnly(true);
  f.Drag(30, 80);
  // While read-only, no drag callback runs at all.
  EXPECT_TRUE(f.begins.empty());
  EXPECT_TRUE(f.drags.empty());
  EXPECT_TRUE(f.ends.empty());
  EXPECT_EQ(f.label->GetImage(), &GlyphManager().GetGlyphs(qgStop, gsNone));

  f.label->SetReadOnly(false);
  f.label->setEnabled(false);
  // Disabling swaps in the gsDisabled glyphs, and enabling returns to gsNone.
  EXPECT_EQ(f.label->GetImage(), &GlyphManager().GetGlyphs(qgStop, gsDisabled));
  f.label->setEnabled(true);
  EXPECT_EQ(f.label->GetImage(), &GlyphManager().GetGlyphs(qgStop, gsNone));
  f.Drag(30, 40);
  EXPECT_EQ(f.ends.size(), 1u);
}

TEST(GlyphLabel, GlyphIsCentredAndBlendedOverTheParent) {
  Fixture f;
  f.label->SetGlyphType(qgStop);  // a solid square from 5 to 18
  const QImage shot = f.top.grab(QRect(20, 20, 30, 30)).toImage();
  // Centred: the glyph's top-left at (3, 3) of the 30 x 30 label.
  EXPECT_EQ(shot.pixel(3 + 10, 3 + 10), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(3 + 5, 3 + 5), qRgb(0, 0, 0));
  // Column 4 of the glyph lies just left of the square, so the parent's red shows through.
  EXPECT_EQ(shot.pixel(3 + 4, 3 + 10), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace glyph_label_test
