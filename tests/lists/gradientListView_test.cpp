#include "gui/lists/gradientListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectionListKit.h"
#include "gui/lists/toneListView.h"
#include "main/raster/warning.h"
#include "main/ui/appearance.h"

namespace {

using testsupport::Commands;
using testsupport::ListClick;
using testsupport::ListDragTo;
using testsupport::ListItemCentre;
using testsupport::ListWindow;

std::u16string NameOf(const CGradMngr& m, int32_t i) {
  return m.getGrad(i)->crsg->name;
}

std::u16string Names(const CGradMngr& m) {
  std::u16string s;
  for (int32_t i = 0; i < m.count(); ++i)
    s += (i > 0 ? u"," : u"") + NameOf(m, i);
  return s;
}

class GradientListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(first.makeDefault());
    view = MakeView(10, first);
  }
  TGradientListView* MakeView(int32_t left, CGradMngr& m) {
    auto* v = new TGradientListView(&window.Top());
    v->SetBounds(left, 10, 200, 100);
    v->SetSupportCommand(
        Commands({lvcSelect, lvcMove, lvcDelete, lvcReplace, lvcInsert, lvcDrag, lvcDrop}));
    v->Attach(&m);
    v->SetOnChange([this](TQrListView&) { ++changes; });
    return v;
  }

  // The collections outlive the window that holds their views.
  CGradMngr first{false};
  CGradMngr second{false};
  CGradMngr special{true};
  CGradMngr plain{false};
  CToneMngr tones;
  ListWindow window;
  TGradientListView* view = nullptr;
  int changes = 0;
};

// Dragging a gradation onto a second gradation list inserts a copy at the
// gap and selects it there; the source keeps its own. Onto a list of
// another class the drop is ignored.
TEST_F(GradientListTest, DragCopiesIntoAnotherGradationListOnly) {
  ASSERT_TRUE(second.makeDefault());
  for (int32_t i = 0; i < second.count(); ++i) {
    second.getGrad(i)->crsg->setName(u"b" + std::u16string(1, char16_t(u'1' + i)));
  }
  auto* target = MakeView(220, second);
  ASSERT_TRUE(tones.makeDefault());
  auto* toneView = new TToneListView(&window.Top());
  toneView->SetBounds(10, 150, 200, 100);
  toneView->SetSupportCommand(Commands({lvcSelect, lvcDrop}));
  toneView->Attach(&tones);
  ASSERT_TRUE(window.Show());

  // Gap 2 of the target: the left part of its third icon.
  ListDragTo(*view, ListItemCentre(*view, 1), *target, QPoint(2 + 64 + 4, 18));
  EXPECT_EQ(Names(second), u"b1,b2,untitled2,b3,b4");
  EXPECT_EQ(target->SelectIndex(), 2);
  EXPECT_NE(second.getGrad(2), first.getGrad(1)) << "a copy, not the source";
  EXPECT_NE(second.getGrad(2)->Fid, first.getGrad(1)->Fid);
  EXPECT_TRUE(second.isModified());
  EXPECT_EQ(Names(first), u"untitled1,untitled2,untitled3,untitled4");

  ListDragTo(*view, ListItemCentre(*view, 1), *toneView, QPoint(20, 18));
  EXPECT_EQ(tones.count(), 2);
  EXPECT_EQ(first.count(), 4);
  EXPECT_FALSE(view->DuplicateItem(*toneView, 0, 1, true));
  EXPECT_EQ(tones.count(), 2);
}

// The special gradation heads the list: it cannot be deleted or moved, and
// nothing is moved, inserted or copied into its place; other moves work
// around it.
TEST_F(GradientListTest, SpecialGradationIsNeitherDeletedMovedNorDisplaced) {
  ASSERT_TRUE(special.makeDefault());
  view->Attach(&special);
  ASSERT_TRUE(window.Show());
  const std::u16string start = Names(special);
  EXPECT_EQ(view->GetItemType(0), QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) |
                                      QrSetBit(lviFixedName) | QrSetBit(lviFixedValue));
  EXPECT_EQ(view->GetItemType(1), 0);
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_FALSE(view->DeleteItem(0, true));
  ListClick(*view, ListItemCentre(*view, 0), Qt::ControlModifier);
  EXPECT_FALSE(view->MoveItem(3, 0, true));
  EXPECT_FALSE(view->MoveItem(0, 3, true));
  ListDragTo(*view, ListItemCentre(*view, 3), *view, QPoint(4, 18));           // gap 0
  ListDragTo(*view, ListItemCentre(*view, 0), *view, QPoint(2 + 96 + 4, 18));  // gap 3
  EXPECT_FALSE(view->InsertItem(0, std::make_unique<CGradObj>(), true));
  ASSERT_TRUE(plain.makeDefault());
  auto* source = MakeView(220, plain);
  EXPECT_FALSE(source->DuplicateItem(*view, 0, 1, true));
  EXPECT_EQ(Names(special), start);
  EXPECT_EQ(special.getSpecialIndex(), 0);

  ASSERT_TRUE(view->MoveItem(5, 1, true));  // untitled1 to the end
  EXPECT_EQ(NameOf(special, 0), CGradMngr::kSpecialName);
  EXPECT_EQ(NameOf(special, 4), u"untitled1");
  EXPECT_EQ(view->SelectIndex(), 4);

  // With the special gradation alone nothing may be put anywhere.
  while (special.count() > 1)
    ASSERT_TRUE(special.deleteGrad(1));
  view->Attach(&special);
  EXPECT_EQ(view->GetItemType(1), QrSetBit(lviFixedIndex));
  EXPECT_FALSE(view->InsertItem(-1, std::make_unique<CGradObj>(), true));
  EXPECT_EQ(special.count(), 1);
}

// The special gradation dragged onto another gradation list lands there as
// an ordinary gradation: a copy under the same name that may be renamed,
// moved and deleted like any other. The source keeps its special gradation
// first and unchanged.
TEST_F(GradientListTest, SpecialGradationDraggedAwayBecomesAnOrdinaryCopy) {
  ASSERT_TRUE(special.makeDefault());
  view->Attach(&special);
  ASSERT_TRUE(plain.makeDefault());
  auto* target = MakeView(220, plain);
  ASSERT_TRUE(window.Show());
  const std::u16string start = Names(special);

  // Gap 2 of the target: the left part of its third icon.
  ListDragTo(*view, ListItemCentre(*view, 0), *target, QPoint(2 + 64 + 4, 18));
  ASSERT_EQ(plain.count(), 5);
  EXPECT_EQ(NameOf(plain, 2), CGradMngr::kSpecialName);
  EXPECT_NE(plain.getGrad(2)->Fid, special.getGrad(0)->Fid);
  EXPECT_FALSE(plain.hasSpecialGrad());
  EXPECT_EQ(target->GetItemType(2), 0);
  EXPECT_TRUE(target->CanDeleteItem(2));
  EXPECT_EQ(target->SelectIndex(), 2);
  EXPECT_EQ(Names(special), start);
  EXPECT_EQ(special.getSpecialIndex(), 0);
}

// A pop-up stand-in, as the tool window will build it: a gradation list of
// its own on the same collection.
class TStubGradientPopup : public TPresetPopupForm {
 public:
  explicit TStubGradientPopup(CGradMngr& AManager) {
    auto* list = new TGradientListView(this);
    list->SetBounds(0, 0, 200, 100);
    list->SetSupportCommand(Commands({lvcSelect}));
    list->Attach(&AManager);
    FListView = list;
    FOldIndex = AManager.getCurIndex();
    resize(200, 100);
  }
  void ReadGradAttr() override {}
  void ReadToneAttr() override {}
  void End(TModalResult Result) {
    FState.PopupResult = Result;
    ClosePopup();
  }
};

class TStubPopupGradientList : public TGradientListView {
 public:
  using TGradientListView::TGradientListView;
  bool CreatePopupForm() override {
    if (FPopupForm || Manager() == nullptr) return false;
    FPopupForm = std::make_unique<TStubGradientPopup>(*Manager());
    return true;
  }
};

// The pop-up's list shares the collection: opening it must not clear the
// collection's modified flag, whether the collection was changed outside
// the field or came to it already modified.
TEST_F(GradientListTest, PopupKeepsTheCollectionModified) {
  ASSERT_TRUE(second.makeDefault());
  auto* field = new TStubPopupGradientList(&window.Top());
  field->SetBounds(10, 150, 200, 40);
  field->SetSupportCommand(Commands({lvcSelect}));
  field->SetListType(lvDrop);
  ASSERT_TRUE(window.Show());
  const QPoint button(field->InnerRect().Right + 4, 20);
  ASSERT_EQ(field->GetAreaType(button.x(), button.y()), lvaDropButton);

  struct Case {
    const char* what;
    CGradMngr* collection;
    bool changeAfterAttach;
  };
  ASSERT_FALSE(first.isModified());
  second.SetModified(true);
  const Case cases[] = {{"changed outside the field", &first, true},
                        {"attached modified", &second, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->Attach(c.collection);
    if (c.changeAfterAttach) {
      ASSERT_TRUE(c.collection->deleteGrad(3));
    }
    ASSERT_TRUE(c.collection->isModified());
    ListClick(*field, button);
    auto* popup = static_cast<TStubGradientPopup*>(field->PopupForm());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(c.collection->isModified());
    EXPECT_TRUE(field->Modified());
    EXPECT_TRUE(popup->ListView()->Modified());
    popup->End(mrOk);
    EXPECT_EQ(field->PopupForm(), nullptr);
    EXPECT_TRUE(c.collection->isModified());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Deleting: never the last gradation; the selection follows the rule.
TEST_F(GradientListTest, DeletingKeepsOneAndMovesTheSelection) {
  ASSERT_TRUE(window.Show());
  view->SetSelectIndex(3);
  ASSERT_TRUE(view->DeleteItem(3, true));
  EXPECT_EQ(view->SelectIndex(), 2);
  EXPECT_EQ(view->AliasGradient()->crsg->name, u"untitled3");
  ASSERT_TRUE(view->DeleteItem(0, true));
  EXPECT_EQ(view->SelectIndex(), 1);
  ASSERT_TRUE(view->DeleteItem(0, true));
  EXPECT_EQ(first.count(), 1);
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_FALSE(view->DeleteItem(0, true));
  EXPECT_TRUE(view->Modified());
}

// The common attributes map onto the record, go to the collection and
// redraw; attributes stored through the working gradation land in the
// current one, and without their own flag become the common ones.
TEST_F(GradientListTest, CommonAndWorkingAttributes) {
  EXPECT_EQ(view->CommonType(), gtStandard);
  EXPECT_EQ(view->CommonRepeat(), 1);
  changes = 0;
  view->SetCommonAttr(SGradAttr{true, gtGrade, gmReturn, grEndless, 3});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->CommonType(), gtCircular);
  EXPECT_TRUE(view->CommonRound());
  EXPECT_TRUE(view->CommonInfinity());
  const SGradAttr common = view->CommonAttr();
  EXPECT_FALSE(common.enbAttr);
  EXPECT_EQ(common.gradType, gtGrade);
  EXPECT_EQ(common.gradRepCnt, 3);
  SGradAttr stored{};
  first.GetCommonAttr(stored);
  EXPECT_EQ(stored.gradType, gtGrade);
  EXPECT_EQ(stored.gradMap, gmReturn);
  // Out of the tables: the first entry.
  view->SetCommonAttr(SGradAttr{false, gtMaxNum, gmMaxNum, grMaxNum, 2});
  EXPECT_EQ(view->CommonType(), gtStandard);
  EXPECT_FALSE(view->CommonRound());
  EXPECT_FALSE(view->CommonInfinity());
  changes = 0;
  view->SetCommonType(gtRadial);
  EXPECT_EQ(changes, 0);

  view->SetSelectIndex(1);
  WarningCollector warnings;
  view->StoreAliasAttributes(SGradAttr{true, gtRot, gmReturn, grTimes, 4});
  EXPECT_EQ(first.getGrad(1)->attr.gradType, gtRot);
  EXPECT_TRUE(first.getGrad(1)->attr.enbAttr);
  EXPECT_EQ(view->LoadAliasAttributes().gradRepCnt, 4);
  EXPECT_EQ(view->CommonRepeat(), 2) << "own attributes leave the common ones";
  view->StoreAliasAttributes(SGradAttr{false, gtGrade, gmNormal, grEndless, 5});
  EXPECT_FALSE(first.getGrad(1)->attr.enbAttr);
  EXPECT_EQ(view->CommonRepeat(), 5);
  EXPECT_EQ(view->CommonType(), gtCircular);
  EXPECT_EQ(warnings.count(), 0);
}

// The drawing colours reach every gradation's foreground and background
// stops; without gradations, or without a collection, nothing.
TEST_F(GradientListTest, SetColorReachesTheStops) {
  view->Attach(&special);
  ASSERT_TRUE(view->SetColor(MakeColor32(30, 20, 10, 0), MakeColor32(0, 0, 0, 0)));
  const sRGBA fore = special.getGrad(0)->crsg->getColor(0);
  EXPECT_EQ(fore.R, 10);
  EXPECT_EQ(fore.G, 20);
  EXPECT_EQ(fore.B, 30);
  (void)view->Detach();
  EXPECT_FALSE(view->SetColor(MakeColor32(1, 1, 1, 255), MakeColor32(2, 2, 2, 255)));
  view->Attach(&plain);  // no gradations yet
  EXPECT_FALSE(view->SetColor(MakeColor32(1, 1, 1, 255), MakeColor32(2, 2, 2, 255)));
}

// The preview of black to white runs dark to light across the icon, inside
// the selection's frame.
TEST_F(GradientListTest, PreviewRendersTheGradation) {
  ASSERT_TRUE(window.Show());
  view->SetSelectIndex(0);
  const TMemoryGraphic& image = view->ListImage();
  // Icons of 32: the 25-pixel preview from 3 to 28, its frame two pixels.
  EXPECT_EQ(*image.Seek(3, 15), SysColor32Highlight);
  EXPECT_LT(image.Seek(6, 15)->r, 80);
  EXPECT_GT(image.Seek(25, 15)->r, 180);
}

// The editor is reached through the installed hook: without one nothing is
// added or changed; with one, Create appends a copy of the selected
// gradation, selects it and edits it; after either the list selects the
// collection's current gradation again.
TEST_F(GradientListTest, EditorThroughTheInstalledHook) {
  view->SetSelectIndex(2);
  EXPECT_FALSE(CreateGradientByEditor(*view));
  EXPECT_FALSE(EditGradientByEditor(*view));
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_EQ(first.count(), 4);
  EXPECT_EQ(view->SelectIndex(), 2);

  std::vector<int32_t> editedAt;
  const TGradientEditorProc old =
      SetGradientEditor([&](TGradientListView& v) -> bool {
        editedAt.push_back(v.SelectIndex());
        // The editor's own list selects another gradation.
        first.setCurGrad(0);
        return true;
      });
  EXPECT_FALSE(old);
  changes = 0;
  EXPECT_TRUE(view->EditItemValue(2));
  EXPECT_EQ(view->SelectIndex(), 0) << "the current gradation selected again";
  EXPECT_GT(changes, 0);

  view->SetSelectIndex(1);
  first.SetModified(false);
  EXPECT_TRUE(view->CreateItem(true));
  ASSERT_EQ(first.count(), 5);
  EXPECT_EQ(editedAt, (std::vector<int32_t>{2, 4})) << "the copy after the last one is edited";
  EXPECT_EQ(NameOf(first, 4), NameOf(first, 1));
  EXPECT_NE(first.getGrad(4)->Fid, first.getGrad(1)->Fid);
  EXPECT_TRUE(first.isModified());

  EXPECT_TRUE(SetGradientEditor({}));
  EXPECT_FALSE(EditGradientByEditor(*view));
}

}  // namespace
