/*
 * Tests the text undo manager by replaying editor moves on a font list. Each helper changes list_
 * and records the change with pushUndo, one call per character, in the order an editor would. Undo
 * and Redo then restore the list and report a caret and an optional selection, which each test
 * checks. The fixture begins every test with "abcd" typed, and these four records merge into one
 * step.
 */
#include "main/text/textUndo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace text_undo_test {

// An entry of character c whose font has point size ASize.
std::unique_ptr<TEditTextData> Entry(char16_t c, int32_t ASize = 10) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  TFont font;
  font.Size = ASize;
  e->FFontData = std::make_unique<TFontData>(font);
  return e;
}

// Joins the entries' characters so list content compares as one u16string; an empty list gives
// u"".
std::u16string Chars(const TFontList& AList) {
  std::u16string s;
  for (int32_t i = 0; i < AList.Count(); ++i) s += AList.GetItem(i)->FCharacter;
  return s;
}

int32_t SizeAt(const TFontList& AList, int32_t i) {
  return AList.GetItem(i)->FFontData->FFont->Size;
}

// An editor's moves on a list, recorded as the editor records them.
class TextUndo : public ::testing::Test {
 protected:
  void SetUp() override { Type(0, u"abcd", etAdd); }
  // ATextInserted at AIndex, one record per character.
  void Type(int32_t AIndex, const std::u16string& AText, TEditType AType,
            TTextUndoType AUndo = utNormal) {
    for (char16_t c : AText) {
      list_.Insert(AIndex, Entry(c));
      // The push comes after Insert so the record reads the new entry at its own index; a failed
      // ASSERT returns only from this helper.
      ASSERT_TRUE(undo_.pushUndo(*list_.GetItem(AIndex), AIndex, AType, AUndo));
      ++AIndex;
    }
  }
  void BackSpace(int32_t ACaret, int32_t ATimes) {
    // The caret moves left after each removal: caret 4, three times, removes indices 3, 2 and 1
    // and leaves "a".
    for (int32_t k = 0; k < ATimes; ++k, --ACaret) {
      // The entry must be recorded before Extract removes it from the list.
      ASSERT_TRUE(undo_.pushUndo(*list_.GetItem(ACaret - 1), ACaret - 1, etBackSpace, utNormal));
      (void)list_.Extract(ACaret - 1);
    }
  }
  void Delete(int32_t AIndex, int32_t ATimes, TTextUndoType AUndo = utNormal) {
    // AIndex stays fixed because each removal shifts the next character into it: Delete(1, 2) on
    // "abcd" removes b, then c.
    for (int32_t k = 0; k < ATimes; ++k) {
      ASSERT_TRUE(undo_.pushUndo(*list_.GetItem(AIndex), AIndex, etDelete, AUndo));
      (void)list_.Extract(AIndex);
    }
  }
  STextUndoResult Undo() {
    STextUndoResult r;
    // EXPECT rather than ASSERT, so a refused step is reported and the test still gets the result.
    EXPECT_TRUE(undo_.Undo(list_, r));
    return r;
  }
  STextUndoResult Redo() {
    STextUndoResult r;
    EXPECT_TRUE(undo_.Redo(list_, r));
    return r;
  }

  TFontList list_;
  TTextUndoMngr undo_;
};

TEST_F(TextUndo, TypingMergesUntilTheCaretJumps) {
  EXPECT_EQ(undo_.getUndoCount(), 1);
  STextUndoResult r = Undo();
  EXPECT_EQ(Chars(list_), u"");
  EXPECT_EQ(r.FCaret, 0);
  EXPECT_FALSE(r.FHasSelection);
  r = Redo();
  EXPECT_EQ(Chars(list_), u"abcd");
  EXPECT_EQ(r.FCaret, 4);
  EXPECT_EQ(r.FSelStart, 0);
  // Four characters restored from index 0 report a selection end of 3, the index of the last one.
  EXPECT_EQ(r.FSelEnd, 3);
  // Two more, the caret moved, one more: the last alone undoes.
  Type(4, u"ef", etAdd);
  Type(1, u"x", etAdd);
  EXPECT_EQ(Chars(list_), u"axbcdef");
  (void)Undo();
  EXPECT_EQ(Chars(list_), u"abcdef");
}

TEST_F(TextUndo, BackSpacesUndoAsOneStepSelectingOnlyASingleCharacter) {
  BackSpace(4, 3);
  EXPECT_EQ(Chars(list_), u"a");
  STextUndoResult r = Undo();
  EXPECT_EQ(Chars(list_), u"abcd");
  EXPECT_EQ(r.FCaret, 4);
  EXPECT_FALSE(r.FHasSelection) << "several restored characters select nothing";
  r = Redo();
  EXPECT_EQ(Chars(list_), u"a");
  EXPECT_EQ(r.FCaret, 1);

  // A single backspaced character, unlike several, comes back selected, from 1 to 1.
  TTextUndoMngr one;
  TFontList l;
  l.Add(Entry(u'q'));
  l.Add(Entry(u'r'));
  ASSERT_TRUE(one.pushUndo(*l.GetItem(1), 1, etBackSpace, utNormal));
  (void)l.Extract(1);
  STextUndoResult s;
  ASSERT_TRUE(one.Undo(l, s));
  EXPECT_EQ(Chars(l), u"qr");
  EXPECT_EQ(s.FCaret, 2);
  EXPECT_TRUE(s.FHasSelection);
  EXPECT_EQ(s.FSelStart, 1);
  EXPECT_EQ(s.FSelEnd, 1);
}

TEST_F(TextUndo, DeletesRestoreSelected) {
  Delete(1, 2);  // two deletes at index 1 of "abcd"
  EXPECT_EQ(Chars(list_), u"ad");
  const STextUndoResult r = Undo();
  EXPECT_EQ(Chars(list_), u"abcd");
  // The caret lands after the restored run: 1 + 2 = 3.
  EXPECT_EQ(r.FCaret, 3);
  EXPECT_TRUE(r.FHasSelection);
  EXPECT_EQ(r.FSelStart, 1);
  EXPECT_EQ(r.FSelEnd, 2);
}

TEST_F(TextUndo, TypingOverASelectionUndoesWithTheDeletion) {
  // "bc" selected, x typed over it.
  Delete(1, 2, utAddWithSelect);
  // Both records carry utAddWithSelect, so one Undo reverts the typing and the deletion it
  // replaced.
  Type(1, u"x", etAdd, utAddWithSelect);
  EXPECT_EQ(Chars(list_), u"axd");
  STextUndoResult r = Undo();
  EXPECT_EQ(Chars(list_), u"abcd");
  EXPECT_EQ(undo_.getUndoCount(), 1) << "the typing of abcd stays";
  EXPECT_TRUE(r.FHasSelection);
  EXPECT_EQ(r.FSelStart, 1);
  EXPECT_EQ(r.FSelEnd, 2);
  r = Redo();
  EXPECT_EQ(Chars(list_), u"axd");
  EXPECT_TRUE(r.FHasSelection);
  EXPECT_EQ(r.FSelStart, 1);
  EXPECT_EQ(r.FSelEnd, 1) << "x put back selected";
}

// A deletion of a selection left alone (a composition begun over it, then
// cancelled) undoes alone, not with the earlier typing over a selection.
TEST_F(TextUndo, ALoneSelectionDeletionDoesNotTakeAnEarlierStepWithIt) {
  Delete(1, 1, utAddWithSelect);
  Type(1, u"x", etAdd, utAddWithSelect);
  EXPECT_EQ(Chars(list_), u"axcd");
  // This deletion has no typing after it, so the first Undo takes only it; the second takes x with
  // the deletion of b.
  Delete(2, 2, utAddWithSelect);
  EXPECT_EQ(Chars(list_), u"ax");
  (void)Undo();
  EXPECT_EQ(Chars(list_), u"axcd");
  (void)Redo();
  EXPECT_EQ(Chars(list_), u"ax");
  (void)Undo();
  (void)Undo();
  EXPECT_EQ(Chars(list_), u"abcd");
}

TEST_F(TextUndo, ACommittedCompositionIsAStepOfItsOwn) {
  Type(4, u"かな", etAddFromIme);
  // Resetting the old edit type ends the composition, so z starts a new step.
  undo_.setOldEditType(etNone);
  Type(6, u"z", etAdd);
  (void)Undo();
  EXPECT_EQ(Chars(list_), u"abcdかな");
  (void)Undo();
  EXPECT_EQ(Chars(list_), u"abcd");
}

TEST_F(TextUndo, RepeatedChangesOfOneRangeAreOneStepAndSwapBack) {
  const int32_t before = undo_.getUndoCount();
  for (int32_t size : {20, 30, 40}) {
    // Each push records entries 1 to 2 before their size changes; three pushes of one range and
    // type merge into a single step.
    ASSERT_TRUE(undo_.pushUndo(list_, 1, 2, etChangeSize));
    list_.changeFontSize(size, 1, 2);
  }
  EXPECT_EQ(undo_.getUndoCount(), before + 1);
  // Set after recording, so Undo brings back the earlier false.
  list_.FVert = true;
  STextUndoResult r = Undo();
  EXPECT_EQ(SizeAt(list_, 1), 10);
  EXPECT_EQ(SizeAt(list_, 2), 10);
  EXPECT_FALSE(list_.FVert) << "the direction recorded with the step comes back";
  EXPECT_EQ(r.FCaret, 3);
  EXPECT_EQ(r.FSelStart, 1);
  EXPECT_EQ(r.FSelEnd, 2);
  r = Redo();
  EXPECT_EQ(SizeAt(list_, 1), 40);
  EXPECT_TRUE(list_.FVert);
}

TEST_F(TextUndo, RefusedPushesRecordNothing) {
  struct SCase {
    int32_t first, last;
    TEditType type;
  };
  // Refused cases: a negative first index, a last index past the end, first after last, and
  // etDelete in the range form.
  for (const SCase& c : {SCase{-1, 1, etChangeSize}, SCase{0, 4, etChangeSize},
                         SCase{2, 1, etChangeSize}, SCase{0, 1, etDelete}}) {
    EXPECT_FALSE(undo_.pushUndo(list_, c.first, c.last, c.type)) << c.first << ".." << c.last;
  }
  EXPECT_FALSE(undo_.pushUndo(*list_.GetItem(0), 0, etSetDialogInfo, utNormal));
  EXPECT_EQ(undo_.getUndoCount(), 1);
}

TEST_F(TextUndo, ANewPushDropsRedoAndTheThousandAndFirstStepDropsTheFirst) {
  (void)Undo();
  EXPECT_EQ(undo_.getRedoCount(), 1);
  Type(0, u"q", etAdd);
  EXPECT_EQ(undo_.getRedoCount(), 0);
  TTextUndoMngr many;
  TFontList l;
  l.Add(Entry(u'a'));
  // kMaxSteps + 1 pushes alternate the type so none merge; the count stays at kMaxSteps.
  for (int32_t k = 0; k <= TTextUndoMngr::kMaxSteps; ++k)
    ASSERT_TRUE(many.pushUndo(l, 0, 0, k % 2 == 0 ? etChangeSize : etChangeBold));
  EXPECT_EQ(many.getUndoCount(), TTextUndoMngr::kMaxSteps);
  TTextUndoDataList step;
  step.FData.push_back(Entry(u'x'));
  step.FData.push_back(Entry(u'y'));
  // With true the entry is handed back; an index past the end gives null; with false the entry is
  // removed but not returned, which leaves the step empty.
  std::unique_ptr<TEditTextData> taken = step.removeData(0, true);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->FCharacter, u'x');
  EXPECT_EQ(step.removeData(5, true), nullptr);
  EXPECT_EQ(step.removeData(0, false), nullptr);
  EXPECT_EQ(step.Count(), 0);
}

}  // namespace text_undo_test
