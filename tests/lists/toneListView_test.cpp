#include "gui/lists/toneListView.h"

#include <gtest/gtest.h>

#include "collectionListKit.h"
#include "main/ui/appearance.h"

namespace {

using testsupport::Commands;
using testsupport::ListWindow;

SToneAttr DotTone() {
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = tptRound;
  attr.dpi = 600;
  attr.line = 60;
  attr.percent = 40;
  attr.degree = 45;
  return attr;
}

class ToneListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tones.makeDefault());  // two 64 x 64 dot patterns, the first current
    view = new TToneListView(&window.Top());
    view->SetBounds(10, 10, 200, 100);
    view->SetSupportCommand(Commands({lvcSelect, lvcDelete, lvcDrag, lvcDrop}));
    view->Attach(&tones);
    view->SetOnChange([this](TQrListView&) { ++changes; });
    tones.SetModified(false);
  }

  // The collections outlive the window that holds their views.
  CToneMngr tones;
  CToneMngr other;
  ListWindow window;
  TToneListView* view = nullptr;
  int changes = 0;
};

// A new scale rebuilds the working tone at that scale; an offset or the
// negative flag only refreshes the parameters of the working tone there
// is. Nothing changed, nothing happens.
TEST_F(ToneListTest, ScaleRebuildsTheWorkingToneOffsetRefreshesIt) {
  const CPatObj* working = tones.workingPattern();
  ASSERT_NE(working, nullptr);
  ASSERT_EQ(working->size.x, 64);
  EXPECT_EQ(view->AliasTone(), working);

  // A mark in the working tone's pixels survives a refresh, not a rebuild.
  const uint8_t original = *working->seek(0, 0);
  const uint8_t mark = uint8_t(original ^ 0x5A);
  *working->seek(0, 0) = mark;

  view->SetAliasAttr(TPoint{3, 4}, 100, false);
  ASSERT_EQ(tones.workingPattern(), working);
  EXPECT_EQ(*working->seek(0, 0), mark) << "refreshed, not rebuilt";
  EXPECT_EQ(working->ofs.x, 3);
  EXPECT_EQ(working->ofs.y, 4);
  EXPECT_EQ(working->size.x, 64);
  EXPECT_EQ(tones.getActiveTone()->ofs.x, 3);
  EXPECT_TRUE(view->Modified());
  EXPECT_EQ(changes, 1);

  view->SetAliasAttr(TPoint{3, 4}, 100, true);
  ASSERT_EQ(tones.workingPattern(), working);
  EXPECT_EQ(*working->seek(0, 0), mark);
  EXPECT_TRUE(static_cast<const CPat8*>(working)->Fnega);

  view->SetAliasAttr(TPoint{3, 4}, 200, true);
  ASSERT_NE(tones.workingPattern(), nullptr);
  EXPECT_EQ(tones.workingPattern()->size.x, 128) << "rebuilt at the new scale";
  EXPECT_EQ(tones.getActiveTone()->zoom, 200);
  EXPECT_EQ(changes, 3);

  tones.SetModified(false);
  view->SetAliasAttr(TPoint{3, 4}, 200, true);
  EXPECT_EQ(changes, 3);
  EXPECT_FALSE(view->Modified());

  // Without lvcSelect there is no selected tone to change.
  view->SetSupportCommand(Commands({lvcDelete}));
  view->SetAliasAttr(TPoint{0, 0}, 50, false);
  EXPECT_EQ(tones.getActiveTone()->zoom, 200);
  EXPECT_EQ(view->AliasTone(), nullptr);
}

// A copy into another tone list is of the kind of its source: a generated
// tone stays one, a plain pattern stays plain.
TEST_F(ToneListTest, CopiesKeepTheirKind) {
  ASSERT_EQ(tones.appendTone(DotTone(), true, nullptr), 2);
  auto* target = new TToneListView(&window.Top());
  target->SetBounds(220, 10, 200, 100);
  target->SetSupportCommand(Commands({lvcSelect, lvcDrop}));
  target->Attach(&other);
  ASSERT_TRUE(view->DuplicateItem(*target, 0, 2, true));
  ASSERT_TRUE(view->DuplicateItem(*target, 5, 0, true));
  ASSERT_EQ(other.count(), 2);
  EXPECT_NE(dynamic_cast<const CPat8Tone*>(other.getPattern(0)), nullptr);
  EXPECT_EQ(other.getPattern(0)->objType, potTone);
  EXPECT_EQ(dynamic_cast<const CPat8Tone*>(other.getPattern(1)), nullptr);
  EXPECT_EQ(other.getPattern(1)->objType, potStd);
  EXPECT_NE(other.getPattern(1)->id(), tones.getPattern(0)->id());
  EXPECT_EQ(target->SelectIndex(), 1);
  EXPECT_TRUE(other.isModified());
  EXPECT_FALSE(view->DuplicateItem(*target, 0, 7, true));
}

// Tones carry no locks, but the last one stays; the selection follows the
// rule of the collection.
TEST_F(ToneListTest, DeletingKeepsTheLastTone) {
  EXPECT_EQ(view->GetItemType(0), 0);
  view->SetSelectIndex(1);
  ASSERT_TRUE(view->DeleteItem(1, true));
  EXPECT_EQ(view->SelectIndex(), 0);
  EXPECT_TRUE(view->Modified());
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_FALSE(view->DeleteItem(0, true));
  EXPECT_EQ(tones.count(), 1);
}

// The preview is multiplied onto its row: onto the button face for a
// plain row, onto white for the selected one, so the selected preview has
// white between its dots and the other none.
TEST_F(ToneListTest, PreviewMultipliesOntoTheRow) {
  ASSERT_TRUE(window.Show());
  view->SetSelectIndex(0);
  const TMemoryGraphic& image = view->ListImage();
  const auto brightest = [&](int32_t left) {
    int32_t best = 0;
    for (int32_t y = 5; y < 27; ++y) {
      for (int32_t x = left + 5; x < left + 27; ++x)
        best = std::max<int32_t>(best, image.Seek(x, y)->g);
    }
    return best;
  };
  EXPECT_EQ(brightest(0), SysColor32Window.g);
  EXPECT_LE(brightest(32), SysColor32BtnFace.g);
}

// The lists reach the editor the tool window installs. Without one,
// nothing is added or changed; with one, a new tone is a copy of the
// current one after the last, the editor runs on it, and the list selects
// the collection's current tone again afterwards.
int gEditorRuns = 0;
int32_t gEditorSawIndex = -1;
int32_t gEditorSawCount = -1;
bool gEditorAnswer = true;

bool FakeToneEditor(TToneListView& AListView) {
  ++gEditorRuns;
  gEditorSawIndex = AListView.GetSelectIndex();
  gEditorSawCount = AListView.GetItemCount();
  return gEditorAnswer;
}

TEST_F(ToneListTest, EditorCallsGoThroughTheInstalledEditor) {
  ASSERT_EQ(SetToneEditor(nullptr), nullptr);
  EXPECT_FALSE(CreateToneByEditor(*view));
  EXPECT_FALSE(EditToneByEditor(*view));
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_FALSE(view->EditItemValue(0));
  EXPECT_EQ(tones.count(), 2);
  EXPECT_FALSE(tones.isModified());

  gEditorRuns = 0;
  ASSERT_EQ(SetToneEditor(&FakeToneEditor), nullptr);
  view->SetSelectIndex(0);
  const std::string firstName = tones.getPattern(0)->name();
  EXPECT_TRUE(view->EditItemValue(0));
  EXPECT_EQ(gEditorRuns, 1);
  EXPECT_EQ(gEditorSawIndex, 0);
  EXPECT_EQ(tones.count(), 2);

  changes = 0;
  gEditorAnswer = false;
  EXPECT_FALSE(view->CreateItem(true));
  gEditorAnswer = true;
  EXPECT_EQ(gEditorRuns, 2);
  EXPECT_EQ(gEditorSawCount, 3);
  EXPECT_EQ(gEditorSawIndex, 2) << "the copy after the last tone";
  EXPECT_EQ(tones.count(), 3);
  EXPECT_EQ(tones.getPattern(2)->name(), firstName);
  EXPECT_EQ(tones.getCurIndex(), 2);
  EXPECT_GE(changes, 2) << "the copy and the selection afterwards were notified";

  EXPECT_EQ(SetToneEditor(nullptr), &FakeToneEditor);
}

}  // namespace
