// The tool window alone: a tool button chosen by the mouse makes its tool the
// current one with the pointer mode the tool works in, and a colour chosen in
// the colour view (its picker, cell or number edits) becomes the stroke's
// drawing colour, the number edits show the current colour under the names
// of the picker space's components, the gradations of the drawing colours
// follow, and the preferences keep the colours for the next start.
#include "gui/toolwindow/toolForm.h"

#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "dockTestSupport.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/toneListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/gradMngr.h"
#include "main/brush/gradation.h"
#include "main/brush/paintParam.h"
#include "main/brush/penMethod.h"
#include "main/brush/stroke.h"
#include "main/brush/toneMngr.h"
#include "main/brush/toolModel.h"
#include "main/shell/appProfile.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/penListRows.h"
#include "main/toolwindow/toolCursors.h"
#include "main/toolwindow/toolMode.h"
#include "tests/support/scopedAppProfile.h"

namespace toolForm_test {

// The preferences the tool window writes, put back when a test ends.
using AppProfileScope = testsupport::ScopedAppProfile;

class ToolFormTest : public docktest::DockTest {
 protected:
  AppProfileScope profile;
  std::unique_ptr<TToolForm> tool;

  void SetUp() override {
    // Black on white, whatever an earlier test left.
    AppProfile().colorFG = 0x000000;
    AppProfile().colorBG = 0xFFFFFF;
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
  [[nodiscard]] Cardinal BgColour() const { return tool->Stroke().m_bgCol & 0x00FFFFFFu; }
};

// 24-bit, red in the high byte, as the preferences and the stroke hold it.
Cardinal Bytes(const TColorPickerValue& c) {
  const auto b = [](float v) { return Cardinal(std::lround(UnitClamp(v) * 255.0f)); };
  return (b(c.rgb[0]) << 16) | (b(c.rgb[1]) << 8) | b(c.rgb[2]);
}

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

TEST_F(ToolFormTest, ThePreferencesKeepTheColoursAndTheNextToolWindowStartsFromThem) {
  // A colour picked up by the document window and one chosen in the colour
  // view's cell, each kept at once with alpha 255.
  tool->SetForegroundColor(0x10E020);
  EXPECT_EQ(AppProfile().colorFG, 0xFF10E020u);
  EXPECT_EQ(AppProfile().colorBG, 0xFFFFFFFFu);
  tool->SetBackgroundColor(0x203040);
  EXPECT_EQ(AppProfile().colorBG, 0xFF203040u);
  tool->ColorState().ExChangeColors();
  EXPECT_EQ(AppProfile().colorFG, 0xFF203040u);
  EXPECT_EQ(AppProfile().colorBG, 0xFF10E020u);

  // The next tool window draws in them, and shows them.
  FreeToolForm(tool);
  docktest::FreeRemoved();
  tool = CreateToolForm(mainWindow, TToolFormLinks{});
  EXPECT_EQ(DrawColour(), 0x203040u);
  EXPECT_EQ(BgColour(), 0x10E020u);
  EXPECT_EQ(Bytes(tool->ColorState().ForegroundColor()), 0x203040u);
  EXPECT_EQ(Bytes(tool->Views().ToolCell().GetForegroundColor()), 0x203040u);
  EXPECT_EQ(Bytes(tool->Views().ToolCell().GetBackgroundColor()), 0x10E020u);
  // Starting changes nothing that was kept.
  EXPECT_EQ(AppProfile().colorFG, 0xFF203040u);
  EXPECT_EQ(AppProfile().colorBG, 0xFF10E020u);

  // Stored without alpha (a hand-edited file), the colours come in whole.
  AppProfile().colorFG = 0x00ABCDEF;
  FreeToolForm(tool);
  docktest::FreeRemoved();
  tool = CreateToolForm(mainWindow, TToolFormLinks{});
  EXPECT_EQ(DrawColour(), 0xABCDEFu);
  EXPECT_EQ(tool->Stroke().m_drawColor >> 24, 0xFFu) << "drawn opaque";
}

TEST_F(ToolFormTest, AGradationOfTheDrawingColoursFollowsAColourChange) {
  TGradientListView& list = tool->Views().ChkGrad();
  ASSERT_EQ(list.Manager(), &tool->GradMngr());
  // A gradation from the foreground to the background colour beside one of
  // fixed colours.
  sRGBA fore{}, back{};
  fore.A = kCRSlotSourceFore;
  back.A = kCRSlotSourceBack;
  const int32_t drawing = tool->GradMngr().appendGrad(fore, back);
  ASSERT_GE(drawing, 0);
  const CGradObj& fixed = *tool->GradMngr().getGrad(0);
  const sRGBA fixedStop = fixed.crsg->getSlot(0)->col;
  list.SetSelectIndex(drawing);

  tool->SetForegroundColor(0x10E020);
  tool->SetBackgroundColor(0x203040);
  const auto stop = [](const CColorSlotGroup& AGroup, int32_t ASlot) {
    const sRGBA c = AGroup.getSlot(ASlot)->col;
    return (Cardinal(c.R) << 16) | (Cardinal(c.G) << 8) | Cardinal(c.B);
  };
  const CGradObj& g = *tool->GradMngr().getGrad(drawing);
  EXPECT_EQ(stop(*g.crsg, 0), 0x10E020u);
  EXPECT_EQ(stop(*g.crsg, 1), 0x203040u);
  // The working gradation a gradient fill reads follows too.
  ASSERT_NE(list.AliasColorSlots(), nullptr);
  EXPECT_EQ(stop(*list.AliasColorSlots(), 0), 0x10E020u);
  EXPECT_EQ(stop(*list.AliasColorSlots(), 1), 0x203040u);
  // Fixed stops stay.
  EXPECT_EQ(fixed.crsg->getSlot(0)->col.R, fixedStop.R);
  EXPECT_EQ(fixed.crsg->getSlot(0)->col.G, fixedStop.G);
  EXPECT_EQ(fixed.crsg->getSlot(0)->col.B, fixedStop.B);

  // The colours swapped, the stops swap.
  tool->ColorState().ExChangeColors();
  EXPECT_EQ(stop(*g.crsg, 0), 0x203040u);
  EXPECT_EQ(stop(*g.crsg, 1), 0x10E020u);
}

TEST_F(ToolFormTest, TheCheckListsHoldTheToolWindowsGradationsAndTones) {
  EXPECT_EQ(tool->Views().ChkGrad().Manager(), &tool->GradMngr());
  EXPECT_EQ(tool->Views().ChkTone().Manager(), &tool->ToneMngr());
  EXPECT_GT(tool->ToneMngr().count(), 0) << "the default tones";
  EXPECT_EQ(tool->Views().ChkTone().ItemCount(), tool->ToneMngr().count());
  EXPECT_EQ(tool->Views().ChkGrad().ItemCount(), tool->GradMngr().count());
}

TEST_F(ToolFormTest, TheNumberEditsLabelsNameThePickerSpacesComponents) {
  const auto labels = [this] {
    std::array<std::string, 3> t;
    for (int32_t i = 0; i < 3; ++i) {
      t[size_t(i)] = tool->Views().ColorLabel(i).text().toStdString();
    }
    return t;
  };
  using Labels = std::array<std::string, 3>;
  EXPECT_EQ(labels(), (Labels{"H", "S", "V"}));
  tool->SetForegroundColor(0x333399);
  struct Row {
    const char* Item;
    Labels Shown;
    std::array<const char*, 3> Numbers;
  };
  const Row rows[] = {
      {"R/GB", {"R", "G", "B"}, {"51", "51", "153"}},
      {"H/SL", {"H", "S", "L"}, {"240", "50", "40"}},
      {"B/RG", {"R", "G", "B"}, {"51", "51", "153"}},
      {"S/HV", {"H", "S", "V"}, {"240", "67", "60"}},
  };
  for (const Row& r : rows) {
    tool->ColorState().ColSpaceChange(r.Item);
    EXPECT_EQ(labels(), r.Shown) << r.Item;
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(tool->Views().ColorEdit(i).text().toStdString(), r.Numbers[size_t(i)])
          << r.Item << " " << i;
    }
  }
  // An RGB number typed sets the colour in RGB.
  TNumEdit& red = tool->Views().ColorEdit(0);
  tool->ColorState().ColSpaceChange("R/GB");
  red.selectAll();
  QTest::keyClicks(&red, QStringLiteral("255"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&red, &out);
  QCoreApplication::processEvents();
  EXPECT_EQ(DrawColour(), 0xFF3399u);
}

TEST_F(ToolFormTest, TheCanvasSizeDragGoesThroughTheSizeControlIntoTheWorkingCopy) {
  const TPaintParam& brush = tool->Views().LstPenMtd().AliasPaintParam();
  ASSERT_FALSE(brush.FUseShapeImage);
  for (const Single r : {12.5f, 3.0f, 40.0f}) {
    tool->SetPenRadius(r);
    EXPECT_FLOAT_EQ(brush.GetRadius(), r);
    EXPECT_FLOAT_EQ(tool->GetSelectNibRadius(), r);
  }
}

TEST_F(ToolFormTest, TheColourViewsTwinCellMirrorsBothColoursAndSetsThem) {
  tool->SetForegroundColor(0x204060);
  tool->SetBackgroundColor(0xC0A080);
  TTwinColorCell& cell = tool->Views().ColorCell();
  EXPECT_EQ(Bytes(cell.GetForegroundColor()), 0x204060u);
  EXPECT_EQ(Bytes(cell.GetBackgroundColor()), 0xC0A080u);
  // Its background square made active and given a colour.
  cell.SetActivePart(tccBackgroundColor);
  cell.SetBackgroundColor(RGBToPickerColor(0.2f, 0.4f, 0.6f));
  QCoreApplication::processEvents();
  EXPECT_EQ(BgColour(), 0x336699u);
  EXPECT_EQ(DrawColour(), 0x204060u);
  EXPECT_EQ(tool->Views().ToolCell().GetActivePart(), tccBackgroundColor);
  EXPECT_EQ(Bytes(tool->Views().ToolCell().GetBackgroundColor()), 0x336699u);
}

TEST_F(ToolFormTest, TheDocumentWindowsToolCursorsComeFromTheCursorTables) {
  EXPECT_EQ(tool->PaintModeCursor(pmPencil5), CR_PENCIL);
  EXPECT_EQ(tool->PaintModeCursor(pmEraser5), CR_ERASER);
  EXPECT_EQ(tool->SubModeCursor(tskZoomIn), StandardSubModeCursor(tskZoomIn, false));
  AppProfile().DrawToolCursor = 1;
  tool->SetCursorTable();
  EXPECT_EQ(tool->PaintModeCursor(pmPencil5), CR_DETAIL);
}

}  // namespace toolForm_test
