// The tool window's panels: what CreateToolForm makes, the default layout,
// the release order, the loupe's placement and the wheel and menu routing of
// the tool window's dock view.
#include "gui/toolwindow/toolViews.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "dockTestSupport.h"
#include "gui/lists/eventListView.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/toneListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/lists/swatchListView.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/raster/vclUtil.h"

namespace toolViews_test {

using docktest::DockTest;
using docktest::FreeRemoved;

// Fixture that builds the tool views over the DockTest main window and records the navigator wheel
// and layer-blend pop-up events they raise. The wheel and blend tests compare exact counts and
// orders from these records.
class ToolViewsTest : public DockTest {
 protected:
  // Owned by the fixture and released in the destructor through FreeToolForm, which also sets it
  // to null.
  std::unique_ptr<TToolViews> tool;
  // Counts each NavigatorWheel call, so the wheel test can tell which turns reached the navigator.
  int navigatorWheels = 0;
  // Blend-mode indices passed to LayerBlendPreview, in the order they arrive.
  std::vector<int32_t> blendPreviews;
  // Holds "start" or "end" for each pop-up start or end, so the test can check that they come in
  // pairs and in order.
  std::vector<std::string> blendLoop;

  // The handlers capture this, so the fixture must outlive the tool; the destructor frees the tool
  // first. The button test builds its own events instead of calling this.
  void Make() {
    TToolViewEvents events;
    events.NavigatorWheel = [this](uint32_t, int32_t, QPoint) { ++navigatorWheels; };
    events.LayerBlendPreview = [this](TQrDockView&, int32_t Index) {
      blendPreviews.push_back(Index);
    };
    events.LayerBlendPopupStart = [this](TQrDockView&) { blendLoop.push_back("start"); };
    events.LayerBlendPopupEnd = [this](TQrDockView&) { blendLoop.push_back("end"); };
    tool = CreateToolForm(mainWindow, nullptr, std::move(events));
  }
  // The tool is freed before FreeRemoved so that the widgets it lets go are then deleted.
  // FreeToolForm on a null pointer does nothing, so a test may free the tool early.
  ~ToolViewsTest() override {
    FreeToolForm(tool);
    FreeRemoved();
  }
  // The main window's client area the default layout is made beside.
  static QRect Client() { return QRect(20, 10, 760, 580); }
};

// Tags are not in build order, so a view's place in Views() and its tag differ. For example, the
// fourth view has tag 6.
TEST_F(ToolViewsTest, CreateToolFormGivesTheTwelveViewsWithTagsCaptionsMenusAndLimits) {
  Make();
  struct Row {
    int32_t Tag;
    const char* Caption;
    int MinHeight, MaxHeight, Height;  // MaxHeight 0: none
    bool HasMenu;
  };
  const Row rows[] = {
      // In build order.
      {1, "鉛筆 - 4互換", 162, 0, 162, true},
      {2, "ナビゲータ", 96, 0, 96, true},
      {3, "情報", 96, 96, 96, false},
      {6, "カラー", 96, 266, 96, true},
      {5, "色見本", 96, 0, 96, true},
      {7, "ブラシ集", 96, 0, 96, true},
      {12, "ペン先集", 96, 0, 96, true},
      {8, "レイヤー", 96, 0, 96, true},
      {9, "マスク", 96, 0, 96, true},
      {10, "定規", 96, 0, 96, true},
      {4, "イベント", 96, 0, 96, true},
      {11, "ルーペ", 96, 320, 96, true},
  };
  const std::vector<TQrDockView*> views = tool->Views();
  // The counts must match before rows is indexed in parallel with views.
  ASSERT_EQ(views.size(), std::size(rows));
  for (size_t i = 0; i < views.size(); ++i) {
    const TQrDockView& v = *views[i];
    const Row& r = rows[i];
    SCOPED_TRACE(r.Tag);
    EXPECT_EQ(v.Tag(), r.Tag);
    // The lookup must return this same object, not an equal one.
    EXPECT_EQ(tool->FindViewByTag(r.Tag), &v);
    EXPECT_EQ(v.Caption(), QString::fromUtf8(r.Caption));
    // Every panel shares the same 210 pixel minimum width.
    EXPECT_EQ(v.minimumWidth(), 210);
    EXPECT_EQ(v.minimumHeight(), r.MinHeight);
    // A MaxHeight of 0 stands for Qt's unlimited height, QWIDGETSIZE_MAX.
    EXPECT_EQ(v.maximumHeight(), r.MaxHeight == 0 ? QWIDGETSIZE_MAX : r.MaxHeight);
    // In every row the starting height equals the minimum height.
    EXPECT_EQ(v.size(), QSize(210, r.Height));
    EXPECT_EQ(v.PopupMenu() != nullptr, r.HasMenu);
    // Nothing is docked until a layout is made.
    EXPECT_EQ(v.Manager(), nullptr);
  }
  // 13 is one past the highest tag, so the lookup misses.
  EXPECT_EQ(tool->FindViewByTag(13), nullptr);
  // The tool window is the manager's first palette and no dock site.
  ASSERT_EQ(tool->PalMngr().FormCount(), 1);
  EXPECT_EQ(tool->PalMngr().FormAt(0), &tool->ToolWindow());
  EXPECT_FALSE(tool->ToolWindow().DockSite());
  // The strip's two button columns end at x 1 + 27 + 27 = 55, and the tone check ends at y 262 +
  // 32 = 294. Both fit inside this 56 x 296 client area.
  EXPECT_EQ(tool->ToolWindow().ClientSize(), QSize(56, 296));
  // Each mode has its own remembered tool: the pencil outside playback and the grabber during
  // playback.
  EXPECT_EQ(tool->LastPlayTool(false), tkPencil);
  EXPECT_EQ(tool->LastPlayTool(true), tkGrabber);
}

// SetPlayMode returns true only when a handler is installed to take the call.
TEST_F(ToolViewsTest, ThePlayModeGoesToTheInstalledHandlerOnly) {
  Make();
  // The views alone have no playback panel: nothing changes.
  EXPECT_FALSE(tool->SetPlayMode(true));
  // Records each argument the handler receives, in call order.
  std::vector<bool> calls;
  tool->SetPlayModeHandler([&calls](bool APlay) { calls.push_back(APlay); });
  EXPECT_TRUE(tool->SetPlayMode(true));
  EXPECT_TRUE(tool->SetPlayMode(false));
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  // Clearing the handler with nullptr makes SetPlayMode report false again.
  tool->SetPlayModeHandler(nullptr);
  EXPECT_FALSE(tool->SetPlayMode(true));
  // The option panel's caption follows the tool variant that is set.
  tool->SetOptionCaption(tdBlur4);
  EXPECT_EQ(tool->OptionView().Caption(), QStringLiteral("ぼかし"));
}

// Builds its own events rather than calling Make. CurrentToolDetail is fixed at tdEraser4 so that
// the eraser menu's checked item is known in advance.
TEST_F(ToolViewsTest, SixteenToolButtonsInTwoColumnsReportTheirToolAndVariants) {
  std::vector<TToolKind> downs;
  std::vector<TToolDetail> picks;
  TToolViewEvents events;
  events.ToolButtonDown = [&](TToolKind Tool, TQrGlyphButton&) { downs.push_back(Tool); };
  events.ToolMenuClick = [&](TToolDetail Variant) { picks.push_back(Variant); };
  events.CurrentToolDetail = [] { return tdEraser4; };
  tool = CreateToolForm(mainWindow, nullptr, std::move(events));

  for (int i = 0; i < 16; ++i) {
    const TQrGlyphButton& b = tool->ToolButton(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b.parentWidget(), &tool->ToolWindow().ClientArea());
    // The position comes from the index. For i = 5 (odd, row 2) the rect is (28, 44, 27, 21). The
    // last button, i = 15, ends at y 149 + 21 = 170, above the tool cell at 178.
    EXPECT_EQ(b.geometry(), QRect(i % 2 == 0 ? 1 : 28, 2 + 21 * (i / 2), 27, 21));
    // All sixteen buttons share group 1, so pressing one raises the others.
    EXPECT_EQ(b.GetGroupIndex(), 1);
    EXPECT_EQ(b.GetDown(), i == 0);
    // kButtonTools maps an index to its tool, and GetToolButton maps the tool back to that same
    // button.
    const TToolKind t = TToolViews::kButtonTools[size_t(i)];
    EXPECT_EQ(tool->GetToolButton(t), &b);
    QMenu* menu = tool->ToolMenu(t);
    // These five tools have no variants. They get no menu and a plain icon picker; every other
    // tool gets a drop arrow.
    const bool dropDown = !(t == tkMagicWand || t == tkTrim || t == tkSpuit || t == tkGrabber ||
                            t == tkZoom);
    EXPECT_EQ(menu != nullptr, dropDown);
    EXPECT_EQ(b.GetPickerType(), dropDown ? ipIconDrop : ipIcon);
  }
  EXPECT_EQ(tool->ToolButton(0).GetGlyphType(), qgPencil5);
  EXPECT_EQ(tool->ToolButton(15).GetGlyphType(), qgZoom);
  EXPECT_EQ(tool->ToolButton(4).toolTip(), QStringLiteral("ぼかし / 指先 / のばし"));
  // The ruler has no button in the strip; its button sits on the ruler panel instead.
  EXPECT_EQ(tool->GetToolButton(tkRuler), nullptr);
  EXPECT_EQ(tool->BtnRuler().GetGlyphType(), qgRuler);

  // The eraser's menu: its four variants in order; opening it checks the
  // current one; an item reports its variant.
  QMenu& eraser = *tool->ToolMenu(tkEraser);
  const QList<QAction*> items = eraser.actions();
  ASSERT_EQ(items.size(), 4);
  // Each action's data holds its TToolDetail as an int, in this order.
  const TToolDetail expected[] = {tdEraser5, tdSeedEraser, tdEraser4, tdEraser3};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(items[i]->data().toInt(), int(expected[i]));
  EXPECT_EQ(items[1]->text(), QStringLiteral("マジック消しゴム"));
  // Emitting aboutToShow directly runs the menu's check refresh without opening the menu.
  // tdEraser4 is the third item, index 2.
  Q_EMIT eraser.aboutToShow();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(items[i]->isChecked(), i == 2);
  // Triggering an item reports its variant through ToolMenuClick.
  items[3]->trigger();
  EXPECT_EQ(picks, std::vector<TToolDetail>{tdEraser3});

  // Pressing the spuit button reports its tool (the pencil then goes up).
  tool->GetToolButton(tkSpuit)->SetDown(true);
  EXPECT_EQ(downs, std::vector<TToolKind>{tkSpuit});
  EXPECT_FALSE(tool->ToolButton(0).GetDown());

  // Below the strip, the cell covers y 178 to 218, the gradient check 226 to 258 and the tone
  // check 262 to 294.
  EXPECT_EQ(tool->ToolCell().geometry(), QRect(9, 178, 40, 40));
  EXPECT_EQ(tool->ChkGrad().geometry(), QRect(1, 226, 54, 32));
  EXPECT_EQ(tool->ChkTone().geometry(), QRect(1, 262, 54, 32));
}

TEST_F(ToolViewsTest, ControlsSitOnTheirPanelsAtTheirBounds) {
  Make();
  struct Row {
    const QWidget* Control;
    const TQrDockView* View;
    QRect Bounds;  // left, top, width, height
  };
  // Each bound is relative to the panel, which is the control's direct parent.
  const Row rows[] = {
      {&tool->Preview(), &tool->NavigatorView(), {0, 1, 210, 77}},
      {&tool->EdtDispScale(), &tool->NavigatorView(), {17, 79, 42, 17}},
      {&tool->BtnZoomIn(), &tool->NavigatorView(), {93, 79, 20, 17}},
      {&tool->EdtDispRot(), &tool->NavigatorView(), {134, 79, 42, 17}},
      {&tool->BtnFlipHorizontal(), &tool->NavigatorView(), {188, 79, 20, 17}},
      {&tool->PBoxInfCol(), &tool->InfomationView(), {5, 21, 14, 14}},
      {&tool->ColSamp(), &tool->ColorView(), {46, 0, 136, 96}},
      {&tool->ColorCell(), &tool->ColorView(), {12, 61, 32, 32}},
      {&tool->ColorEdit(2), &tool->ColorView(), {16, 41, 28, 17}},
      {&tool->ColSampButton(3), &tool->ColorView(), {184, 50, 26, 16}},
      {&tool->LstSwt(), &tool->SwatchView(), {0, 0, 210, 80}},
      {tool->NewButton(dvtSwatch), &tool->SwatchView(), {174, 80, 18, 16}},
      {tool->DeleteButton(dvtPenNib), &tool->PenNibView(), {192, 80, 18, 16}},
      {&tool->DrpLyrMode(), &tool->LayerView(), {2, 2, 97, 16}},
      {&tool->EdtLyrDens(), &tool->LayerView(), {123, 1, 37, 17}},
      {&tool->LstLyr(), &tool->LayerView(), {0, 20, 210, 59}},
      {tool->NewButton(dvtLayer), &tool->LayerView(), {156, 80, 18, 16}},
      {&tool->LstMask(), &tool->MaskView(), {0, 1, 210, 78}},
      {&tool->BtnRuler(), &tool->RulerView(), {38, 2, 18, 16}},
      {&tool->RulerImageButton(4), &tool->RulerView(), {110, 2, 18, 16}},
      {&tool->LstEvent(), &tool->EventView(), {0, 0, 210, 80}},
  };
  for (const Row& r : rows) {
    // NewButton and DeleteButton return pointers, so a null is caught before it is dereferenced.
    ASSERT_NE(r.Control, nullptr);
    // Several rows share a panel, so the trace shows the panel's tag.
    SCOPED_TRACE(r.View->Tag());
    EXPECT_EQ(r.Control->parentWidget(), r.View);
    EXPECT_EQ(r.Control->geometry(), r.Bounds);
  }
  // The colour picker layout buttons form one group, area and slider down.
  EXPECT_TRUE(tool->ColSampButton(0).GetDown());
  // The colour picker layout buttons use group 400, which is separate from the tool strip's group
  // 1.
  EXPECT_EQ(tool->ColSampButton(2).GetGroupIndex(), 400);
  // The list buttons start disabled.
  EXPECT_FALSE(tool->NewButton(dvtMask)->isEnabled());
}

TEST_F(ToolViewsTest, TheLoupeIsCentredAndAtMost320Square) {
  Make();
  TQrDockView& view = tool->LoupeView();
  // The panel's own limits are lifted to reach every case.
  view.setMinimumSize(0, 0);
  view.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Each side is min(panel side, 320), and the offset is half the spare space. For 400 x 300 that
  // gives width 320 at left (400 - 320) / 2 = 40 and height 300 at top 0. For 321 x 323 the
  // offsets are 1 / 2 = 0 and 3 / 2 = 1.
  struct Row {
    QSize View;
    QRect Loupe;
  } rows[] = {
      {{400, 300}, {40, 0, 320, 300}},
      {{200, 500}, {0, 90, 200, 320}},
      {{201, 96}, {0, 0, 201, 96}},
      {{321, 323}, {0, 1, 320, 320}},  // halves truncate
  };
  for (const Row& r : rows) {
    view.resize(r.View);
    // A hidden panel hears of its size only when shown.
    tool->LoupeViewResize();
    EXPECT_EQ(tool->Loupe().geometry(), r.Loupe) << r.View.width() << "x" << r.View.height();
  }
}

// Uses a client area of (20, 10, 760, 580), so right = 780 and bottom = 590.
TEST_F(ToolViewsTest, TheDefaultLayoutPlacesSixPalettesBesideTheMainWindow) {
  Make();
  const QRect r = Client();
  tool->ResetPosition(r);
  TDockFloatManager& m = tool->PalMngr();
  // Seven forms: the tool window plus palettes A to F.
  ASSERT_EQ(m.FormCount(), 7);
  EXPECT_EQ(tool->ToolWindow().pos(), r.topLeft());
  EXPECT_TRUE(tool->ToolWindow().isVisible());

  // Palettes A to F: the tabs of their one pane and the active tab.
  const std::vector<std::vector<int32_t>> tabs = {
      {2, 11, 3, 4}, {6, 5}, {10}, {8, 9}, {7, 12}, {1}};
  for (int f = 0; f < 6; ++f) {
    // Form 0 is the tool window, so palette f is form f + 1.
    const TDockFloatForm& form = *m.FormAt(f + 1);
    SCOPED_TRACE(f);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(form.PaneCount(), 1);
    const TDockViewManager& pane = *form.PaneAt(0);
    ASSERT_EQ(pane.TabCount(), int(tabs[size_t(f)].size()));
    for (int t = 0; t < pane.TabCount(); ++t)
      EXPECT_EQ(static_cast<TQrDockView*>(pane.ViewAt(t))->Tag(), tabs[size_t(f)][size_t(t)]);
    EXPECT_EQ(pane.ActiveIndex(), 0);
  }
  TDockFloatForm& a = *m.FormAt(1);
  const TDockFloatForm& b = *m.FormAt(2);
  const TDockFloatForm& c = *m.FormAt(3);
  const TDockFloatForm& d = *m.FormAt(4);
  const TDockFloatForm& e = *m.FormAt(5);
  const TDockFloatForm& f = *m.FormAt(6);
  const int right = r.x() + r.width();
  const int bottom = r.y() + r.height();
  // Palettes A to D stack flush to the right edge at 150 each: 10, 160, 310 and 460. D takes the
  // remaining 590 - 460 = 130. E (200 high) and F (590 - 210 = 380) sit to their left.
  const int x = right - a.width();
  EXPECT_EQ(a.geometry(), QRect(x, r.y(), a.width(), 150));
  EXPECT_EQ(b.geometry(), QRect(x, r.y() + 150, a.width(), 150));
  EXPECT_EQ(c.geometry(), QRect(x, r.y() + 300, a.width(), 150));
  EXPECT_EQ(d.geometry(), QRect(x, r.y() + 450, a.width(), bottom - (r.y() + 450)));
  EXPECT_EQ(e.geometry(), QRect(x - e.width(), r.y(), e.width(), 200));
  EXPECT_EQ(f.geometry(), QRect(x - f.width(), r.y() + 200, f.width(), bottom - (r.y() + 200)));
  // Each tab of A and B took the palette's height when it was active.
  // (the information panel keeps its fixed height).
  for (int32_t tag : {2, 11, 4})
    EXPECT_EQ(tool->FindViewByTag(tag)->height(), tool->FindViewByTag(2)->height()) << tag;
  EXPECT_EQ(tool->InfomationView().height(), 96);
  // The loupe follows its panel's size once the panel shows.
  a.PaneAt(0)->SelectTab(1);
  QCoreApplication::processEvents();
  // Under the loupe rule this equality holds only while the panel is at most 320 in both width and
  // height.
  EXPECT_EQ(tool->Loupe().geometry(), tool->LoupeView().rect());
  // Tabs of one palette share its height: swatch and colour are in B, layer and mask in D.
  EXPECT_EQ(tool->SwatchView().height(), tool->ColorView().height());
  EXPECT_EQ(tool->MaskView().height(), tool->LayerView().height());

  // Stored places count the palettes after the tool window from 0.
  TDockFloatViewParam p;
  tool->NavigatorView().GetViewParam(p);
  EXPECT_EQ(p.ParentForm, 0);
  EXPECT_EQ(p.ParentPane, 0);
  EXPECT_EQ(p.ViewIndex, 0);
  EXPECT_TRUE(p.Visible);
  tool->EventView().GetViewParam(p);
  EXPECT_EQ(p.ViewIndex, 3);
  tool->OptionView().GetViewParam(p);
  EXPECT_EQ(p.ParentForm, 5);

  // A second reset starts over from the same six palettes.
  tool->ResetPosition(r);
  FreeRemoved();
  EXPECT_EQ(m.FormCount(), 7);
}

TEST_F(ToolViewsTest, ViewParamsResizeAndResetSize) {
  Make();
  tool->ResetPosition(Client());
  TQrDockView& swatch = tool->LayerView();
  // The fields fill form, pane, index, visible, width and height in order. Here the view becomes
  // 230 x 120 and is hidden.
  swatch.SetViewParam(TDockFloatViewParam{0, 0, 0, false, 230, 120});
  EXPECT_EQ(swatch.size(), QSize(230, 120));
  EXPECT_FALSE(swatch.Display());
  // ResetSize returns the view to its starting 210 x 96.
  swatch.ResetSize();
  EXPECT_EQ(swatch.size(), QSize(210, 96));
  // An undocked view has no place.
  (void)tool->PalMngr().RemoveView(swatch);
  TDockFloatViewParam p;
  swatch.GetViewParam(p);
  EXPECT_EQ(p.ParentForm, -1);
  EXPECT_EQ(p.ParentPane, -1);
  EXPECT_EQ(p.ViewIndex, -1);
}

TEST_F(ToolViewsTest, FreeToolFormUndocksInItsOrderThenFreesTheManagerThenTheViews) {
  Make();
  tool->ResetPosition(Client());
  std::vector<int32_t> undocked;
  std::vector<std::string> gone;
  // A ParentChange that leaves a view without a parent marks it as undocked; its tag is recorded
  // in order. Returning false lets the event go on.
  struct Recorder : QObject {
    std::vector<int32_t>* Undocked;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      if (Event->type() == QEvent::ParentChange && static_cast<QWidget*>(Watched)->parent() == nullptr)
        Undocked->push_back(static_cast<TQrDockView*>(Watched)->Tag());
      return false;
    }
  } recorder;
  recorder.Undocked = &undocked;
  std::vector<QPointer<TQrDockView>> views;
  for (TQrDockView* v : tool->Views()) {
    v->installEventFilter(&recorder);
    views.emplace_back(v);
    // Each view adds "view" when destroyed, and the manager adds "manager", which gives the
    // deletion order.
    QObject::connect(v, &QObject::destroyed, [&gone] { gone.push_back("view"); });
  }
  QObject::connect(&tool->PalMngr(), &QObject::destroyed, [&gone] { gone.push_back("manager"); });
  QPointer<TDockFloatForm> toolWindow = &tool->ToolWindow();

  FreeToolForm(tool);
  EXPECT_EQ(tool, nullptr);
  EXPECT_EQ(undocked, std::vector<int32_t>(TToolViews::kFreeOrder.begin(), TToolViews::kFreeOrder.end()));
  // 13 is the manager plus the twelve views, with the manager first.
  ASSERT_EQ(gone.size(), 13u);
  EXPECT_EQ(gone.front(), "manager");
  // The tool window is gone along with the manager.
  EXPECT_TRUE(toolWindow.isNull());
  for (const auto& v : views)
    EXPECT_TRUE(v.isNull());
  FreeToolForm(tool);  // nothing to free twice
}

// Dropping the unique_ptr directly must still free every view and the tool window once the
// deferred deletions are flushed.
TEST_F(ToolViewsTest, DroppingTheObjectWithoutFreeToolFormFreesEverything) {
  Make();
  tool->ResetPosition(Client());
  std::vector<QPointer<QWidget>> widgets;
  for (TQrDockView* v : tool->Views())
    widgets.emplace_back(v);
  widgets.emplace_back(&tool->ToolWindow());
  tool.reset();
  FreeRemoved();
  for (const auto& w : widgets)
    EXPECT_TRUE(w.isNull());
}

// ---- The dock view's wheel and menus ----

TEST(QrDockViewWheel, ShiftStateAndTheFocusThatKeepsTheWheel) {
  // Made before the widgets below, as this test has no DockTest fixture.
  testsupport::QtAppFirst app;
  struct Row {
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Mods;
    uint32_t Shift;
  } rows[] = {
      {Qt::NoButton, Qt::NoModifier, 0},
      {Qt::LeftButton, Qt::ShiftModifier, ssLeft | ssShift},
      {Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier, ssRight | ssMiddle | ssCtrl},
      {Qt::NoButton, Qt::AltModifier, 0},  // Alt is not part of it
  };
  // Mouse buttons, Shift and Ctrl map onto ss flags. Right plus middle with Ctrl gives ssRight |
  // ssMiddle | ssCtrl.
  for (const Row& r : rows) {
    TDockWheelMessage m;
    m.Buttons = r.Buttons;
    m.Modifiers = r.Mods;
    EXPECT_EQ(WheelShiftState(m), r.Shift);
  }
  QLineEdit plain;
  TNumEdit num;
  TCaptureNumEdit captureNum;
  TCaptureEdit captureText;
  QTabWidget pages;
  QWidget other;
  // Plain and numeric edits and tab widgets keep the wheel. A null focus, the capture text edit
  // and a plain widget do not.
  EXPECT_FALSE(FocusKeepsWheel(nullptr));
  EXPECT_TRUE(FocusKeepsWheel(&plain));
  EXPECT_TRUE(FocusKeepsWheel(&num));
  EXPECT_TRUE(FocusKeepsWheel(&captureNum));
  EXPECT_FALSE(FocusKeepsWheel(&captureText));
  EXPECT_TRUE(FocusKeepsWheel(&pages));
  EXPECT_FALSE(FocusKeepsWheel(&other));
}

TEST_F(ToolViewsTest, TheNavigatorZoomsByTheWheelOverItsPreviewAndItsPanel) {
  Make();
  tool->ResetPosition(Client());
  // Lets the palettes show, so the navigator reports ddsDisplay.
  QCoreApplication::processEvents();
  TQrDockView& nav = tool->NavigatorView();
  ASSERT_EQ(nav.GetDisplayState(), dock::ddsDisplay);
  // Turns 120 at the widget's centre through the manager's routing and returns the message's
  // Result; the navigator leaves it at 0.
  auto turnAt = [&](const QWidget& Over) {
    TDockWheelMessage m;
    m.WheelDelta = 120;
    m.ScreenPos = Over.mapToGlobal(QPoint(Over.width() / 2, Over.height() / 2));
    tool->PalMngr().Performs(m);
    return m.Result;
  };
  // Over the preview: its own wheel event.
  EXPECT_EQ(turnAt(tool->Preview()), 0);
  EXPECT_EQ(navigatorWheels, 1);
  // Over a button of the panel (window-less): the panel's wheel event.
  EXPECT_EQ(turnAt(tool->BtnZoomIn()), 0);
  EXPECT_EQ(navigatorWheels, 2);
  // Over an edit (a window of its own): neither.
  EXPECT_EQ(turnAt(tool->EdtDispScale()), 0);
  EXPECT_EQ(navigatorWheels, 2);
  // With the focus in a numeric edit the wheel belongs to the edit.
  tool->NavigatorView().window()->activateWindow();
  tool->EdtDispRot().setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &tool->EdtDispRot());
  {
    EXPECT_EQ(turnAt(tool->Preview()), 0);
    EXPECT_EQ(navigatorWheels, 2);
    // Focus is cleared so that the checks below are not held by the edit.
    tool->EdtDispRot().clearFocus();
  }
  // A panel that is not shown ignores the wheel.
  TDockViewManager& pane = *nav.Manager();
  // The loupe shares A's pane, so selecting it hides the navigator.
  pane.SelectTab(pane.IndexOf(&tool->LoupeView()));
  EXPECT_NE(nav.GetDisplayState(), dock::ddsDisplay);
  TDockWheelMessage m;
  m.WheelDelta = 120;
  m.ScreenPos = tool->LoupeView().mapToGlobal(QPoint(5, 5));
  // Called on the view directly, bypassing the manager's routing by position.
  EXPECT_EQ(nav.PerformMouseWheel(m), 0);
  EXPECT_EQ(navigatorWheels, 2);
  // A message another view already took is left alone.
  pane.SelectTab(0);
  // A Result of 1 marks the message as already taken.
  m.Result = 1;
  EXPECT_EQ(nav.PerformMouseWheel(m), 1);
  EXPECT_EQ(navigatorWheels, 2);
}

TEST_F(ToolViewsTest, TheWheelOverAListScrollsItUnlessAnEditHasTheFocus) {
  Make();
  tool->ResetPosition(Client());
  TSwatchMngr swatches;
  // uint8_t(i) wraps past 255, so the colours repeat; 400 items give the list a scroll range.
  for (int i = 0; i < 400; ++i)
    ASSERT_TRUE(swatches.InsertItem(i, TColor32{uint8_t(i), 0, 0, 255}));
  TSwatchListView& list = tool->LstSwt();
  // The list is attached to a local manager, so it is detached before the test ends.
  list.Attach(&swatches);
  TDockViewManager& pane = *tool->SwatchView().Manager();
  // The swatch panel is B's second tab; selecting it shows the panel.
  pane.SelectTab(pane.IndexOf(&tool->SwatchView()));
  QCoreApplication::processEvents();
  auto turn = [&](int Delta) {
    TDockWheelMessage m;
    m.WheelDelta = Delta;
    m.ScreenPos = list.mapToGlobal(QPoint(20, 20));
    tool->PalMngr().Performs(m);
    return m.Result;
  };
  const int before = list.ScrollBarState().Position;
  // A negative delta scrolls the list down. Result 1 shows the list took the message.
  EXPECT_EQ(turn(-120), 1);
  const int scrolled = list.ScrollBarState().Position;
  EXPECT_NE(scrolled, before);

  // The focus in a numeric edit of another panel.
  tool->NavigatorView().window()->activateWindow();
  tool->EdtDispScale().setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &tool->EdtDispScale());
  {
    // The focused numeric edit keeps the wheel even though the pointer is over the list.
    EXPECT_EQ(turn(-120), 0);
    EXPECT_EQ(list.ScrollBarState().Position, scrolled);
  }
  (void)list.Detach();
}

TEST_F(ToolViewsTest, TheLayerPanelReportsItsBlendMenuLoopAndHighlightedModes) {
  Make();
  QMenu& blend = tool->PopLayerBlend();
  // One action per blend mode.
  ASSERT_EQ(blend.actions().size(), kBlendModeCount);
  // Emitting the signals directly stands in for opening the menu: show gives "start", each hover
  // previews its action's index, and hide gives "end".
  Q_EMIT blend.aboutToShow();
  Q_EMIT blend.hovered(blend.actions()[3]);
  Q_EMIT blend.hovered(blend.actions()[0]);
  Q_EMIT blend.aboutToHide();
  EXPECT_EQ(blendLoop, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(blendPreviews, (std::vector<int32_t>{3, 0}));
  // An item without an identifier, or another panel's menu, reports nothing.
  tool->LayerView().MenuSelect(0);
  TQrDockView& swatch = tool->SwatchView();
  int other = 0;
  swatch.OnMenuItemSelect = [&](TQrDockView&, int32_t) { ++other; };
  swatch.MenuSelect(1005);
  EXPECT_EQ(other, 0);
  // The count is still 2, so MenuSelect(0) on the layer panel added no preview either.
  EXPECT_EQ(blendPreviews.size(), 2u);
}

}  // namespace toolViews_test
