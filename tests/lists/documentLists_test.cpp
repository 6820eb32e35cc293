// The mask and ruler lists on a real document, driven by the mouse on the
// offscreen platform: each change is one recorded event of the document
// that its undo takes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/lists/layerListIcons.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/rulerListView.h"
#include "gui/widgets/uiTextQt.h"
#include "main/layers/mask2.h"
#include "main/raster/vclUtil.h"
#include "main/ui/objectListRules.h"
#include "support/listWindows.h"
#include "support/menuPick.h"
#include "support/qtApp.h"
#include "support/windowInput.h"
#include "tests/paper/selectEventCheck.h"

namespace {

using testsupport::EventKinds;
using testsupport::MaskList;
using testsupport::SEventPaper;
using testsupport::SMaskPaper;

constexpr TListViewCommandTypes kDocumentListCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcMove) | QrSetBit(lvcDrag) |
                          QrSetBit(lvcDrop) | QrSetBit(lvcEditDialog));

// A document window as the lists see it, its answers and calls counted; the
// layer commands, which a mask or ruler list never calls, refused.
class TFakeDrawWindow final : public testsupport::TBareListWindowOf<IListDrawWindow> {
 public:
  using TBareListWindowOf::TBareListWindowOf;
  [[nodiscard]] bool canAcceptEditCmd(bool, bool, bool, bool) override { return Accept; }
  void dragMoveObjectExecute() override { ++Drags; }
  bool setModified(bool AValue) override {
    const bool old = Modified;
    Modified = AValue;
    return old;
  }
  void UpdatePaperView(const sRect* AViewBox, bool AUpdateAnts) override {
    if (AViewBox == nullptr && AUpdateAnts) ++Ants;
  }
  bool DoMaskInfoWin() override { return ++MaskDialogs > 0; }
  bool doRulerOptionWin() override { return ++RulerDialogs > 0; }

  bool Accept = true;
  bool Modified = false;
  int Drags = 0, Ants = 0, MaskDialogs = 0, RulerDialogs = 0;
};

void Mouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButtons held,
           Qt::MouseButton changed, Qt::KeyboardModifiers mods) {
  QWindow* window = w.window()->windowHandle();
  const QPoint screen = w.mapToGlobal(local);
  qt_handleMouseEvent(window, window->mapFromGlobal(screen), QPointF(screen), held, changed, type,
                      mods, testsupport::NextInputTimestamp());
  QApplication::processEvents();
}
void Press(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, p, b, b, mods);
}
void Release(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, b, mods);
}
void MoveHeld(QWidget& w, QPoint p) {
  Mouse(w, QEvent::MouseMove, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}
void Click(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButton b = Qt::LeftButton) {
  Press(w, p, mods, b);
  Release(w, p, mods, b);
}
// The middle of row i of the 32-pixel rows of lvListM.
QPoint Row(int32_t i) {
  return QPoint(60, 2 + 32 * i + 16);
}

// A view of kind V in a shown window, bound to a fake window on the
// fixture's document.
template <class V, class P>
class DocumentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    InstallQtAppHooksFeed();
    InstallQtUITextLayer();
    top = std::make_unique<QWidget>();
    top->setGeometry(300, 200, 320, 260);
    view = new V(top.get());
    view->SetSupportCommand(kDocumentListCommands);
    view->SetBounds(10, 10, 200, 180);
    view->Attach(&window);
    view->SetOnChange([this](TQrListView&) { ++changes; });
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
  }
  void TearDown() override {
    top.reset();
    QApplication::processEvents();
  }
  std::vector<std::string> Recorded() { return EventKinds(f, mark); }
  void Mark() { mark = f.Mark(); }

  P f;
  TFakeDrawWindow window{f.paper};
  std::unique_ptr<QWidget> top;
  V* view = nullptr;
  uint32_t mark = 0;
  int changes = 0;
};

using MaskListTest = DocumentListTest<TMaskListView, SMaskPaper>;

TEST(MaskPressAddType, ModifiersChooseTheCombination) {
  EXPECT_EQ(MaskPressAddType(ssShift | ssAlt), matAnd);
  EXPECT_EQ(MaskPressAddType(ssShift), matAdd);
  EXPECT_EQ(MaskPressAddType(ssAlt), matSub);
  EXPECT_EQ(MaskPressAddType(ssCtrl), matNew);
  EXPECT_EQ(MaskPressAddType(ssShift | ssCtrl), matAdd);
  EXPECT_EQ(MaskPressAddType(0), -1);
}

TEST_F(MaskListTest, PlainClickActivatesAsOneRecordedEvent) {
  ASSERT_EQ(view->ItemCount(), 4);
  EXPECT_EQ(view->SelectIndex(), 0);
  Mark();
  Click(*view, Row(3));
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 3);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,5"});
  EXPECT_EQ(window.Ants, 1);
  EXPECT_GE(window.Drags, 1);
  // Clicking the active mask again records nothing.
  Mark();
  Click(*view, Row(3));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(MaskListTest, ShiftClickAddsTheMaskAsOneUndoableEvent) {
  f.paper.__getMaskMngr()->setCurIndex(1);
  const auto before = MaskList(f.paper);
  const int32_t undo = f.Undo().getUndoCnt();
  Mark();
  Click(*view, Row(2), Qt::ShiftModifier);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,9"});
  EXPECT_EQ(f.Undo().getUndoCnt(), undo + 1);
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 1);
  EXPECT_NE(MaskList(f.paper), before);
  EXPECT_TRUE(window.Modified);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(MaskList(f.paper), before);
  // Alt subtracts, also without selecting.
  Mark();
  Click(*view, Row(3), Qt::AltModifier);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,9"});
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 1);
}

TEST_F(MaskListTest, NoContextMenuOnTheActiveMask) {
  f.paper.__getMaskMngr()->setCurIndex(1);
  Mark();
  EXPECT_FALSE(testsupport::PickInNextMenu([](QMenu&) { return nullptr; },
                                           [&] { Click(*view, Row(1), {}, Qt::RightButton); },
                                           false, 400));
  EXPECT_TRUE(Recorded().empty());
  // On another mask the menu offers the four combinations; adding keeps the
  // active mask active.
  QStringList captions;
  EXPECT_TRUE(testsupport::PickInNextMenu(
      [&](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
          captions << a->text();
        return menu.actions().value(1);
      },
      [&] { Click(*view, Row(2), {}, Qt::RightButton); }));
  EXPECT_EQ(captions, QStringList({"選択範囲をコピー(&C)", "選択範囲に加える(&A)",
                                   "選択範囲から取り除く(&R)", "共通部分に置き換える(&E)"}));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,9"});
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 1);
}

TEST_F(MaskListTest, DraggingMaskZeroToGapThreeRecordsOneMoveToTwo) {
  const int32_t moved = f.paper.getMaskData(0)->getUniqueID();
  Mark();
  Press(*view, Row(0));
  MoveHeld(*view, Row(0) + QPoint(0, 40));
  // The lower half of row 2: the gap before row 3.
  const QPoint gap = Row(2) + QPoint(0, 8);
  MoveHeld(*view, gap);
  Release(*view, gap);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,7"});
  EXPECT_EQ(f.paper.getMaskData(2)->getUniqueID(), moved);
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 2);
  EXPECT_TRUE(view->Modified());
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getMaskData(0)->getUniqueID(), moved);
  // Moving upwards passes the gap as it is.
  Mark();
  ASSERT_TRUE(view->MoveItem(1, 3, true));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,7"});
}

TEST_F(MaskListTest, TheLastMaskCannotBeDeleted) {
  EXPECT_TRUE(view->CanDeleteItem(3));
  Mark();
  ASSERT_TRUE(view->DeleteItem(3, true));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,2"});
  CMaskMngr& masks = *f.paper.__getMaskMngr();
  while (masks.getMaskCount() > 1)
    masks.deleteAt(masks.getMaskCount() - 1);
  view->UpdateDisplayPosition(true);
  Mark();
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_FALSE(view->DeleteItem(0, true));
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(f.paper.getMaskCount(), 1);
}

TEST_F(MaskListTest, ABusyWindowLeavesTheMasksAlone) {
  window.Accept = false;
  Mark();
  Click(*view, Row(2));
  Click(*view, Row(3), Qt::ShiftModifier);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 0);
  EXPECT_EQ(view->GetItemType(1),
            TListViewItemTypes(QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) |
                               QrSetBit(lviFixedValue)));
  EXPECT_FALSE(view->CanMoveItem(3, 0));
  EXPECT_FALSE(view->CanDeleteItem(1));
  EXPECT_FALSE(view->EditItemValue(0));
  window.Accept = true;
  EXPECT_EQ(view->GetItemType(1), 0);
  EXPECT_TRUE(view->EditItemValue(0));
  EXPECT_EQ(window.MaskDialogs, 1);
}

TEST_F(MaskListTest, RenameAndDuplicateAreRecorded) {
  Mark();
  view->SetItemName(2, QString::fromUtf8("選択 2"));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,15"});
  EXPECT_EQ(view->GetItemName(2), QString::fromUtf8("選択 2"));
  Mark();
  view->SetItemName(2, QString::fromUtf8("選択 2"));
  EXPECT_TRUE(Recorded().empty());
  Mark();
  ASSERT_TRUE(view->DuplicateItem(*view, 3, 2, true));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"10,4"});
  EXPECT_EQ(view->ItemCount(), 5);
  EXPECT_EQ(view->GetItemName(3), QString::fromUtf8("選択 2"));
}

// The masks' unique IDs from the first.
std::vector<int32_t> MaskIds(TPaper& APaper) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < APaper.getMaskCount(); ++i)
    ids.push_back(APaper.getMaskData(i)->getUniqueID());
  return ids;
}

TEST_F(MaskListTest, ADuplicateLandsInTheGapItWasDroppedOn) {
  // Dst is a gap of the list before the copy: -1 is after the last mask, 3
  // between masks 2 and 3, 0 before the first. The rows afterwards are told
  // by the original whose picture they hold (the copy and its source hold
  // the same); the row put at the gap is the active one.
  struct Case {
    int32_t dst;
    int32_t src;
    std::vector<int32_t> rows;
    int32_t active;  // -1: not moved, the copy stays next to its source
  };
  const Case cases[] = {
      {-1, 1, {0, 1, 2, 3, 1}, 4}, {3, 1, {0, 1, 2, 1, 3}, 3}, {4, 0, {0, 1, 2, 3, 0}, 4},
      {0, 2, {2, 0, 1, 2, 3}, 0},  {2, 1, {0, 1, 1, 2, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dst " + std::to_string(c.dst) + " src " + std::to_string(c.src));
    const std::vector<int32_t> before = MaskIds(f.paper);
    const int32_t undo = f.Undo().getUndoCnt();
    Mark();
    ASSERT_TRUE(view->DuplicateItem(*view, c.dst, c.src, true));
    const std::vector<std::string> kinds = c.active >= 0
                                               ? std::vector<std::string>{"10,4", "10,7"}
                                               : std::vector<std::string>{"10,4"};
    EXPECT_EQ(Recorded(), kinds);
    std::vector<int32_t> rows;
    for (int32_t id : MaskIds(f.paper)) {
      const auto it = std::find(before.begin(), before.end(), id);
      rows.push_back(it != before.end() ? int32_t(it - before.begin()) : c.src);
    }
    EXPECT_EQ(rows, c.rows);
    if (c.active >= 0) {
      EXPECT_EQ(f.paper.getActiveMaskIndex(), c.active);
    }
    while (f.Undo().getUndoCnt() > undo) ASSERT_TRUE(f.Undo1());
    ASSERT_EQ(MaskIds(f.paper), before);
  }
}

TEST_F(MaskListTest, AModifierPressOnTheActiveMaskRecordsNothing) {
  f.paper.__getMaskMngr()->setCurIndex(2);
  const auto before = MaskList(f.paper);
  Mark();
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                     Qt::KeyboardModifiers(Qt::AltModifier),
                                     Qt::KeyboardModifiers(Qt::ControlModifier),
                                     Qt::ShiftModifier | Qt::AltModifier}) {
    Click(*view, Row(2), mods);
  }
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 2);
  EXPECT_EQ(MaskList(f.paper), before);
  EXPECT_FALSE(window.Modified);
  EXPECT_FALSE(view->BindIntoActive(2, matAdd));
}

TEST(DocumentWindow, BareWindowHasNoRulerDialog) {
  testsupport::EnsureQtApp();
  SMaskPaper f;
  testsupport::TBareListDrawWindow bare(f.paper);
  EXPECT_FALSE(bare.doRulerOptionWin());
  EXPECT_TRUE(ListWindowAcceptsEdit(&bare));
  EXPECT_FALSE(ListWindowAcceptsEdit(nullptr));
}

// Three parallel rulers, the last made active and visible.
struct SRulerPaper : SEventPaper {
  SRulerPaper() : SEventPaper(64, 48) {
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_TRUE(paper.eventCreateParallelRuler(false));
  }
};
// The ruler list with its name band in reach.
class TProbeRulerList : public TRulerListView {
 public:
  using TRulerListView::TRulerListView;
  using TRulerListView::GetEditRect;
};
using RulerListTest = DocumentListTest<TProbeRulerList, SRulerPaper>;

TEST_F(RulerListTest, AltClickHidesTheActiveRulerAndKeepsItActive) {
  ASSERT_EQ(view->ItemCount(), 3);
  ASSERT_EQ(f.paper.getActiveRulerIndex(), 2);
  ASSERT_TRUE(f.paper.getRulerData(2)->FVisible);
  Mark();
  Click(*view, Row(2), Qt::AltModifier);
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 2);
  EXPECT_FALSE(f.paper.getRulerData(2)->FVisible);
  EXPECT_EQ(Recorded().size(), 1u);
  EXPECT_TRUE(window.Modified);
  // A plain click shows it again.
  Mark();
  Click(*view, Row(2));
  EXPECT_TRUE(f.paper.getRulerData(2)->FVisible);
  EXPECT_EQ(Recorded().size(), 1u);
  // Clicked again it changes nothing.
  Mark();
  Click(*view, Row(2));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RulerListTest, ClickBelowTheLastRulerHidesIt) {
  Click(*view, Row(0));
  ASSERT_EQ(f.paper.getActiveRulerIndex(), 0);
  ASSERT_EQ(view->SelectIndex(), 0);
  Mark();
  Click(*view, Row(4));
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 0);
  EXPECT_FALSE(f.paper.getRulerData(0)->FVisible);
  EXPECT_FALSE(view->UseSelectPreview());
  // The list shows no ruler as selected, while the hidden one stays the
  // document's active ruler.
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_EQ(view->GetSelectIndex(), 0);
  EXPECT_EQ(view->LastIndex(), 0);
  EXPECT_EQ(Recorded().size(), 1u);
  // Shift and Ctrl presses neither select nor change anything.
  Mark();
  Click(*view, Row(1), Qt::ShiftModifier);
  Click(*view, Row(1), Qt::ControlModifier);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 0);
}

TEST_F(RulerListTest, ABusyWindowKeepsTheRulerAndItsSelectedLook) {
  Click(*view, Row(1));
  ASSERT_EQ(view->SelectIndex(), 1);
  ASSERT_TRUE(view->UseSelectPreview());
  window.Accept = false;
  window.Modified = false;
  changes = 0;
  Mark();
  // Below the last ruler: the ruler cannot be hidden now, so the list keeps
  // showing it as selected.
  Click(*view, Row(4));
  EXPECT_TRUE(f.paper.getRulerData(1)->FVisible);
  EXPECT_TRUE(view->UseSelectPreview());
  EXPECT_EQ(view->SelectIndex(), 1);
  EXPECT_EQ(changes, 0);
  // Nor does a press on another ruler or with Alt change anything.
  Click(*view, Row(2));
  Click(*view, Row(1), Qt::AltModifier);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 1);
  EXPECT_TRUE(f.paper.getRulerData(1)->FVisible);
  EXPECT_EQ(view->SelectIndex(), 1);
  EXPECT_FALSE(window.Modified);
}

TEST_F(RulerListTest, TurningTheLookOnForTheActiveShownRulerLeavesTheDocumentUnmodified) {
  // As the tool window makes it: the selected look off.
  view->SetUseSelectPreview(false);
  ASSERT_EQ(f.paper.getActiveRulerIndex(), 2);
  ASSERT_TRUE(f.paper.getRulerData(2)->FVisible);
  Mark();
  Click(*view, Row(2));
  EXPECT_TRUE(Recorded().empty());
  EXPECT_FALSE(window.Modified);
  EXPECT_TRUE(view->UseSelectPreview());
  EXPECT_EQ(view->SelectIndex(), 2);
  // Activating another ruler is a change.
  Click(*view, Row(0));
  EXPECT_EQ(Recorded().size(), 1u);
  EXPECT_TRUE(window.Modified);
}

TEST_F(RulerListTest, RowsShowTheIconOfTheRulersKind) {
  (void)StartLayerListIcons();
  const sSize size = view->GetPreviewSize(0);
  EXPECT_EQ(size.x, 25);
  EXPECT_EQ(size.y, 25);
  view->DrawItems();
  // The parallel ruler's icon, centred in the row-height square at the
  // row's left end: its lines are in the guide colour.
  TRect r;
  view->GetItemRect(0, r);
  const TMemoryGraphic& surface = view->ListImage();
  const int32_t side = r.Bottom - r.Top;
  int32_t guide = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Left + side; ++x) {
      const TColor32 c = *surface.Seek(x, y);
      guide += c.r == 40 && c.g == 72 && c.b == 150 ? 1 : 0;
    }
  EXPECT_GT(guide, 20);
  // The icon's centre lies on the middle line.
  const int32_t cx = r.Left + (side - 25) / 2 + 12;
  const int32_t cy = r.Top + (side - 25) / 2 + 12;
  const TColor32 centre = *surface.Seek(cx, cy);
  EXPECT_EQ(centre.r, 40);
  EXPECT_EQ(centre.g, 72);
  EXPECT_EQ(centre.b, 150);
}

TEST_F(RulerListTest, TheNameBandStartsThreeBelowForIconsAndListRows) {
  // Only the text rows (lvText) start two pixels lower; the ruler list has
  // none, so both of its presentations measure alike.
  for (TListViewType t : {lvListM, lvIconM}) {
    SCOPED_TRACE(int(t));
    view->SetListType(t);
    TRect row;
    view->GetItemRect(1, row);
    const int32_t middle = (row.Top + row.Bottom) / 2 + view->InnerRect().Top;
    TRect band;
    ASSERT_TRUE(view->GetEditRect(1, band));
    EXPECT_EQ((band.Bottom - middle) - (middle - band.Top), 3);
  }
}

TEST_F(RulerListTest, MoveAndPropertiesGoThroughTheDocumentAndTheWindow) {
  const int32_t moved = f.paper.getRulerData(0)->FUniqueID;
  Mark();
  ASSERT_TRUE(view->MoveItem(3, 0, true));
  EXPECT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(f.paper.getRulerData(2)->FUniqueID, moved);
  EXPECT_FALSE(view->MoveItem(3, 2, true));  // the gap after itself
  // A double click on the name band opens the ruler properties.
  Click(*view, Row(1));
  Mouse(*view, QEvent::MouseButtonDblClick, Row(1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Release(*view, Row(1));
  EXPECT_EQ(window.RulerDialogs, 1);
  testsupport::TBareListDrawWindow bare(f.paper);
  EXPECT_FALSE(bare.doRulerOptionWin());
}

}  // namespace
