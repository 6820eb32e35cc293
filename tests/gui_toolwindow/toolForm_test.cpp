// The tool window alone: a tool button chosen by the mouse makes its tool the
// current one with the pointer mode the tool works in, and a colour chosen in
// the colour view (its picker, cell or number edits) becomes the stroke's
// drawing colour, and the number edits show the current colour.
#include "gui/toolwindow/toolForm.h"

#include <QFocusEvent>
#include <QTest>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "dockTestSupport.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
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
  auto& picker = dynamic_cast<TColorPicker&>(tool->Views().ColSamp());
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

TEST_F(ToolFormTest, TheColourViewsNumberEditsSetAndShowTheColour) {
  const TColorPickerSpace space = tool->ColorState().ColSampSpace();
  ASSERT_EQ(ColorPickerModel(space), 1) << "the view starts in H/S/V";
  const auto shown = [this] {
    std::array<std::string, 3> t;
    for (int32_t i = 0; i < 3; ++i) {
      t[size_t(i)] = tool->Views().ColorEdit(i).text().toStdString();
    }
    return t;
  };
  const auto type = [this](int32_t AIndex, const char* AText) {
    TNumEdit& edit = tool->Views().ColorEdit(AIndex);
    edit.selectAll();
    QTest::keyClicks(&edit, QString::fromLatin1(AText));
    // The edit is left: it shows its model's value again.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    QCoreApplication::processEvents();
  };
  using Shown = std::array<std::string, 3>;

  // A colour from elsewhere shows its numbers.
  tool->SetForegroundColor(0xFF0000);
  EXPECT_EQ(shown(), (Shown{"0", "100", "100"}));

  // A typed number is the colour's at once; a hue past 360 wraps, a
  // saturation past 100 stops there.
  struct Row {
    int32_t Edit;
    const char* Typed;
    Cardinal Colour;
    Shown Numbers;
  };
  const Row rows[] = {
      {0, "480", 0x00FF00u, {"120", "100", "100"}},
      {0, "240", 0x0000FFu, {"240", "100", "100"}},
      {1, "0", 0xFFFFFFu, {"240", "0", "100"}},
      {1, "300", 0x0000FFu, {"240", "100", "100"}},
      {2, "0", 0x000000u, {"240", "100", "0"}},
  };
  for (const Row& r : rows) {
    type(r.Edit, r.Typed);
    EXPECT_EQ(DrawColour(), r.Colour) << r.Edit << " " << r.Typed;
    EXPECT_EQ(shown(), r.Numbers) << r.Edit << " " << r.Typed;
    // The colour state's numbers are the edits'.
    EXPECT_EQ(tool->ColorState().NumCol1.GetValue(), std::stof(shown()[0]));
  }

  // A colour chosen in the picker shows its numbers.
  auto& picker = dynamic_cast<TColorPicker&>(tool->Views().ColSamp());
  const sRect sq = picker.GetSquareRect();
  QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier,
                    picker.GetMargin() + QPoint((sq.x0 + sq.x1) / 2, (sq.y0 + sq.y1) / 2));
  QCoreApplication::processEvents();
  const TColorPickerValue c = tool->ColorState().ForegroundColor();
  // Rounded half up, as the view rounds them.
  const auto number = [](double AValue) { return std::to_string(int32_t(AValue + 0.5)); };
  const Shown expected = {number(double(c.hsv[0]) * 180.0 / std::numbers::pi),
                          number(double(c.hsv[1]) * 100), number(double(c.hsv[2]) * 100)};
  EXPECT_NE(expected, (Shown{"240", "100", "0"}));
  EXPECT_EQ(shown(), expected);
}

TEST_F(ToolFormTest, APickerKindButtonSwitchesThePickerAndItsRememberedSpaceComesBack) {
  TToolViews& v = tool->Views();
  TToolColorState& state = tool->ColorState();
  const auto press = [&](int32_t AButton) {
    TQrGlyphButton& b = v.ColSampButton(AButton);
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b.height() / 2));
    QCoreApplication::processEvents();
  };
  // The buttons stand as area and slider, circle and area, circle and
  // slider, sliders.
  const std::array<int32_t, 4> kinds = {0, 2, 3, 1};
  for (int32_t i : {1, 2, 3, 0}) {
    SCOPED_TRACE(i);
    press(i);
    EXPECT_EQ(state.ColSampKind(), kinds[size_t(i)]);
    EXPECT_EQ(v.ColSamp().GetPickerKind(), kinds[size_t(i)]);
    EXPECT_TRUE(v.ColSampButton(i).GetDown());
    EXPECT_EQ(v.ColSamp().GetColors().space, state.ColSampSpace());
  }

  // A space chosen for the area picker comes back after the sliders.
  state.ColSpaceChange("G/RB");
  ASSERT_EQ(state.ColSampSpace(), cpGRB);
  press(3);
  EXPECT_EQ(state.ColSampKind(), 1);
  EXPECT_NE(state.ColSampSpace(), cpGRB);
  press(0);
  EXPECT_EQ(state.ColSampKind(), 0);
  EXPECT_EQ(state.ColSampSpace(), cpGRB);
  EXPECT_EQ(v.ColSamp().GetPickerKind(), 0);
  EXPECT_EQ(v.ColSamp().GetColors().space, cpGRB);

  // A kind chosen from the menu presses its own button.
  state.SetColSampCircleS(TColSampSender::MenuItem);
  EXPECT_TRUE(v.ColSampButton(2).GetDown());
  EXPECT_FALSE(v.ColSampButton(3).GetDown());
  EXPECT_EQ(v.ColSamp().GetPickerKind(), 3);
}

}  // namespace toolForm_test
