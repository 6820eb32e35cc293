// Floating palettes and their manager: stacking, drop codes, size limits,
// collapsing by the caption, hiding with the main window, snapping, and the
// dock drag driven by the mouse.
#include "gui/toolwindow/dockFloatForm.h"

#include "dockTestSupport.h"

namespace {

using docktest::DockTest;
using docktest::ToQRect;

constexpr int kFrameW = 2 * TDockFloatForm::kBorder;
constexpr int kFrameH = 2 * TDockFloatForm::kBorder + TDockFloatForm::kCaptionHeight;

TEST_F(DockTest, APaletteStacksItsPanesAndSizesItselfToThem) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}, {"def"}, {"ghi"}});
  ASSERT_EQ(form.PaneCount(), 3);
  const int tops[] = {0, 19 + 96, 19 + 96 + 23 + 96};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.PaneAt(i)->y(), tops[i]) << i;
    EXPECT_EQ(form.PaneAt(i)->First(), i == 0);
    EXPECT_EQ(form.PaneAt(i)->Last(), i == 2);
    EXPECT_EQ(form.PaneAt(i)->ActiveView()->y(), tops[i] + form.PaneAt(i)->height());
  }
  EXPECT_EQ(form.CalcClientHeight(), 19 + 96 + 2 * (23 + 96));
  EXPECT_EQ(form.height(), form.CalcClientHeight() + kFrameH);
  EXPECT_EQ(form.IndexOf(form.PaneAt(1)->ViewAt(0)), 1);
  EXPECT_EQ(form.PointToIndex({10, 19 + 96 + 5}), 1);
  EXPECT_EQ(form.PointToIndex({10, 1000}), -1);
  // A user's resize of the palette goes to the last view.
  form.resize(form.width(), form.height() + 40);
  EXPECT_EQ(form.PaneAt(2)->ActiveView()->height(), 96 + 40);
  EXPECT_EQ(form.PaneAt(0)->ActiveView()->height(), 96);
}

TEST_F(DockTest, DropCodesAndTheirMarks) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}, {"def"}});
  const QPoint origin = form.ClientToScreen({0, 0});
  const auto onScreen = [&](TRect r) { return ToQRect(r).translated(origin); };
  const int second = 19 + 96;  // the lower pane's top
  const struct {
    int y;
    int code;
    QRect mark;
  } cases[] = {
      {5, 2 + 0, onScreen(form.PaneAt(0)->GetDockRect(-1))},  // above the first pane
      {60, 0, onScreen(form.PaneAt(0)->GetDockRect(0))},      // a tab of the first
      {second - 10, 2 + 1, onScreen(form.PaneAt(1)->GetDockRect(-1))},
      {second + 30, 2 + 1, onScreen(form.PaneAt(1)->GetDockRect(-1))},
      {second + 60, 1, onScreen(form.PaneAt(1)->GetDockRect(0))},
      {second + 119 - 10, -1, onScreen(form.PaneAt(1)->GetDockRect(1))},  // a new last pane
  };
  for (const auto& c : cases) {
    TRect rect{};
    EXPECT_EQ(form.CalcDockRect(rect, {50, c.y}), c.code) << "y " << c.y;
    EXPECT_EQ(ToQRect(rect), c.mark) << "y " << c.y;
  }
  EXPECT_EQ(ToQRect(form.PaneAt(0)->GetDockRect(0)), QRect(0, 0, 220, 19 + 96));
  EXPECT_EQ(ToQRect(form.PaneAt(1)->GetDockRect(-1)), QRect(0, second - 2, 220, 8));
}

TEST_F(DockTest, TheSizeLimitsFollowThePanes) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}, {"def"}});
  dock::TDockTrackSizes limits = form.TrackSizes();
  EXPECT_EQ(limits.MinWidth, 210 + kFrameW);
  EXPECT_EQ(limits.MinHeight, 19 + 96 + 23 + 96 + kFrameH);
  // Views without a maximum leave the palette unlimited.
  EXPECT_EQ(limits.MaxWidth, QWIDGETSIZE_MAX);
  EXPECT_EQ(limits.MaxHeight, QWIDGETSIZE_MAX);
  form.PaneAt(0)->ActiveView()->setMaximumWidth(300);
  form.PaneAt(1)->ActiveView()->setMaximumHeight(150);
  limits = form.TrackSizes();
  EXPECT_EQ(limits.MaxWidth, 300 + kFrameW);
  EXPECT_EQ(limits.MaxHeight, 19 + 96 + 23 + 150 + kFrameH);

  // Sizing by the bottom-right corner stays inside them.
  const QPoint corner = form.mapToGlobal(QPoint(form.width() - 1, form.height() - 1));
  Press(form, corner);
  MoveTo(form, corner + QPoint(500, 500));
  EXPECT_EQ(form.size(), QSize(300 + kFrameW, 19 + 96 + 23 + 150 + kFrameH));
  MoveTo(form, corner - QPoint(200, 200));
  EXPECT_EQ(form.size(), QSize(210 + kFrameW, 19 + 96 + 23 + 96 + kFrameH));
  Release(form, corner - QPoint(200, 200));
  // A palette whose frame cannot be read keeps the window system's limits.
  dock::TDockFixedWindowSystem blind;
  blind.FramesReadable = false;
  manager->SetWindowSystem(&blind);
  EXPECT_EQ(form.TrackSizes().MaxWidth, QWIDGETSIZE_MAX);
  manager->SetWindowSystem(nullptr);
}

TEST_F(DockTest, DoubleClickingTheCaptionFoldsEveryPaneOrUnfoldsThemAll) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}, {"def"}});
  const QPoint caption = form.mapToGlobal(QPoint(60, TDockFloatForm::kBorder + 5));
  DoubleClick(form, caption);
  EXPECT_TRUE(form.AllCollapsed());
  EXPECT_EQ(form.ClientSize().height(), 19 + 23);
  EXPECT_FALSE(form.isMaximized());
  DoubleClick(form, caption);
  EXPECT_FALSE(form.AllCollapsed());
  EXPECT_FALSE(form.PaneAt(0)->IsCollapsed());
  EXPECT_FALSE(form.PaneAt(1)->IsCollapsed());
  // With one pane still open the double click folds them all.
  form.PaneAt(0)->SetCollapsed(true);
  DoubleClick(form, caption);
  EXPECT_TRUE(form.AllCollapsed());
  // The tool window is no dock site and never folds.
  TDockFloatForm& toolWindow = NewForm({500, 100}, 220, {});
  toolWindow.SetDockSite(false);
  toolWindow.CollapseAll(true);
  EXPECT_EQ(toolWindow.PaneCount(), 0);
}

TEST_F(DockTest, TheManagerListsThePalettesWithTheToolWindowFirst) {
  auto* toolWindow = new TDockFloatForm(&mainWindow);
  toolWindow->SetDockSite(false);
  ASSERT_EQ(manager->AddForm(*toolWindow), toolWindow);
  EXPECT_EQ(manager->AddForm(*toolWindow), nullptr);  // already listed
  TDockFloatForm& palette = NewForm({100, 100}, 220, {{"abc"}});
  EXPECT_EQ(manager->IndexOf(toolWindow), 0);
  EXPECT_EQ(manager->IndexOf(&palette), 1);
  EXPECT_EQ(palette.Manager(), manager.get());
  EXPECT_TRUE(manager->HasWindow(palette.winId()));
  EXPECT_FALSE(manager->HasWindow(mainWindow.winId()));

  // Docking a view that sits in another pane moves it: a view is a tab of
  // one pane only.
  TDockFloatForm& other = NewForm({450, 100}, 220, {{"def", "ghi"}});
  TCustomDockView& def = *other.PaneAt(0)->ViewAt(0);
  palette.DockView(0, def);
  EXPECT_EQ(other.PaneAt(0)->TabCount(), 1);
  EXPECT_EQ(palette.PaneAt(0)->TabCount(), 2);
  EXPECT_EQ(def.Manager(), palette.PaneAt(0));
  palette.DockView(0, def);
  EXPECT_EQ(palette.PaneAt(0)->TabCount(), 2);
  EXPECT_TRUE(manager->RemoveView(def));

  TCustomDockView stranger;
  EXPECT_FALSE(manager->RemoveView(stranger));
  EXPECT_EQ(palette.UnDockView(stranger), nullptr);
  TCustomDockView& abc = *palette.PaneAt(0)->ViewAt(0);
  EXPECT_TRUE(manager->RemoveView(abc));
  EXPECT_EQ(abc.Manager(), nullptr);
  EXPECT_EQ(manager->FormCount(), 2);  // the palette went with its last view
  EXPECT_EQ(manager->IndexOf(&palette), -1);
}

TEST_F(DockTest, MinimisingHidesTheShownPalettesAndRestoringShowsExactlyThose) {
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc"}});
  TDockFloatForm& b = NewForm({400, 100}, 220, {{"def"}});
  TDockFloatForm& c = NewForm({100, 400}, 220, {{"ghi"}});
  c.hide();
  const QRect boundsA = a.geometry();
  manager->Minimize();
  EXPECT_TRUE(manager->Minimized());
  EXPECT_TRUE(a.isHidden() && b.isHidden() && c.isHidden());
  // A second minimise keeps what the first remembered.
  manager->SetPalettesMinimized(true);
  manager->SetPalettesMinimized(false);
  EXPECT_FALSE(manager->Minimized());
  EXPECT_TRUE(a.isVisible());
  EXPECT_TRUE(b.isVisible());
  EXPECT_TRUE(c.isHidden());
  EXPECT_EQ(a.geometry(), boundsA);
}

TEST_F(DockTest, AMovingPaletteSnapsToItsNeighbour) {
  mainWindow.setGeometry(2000, 2000, 10, 10);  // out of the way
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc"}});
  TDockFloatForm& b = NewForm({450, 150}, 220, {{"def"}});
  const QPoint grip = b.mapToGlobal(QPoint(60, TDockFloatForm::kBorder + 5));
  // Drop b 5 px right of a and 4 px lower: it touches a, tops aligned.
  const QPoint target(a.geometry().right() + 1 + 5, a.y() + 4);
  const QPoint end = grip + (target - b.pos());
  Press(b, grip);
  MoveTo(b, end);
  Release(b, end);
  EXPECT_EQ(b.x(), a.geometry().right() + 1);
  EXPECT_EQ(b.y(), a.y());
  // A hidden palette keeps its rectangle and still pulls: nudged 5 px right
  // and 4 px down, b goes back against it, tops aligned.
  a.hide();
  const QPoint grip1 = b.mapToGlobal(QPoint(60, TDockFloatForm::kBorder + 5));
  const QPoint end1 = grip1 + QPoint(5, 4);
  Press(b, grip1);
  MoveTo(b, end1);
  Release(b, end1);
  EXPECT_EQ(b.pos(), QPoint(a.geometry().right() + 1, a.y()));
  a.show();
  // Far from everything it goes where it is put.
  const int yBefore = b.y();
  const QPoint grip2 = b.mapToGlobal(QPoint(60, TDockFloatForm::kBorder + 5));
  Press(b, grip2);
  MoveTo(b, grip2 + QPoint(0, 200));
  Release(b, grip2 + QPoint(0, 200));
  EXPECT_EQ(b.y(), yBefore + 200);
}

// ---- The mouse wheel ----

// A view that notes every wheel turn offered to it and answers with Answer.
class WheelView final : public TCustomDockView {
 public:
  WheelView(std::vector<QString>& Log, int32_t Answer) : FLog(Log), Answer(Answer) {}
  int32_t PerformMouseWheel(const TDockWheelMessage& Message) override {
    FLog.push_back(Caption());
    Last = Message;
    return Answer;
  }
  int32_t Answer;
  TDockWheelMessage Last;

 private:
  std::vector<QString>& FLog;
};

class DockWheelTest : public DockTest {
 protected:
  std::vector<QString> log;
  std::vector<std::unique_ptr<WheelView>> wheelViews;

  ~DockWheelTest() override {
    // The views go before the palettes that hold them.
    wheelViews.clear();
  }

  WheelView& NewWheelView(const char* Caption, int32_t Answer) {
    wheelViews.push_back(std::make_unique<WheelView>(log, Answer));
    wheelViews.back()->SetCaption(QString::fromLatin1(Caption));
    return *wheelViews.back();
  }

  // A palette of Form's panes of wheel views, each view shown once as its
  // pane's active tab (as a user who looked at every tab). Unless Show, the
  // palette never gets a window.
  void FillWheelForm(
      TDockFloatForm& Form, QPoint ClientTopLeft,
      std::initializer_list<std::initializer_list<std::pair<const char*, int32_t>>> Panes,
      bool Show = true) {
    const dock::TDockFrameExtent f = TDockFloatForm::FrameExtent();
    Form.setGeometry(ClientTopLeft.x() - f.Left, ClientTopLeft.y() - f.Top, 220 + f.Width(),
                     100 + f.Height());
    if (Show) Form.ShowMM();
    int index = 0;
    for (const auto& pane : Panes) {
      for (const auto& [caption, answer] : pane)
        Form.DockView(index, NewWheelView(caption, answer));
      ++index;
    }
    QCoreApplication::processEvents();
  }

  std::vector<QString> Captions(std::initializer_list<const char*> List) {
    std::vector<QString> out;
    for (const char* c : List)
      out.push_back(QString::fromLatin1(c));
    return out;
  }
};

TEST_F(DockWheelTest, AWheelTurnNoChildTookIsOfferedToEveryViewInListOrderUntilOneTakesIt) {
  TDockFloatForm& a = *manager->AddForm();
  FillWheelForm(a, {100, 100}, {{{"abc", 0}, {"def", 0}}, {{"ghi", 0}}});
  // A palette without a window is passed over, views and all.
  TDockFloatForm& hidden = *manager->AddForm();
  FillWheelForm(hidden, {100, 500}, {{{"stu", 9}}}, /*Show=*/false);
  ASSERT_EQ(hidden.internalWinId(), WId(0));
  TDockFloatForm& b = *manager->AddForm();
  FillWheelForm(b, {450, 100}, {{{"jkl", 0}, {"mno", 7}, {"pqr", 5}}});
  ASSERT_EQ(b.PaneAt(0)->ActiveView()->Caption(), QStringLiteral("pqr"));

  TCustomDockView& def = *a.PaneAt(0)->ActiveView();
  const QPoint over = def.mapToGlobal(QPoint(50, 40));
  EXPECT_TRUE(Wheel(a, over, -120, Qt::ControlModifier));
  // Forms, then panes, then views in tab order, the hidden tabs included;
  // mno took it and pqr hears nothing.
  EXPECT_EQ(log, Captions({"abc", "def", "ghi", "jkl", "mno"}));
  const TDockWheelMessage& got = static_cast<WheelView*>(b.PaneAt(0)->ViewAt(1))->Last;
  EXPECT_EQ(got.WheelDelta, -120);
  EXPECT_EQ(got.Modifiers, Qt::ControlModifier);
  EXPECT_EQ(got.ScreenPos, over);
  EXPECT_EQ(got.Result, 0);

  // Nobody takes it: every view hears it and the turn stays unhandled.
  static_cast<WheelView*>(b.PaneAt(0)->ViewAt(1))->Answer = 0;
  static_cast<WheelView*>(b.PaneAt(0)->ViewAt(2))->Answer = 0;
  log.clear();
  EXPECT_FALSE(Wheel(b, b.PaneAt(0)->mapToGlobal(QPoint(100, 8)), 120));
  EXPECT_EQ(log, Captions({"abc", "def", "ghi", "jkl", "mno", "pqr"}));
  // A sideways tilt is offered to none.
  log.clear();
  EXPECT_FALSE(Wheel(a, over, 120, Qt::NoModifier, /*Sideways=*/true));
  EXPECT_TRUE(log.empty());

  // The manager's offer is the same from outside a palette.
  static_cast<WheelView*>(a.PaneAt(1)->ViewAt(0))->Answer = 4;
  log.clear();
  TDockWheelMessage message;
  message.WheelDelta = 240;
  manager->Performs(message);
  EXPECT_EQ(message.Result, 4);
  EXPECT_EQ(log, Captions({"abc", "def", "ghi"}));
}

TEST_F(DockWheelTest, APaletteWithoutAManagerOffersTheWheelToNoView) {
  TDockFloatForm lone(&mainWindow);
  FillWheelForm(lone, {100, 100}, {{{"abc", 3}}});
  EXPECT_FALSE(Wheel(lone, lone.PaneAt(0)->ActiveView()->mapToGlobal(QPoint(50, 40)), 120));
  EXPECT_TRUE(log.empty());
  wheelViews.clear();
}

// The document window the main window names takes a turn no view took when
// it lies under the cursor; without one, or elsewhere, nobody takes it.
TEST_F(DockWheelTest, ATurnNoViewTookGoesToTheActiveDocumentWindowUnderTheCursor) {
  struct TDocument : QWidget {
    int turns = 0;
    void wheelEvent(QWheelEvent* Event) override {
      ++turns;
      Event->accept();
    }
  } doc;
  doc.setGeometry(600, 100, 120, 90);
  doc.show();
  TDockFloatForm& a = *manager->AddForm();
  FillWheelForm(a, {100, 100}, {{{"abc", 0}}});
  const QPoint overView = a.PaneAt(0)->ActiveView()->mapToGlobal(QPoint(50, 40));
  const QPoint overDoc = doc.mapToGlobal(QPoint(60, 45));

  EXPECT_EQ(manager->ActiveChild(), nullptr);
  EXPECT_FALSE(Wheel(a, overDoc, 120));
  manager->SetActiveChild([&]() -> QWidget* { return &doc; });
  EXPECT_EQ(manager->ActiveChild(), &doc);
  EXPECT_FALSE(Wheel(a, overView, 120));
  EXPECT_EQ(doc.turns, 0);
  EXPECT_TRUE(Wheel(a, overDoc, 120));
  EXPECT_EQ(doc.turns, 1);
  EXPECT_EQ(log, Captions({"abc", "abc", "abc"}));
  manager->SetActiveChild(nullptr);
}

// ---- The dock drag ----

TEST_F(DockTest, AViewIsDraggedIntoAnotherPaneToANewPaletteAndBack) {
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc", "def"}});
  TDockFloatForm& b = NewForm({450, 100}, 220, {{"ghi"}});
  TDockViewManager& paneA = *a.PaneAt(0);
  TCustomDockView& abc = *paneA.ViewAt(0);
  TDockDragTracker& tracker = manager->DragTracker();

  // Into b's pane as a tab; while over it, the outline marks the pane.
  const QPoint intoB = b.ClientToScreen({100, 60});
  DragTab(a, paneA.mapToGlobal(QPoint(20, 10)), intoB, /*Drop=*/false);
  ASSERT_TRUE(tracker.Dragging());
  EXPECT_EQ(QWidget::mouseGrabber(), &tracker);
  EXPECT_EQ(tracker.DragObject().DragTarget.data(), &b);
  const QRect markB = ToQRect(b.PaneAt(0)->GetDockRect(0)).translated(b.ClientToScreen({0, 0}));
  EXPECT_EQ(ToQRect(tracker.DragObject().DockRect), markB);
  EXPECT_TRUE(tracker.isVisible());
  EXPECT_EQ(tracker.geometry(), markB);
  Release(a, intoB);
  EXPECT_FALSE(tracker.Dragging());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(tracker.isVisible());
  ASSERT_EQ(b.PaneAt(0)->TabCount(), 2);
  EXPECT_EQ(abc.Manager(), b.PaneAt(0));
  EXPECT_EQ(b.PaneAt(0)->ActiveView(), &abc);
  EXPECT_EQ(abc.parentWidget(), &b.ClientArea());
  EXPECT_EQ(paneA.TabCount(), 1);
  EXPECT_EQ(paneA.DragPart(), dtspNone);

  // Out over nothing: a new palette where the outline showed.
  const QPoint nowhere(300, 420);
  TDockViewManager& paneB = *b.PaneAt(0);
  DragTab(b, paneB.mapToGlobal(QPoint(abc.TabLeft() + 10, 10)), nowhere, /*Drop=*/false);
  ASSERT_TRUE(tracker.Dragging());
  EXPECT_EQ(tracker.DragObject().DragTarget.data(), nullptr);
  const QRect outline = ToQRect(tracker.DragObject().DockRect);
  EXPECT_EQ(outline.size(), QSize(abc.width() + kFrameW, abc.height() + 18 + kFrameH));
  Release(b, nowhere);
  ASSERT_EQ(manager->FormCount(), 3);
  TDockFloatForm& floated = *manager->FormAt(2);
  EXPECT_TRUE(floated.isVisible());
  EXPECT_EQ(floated.pos(), outline.topLeft());
  EXPECT_EQ(floated.width(), outline.width());
  ASSERT_EQ(floated.PaneCount(), 1);
  EXPECT_EQ(floated.PaneAt(0)->ActiveView(), &abc);
  EXPECT_EQ(floated.ClientSize().height(), 19 + 96);
  EXPECT_EQ(b.PaneAt(0)->TabCount(), 1);

  // And back into a as a new lower pane: the floated palette goes.
  QPointer<TDockFloatForm> floatedAlive(&floated);
  const QPoint belowA = a.ClientToScreen({100, 19 + 96 - 5});
  DragTab(floated, floated.PaneAt(0)->mapToGlobal(QPoint(20, 10)), belowA);
  docktest::FreeRemoved();
  EXPECT_TRUE(floatedAlive.isNull());
  EXPECT_EQ(manager->FormCount(), 2);
  ASSERT_EQ(a.PaneCount(), 2);
  EXPECT_EQ(a.PaneAt(1)->ActiveView(), &abc);
  EXPECT_EQ(a.ClientSize().height(), 19 + 96 + 23 + 96);
}

TEST_F(DockTest, DroppingOnTheTopOfThePaletteMakesANewFirstPane) {
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc", "def"}});
  TCustomDockView& def = *a.PaneAt(0)->ViewAt(1);
  DragTab(a, a.PaneAt(0)->mapToGlobal(QPoint(80, 10)), a.ClientToScreen({120, 8}));
  ASSERT_EQ(a.PaneCount(), 2);
  EXPECT_EQ(a.PaneAt(0)->ActiveView(), &def);
  EXPECT_EQ(a.PaneAt(1)->TabCount(), 1);
  EXPECT_TRUE(a.PaneAt(0)->First());
  EXPECT_EQ(a.PaneAt(1)->height(), 23);
}

TEST_F(DockTest, DroppingAViewOnItsOwnPlaceOnlyUnfoldsIt) {
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc"}});
  TDockViewManager& pane = *a.PaneAt(0);
  pane.SetCollapsed(true);
  const QRect before = a.geometry();
  DragTab(a, pane.mapToGlobal(QPoint(20, 10)), a.ClientToScreen({150, 5}));
  EXPECT_EQ(a.PaneCount(), 1);
  EXPECT_EQ(a.PaneAt(0), &pane);
  EXPECT_FALSE(pane.IsCollapsed());
  EXPECT_EQ(a.pos(), before.topLeft());
  // The active tab of a larger palette dropped in the middle of its own
  // pane: nothing moves, not even the tab order (taking the view out and
  // putting it back would make it the last tab).
  TDockFloatForm& b = NewForm({450, 100}, 220, {{"def", "ghi"}, {"jkl"}});
  TDockViewManager& upper = *b.PaneAt(0);
  TCustomDockView& def = *upper.ViewAt(0);
  TCustomDockView& ghi = *upper.ViewAt(1);
  upper.SelectTab(0);
  const QRect boundsB = b.geometry();
  const QPoint middle = b.ClientToScreen({150, 60});
  DragTab(b, upper.mapToGlobal(QPoint(def.TabLeft() + 15, 10)), middle, /*Drop=*/false);
  TDockDragTracker& tracker = manager->DragTracker();
  ASSERT_TRUE(tracker.Dragging());
  EXPECT_EQ(tracker.DragObject().Control.data(), &def);
  EXPECT_EQ(tracker.DragObject().DragTarget.data(), &b);
  Release(b, middle);
  EXPECT_FALSE(tracker.Dragging());
  EXPECT_EQ(b.PaneCount(), 2);
  ASSERT_EQ(upper.TabCount(), 2);
  EXPECT_EQ(upper.ViewAt(0), &def);
  EXPECT_EQ(upper.ViewAt(1), &ghi);
  EXPECT_EQ(upper.ActiveView(), &def);
  EXPECT_EQ(def.Manager(), &upper);
  EXPECT_FALSE(upper.IsCollapsed());
  EXPECT_EQ(b.geometry(), boundsB);
  EXPECT_EQ(b.PaneAt(1)->TabCount(), 1);
}

TEST_F(DockTest, AViewLandsInThePaletteTheWindowSystemShowsOnTop) {
  // a and b overlap; b came later in the list.
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc"}});
  TDockFloatForm& b = NewForm({200, 150}, 220, {{"def"}});
  TDockFloatForm& c = NewForm({600, 100}, 220, {{"ghi", "jkl"}});
  TCustomDockView& ghi = *c.PaneAt(0)->ViewAt(0);
  const QPoint both(250, 190);  // in a tab band of either
  ASSERT_TRUE(a.geometry().contains(both) && b.geometry().contains(both));
  const QWindow* onTop = a.windowHandle();
  manager->SetWindowAt([&onTop](QPoint) { return onTop; });

  // a raised over b takes the view.
  DragTab(c, c.PaneAt(0)->mapToGlobal(QPoint(ghi.TabLeft() + 15, 10)), both);
  EXPECT_EQ(ghi.Manager(), a.PaneAt(0));
  EXPECT_EQ(b.PaneAt(0)->TabCount(), 1);
  // b on top takes it.
  onTop = b.windowHandle();
  DragTab(a, a.PaneAt(0)->mapToGlobal(QPoint(ghi.TabLeft() + 15, 10)), both);
  EXPECT_EQ(ghi.Manager(), b.PaneAt(0));
  EXPECT_EQ(a.PaneAt(0)->TabCount(), 1);

  // A window that is no dock site on top, or none of the program's: no target.
  auto* toolWindow = new TDockFloatForm(&mainWindow);
  toolWindow->SetDockSite(false);
  ASSERT_EQ(manager->AddForm(*toolWindow), toolWindow);
  toolWindow->setGeometry(a.geometry());
  toolWindow->show();
  onTop = toolWindow->windowHandle();
  EXPECT_EQ(manager->DockTargetAt(both), nullptr);
  onTop = nullptr;
  EXPECT_EQ(manager->DockTargetAt(both), nullptr);
  const int forms = manager->FormCount();
  DragTab(b, b.PaneAt(0)->mapToGlobal(QPoint(ghi.TabLeft() + 15, 10)), both);
  EXPECT_EQ(manager->FormCount(), forms + 1);  // floated in a palette of its own
  EXPECT_EQ(ghi.FloatForm(), manager->FormAt(forms));

  // The window system's own answer looks through the drag's outline.
  manager->SetWindowAt({});
  const QPoint inC = c.ClientToScreen({100, 60});
  TCustomDockView& abc = *a.PaneAt(0)->ViewAt(0);
  DragTab(a, a.PaneAt(0)->mapToGlobal(QPoint(abc.TabLeft() + 15, 10)), inC, /*Drop=*/false);
  TDockDragTracker& tracker = manager->DragTracker();
  ASSERT_TRUE(tracker.Dragging());
  ASSERT_TRUE(tracker.isVisible());
  ASSERT_TRUE(tracker.geometry().contains(inC));
  EXPECT_EQ(manager->WindowAt(inC), c.windowHandle());
  EXPECT_EQ(tracker.DragObject().DragTarget.data(), &c);
  tracker.Cancel();
  Release(a, inC);
}

TEST_F(DockTest, EscapeGivesTheDragUp) {
  TDockFloatForm& a = NewForm({100, 100}, 220, {{"abc"}});
  TDockFloatForm& b = NewForm({450, 100}, 220, {{"def"}});
  TDockViewManager& pane = *a.PaneAt(0);
  DragTab(a, pane.mapToGlobal(QPoint(20, 10)), b.ClientToScreen({100, 60}), /*Drop=*/false);
  TDockDragTracker& tracker = manager->DragTracker();
  ASSERT_TRUE(tracker.Dragging());
  testsupport::TypeKey(a, Qt::Key_Escape);
  EXPECT_FALSE(tracker.Dragging());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(pane.DragPart(), dtspNone);
  Release(a, b.ClientToScreen({100, 60}));
  EXPECT_EQ(pane.TabCount(), 1);
  EXPECT_EQ(b.PaneAt(0)->TabCount(), 1);
}

}  // namespace
