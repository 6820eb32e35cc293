// The layer list on a real document, driven with the mouse as the window
// system delivers it: the rows of sets, the eye sweep and the Alt-eye rules,
// links, the multi-selection clicked and dragged, drops above and into a
// set, the presentations' row heights and thumbnails, the keys' moves, and a
// busy window. Every change the list makes is looked for in the document's
// event record and taken back by undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/lists/layerListIcons.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/layerListWindow.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "support/qtApp.h"
#include "support/windowInput.h"
#include "tests/paper/paperEventTestPaper.h"

namespace {

using testsupport::SEventPaper;

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;
constexpr int32_t kRowM = 32;  // lvListM rows
constexpr Cardinal kRed = 0xFFFF0000u;

// The document window as the list sees it: the window's commands are the
// document's recorded operations (as the window's own commands will be),
// its refresh steps are counted, and it can be made busy.
class FakeWindow final : public ILayerListWindow {
 public:
  explicit FakeWindow(TPaper& APaper) : paper_(APaper) {}

  TPaper* paper() const override { return &paper_; }
  bool canAcceptEditCmd(bool, bool, bool, bool) override { return !busy; }
  bool doLayerInfoWin() override {
    ++infoWins;
    return false;
  }
  void dragMoveObjectExecute() override { ++dragFinishes; }
  void UpdateControls() override {}
  bool setModified(bool AModified) override {
    const bool was = modified;
    modified = AModified;
    return was;
  }
  void UpdatePaperView(const sRect*, bool) override { ++viewUpdates; }
  void StartMergeThread(const sRect&, bool, int32_t) override { ++merges; }
  void Invalidate() override { ++invalidates; }
  bool doLayerVisible(int32_t AIndex, bool AVisible, bool, bool AUndo) override {
    ++visibleCalls;
    return paper_.EventLayerVisible(AIndex, AVisible, AUndo);
  }
  bool doLayersVisible(bool AVisible, std::span<const uint8_t> ATargets,
                       std::vector<uint8_t>& ABackup, bool AUndo) override {
    ++sweepsRecorded;
    return paper_.EventLayersVisible(AVisible, ATargets, ABackup, AUndo);
  }
  bool doVisibleOnlyOneLayer(int32_t AIndex) override {
    return paper_.eventLayerVisOnlyEx(AIndex, true);
  }
  bool doLayerVisAll(bool AVisible) override {
    return paper_.eventLayerVisAll(paper_.ActiveLayer(), AVisible, true);
  }
  bool doSelectLayerOpacity(int32_t ALayerIndex, bool AInvert) override {
    opacitySelections.push_back(ALayerIndex);
    return !AInvert;
  }
  bool deleteLayer(int32_t AIndex) override {
    return paper_.doLayerDelete(&paper_.FlowImage(), AIndex, true);
  }

  bool busy = false;
  bool modified = false;
  int infoWins = 0, dragFinishes = 0, viewUpdates = 0, merges = 0, invalidates = 0;
  int visibleCalls = 0, sweepsRecorded = 0;
  std::vector<int32_t> opacitySelections;

 private:
  TPaper& paper_;
};

constexpr TListViewCommandTypes kToolWindowCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcMove) | QrSetBit(lvcDrag) |
                          QrSetBit(lvcDrop) | QrSetBit(lvcEditDialog));

class LayerList : public ::testing::Test {
 protected:
  LayerList() : doc(kW, kH), window(doc.paper) {
    (void)StartLayerListIcons();
    view = new TLayerListView(&top);
    view->SetSupportCommand(kToolWindowCommands);
    top.resize(240, 400);
    view->SetBounds(0, 0, 240, 400);
  }
  ~LayerList() override { (void)view->Detach(); }

  // Layers 0 .. ACount - 1 titled by their index, the stack not recorded.
  void Stack(int32_t ACount) {
    for (int32_t i = 1; i < ACount; ++i)
      ASSERT_TRUE(doc.paper.eventLayerAdd(doc.Flow(), LM_STD, false));
    for (int32_t i = 0; i < ACount; ++i) doc.Layer(i).SetCaption("L" + std::to_string(i));
  }
  // The layers AFrom .. ATo made a set titled "S", not recorded; the set's
  // end marker index.
  int32_t MakeSet(std::vector<int32_t> AMembers, int32_t AAt) {
    EXPECT_TRUE(doc.paper.eventLayersetCreateFromSelectedLayers(AAt, LM_PASSTHROUGH, "S", AMembers,
                                                                false));
    for (int32_t i = 0; i < doc.paper.getLayerCount(); ++i)
      if (doc.Layer(i).LayerType() == ltSetEnd) return i;
    return -1;
  }
  void Bind() {
    view->Attach(&window);
    top.show();
    QApplication::processEvents();
  }

  // The rows from the top, each its title and nesting level.
  std::string Rows() {
    std::string out;
    for (int32_t row = view->ItemCount() - 1; row >= 0; --row) {
      const int32_t layer = view->LayerIndexOf(row);
      out += view->GetItemRef(row)->Caption() + ":" +
             std::to_string(doc.paper.getLayersetNestLevel(layer)) + " ";
    }
    return out;
  }
  std::string Visibility() {
    std::string out;
    for (int32_t i = 0; i < doc.paper.getLayerCount(); ++i) out += doc.Layer(i).Visible() ? '1' : '0';
    return out;
  }
  std::string Titles() {
    std::string out;
    for (int32_t i = 0; i < doc.paper.getLayerCount(); ++i) out += doc.Layer(i).Caption() + " ";
    return out;
  }
  // The events recorded since the mark, without the state packets (group 0)
  // that precede them.
  std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    for (const std::string& k : doc.KindsSince(mark))
      if (k.rfind("0,", 0) != 0) out.push_back(k);
    return out;
  }
  // Remembers where the record stands now.
  void Mark() { mark = doc.Mark(); }
  int CountKind(const std::string& AKind) {
    int n = 0;
    for (const std::string& k : Kinds()) n += k == AKind ? 1 : 0;
    return n;
  }

  // A point of a row in control coordinates: its vertical centre, or
  // AWithin pixels below its top.
  QPoint At(int32_t ARow, int32_t X, int32_t AWithin = kRowM / 2) {
    const int32_t k = view->ItemCount() - 1 - view->ScrollBarState().Position - ARow;
    return QPoint(X, view->InnerRect().Top + k * view->GetItemHeight() + AWithin);
  }
  void Mouse(QEvent::Type AType, QPoint ALocal, Qt::KeyboardModifiers AMods = Qt::NoModifier,
             Qt::MouseButton AButton = Qt::LeftButton) {
    QWindow* w = top.windowHandle();
    const QPoint global = view->mapToGlobal(ALocal);
    const Qt::MouseButtons state = AType == QEvent::MouseButtonRelease ? Qt::NoButton : AButton;
    const Qt::MouseButton changed = AType == QEvent::MouseMove ? Qt::NoButton : AButton;
    qt_handleMouseEvent(w, w->mapFromGlobal(QPointF(global)), QPointF(global), state, changed,
                        AType, AMods, testsupport::NextInputTimestamp());
    QApplication::processEvents();
  }
  void Click(QPoint ALocal, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, ALocal, AMods);
    Mouse(QEvent::MouseButtonRelease, ALocal, AMods);
  }
  // Press at AFrom, move one row away and on to ATo, release there.
  void Drag(QPoint AFrom, QPoint ATo) {
    Mouse(QEvent::MouseButtonPress, AFrom);
    Mouse(QEvent::MouseMove, AFrom + QPoint(0, kRowM));
    Mouse(QEvent::MouseMove, ATo);
    Mouse(QEvent::MouseButtonRelease, ATo);
  }
  bool Undo() { return doc.Undo1(); }

  testsupport::QtAppFirst app;
  SEventPaper doc;
  FakeWindow window;
  QWidget top;
  TLayerListView* view = nullptr;
  uint32_t mark = 0;
};

constexpr int32_t kEyeX = 8;
constexpr int32_t kLinkX = 24;
constexpr int32_t kNameX = 150;  // the body, right of every icon zone

TEST_F(LayerList, CollapsedSetShowsOneRowAndExpandingShowsItsMembersIndented) {
  Stack(4);
  const int32_t end = MakeSet({1, 2}, 1);
  ASSERT_EQ(Titles(), "L0 </Layer Set> L1 L2 S L3 ");
  Bind();
  EXPECT_EQ(Rows(), "L3:0 S:0 L2:1 L1:1 L0:0 ");
  EXPECT_EQ(view->LayerIndexOf(3), end);

  // A plain press on the set's icon collapses it, recording nothing.
  Mark();
  const int32_t iconX = LayerListIconZone(lvListM, 0, false, kRowM - 1).Left + 2;
  Click(At(3, iconX));
  EXPECT_FALSE(doc.Layer(end).IsExpand());
  EXPECT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(Rows(), "L3:0 S:0 L0:0 ");
  EXPECT_TRUE(Kinds().empty());

  Click(At(1, iconX));
  EXPECT_EQ(Rows(), "L3:0 S:0 L2:1 L1:1 L0:0 ");
  // The members' content starts one set level further right.
  EXPECT_EQ(LayerListContentLeft(lvListM, 0, 1) - LayerListContentLeft(lvListM, 0, 0), 17);
}

TEST_F(LayerList, SweepOverSixEyesRecordsOneVisibilityEventThatUndoTakesBack) {
  Stack(6);
  Bind();
  Mark();
  Mouse(QEvent::MouseButtonPress, At(5, kEyeX));
  EXPECT_EQ(view->DragMode(), dmVisible);
  for (int32_t row = 4; row >= 0; --row) Mouse(QEvent::MouseMove, At(row, kEyeX));
  // Hidden as the pointer passes, nothing recorded yet.
  EXPECT_EQ(Visibility(), "000000");
  EXPECT_TRUE(Kinds().empty());
  Mouse(QEvent::MouseButtonRelease, At(0, kEyeX));
  EXPECT_EQ(view->DragMode(), dmNone);
  EXPECT_EQ(Visibility(), "000000");
  EXPECT_EQ(CountKind("4,81"), 1);
  EXPECT_EQ(Kinds(), std::vector<std::string>({"4,81"}));
  EXPECT_EQ(window.sweepsRecorded, 1);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "111111");
}

TEST_F(LayerList, ReleasingOnTheFirstEyeRecordsAOneLayerChange) {
  Stack(6);
  Bind();
  Mark();
  Mouse(QEvent::MouseButtonPress, At(2, kEyeX));
  Mouse(QEvent::MouseMove, At(2, kEyeX + 3));
  Mouse(QEvent::MouseButtonRelease, At(2, kEyeX + 3));
  EXPECT_EQ(Visibility(), "110111");
  EXPECT_EQ(Kinds(), std::vector<std::string>({"4,18"}));
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "111111");
}

TEST_F(LayerList, AltOnTheOnlyVisibleEyeShowsAllAndOnAnotherKeepsOnlyIt) {
  Stack(4);
  Bind();
  // Among several shown, only the one clicked stays shown.
  Mark();
  Click(At(1, kEyeX), Qt::AltModifier);
  EXPECT_EQ(Visibility(), "0100");
  EXPECT_EQ(Kinds().back(), "2,27");
  // It is now the only one shown: Alt on it shows every layer.
  Mark();
  Click(At(1, kEyeX), Qt::AltModifier);
  EXPECT_EQ(Visibility(), "1111");
  EXPECT_EQ(Kinds().back(), "2,24");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "0100");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "1111");
}

TEST_F(LayerList, LinkCellLinksTheLayerWithTheActiveOneRecorded) {
  Stack(3);
  Bind();
  ASSERT_EQ(doc.paper.ActiveLayer(), 2);
  Mark();
  Click(At(0, kLinkX));
  EXPECT_TRUE(doc.paper.isLinked(2, 0));
  EXPECT_EQ(Kinds().size(), 1u);
  EXPECT_TRUE(window.modified);
  // The active layer's own link cell does nothing.
  Mark();
  Click(At(2, kLinkX));
  EXPECT_TRUE(Kinds().empty());
  ASSERT_TRUE(Undo());
  EXPECT_FALSE(doc.paper.isLinked(2, 0));
}

class LayerListSelection : public LayerList {
 protected:
  // Layers L0 .. L4; L1 active with L2 and L3 added by Ctrl-clicks.
  void SelectThree() {
    Click(At(1, kNameX));
    ASSERT_EQ(doc.paper.ActiveLayer(), 1);
    Click(At(2, kNameX), Qt::ControlModifier);
    Click(At(3, kNameX), Qt::ControlModifier);
    ASSERT_TRUE(doc.paper.SelectedLayer(1) && doc.paper.SelectedLayer(2) &&
                doc.paper.SelectedLayer(3));
    ASSERT_FALSE(doc.paper.SelectedLayer(0) || doc.paper.SelectedLayer(4));
  }
};

TEST_F(LayerListSelection, ClickingOneOfThreeSelectedMakesItTheOnlyActiveOneOnRelease) {
  Stack(5);
  Bind();
  SelectThree();
  Mark();
  Mouse(QEvent::MouseButtonPress, At(2, kNameX));
  // The press keeps the selection for a drag.
  EXPECT_TRUE(doc.paper.SelectedMultipleLayers());
  Mouse(QEvent::MouseButtonRelease, At(2, kNameX));
  EXPECT_EQ(doc.paper.ActiveLayer(), 2);
  EXPECT_FALSE(doc.paper.SelectedMultipleLayers());
  EXPECT_EQ(view->SelectIndex(), 2);
  EXPECT_TRUE(Kinds().empty());
}

TEST_F(LayerListSelection, DraggingOneOfThreeSelectedMovesAllThreeToTheTop) {
  Stack(5);
  Bind();
  SelectThree();
  Mark();
  Drag(At(2, kNameX), At(4, kNameX, 4));
  EXPECT_EQ(Titles(), "L0 L4 L1 L2 L3 ");
  EXPECT_EQ(Kinds().size(), 1u);
  EXPECT_TRUE(window.modified);
  EXPECT_GE(window.merges, 1);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Titles(), "L0 L1 L2 L3 L4 ");
}

TEST_F(LayerListSelection, ShiftSelectsTheRangeFromTheActiveLayer) {
  Stack(5);
  Bind();
  Click(At(1, kNameX));
  Click(At(3, kNameX), Qt::ShiftModifier);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(doc.paper.SelectedLayer(i), i >= 1 && i <= 3) << i;
  // Ctrl on a row's icon makes a selection from that layer instead.
  const int32_t iconX = LayerListIconZone(lvListM, 0, false, kRowM - 1).Left + 2;
  Click(At(4, iconX), Qt::ControlModifier);
  EXPECT_EQ(window.opacitySelections, std::vector<int32_t>({4}));
  EXPECT_FALSE(doc.paper.SelectedLayer(4));
}

// L0, a set S holding L1, and L2: rows L2, S, L1, L0 from the top.
class LayerListSetDrop : public LayerList {
 protected:
  void SetUp() override {
    Stack(3);
    end = MakeSet({1}, 1);
    ASSERT_EQ(Titles(), "L0 </Layer Set> L1 S L2 ");
    Bind();
    Click(At(0, kNameX));
    ASSERT_EQ(doc.paper.ActiveLayer(), 0);
    Mark();
  }
  int32_t end = -1;
};

TEST_F(LayerListSetDrop, UpperQuarterOfTheSetRowInsertsAboveTheSet) {
  Drag(At(0, kNameX), At(2, kNameX, 3));
  EXPECT_EQ(Titles(), "</Layer Set> L1 S L0 L2 ");
  EXPECT_EQ(doc.paper.getLayersetNestLevel(3), 0);
  EXPECT_EQ(Kinds().size(), 1u);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Titles(), "L0 </Layer Set> L1 S L2 ");
}

TEST_F(LayerListSetDrop, LowerThreeQuartersOfTheSetRowMoveIntoTheSet) {
  Drag(At(0, kNameX), At(2, kNameX, 20));
  EXPECT_EQ(Titles(), "</Layer Set> L0 L1 S L2 ");
  EXPECT_EQ(doc.paper.getLayersetNestLevel(1), 1);
  EXPECT_EQ(Kinds().size(), 1u);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Titles(), "L0 </Layer Set> L1 S L2 ");
}

TEST_F(LayerList, TextRowsAreTwentyHighWithoutThumbnailsAndLargeRowsTakeFortyOneThumbnails) {
  Stack(2);
  doc.Paint(1, sBox{0, 0, kW, kH}, kRed);
  doc.Layer(1).updatePreview();
  Bind();
  const auto redInRow = [&](int32_t ARow) {
    const TMemoryGraphic& surface = view->ListImage();
    TRect r;
    view->GetItemRect(ARow, r);
    int n = 0;
    for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, surface.Height()); ++y)
      for (int32_t x = kLayerContentLeft; x < surface.Width(); ++x) {
        const TColor32 c = *surface.Seek(x, y);
        n += c.r > 200 && c.g < 60 && c.b < 60 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(redInRow(1), 0);

  view->SetListType(lvText);
  EXPECT_EQ(view->GetItemHeight(), 20);
  EXPECT_EQ(view->PreviewMax(), 13);
  EXPECT_EQ(redInRow(1), 0);

  view->SetListType(lvListL);
  EXPECT_EQ(view->GetItemHeight(), 48);
  EXPECT_EQ(view->PreviewMax(), 41);
  EXPECT_EQ(doc.paper.__getLayerMngr()->PreviewSize().x, 41);
  for (int32_t i = 0; i < doc.paper.getLayerCount(); ++i) {
    const TMTC* thumb = doc.Layer(i).Preview();
    ASSERT_NE(thumb, nullptr);
    // 64 x 48: the longer side 41, the shorter 48 x 41 / 64.
    EXPECT_EQ(thumb->Width(), 41) << i;
    EXPECT_EQ(thumb->Height(), 30) << i;
  }
  EXPECT_EQ(view->GetPreviewSize(1).x, 41);
  EXPECT_EQ(view->GetPreviewSize(1).y, 30);
  EXPECT_GT(redInRow(1), 0);
}

TEST_F(LayerList, ABusyWindowIgnoresAClickOnAnEye) {
  Stack(3);
  Bind();
  window.busy = true;
  Mark();
  Click(At(1, kEyeX));
  Click(At(1, kEyeX), Qt::AltModifier);
  EXPECT_EQ(Visibility(), "111");
  EXPECT_EQ(window.visibleCalls, 0);
  EXPECT_TRUE(Kinds().empty());
  // Nor can rows be moved or deleted.
  EXPECT_FALSE(view->CanMoveItem(2, 0, true));
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_EQ(view->GetItemType(0), TListViewItemTypes(QrSetBit(lviFixedIndex) |
                                                     QrSetBit(lviFixedName) |
                                                     QrSetBit(lviFixedValue)));
}

TEST_F(LayerList, ASweepTheWindowCannotRecordAtTheReleaseIsTakenBack) {
  Stack(3);
  Bind();
  Mark();
  Mouse(QEvent::MouseButtonPress, At(2, kEyeX));
  Mouse(QEvent::MouseMove, At(1, kEyeX));
  EXPECT_EQ(Visibility(), "100");
  window.busy = true;
  Mouse(QEvent::MouseButtonRelease, At(1, kEyeX));
  EXPECT_EQ(Visibility(), "111");
  EXPECT_TRUE(Kinds().empty());
  EXPECT_EQ(view->DragMode(), dmNone);
}

TEST_F(LayerList, KeysMoveTheActiveLayerAndASetAsAWhole) {
  Stack(3);
  const int32_t end = MakeSet({1}, 1);
  ASSERT_EQ(end, 3);
  Bind();
  // The set moves above L2 as a whole.
  Click(At(2, kNameX));
  ASSERT_EQ(doc.paper.ActiveLayer(), end);
  Mark();
  ASSERT_TRUE(view->InsertActiveLayerNext());
  EXPECT_EQ(Titles(), "L0 L2 </Layer Set> L1 S ");
  EXPECT_EQ(Kinds().size(), 1u);
  EXPECT_FALSE(view->InsertActiveLayerNext());  // the top
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Titles(), "L0 </Layer Set> L1 S L2 ");

  Click(At(0, kNameX));
  EXPECT_FALSE(view->InsertActiveLayerPrev());  // the bottom
  ASSERT_TRUE(view->InsertActiveLayerNext());
  EXPECT_EQ(Titles(), "</Layer Set> L0 L1 S L2 ");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Titles(), "L0 </Layer Set> L1 S L2 ");
}

TEST_F(LayerList, TheKeysMoveNothingWhileTheWindowIsBusy) {
  Stack(3);
  Bind();
  Click(At(1, kNameX));
  ASSERT_EQ(doc.paper.ActiveLayer(), 1);
  window.busy = true;
  const int finishes = window.dragFinishes;
  Mark();
  EXPECT_FALSE(view->InsertActiveLayerNext());
  EXPECT_FALSE(view->InsertActiveLayerPrev());
  EXPECT_EQ(Titles(), "L0 L1 L2 ");
  EXPECT_TRUE(Kinds().empty());
  EXPECT_EQ(window.dragFinishes, finishes);
  EXPECT_FALSE(window.modified);
  // Once it accepts again, a key first finishes a pending object drag.
  window.busy = false;
  ASSERT_TRUE(view->InsertActiveLayerPrev());
  EXPECT_EQ(Titles(), "L1 L0 L2 ");
  EXPECT_EQ(window.dragFinishes, finishes + 1);
}

TEST_F(LayerList, TheRightPressNeverReachesTheOwnersMouseDown) {
  Stack(4);
  Bind();
  std::vector<Qt::MouseButton> presses;
  view->SetOnMouseDown([&](TQrListView&, Qt::MouseButton AButton, uint32_t, int32_t, int32_t) {
    presses.push_back(AButton);
  });
  // On a layer outside the multi-selection it activates the layer.
  Mouse(QEvent::MouseButtonPress, At(1, kNameX), Qt::NoModifier, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, At(1, kNameX), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(doc.paper.ActiveLayer(), 1);
  // On a layer of the multi-selection it keeps the selection.
  Click(At(2, kNameX), Qt::ControlModifier);
  const size_t leftPresses = presses.size();
  ASSERT_TRUE(doc.paper.SelectedLayer(1) && doc.paper.SelectedLayer(2));
  Mouse(QEvent::MouseButtonPress, At(2, kNameX), Qt::NoModifier, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, At(2, kNameX), Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(doc.paper.SelectedLayer(1) && doc.paper.SelectedLayer(2));
  EXPECT_EQ(view->LastIndex(), 2);
  EXPECT_EQ(presses.size(), leftPresses);
  EXPECT_EQ(std::count(presses.begin(), presses.end(), Qt::RightButton), 0);
  // Left presses still do.
  EXPECT_GE(leftPresses, 1u);
}

TEST_F(LayerList, TheOwnersDragHandlersAnswerFirst) {
  Stack(3);
  Bind();
  Click(At(0, kNameX));
  int overs = 0, drops = 0;
  bool ownerAccepts = false;
  view->SetOnDragOver(
      [&](TQrListView&, QObject*, int32_t, int32_t, TDragState, bool& Accept) {
        ++overs;
        Accept = ownerAccepts;
      });
  view->SetOnDragDrop([&](TQrListView&, QObject*, int32_t, int32_t) { ++drops; });
  // The owner declines: the list moves the layer as ever.
  Mark();
  Drag(At(0, kNameX), At(2, kNameX, 4));
  EXPECT_GT(overs, 0);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(Titles(), "L1 L2 L0 ");
  EXPECT_EQ(Kinds().size(), 1u);
  ASSERT_TRUE(Undo());
  // The owner takes the drag: the list shows no drop place and moves
  // nothing; the drop is the owner's.
  ownerAccepts = true;
  overs = drops = 0;
  Click(At(0, kNameX));
  Mark();
  Mouse(QEvent::MouseButtonPress, At(0, kNameX));
  Mouse(QEvent::MouseMove, At(0, kNameX) + QPoint(0, -kRowM));
  Mouse(QEvent::MouseMove, At(2, kNameX, 4));
  EXPECT_GT(overs, 0);
  EXPECT_EQ(view->DropIndex(), -1);
  Mouse(QEvent::MouseButtonRelease, At(2, kNameX, 4));
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(Titles(), "L0 L1 L2 ");
  EXPECT_TRUE(Kinds().empty());
}

TEST_F(LayerList, ADoubleClickOnTheEyeOrLinkActsAsOnePressAndOnTheBodyOpensTheProperties) {
  struct Case {
    const char* zone;
    int32_t x;
    // After the double click (two presses on the same row).
    std::string visibility;
    bool linked;
    size_t recorded;
    int infoWins;
  };
  // The first click and the double click's press each act once: the eye
  // and link toggle twice, back to what they were, with one event each.
  const Case cases[] = {
      {"eye", kEyeX, "111", false, 2, 0},
      {"link", kLinkX, "111", false, 2, 0},
      {"body", kNameX, "111", false, 0, 1},
  };
  Stack(3);
  Bind();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // Layer 2 active; the double click goes to layer 1 (layer 2 for the
    // body, where the pressed row must be the one pressed first).
    Click(At(2, kNameX));
    ASSERT_EQ(doc.paper.ActiveLayer(), 2);
    const int32_t row = c.x == kNameX ? 2 : 1;
    const int wins = window.infoWins;
    Mark();
    const QPoint p = At(row, c.x);
    QWindow* w = top.windowHandle();
    const QPointF g(view->mapToGlobal(p));
    const int t = testsupport::NextInputTimestamp();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons state =
          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      qt_handleMouseEvent(w, w->mapFromGlobal(g), g, state, Qt::LeftButton, type,
                          Qt::NoModifier, t);
      QApplication::processEvents();
    }
    EXPECT_EQ(Visibility(), c.visibility);
    EXPECT_EQ(doc.paper.isLinked(2, 1), c.linked);
    EXPECT_EQ(Kinds().size(), c.recorded);
    EXPECT_EQ(window.infoWins - wins, c.infoWins);
  }
}

TEST_F(LayerList, SelectingTheNextVisibleRowSkipsHiddenOnesAndWraps) {
  Stack(4);
  doc.Layer(1).SetVisible(false);
  doc.Layer(3).SetVisible(false);
  Bind();
  Click(At(0, kNameX));
  view->SelectNextVisible();
  EXPECT_EQ(doc.paper.ActiveLayer(), 2);
  view->SelectNextVisible();
  EXPECT_EQ(doc.paper.ActiveLayer(), 0);
  view->SelectPreviousVisible();
  EXPECT_EQ(doc.paper.ActiveLayer(), 2);
}

TEST_F(LayerList, DoubleClickOnABodyOpensTheLayerPropertiesOnce) {
  Stack(2);
  Bind();
  Click(At(1, kNameX));
  const QPoint p = At(1, kNameX);
  QWindow* w = top.windowHandle();
  const QPointF g(view->mapToGlobal(p));
  const int t = testsupport::NextInputTimestamp();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons state =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(w, w->mapFromGlobal(g), g, state, Qt::LeftButton, type, Qt::NoModifier,
                        t);
    QApplication::processEvents();
  }
  EXPECT_EQ(window.infoWins, 1);
}

TEST_F(LayerList, UnboundListIsEmptyAndDetachGivesTheWindowBack) {
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_EQ(view->GetSelectItemRef(), nullptr);
  EXPECT_FALSE(view->InsertActiveLayerNext());
  Stack(2);
  Bind();
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(view->SelectIndex(), 1);
  EXPECT_EQ(view->Detach(), &window);
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->LastIndex(), -1);
}

TEST(LayerListWindow, AWindowThatRefusesEditsLeavesTheListShowingRowsAndChangingNothing) {
  testsupport::EnsureQtApp();
  SEventPaper doc(kW, kH);
  ASSERT_TRUE(doc.paper.eventLayerAdd(doc.Flow(), LM_STD, false));
  FakeWindow window(doc.paper);
  window.busy = true;
  TLayerListView view;
  view.SetSupportCommand(kToolWindowCommands);
  view.SetBounds(0, 0, 200, 200);
  view.Attach(&window);
  EXPECT_EQ(view.ItemCount(), 2);
  EXPECT_FALSE(view.EditItemValue(0));
  EXPECT_EQ(window.infoWins, 0);
  view.SetSelectIndex(0);
  EXPECT_EQ(doc.paper.ActiveLayer(), 1);
  (void)view.Detach();
}

TEST(LayerListIcons, EveryRulerKindHasItsOwnTwentyFivePixelIcon) {
  testsupport::EnsureQtApp();
  (void)StartLayerListIcons();
  const char* const names[] = {"Ruler_Pers1_m",    "Ruler_Pers2_m",   "Ruler_Pers3_m",
                               "Ruler_Parallel_m", "Ruler_Radiant_m", "Ruler_Circle_m"};
  std::vector<const TMTC*> seen;
  for (int32_t kind = typeRulerPersOne; kind <= typeRulerCircle; ++kind) {
    SCOPED_TRACE(kind);
    const TMTC* icon = RulerIcon(TRulerType(kind));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 25);
    EXPECT_EQ(icon->Height(), 25);
    // Transparent corners round an opaque drawing.
    EXPECT_EQ(icon->pixelAt(0, 0)->A, 0);
    EXPECT_EQ(icon->pixelAt(12, 12)->A, 255);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), icon), 0);
    seen.push_back(icon);
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(FindLayerListResource(names[kind - 1], data, size));
  }
  EXPECT_EQ(RulerIcon(typeRulerUnknown), nullptr);
  EXPECT_EQ(RulerIcon(TRulerType(7)), nullptr);
}

TEST(LayerListIcons, EveryPresentationHasItsSetAndTextIconsAtItsSide) {
  testsupport::EnsureQtApp();
  (void)StartLayerListIcons();
  for (TListViewType t : {lvListS, lvListM, lvListL, lvText}) {
    for (bool expanded : {false, true}) {
      const TMTC* set = LayerSetIcon(t, expanded);
      ASSERT_NE(set, nullptr);
      EXPECT_EQ(set->Width(), LayerListIconSide(t));
      EXPECT_EQ(set->Height(), LayerListIconSide(t));
    }
    const TMTC* text = TextLayerIcon(t);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Width(), LayerListIconSide(t));
  }
  EXPECT_NE(LayerSetIcon(lvListS, false), LayerSetIcon(lvListS, true));
  EXPECT_EQ(LayerSetIcon(lvIconM, false), nullptr);
  EXPECT_EQ(TextLayerIcon(lvDrop), nullptr);
}

}  // namespace
