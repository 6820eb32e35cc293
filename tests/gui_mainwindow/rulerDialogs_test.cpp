// The ruler's rename dialog and property window: the frames' values against
// the ruler's editing copy, the live preview in the document window, the
// layout rules, and the dialogs reached through the document window's hooks.
#include "gui/mainwindow/rulerDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "bench/support/paperBuilder.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/colorCell.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/drawWindowViewHost.h"
#include "main/docwindow/rulerDialogHooks.h"
#include "main/docwindow/rulerState.h"
#include "main/paper/Paper.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "support/strokeShell.h"

namespace rulerDialogs_test {
namespace {

using testsupport::ScriptedModalRunner;

// Matches the 400 by 300 paper the fixture builds, so rulers created with it cover the whole
// paper.
constexpr sRect kPaperRect{{{0, 0, 400, 300}}};

// Widget texts are compared against UTF-8 source literals, so each literal is converted to a
// QString the same way.
QString Q(const char* AUtf8) {
  return QString::fromUtf8(AUtf8);
}

// Casts the modal dialog the runner hands over to the form a script expects, and reports a test
// failure when it is another form.
template <class TForm>
TForm& As(QDialog& d) {
  auto* form = dynamic_cast<TForm*>(&d);
  EXPECT_NE(form, nullptr);
  return *form;
}

// One past the box's last row (y + h), the same edge the dialog checks reach with Qt's
// geometry().bottom() + 1.
int32_t Bottom(const sBox& b) {
  return b.y + b.h;
}

// ---------------------------------------------------------------------------
// The values without a screen

TEST(RulerOptionValues, OpacityAndDensityConvertByTruncation) {
  // Opacity percent against density byte, truncated: 60 gives 60 * 2.55 = 153, 50 gives 127.5 and
  // so 127, 99.9 gives 254.7 and so 254, 1 gives 2.55 and so 2.
  const struct {
    float opacity;
    uint8_t density;
  } cases[] = {{100, 255}, {1, 2}, {60, 153}, {50, 127}, {99.9f, 254}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(RulerOpacityToDensity(c.opacity), c.density) << c.opacity;
  // The way back: 153 * 100 / 255 is exactly 60.
  EXPECT_FLOAT_EQ(RulerDensityToOpacity(153), 60);
  // Every byte of a colour comes back from its cell as itself, the alpha
  // taken from the caller.
  for (uint32_t v = 0; v < 256; ++v) {
    // Red runs up with v, green down, blue is v XOR 0x5A, so every byte value passes through each
    // channel; the 0x12 alpha must be replaced by the caller's 0x34.
    const uint32_t color = 0x12000000u | (v << 16) | ((255 - v) << 8) | (v ^ 0x5A);
    EXPECT_EQ(RulerColorOf(RulerCellColor(color), 0x34), (color & 0xFFFFFFu) | 0x34000000u) << v;
  }
}

// A float percentage of a density does not always truncate back to it (217
// shows 85.098038, which gives 216): an untouched window writes the ruler's
// own density and reports no change, for every density; a change taken back
// shows the ruler's values again.
TEST(RulerOptionValues, UntouchedValuesComeBackAsTheyWere) {
  TParallelData ruler(false);
  // An untouched window must hand the stored 700 back unchanged even though its own spacing
  // control stops at 500.
  ruler.FRulerData.space = 700;  // beyond the window's 500
  for (int d = 0; d < 256; ++d) {
    ruler.setDens(uint8_t(d));
    // Seeds the editing density with something else, so the check below proves getRulerOption
    // rewrote it.
    ruler.setTmpDens(1);
    TRulerLinesOptionValues values(typeRulerParallel);
    values.initView(&ruler);
    // Starts true so the test sees getRulerOption clear it.
    bool modified = true;
    ASSERT_TRUE(values.getRulerOption(&ruler, modified));
    // With d = 217 the shown 85.098038 truncates to 216, so this only holds if the window notices
    // its value is untouched.
    EXPECT_FALSE(modified) << d;
    EXPECT_EQ(ruler.FTmpDens, d);
    // The editing copy of the line data is reset to the stored one, spacing 700 included.
    EXPECT_EQ(ruler.FTmpRulerData, ruler.FRulerData);
  }
  ruler.setDens(217);
  TRulerLinesOptionValues values(typeRulerParallel);
  values.initView(&ruler);
  // 217 shows as 85.098038; putting that exact float back must give 217 again, not 216.
  const float shown = values.numOpacity.Value();
  // 90 * 2.55 = 229.5, truncated to 229.
  values.numOpacity.Num.SetValue(90);
  bool modified = false;
  ASSERT_TRUE(values.getRulerOption(&ruler, modified));
  EXPECT_TRUE(modified);
  EXPECT_EQ(ruler.FTmpDens, 229);
  values.numOpacity.Num.SetValue(shown);
  ASSERT_TRUE(values.getRulerOption(&ruler, modified));
  EXPECT_FALSE(modified);
  EXPECT_EQ(ruler.FTmpDens, 217);
  // Another kind, or none, is refused and left alone.
  TRadiantData radiant(kPaperRect, false);
  // The lines values belong to the parallel kind, so a radiant ruler or no ruler returns false and
  // modified stays as it was.
  EXPECT_FALSE(values.getRulerOption(&radiant, modified));
  EXPECT_FALSE(values.getRulerOption(nullptr, modified));
}

TEST(RulerOptionValues, LinesAndCircleWriteTheEditingCopyOnly) {
  TRadiantData radiant(kPaperRect, false);
  TRulerLinesOptionValues lines(typeRulerRadiation);
  lines.initView(&radiant);
  // A new radiant ruler has spacing 10 out of a maximum of 180.
  EXPECT_FLOAT_EQ(lines.numSpace.Value(), 10);
  EXPECT_FLOAT_EQ(lines.numSpace.Num.ValueMax(), 180);
  // Value 10 lands at (10 - 1) / 49 of the track's lower half.
  EXPECT_FLOAT_EQ(lines.numSpace.Num.GetPosition(), 0.5f * 9 / 49);
  // 45.7 is stored as 45: the spacing is truncated to whole units.
  lines.numSpace.Num.SetValue(45.7f);
  lines.Color = RGBToPickerColor(0, 0, 1);
  bool modified = false;
  ASSERT_TRUE(lines.getRulerOption(&radiant, modified));
  EXPECT_TRUE(modified);
  EXPECT_EQ(radiant.FTmpRulerData.space, 45);
  // The picked blue comes back with a full alpha byte, written only to the editing copy.
  EXPECT_EQ(radiant.FTmpRulerData.color, 0xFF0000FFu);
  EXPECT_EQ(radiant.FTmpRulerData.pos.x, radiant.FRulerData.pos.x);
  // The stored spacing and colour keep the new ruler's 10 and 0xFFFF8080.
  EXPECT_EQ(radiant.FRulerData.space, 10);
  EXPECT_EQ(radiant.FRulerData.color, 0xFFFF8080u);

  TCircleRulerData circle(kPaperRect, false);
  TCircleOptionValues round;
  round.initView(&circle);
  // A new circle ruler has diameter 200, radius 100.
  EXPECT_FLOAT_EQ(round.numDiameterX.Value(), 200);
  // Diameter 200 lands at (200 - 1) / 499 of the lower half of the track.
  EXPECT_FLOAT_EQ(round.numDiameterX.Num.GetPosition(), 0.5f * 199 / 499);
  round.numDiameterX.Num.SetValue(301);
  ASSERT_TRUE(round.getRulerOption(&circle, modified));
  EXPECT_TRUE(modified);
  // Diameter 301 is halved without rounding, so the radius is exactly 150.5; the other diameter
  // stays 200, radius 100.
  EXPECT_EQ(circle.FTmpRulerData.radius.x, 150.5f);
  EXPECT_EQ(circle.FTmpRulerData.radius.y, 100.0f);
  // The handles are the recorded change's to move.
  EXPECT_EQ(circle.FTmpRulerData.ctrlRight, circle.FRulerData.ctrlRight);
  EXPECT_EQ(circle.FRulerData.radius.x, 100.0f);
  // The circle frame leaves the editing density at the stored one.
  EXPECT_EQ(circle.FTmpDens, circle.FDens);
}

TEST(RulerOptionValues, PerspectiveRowsFollowTheKindAndWriteTheGuides) {
  // Each perspective kind with the rows it shows: one point shows neither the second nor the third
  // vanishing point nor the second wall.
  const struct {
    void (TPerspectiveData::*init)(const sRect&);
    bool vanish2, vanish3, wall2;
  } kinds[] = {{&TPerspectiveData::initOnePointParam, false, false, false},
               {&TPerspectiveData::initTwoPointParam, true, false, true},
               {&TPerspectiveData::initThreePointParam, true, true, true}};
  for (const auto& k : kinds) {
    TPerspectiveData pers(false);
    (pers.*k.init)(kPaperRect);
    TPersOptionValues values;
    values.initView(&pers);
    EXPECT_EQ(values.FRulerType, pers.FRulerType);
    // The first vanishing point and the eye level are shown for every kind.
    EXPECT_TRUE(values.Row(porVanish1).Shown);
    EXPECT_EQ(values.Row(porVanish2).Shown, k.vanish2);
    EXPECT_EQ(values.Row(porVanish3).Shown, k.vanish3);
    EXPECT_EQ(values.Row(porWall2).Shown, k.wall2);
    EXPECT_TRUE(values.Row(porEyeLevel).Checked);
    // The eye level row opens checked at 100 percent opacity.
    EXPECT_FLOAT_EQ(values.Row(porEyeLevel).Opacity.Value(), 100);

    // Untouched: the editing copy is the stored one again, no change.
    pers.FTmpEyeLevel.color = 0x01020304;
    bool modified = true;
    ASSERT_TRUE(values.getRulerOption(&pers, modified));
    EXPECT_FALSE(modified);
    EXPECT_EQ(pers.FTmpEyeLevel, pers.FEyeLevel);
    EXPECT_EQ(pers.FTmpVanishings, pers.FVanishingPoints);
    EXPECT_EQ(pers.FTmpGridPoint, pers.FGridPoint);

    // Vanishing point 1 at half opacity in blue and hidden: both guides.
    values.Row(porVanish1).Opacity.Num.SetValue(50);
    values.Row(porVanish1).Color = RGBToPickerColor(0, 0, 1);
    values.Row(porVanish1).Checked = false;
    values.Row(porWall2).Checked = false;
    // The perspective rows carry their own opacities; the ruler's density is left as it was.
    const uint8_t dens = pers.FDens;
    ASSERT_TRUE(values.getRulerOption(&pers, modified));
    EXPECT_TRUE(modified);
    for (const SPersLineData* line :
         {&pers.FTmpVanishings[0].persLine1, &pers.FTmpVanishings[0].persLine2}) {
      EXPECT_EQ(line->color, 0x7F0000FFu);
      EXPECT_FALSE(line->visible);
    }
    // The stored vanishing point keeps its visible guides and black colour.
    EXPECT_TRUE(pers.FVanishingPoints[0].persLine1.visible);
    EXPECT_EQ(pers.FVanishingPoints[0].persLine2.color, 0xFF000000u);
    // A row the kind does not show leaves its element as stored.
    EXPECT_EQ(pers.FTmpGridPoint.wall2Visible, !k.wall2);
    EXPECT_EQ(pers.FTmpDens, dens);
  }
}

TEST(RulerOptionValues, LayoutRules) {
  // The perspective frame: floor, walls and the frame's bottom by the rows
  // shown.
  const struct {
    // One flag per row, in the row enum's order; the cases differ only in the second and third
    // vanishing points and the second wall.
    std::array<bool, kPersOptionRowCount> shown;
    TPersOptionRow lastVanish;
  } cases[] = {{{true, true, false, false, true, true, false}, porVanish1},
               {{true, true, true, false, true, true, true}, porVanish2},
               {{true, true, true, true, true, true, true}, porVanish3}};
  // Each case shows more rows than the one before, so its frame must end lower.
  int32_t previousBottom = 0;
  for (const auto& c : cases) {
    // The floor is laid out 15 pixels under the last shown vanishing point's colour box, its other
    // controls 2, 1, 4 and 6 pixels further down.
    const TPersFrameLayout l = LayoutPersFrame(c.shown);
    const TPersRowPlace& floor = l.Rows[porFloor];
    const int32_t above = Bottom(l.Rows[c.lastVanish].ColorBox);
    EXPECT_EQ(floor.ColorBox.y, above + 15);
    EXPECT_EQ(floor.Edit.y, above + 15);
    EXPECT_EQ(floor.Label.y, above + 17);
    EXPECT_EQ(floor.Check.y, above + 16);
    EXPECT_EQ(floor.OpacityLabel.y, above + 19);
    EXPECT_EQ(floor.Track.y, above + 21);
    const TPersRowPlace& wall1 = l.Rows[porWall1];
    // Wall 1 sits 21 pixels under the floor's colour box, wall 2 another 6 under wall 1.
    EXPECT_EQ(wall1.ColorBox.y, Bottom(floor.ColorBox) + 21);
    EXPECT_EQ(wall1.Label.y, wall1.ColorBox.y + 2);
    EXPECT_EQ(wall1.Check.y, wall1.ColorBox.y + 1);
    EXPECT_EQ(wall1.OpacityLabel.y, wall1.ColorBox.y + 4);
    EXPECT_EQ(wall1.Track.y, wall1.ColorBox.y + 6);
    // Wall 2 gets a place even where it is hidden; only the frame's bottom depends on whether it
    // is shown.
    EXPECT_EQ(l.Rows[porWall2].ColorBox.y, Bottom(wall1.ColorBox) + 6);
    const TPersRowPlace& last = c.shown[porWall2] ? l.Rows[porWall2] : wall1;
    // The frame ends 10 pixels under the last shown wall's colour box.
    EXPECT_EQ(l.FFrameRect.y1, Bottom(last.ColorBox) + 10);
    EXPECT_EQ(l.FFrameRect.x1, kPersFrameWidth);
    EXPECT_GT(l.FFrameRect.y1, previousBottom);
    previousBottom = l.FFrameRect.y1;

    const TRulerOptionDesign design;
    // The perspective path: the frame 10 pixels into the display box, the box 10 pixels taller
    // than the frame, the general box 6 below it, the window 35 below that.
    const TRulerOptionLayout w = LayoutRulerOptionWindow(design, true, l.FFrameRect, {});
    EXPECT_EQ(w.Frame.y, 10);
    EXPECT_EQ(w.DisplayBox.h, l.FFrameRect.y1 + 10);
    EXPECT_EQ(w.DisplayBox.w, design.DisplayBox.w);
    EXPECT_EQ(w.GeneralBox.y, Bottom(w.DisplayBox) + 6);
    EXPECT_EQ(w.Window.x, design.WindowWidth);
    EXPECT_EQ(w.Window.y, Bottom(w.GeneralBox) + 35);
  }
  // Another frame: the box takes the frame's width and height + 20, the
  // general box follows it, the window the box's width + OK's + 26.
  const TRulerOptionDesign design;
  // Without a perspective frame the given 320 by 66 size drives the layout: box 320 by 86, window
  // 320 plus OK's width plus 26 wide.
  const TRulerOptionLayout w = LayoutRulerOptionWindow(design, false, {}, sSize{320, 66});
  EXPECT_EQ(w.DisplayBox.x, design.DisplayBox.x);
  EXPECT_EQ(w.DisplayBox.y, design.DisplayBox.y);
  EXPECT_EQ(w.DisplayBox.w, 320);
  EXPECT_EQ(w.DisplayBox.h, 86);
  EXPECT_EQ(w.GeneralBox.x, w.DisplayBox.x);
  EXPECT_EQ(w.GeneralBox.w, 320);
  EXPECT_EQ(w.GeneralBox.y, Bottom(w.DisplayBox) + 6);
  EXPECT_EQ(w.Window.x, 320 + design.OkWidth + 26);
  EXPECT_EQ(w.Window.y, Bottom(w.GeneralBox) + 35);
}

// ---------------------------------------------------------------------------
// The dialogs over a document window

class SRulerScreen final : public TDrawWindowViewHost {
 public:
  // A fixed 64 by 64 client area, and a count of Repaint calls that the preview tests compare
  // before and after each edit.
  [[nodiscard]] sSize ClientSize() const override { return sSize{64, 64}; }
  void Repaint() override { ++repaints; }
  int32_t repaints = 0;
};

class RulerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    // The document window draws to the counting screen, so each live preview shows as one more
    // repaint.
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(screen);
    std::unique_ptr<TPaper> paper = papersupport::MakePaper(400, 300);
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(window->AttachPaper(std::move(paper)));
    // The name and property dialogs are reached through these hooks; TearDown removes them so the
    // last test finds none installed.
    InstallRulerDialogs();
  }
  void TearDown() override { RemoveRulerDialogs(); }

  TPaper& Paper() { return *window->paper(); }
  // The paper's active ruler: each eventCreate call below makes the new ruler the active one.
  TRulerData& Active() { return *activeRulerOf(window->paper()); }
  // The window's property command as it runs the dialog: the editing
  // density starts at the stored one.
  bool RunOptions(std::string& ATitle, bool& AModified) {
    // Without this the editing density could hold a value from an earlier edit instead of the
    // stored one.
    Active().setTmpDens(Active().FDens);
    return ShowRulerOptionDialog(*window, Active(), ATitle, AModified);
  }

  testsupport::CStrokeShell shell{5.0f};
  SRenderSettings settings;
  SRulerScreen screen;
  std::unique_ptr<TDrawWindow> window;
};

TEST_F(RulerDialogs, RenameDialogEditsTheTitleOnlyOnOK) {
  // Each Then queues a script for the next modal dialog; the script's return value becomes the
  // dialog's result and Runs counts the dialogs shown.
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    TFormRulerName& f = As<TFormRulerName>(d);
    EXPECT_EQ(f.windowTitle(), Q("定規名の変更"));
    // The rename dialog keeps a fixed 317 by 69 size.
    EXPECT_EQ(f.size(), QSize(317, 69));
    EXPECT_EQ(f.LabelRulerName->text(), Q("定規名(&N)"));
    EXPECT_EQ(f.ButtonOK->text(), Q("OK"));
    EXPECT_TRUE(f.ButtonOK->isDefault());
    EXPECT_EQ(f.ButtonCancel->text(), Q("キャンセル"));
    // The edit opens with the title passed in.
    EXPECT_EQ(f.EditRulerName->text(), Q("定規3"));
    f.EditRulerName->setText(Q("床の線"));
    return int(mrOk);
  });
  runner.Then([](QDialog& d) {
    As<TFormRulerName>(d).EditRulerName->setText(Q("捨てる"));
    return int(mrCancel);
  });
  std::string title = "定規3";
  // OK copies the edit's text into the title and returns true.
  EXPECT_TRUE(ShowRulerNameDialog(title));
  EXPECT_EQ(title, "床の線");
  // Cancel returns false and leaves the title as the first run set it, discarding the text typed
  // in this run.
  EXPECT_FALSE(ShowRulerNameDialog(title));
  EXPECT_EQ(title, "床の線");
  EXPECT_EQ(runner.Runs(), 2);
}

TEST_F(RulerDialogs, ParallelDensity153ShowsSixtyAndAcceptsUntouched) {
  ASSERT_TRUE(Paper().eventCreateParallelRuler(false));
  auto& ruler = dynamic_cast<TParallelData&>(Active());
  // A new parallel ruler has density 153, which shows as 60 percent.
  ASSERT_EQ(ruler.FDens, 153);
  const SParallelData before = ruler.FRulerData;
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormRulerOption& f = As<TFormRulerOption>(d);
    EXPECT_EQ(f.windowTitle(), Q("定規のプロパティ"));
    EXPECT_EQ(f.GroupBoxDisplay->title(), Q("表示"));
    EXPECT_EQ(f.GroupBoxGeneral->title(), Q("一般"));
    EXPECT_EQ(f.lblName->text(), Q("定規名 ："));
    EXPECT_EQ(f.btnOK->text(), Q("OK"));
    EXPECT_EQ(f.btnCancel->text(), Q("キャンセル"));
    EXPECT_EQ(f.edtName->text().toStdString(), ruler.FTitle);
    EXPECT_EQ(f.FFramePers, nullptr);
    EXPECT_EQ(f.FFrameRadiant, nullptr);
    EXPECT_EQ(f.FFrameCircle, nullptr);
    TFrameOptParallel* frame = f.FFrameParallel;
    EXPECT_NE(frame, nullptr);
    // EXPECT_NE does not stop the script, so it returns before using a null frame.
    if (frame == nullptr) return int(mrCancel);
    // The kind's frame is hosted inside the display group box.
    EXPECT_EQ(frame->parentWidget(), f.GroupBoxDisplay);
    EXPECT_EQ(frame->lblOpacity->text(), Q("不透明度 ："));
    EXPECT_EQ(frame->kbkSpace->text(), Q("間隔 ："));
    // The opacity shows in edtSpace, the spacing in edtOpacity.
    EXPECT_EQ(frame->edtSpace->text(), QStringLiteral("60"));
    EXPECT_EQ(frame->edtOpacity->text(), QStringLiteral("50"));
    // Opacity runs linearly from 1 to 100: 60 sits at 59 / 99.
    EXPECT_FLOAT_EQ(frame->tbrOpacity->GetPosition(), 59.0f / 99);
    // Spacing 50 sits at (50 - 1) / 99 of the lower half; the far end of the track is 500.
    EXPECT_FLOAT_EQ(frame->tbrSpace->GetPosition(), 0.5f * 49 / 99);
    EXPECT_TRUE(frame->boxOpacity->isHidden());
    // The colour cell takes the place of the hidden opacity box.
    EXPECT_EQ(frame->FColorCell->geometry(), frame->boxOpacity->geometry());
    // The cell's colour with a full alpha is the new ruler's 0xFFFF8080.
    EXPECT_EQ(PickerColorToColor32(frame->FColorCell->GetSelectColor(), 0xFF).bgra(), 0xFFFF8080u);
    // The frame's layout: box = frame + 20 high, window = box + OK + 26.
    const QSize content = frame->Content()->size();
    EXPECT_EQ(f.GroupBoxDisplay->width(), content.width());
    EXPECT_EQ(f.GroupBoxDisplay->height(), content.height() + 20);
    EXPECT_EQ(f.GroupBoxGeneral->x(), f.GroupBoxDisplay->x());
    EXPECT_EQ(f.GroupBoxGeneral->width(), f.GroupBoxDisplay->width());
    // QRect::bottom() is top + height - 1, hence the + 1 before the 6 pixel gap.
    EXPECT_EQ(f.GroupBoxGeneral->y(), f.GroupBoxDisplay->geometry().bottom() + 1 + 6);
    EXPECT_EQ(f.width(), f.GroupBoxDisplay->width() + f.btnOK->width() + 26);
    EXPECT_EQ(f.height(), f.GroupBoxGeneral->geometry().bottom() + 1 + 35);
    // Loading showed no preview.
    EXPECT_EQ(screen.repaints, 0);
    return int(mrOk);
  });
  std::string title = ruler.FTitle;
  bool modified = true;
  // OK over untouched values returns true with modified cleared and the ruler's stored values as
  // they were.
  EXPECT_TRUE(RunOptions(title, modified));
  EXPECT_FALSE(modified);
  EXPECT_EQ(title, ruler.FTitle);
  EXPECT_EQ(ruler.FDens, 153);
  EXPECT_EQ(ruler.FTmpDens, 153);
  EXPECT_EQ(ruler.FRulerData, before);
}

TEST_F(RulerDialogs, OpacityColourAndNameChangesShowAtOnce) {
  ASSERT_TRUE(Paper().eventCreateParallelRuler(false));
  auto& ruler = dynamic_cast<TParallelData&>(Active());
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFrameOptParallel* frame = As<TFormRulerOption>(d).FFrameParallel;
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return int(mrCancel);
    const struct {
      float opacity;
      uint8_t density;
    } steps[] = {{100, 255}, {1, 2}, {37, 94}};
    for (const auto& s : steps) {
      const int32_t repaints = screen.repaints;
      // Each value change writes the editing density, updates the edit and track, and repaints
      // exactly once.
      frame->Values.numOpacity.Num.SetValue(s.opacity);
      EXPECT_EQ(ruler.FTmpDens, s.density) << s.opacity;
      EXPECT_EQ(frame->edtSpace->text(), QString::number(int(s.opacity)));
      // The track position for opacity p is (p - 1) / 99, so 1 is the left end and 100 the right.
      EXPECT_FLOAT_EQ(frame->tbrOpacity->GetPosition(), (s.opacity - 1) / 99);
      EXPECT_EQ(screen.repaints, repaints + 1);
    }
    const int32_t repaints = screen.repaints;
    frame->FColorCell->SetSelectColor(RGBToPickerColor(0, 0, 1));
    // The colour cell writes its colour into the editing copy and previews at once.
    EXPECT_EQ(ruler.FTmpRulerData.color, 0xFF0000FFu);
    EXPECT_EQ(screen.repaints, repaints + 1);
    // The right end of the spacing track is the maximum, 500; the stored spacing keeps 50.
    frame->tbrSpace->SetPosition(1.0f);
    EXPECT_EQ(frame->edtOpacity->text(), QStringLiteral("500"));
    EXPECT_EQ(ruler.FTmpRulerData.space, 500);
    EXPECT_EQ(ruler.FRulerData.space, 50);
    As<TFormRulerOption>(d).edtName->setText(Q("格子"));
    return int(mrOk);
  });
  std::string title = ruler.FTitle;
  bool modified = false;
  EXPECT_TRUE(RunOptions(title, modified));
  EXPECT_TRUE(modified);
  EXPECT_EQ(title, "格子");
  // OK leaves the change in the editing copy only; the stored density is still 153.
  EXPECT_EQ(ruler.FTmpDens, 94);
  EXPECT_EQ(ruler.FDens, 153);
  // The new name comes back through the title argument; the ruler keeps its own title.
  EXPECT_EQ(ruler.FTitle.rfind("定規", 0), 0u);
}

TEST_F(RulerDialogs, RadiantTrackbarPreviewsAtOnceAndCancelKeepsTheRuler) {
  ASSERT_TRUE(Paper().eventCreateRadiantRuler(kPaperRect, false));
  auto& ruler = dynamic_cast<TRadiantData&>(Active());
  const SRadiantData before = ruler.FRulerData;
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFrameOptRadiant* frame = As<TFormRulerOption>(d).FFrameRadiant;
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return int(mrOk);
    EXPECT_EQ(frame->lblDeg->text(), Q("°"));
    // A new radiant ruler shows spacing 10.
    EXPECT_EQ(frame->edtOpacity->text(), QStringLiteral("10"));
    frame->tbrOpacity->SetPosition(1.0f);
    EXPECT_EQ(frame->edtSpace->text(), QStringLiteral("100"));
    // The far end of the opacity track is 100 percent, density 255.
    EXPECT_EQ(ruler.FTmpDens, 255);
    EXPECT_GE(screen.repaints, 1);
    return int(mrCancel);
  });
  std::string title = ruler.FTitle;
  const std::string kept = title;
  bool modified = true;
  // Cancel returns false, clears modified and leaves the stored density and line data alone.
  EXPECT_FALSE(RunOptions(title, modified));
  EXPECT_FALSE(modified);
  EXPECT_EQ(title, kept);
  EXPECT_EQ(ruler.FDens, 153);
  EXPECT_EQ(ruler.FRulerData, before);
}

// The window's property command over the real dialog: the change shows at
// once while the ruler is edited; Cancel records nothing and keeps the
// ruler, OK records the change once.
TEST_F(RulerDialogs, ThePropertyCommandRecordsOnlyWhatOKAccepts) {
  ASSERT_TRUE(Paper().eventCreateRadiantRuler(kPaperRect, false));
  auto& ruler = dynamic_cast<TRadiantData&>(Active());
  const SRadiantData before = ruler.FRulerData;
  // Number of events recorded in the paper's event manager.
  const auto events = [this] { return Paper().__getEventMngr()->getEventCnt(); };
  const uint32_t start = events();
  ScriptedModalRunner runner;
  // The first run cancels, the second accepts; ok is captured by copy so each script keeps its own
  // value.
  for (const bool ok : {false, true}) {
    runner.Then([&, ok](QDialog& d) {
      // The window is in ruler editing while the dialog is up, which is what lets the preview
      // show.
      EXPECT_TRUE(window->isRulerEditing());
      TFrameOptRadiant* frame = As<TFormRulerOption>(d).FFrameRadiant;
      EXPECT_NE(frame, nullptr);
      if (frame == nullptr) return int(mrCancel);
      const int32_t repaints = screen.repaints;
      frame->tbrOpacity->SetPosition(1.0f);
      EXPECT_EQ(ruler.FTmpDens, 255);
      EXPECT_GT(screen.repaints, repaints);
      return int(ok ? mrOk : mrCancel);
    });
  }
  // Cancel: nothing recorded, density and line data back to the stored ones, editing ended.
  EXPECT_FALSE(window->doRulerOptionWin());
  EXPECT_EQ(events(), start);
  EXPECT_EQ(ruler.FDens, 153);
  EXPECT_EQ(ruler.FRulerData, before);
  EXPECT_FALSE(window->isRulerEditing());
  // OK records one event and makes the edited density the ruler's own.
  EXPECT_TRUE(window->doRulerOptionWin());
  EXPECT_EQ(events(), start + 1);
  EXPECT_EQ(ruler.FDens, 255);
  EXPECT_FALSE(window->isRulerEditing());
  EXPECT_EQ(runner.Runs(), 2);
}

TEST_F(RulerDialogs, CircleDiameter301GivesRadius150Point5) {
  ASSERT_TRUE(Paper().eventCreateCircleRuler(kPaperRect, false));
  auto& ruler = dynamic_cast<TCircleRulerData&>(Active());
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFrameOptCircle* frame = As<TFormRulerOption>(d).FFrameCircle;
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return int(mrCancel);
    EXPECT_EQ(frame->lblDiameterX->text(), Q("直径1 ："));
    EXPECT_EQ(frame->lblDiameterY->text(), Q("直径 2 ："));
    EXPECT_EQ(frame->lblDiameterXPx->text(), QStringLiteral("px"));
    EXPECT_EQ(frame->lblDiameterYPx->text(), QStringLiteral("px"));
    // Diameter 200 from the circle's radius of 100.
    EXPECT_EQ(frame->edtDiameterX->text(), QStringLiteral("200"));
    frame->Values.numDiameterX.Num.SetValue(301);
    EXPECT_EQ(frame->edtDiameterX->text(), QStringLiteral("301"));
    // The change reaches the editing copy while the dialog is still open.
    EXPECT_EQ(ruler.FTmpRulerData.radius.x, 150.5f);
    return int(mrOk);
  });
  std::string title = ruler.FTitle;
  bool modified = false;
  EXPECT_TRUE(RunOptions(title, modified));
  EXPECT_TRUE(modified);
  EXPECT_EQ(ruler.FTmpRulerData.radius.x, 150.5f);
  EXPECT_EQ(ruler.FTmpRulerData.radius.y, 100.0f);
  EXPECT_EQ(ruler.FRulerData.radius.x, 100.0f);
}

TEST_F(RulerDialogs, OnePointPerspectiveHidesRowsAndIsShorter) {
  ASSERT_TRUE(Paper().eventCreateOnePointPers(kPaperRect, false));
  // The three point ruler is created last and so is the active one; the one point ruler is the
  // index before it.
  ASSERT_TRUE(Paper().eventCreateThreePointPers(kPaperRect, false));
  TRulerData& three = Active();
  TRulerData& one = *Paper().getRulerData(three.FIndex - 1);
  int32_t heights[2] = {0, 0};
  const auto check = [&](int32_t AIndex, bool AThree) {
    // AIndex and AThree are copied because check's parameters end when check returns.
    return [&, AIndex, AThree](QDialog& d) {
      TFormRulerOption& f = As<TFormRulerOption>(d);
      TFrameOptPers* frame = f.FFramePers;
      EXPECT_NE(frame, nullptr);
      if (frame == nullptr) return int(mrCancel);
      EXPECT_EQ(frame->Row(porEyeLevel).Label->text(), Q("アイレベル ："));
      EXPECT_EQ(frame->Row(porVanish3).Label->text(), Q("消失点3 ："));
      EXPECT_EQ(frame->Row(porWall2).Label->text(), Q("壁2 ："));
      EXPECT_EQ(frame->Row(porFloor).Check->text(), Q("表示"));
      EXPECT_EQ(frame->Row(porFloor).OpacityLabel->text(), Q("不透明度"));
      // Only the three point ruler shows the second and third vanishing points and the second
      // wall.
      EXPECT_EQ(frame->Row(porVanish2).Label->isHidden(), !AThree);
      EXPECT_EQ(frame->Row(porVanish2).ColorCell->isHidden(), !AThree);
      EXPECT_EQ(frame->Row(porVanish3).Edit->isHidden(), !AThree);
      EXPECT_EQ(frame->Row(porWall2).Track->isHidden(), !AThree);
      EXPECT_FALSE(frame->Row(porWall1).Label->isHidden());
      EXPECT_EQ(frame->Row(porFloor).Edit->text(), QStringLiteral("100"));
      // The frame 10 pixels into the display box, the box FFrameRect + 10.
      EXPECT_EQ(frame->y(), 10);
      EXPECT_EQ(f.GroupBoxDisplay->height(), frame->FrameRect().y1 + 10);
      EXPECT_EQ(f.GroupBoxGeneral->y(), f.GroupBoxDisplay->geometry().bottom() + 1 + 6);
      EXPECT_EQ(f.height(), f.GroupBoxGeneral->geometry().bottom() + 1 + 35);
      // Kept to compare: hiding rows makes the one point window shorter.
      heights[AIndex] = f.height();
      return int(mrCancel);
    };
  };
  ScriptedModalRunner runner;
  runner.Then(check(0, false));
  runner.Then(check(1, true));
  std::string title;
  bool modified = false;
  // Called directly, without RunOptions; both scripts cancel, so each call returns false.
  EXPECT_FALSE(ShowRulerOptionDialog(*window, one, title, modified));
  EXPECT_FALSE(ShowRulerOptionDialog(*window, three, title, modified));
  EXPECT_EQ(runner.Runs(), 2);
  EXPECT_LT(heights[0], heights[1]);
  EXPECT_GT(heights[0], 0);
}

TEST_F(RulerDialogs, PerspectiveCheckBoxWritesTheActiveRuler) {
  ASSERT_TRUE(Paper().eventCreateTwoPointPers(kPaperRect, false));
  auto& ruler = dynamic_cast<TPerspectiveData&>(Active());
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFrameOptPers* frame = As<TFormRulerOption>(d).FFramePers;
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return int(mrCancel);
    const int32_t repaints = screen.repaints;
    frame->Row(porVanish2).Check->setChecked(false);
    // Unchecking vanishing point 2 hides both of its guides in the editing copy only.
    EXPECT_FALSE(ruler.FTmpVanishings[1].persLine1.visible);
    EXPECT_FALSE(ruler.FTmpVanishings[1].persLine2.visible);
    EXPECT_TRUE(ruler.FVanishingPoints[1].persLine1.visible);
    EXPECT_EQ(screen.repaints, repaints + 1);
    // The left end is opacity 1, density 2, which becomes the floor colour's alpha byte.
    frame->Row(porFloor).Track->SetPosition(0.0f);
    EXPECT_EQ(ruler.FTmpGridPoint.floorColor, 0x0267C764u);
    return int(mrOk);
  });
  std::string title = ruler.FTitle;
  bool modified = false;
  EXPECT_TRUE(RunOptions(title, modified));
  EXPECT_TRUE(modified);
  // The stored floor colour keeps its full alpha: ShowRulerOptionDialog alone records nothing.
  EXPECT_EQ(ruler.FGridPoint.floorColor, 0xFF67C764u);
}

// Enter in a numeric edit moves the focus to the frame's parent and goes no
// further (the window stays open); the second vanishing point's edit has no
// key handling. A click on a label focuses the frame.
TEST_F(RulerDialogs, EnterInANumericEditFocusesTheFramesParent) {
  ASSERT_TRUE(Paper().eventCreateParallelRuler(false));
  ASSERT_TRUE(Paper().eventCreateThreePointPers(kPaperRect, false));
  TRulerData& pers = Active();
  TRulerData& parallel = *Paper().getRulerData(pers.FIndex - 1);
  // Whether the key reached the edit itself (which reports Return).
  const auto press = [](QLineEdit* AEdit) {
    int reached = 0;
    const QMetaObject::Connection c =
        QObject::connect(AEdit, &QLineEdit::returnPressed, [&reached] { ++reached; });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    (void)QApplication::sendEvent(AEdit, &key);
    QObject::disconnect(c);
    return reached > 0;
  };
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormRulerOption& f = As<TFormRulerOption>(d);
    EXPECT_NE(f.FFrameParallel, nullptr);
    if (f.FFrameParallel == nullptr) return int(mrCancel);
    for (TNumEdit* edit : {f.FFrameParallel->edtSpace, f.FFrameParallel->edtOpacity}) {
      edit->setFocus();
      EXPECT_FALSE(press(edit));
      // Enter moved the focus to the display box, the frame's parent, instead of reaching the
      // edit.
      EXPECT_EQ(f.focusWidget(), f.GroupBoxDisplay);
    }
    // Zero: Enter neither accepted nor rejected the dialog.
    EXPECT_EQ(f.result(), 0);
    // A click on a label of the frame gives the frame the focus.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    (void)QApplication::sendEvent(f.FFrameParallel->kbkSpace, &click);
    EXPECT_EQ(f.focusWidget(), f.FFrameParallel);
    return int(mrCancel);
  });
  runner.Then([&](QDialog& d) {
    TFormRulerOption& f = As<TFormRulerOption>(d);
    EXPECT_NE(f.FFramePers, nullptr);
    if (f.FFramePers == nullptr) return int(mrCancel);
    TNumEdit* floor = f.FFramePers->Row(porFloor).Edit;
    floor->setFocus();
    EXPECT_FALSE(press(floor));
    EXPECT_EQ(f.focusWidget(), f.GroupBoxDisplay);
    TNumEdit* vanish2 = f.FFramePers->Row(porVanish2).Edit;
    vanish2->setFocus();
    // This edit handles Return itself and keeps the focus.
    EXPECT_TRUE(press(vanish2));
    EXPECT_EQ(f.focusWidget(), vanish2);
    EXPECT_EQ(f.result(), 0);
    return int(mrCancel);
  });
  std::string title;
  bool modified = false;
  EXPECT_FALSE(ShowRulerOptionDialog(*window, parallel, title, modified));
  EXPECT_FALSE(ShowRulerOptionDialog(*window, pers, title, modified));
  EXPECT_EQ(runner.Runs(), 2);
}

TEST_F(RulerDialogs, NullRulerOrNoHooksAnswerFalse) {
  ScriptedModalRunner runner;
  std::string title = "x";
  bool modified = true;
  // A null ruler returns false, clears modified and shows no dialog.
  EXPECT_FALSE(ExecuteRulerOptionForm(*window, nullptr, title, modified));
  EXPECT_FALSE(modified);
  EXPECT_EQ(runner.Runs(), 0);
  RemoveRulerDialogs();
  // With the hooks removed there is no dialog to show, so the call returns false.
  EXPECT_FALSE(ShowRulerNameDialog(title));
  EXPECT_EQ(runner.Runs(), 0);
  // Reinstalled so the fixture's TearDown removes hooks that are really there.
  InstallRulerDialogs();
}

TEST(RulerDialogHooksInstall, TheMainWindowInstallsTheDialogsWhileItLives) {
  testsupport::EnsureQtApp();
  // Relies on every fixture above removing its hooks in TearDown.
  ASSERT_FALSE(RulerDialogHooks().RulerName);
  {
    TMainForm form(SMainFormStart{});
    // Both hooks stay installed for the form's lifetime and are removed when it is destroyed.
    EXPECT_TRUE(RulerDialogHooks().RulerName);
    EXPECT_TRUE(RulerDialogHooks().RulerOption);
  }
  EXPECT_FALSE(RulerDialogHooks().RulerName);
  EXPECT_FALSE(RulerDialogHooks().RulerOption);
}

}  // namespace
}  // namespace rulerDialogs_test
