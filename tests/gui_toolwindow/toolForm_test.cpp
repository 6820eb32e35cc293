// The tool window alone: a tool button chosen by the mouse makes its tool the
// current one with the pointer mode the tool works in, and a colour chosen in
// the colour view becomes the stroke's drawing colour.
#include "gui/toolwindow/toolForm.h"

#include <QTest>
#include <cmath>

#include "dockTestSupport.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/stroke.h"
#include "main/brush/toolModel.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolMode.h"

namespace toolForm_test {

class ToolFormTest : public docktest::DockTest {
 protected:
  std::unique_ptr<TToolForm> tool;

  void SetUp() override {
    tool = CreateToolForm(mainWindow, TToolFormLinks{});
    ASSERT_NE(tool, nullptr);
    tool->ResetPosition(QRect(20, 10, 760, 580));
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    FreeToolForm(tool);
    docktest::FreeRemoved();
  }

  // A click on the button's icon part (left of its drop arrow).
  void ClickButton(TToolKind Kind) {
    TQrGlyphButton* b = tool->Views().GetToolButton(Kind);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
    QCoreApplication::processEvents();
  }

  [[nodiscard]] Cardinal DrawColour() const { return tool->Stroke().m_drawColor & 0x00FFFFFFu; }
};

TEST_F(ToolFormTest, AToolButtonClickedMakesItsToolCurrentWithItsPointerMode) {
  ASSERT_EQ(ToolDetailToToolKind(tool->ToolMode()), tkPencil);
  EXPECT_EQ(tool->ToolSubMode(), tskDrawLocus);
  // What each tool's pointer does: paints freehand, selects, grabs the view,
  // picks a colour.
  struct Row {
    TToolKind Kind;
    bool (*Fits)(TToolSubKind);
    const char* What;
  };
  const Row rows[] = {
      {tkEraser, [](TToolSubKind s) { return s == tskDrawLocus; }, "paints freehand"},
      {tkSelect, [](TToolSubKind s) { int32_t f = 0; return SubKindToSelectFigure(s, f); }, "selects"},
      {tkGrabber, [](TToolSubKind s) { int32_t g = 0; return SubKindToGrabberKind(s, g); }, "grabs"},
      {tkPencil, [](TToolSubKind s) { return s == tskDrawLocus; }, "paints freehand"},
  };
  for (const Row& r : rows) {
    ClickButton(r.Kind);
    EXPECT_EQ(ToolDetailToToolKind(tool->ToolMode()), r.Kind) << r.What;
    EXPECT_EQ(ToolDetailToToolKind(tool->ModeState().FToolMode()), r.Kind) << r.What;
    EXPECT_TRUE(r.Fits(tool->ToolSubMode())) << r.What << ": sub mode " << int(tool->ToolSubMode());
    EXPECT_EQ(tool->FToolSubMode(), tool->ToolSubMode()) << r.What;
    // The strip shows the one tool down.
    for (TToolKind k : TToolViews::kButtonTools)
      EXPECT_EQ(tool->Views().GetToolButton(k)->GetDown(), k == r.Kind) << r.What << " " << int(k);
  }
}

TEST_F(ToolFormTest, AColourChosenInTheColourViewIsTheStrokesDrawingColour) {
  EXPECT_EQ(DrawColour(), 0x000000u);
  // The picker's area clicked near its top right corner.
  TColorPicker& picker = tool->Views().ColSamp();
  const sRect sq = picker.GetSquareRect();
  ASSERT_GT(sq.x1 - sq.x0, 8);
  QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier,
                    picker.GetMargin() + QPoint(sq.x1 - 4, sq.y0 + 4));
  QCoreApplication::processEvents();
  const auto bytes = [](const TColorPickerValue& c) {
    const auto b = [](float v) { return Cardinal(std::lround(UnitClamp(v) * 255.0f)); };
    return (b(c.rgb[0]) << 16) | (b(c.rgb[1]) << 8) | b(c.rgb[2]);
  };
  const Cardinal picked = bytes(picker.GetColors());
  EXPECT_NE(picked, 0x000000u);
  EXPECT_EQ(bytes(tool->ColorState().ForegroundColor()), picked);
  EXPECT_EQ(DrawColour(), picked);

  // The colour cell's colour, set as its editor sets it.
  tool->Views().ColorCell().SetSelectColor(RGBToPickerColor(0.2f, 0.4f, 0.6f));
  QCoreApplication::processEvents();
  EXPECT_EQ(DrawColour(), 0x336699u);
  EXPECT_EQ(bytes(picker.GetColors()), 0x336699u) << "the picker follows";

  // A colour the document window picks up comes back into the views.
  tool->SetForegroundColor(0x10E020);
  EXPECT_EQ(DrawColour(), 0x10E020u);
  EXPECT_EQ(bytes(picker.GetColors()), 0x10E020u);
  EXPECT_EQ(bytes(tool->Views().ToolCell().GetForegroundColor()), 0x10E020u);
}

}  // namespace toolForm_test
