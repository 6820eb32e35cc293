// The input method's composition in the text editor, driven by calls as the
// document window makes them, on the fake font layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/fonts/fontEngine.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"
#include "tests/support/fakeFontEngine.h"

namespace text_editor_ime_test {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF444444u;

class TextEditorIme : public ::testing::Test {
 protected:
  TextEditorIme() { engine.sizedMetrics = true; }

  // An editor over AText typed into an empty text (one typing step), the
  // caret at ACaret.
  std::unique_ptr<TFontTextEditor> Open(std::u16string_view AText, int32_t ACaret,
                                        bool AVert = false) {
    auto ed =
        std::make_unique<TFontTextEditor>(nullptr, false, false, nullptr, sBox{}, TPoint{100, 200});
    ed->FTextList->FVert = AVert;
    Type(*ed, AText);
    ed->FCurIdx = ACaret;
    ed->updateLayout();
    return ed;
  }

  static void Type(TFontTextEditor& AEd, std::u16string_view AText) {
    for (const char16_t c : AText) {
      AEd.keyboardAccelarator(kVkA, false, false, false);
      if (AEd.canInputChar(c)) AEd.keyPress(c);
      AEd.keyUp(kVkA, 0);
    }
  }

  // A composition shown as the window shows it: its properties, then its
  // string.
  static void Show(TFontTextEditor& AEd, const std::u16string& AText,
                   const std::vector<uint8_t>& AAttr, const std::vector<uint32_t>& AClause,
                   const std::u16string& AResult = {}) {
    AEd.editImeProperty(AAttr, AClause, AResult);
    AEd.inputIME(AText);
  }

  // The window's end of a composition: the result typed, then the end.
  static void Commit(TFontTextEditor& AEd, const std::u16string& AResult) {
    AEd.inputIME(AResult);
    AEd.endIME(int32_t(AResult.size()));
  }

  static TPoint Pen(const TFontTextEditor& AEd, int32_t AIndex) {
    return EditorCaretPoint(AEd.geometry(), AIndex);
  }

  testsupport::TFakeFontEngine engine;
  TScopedFontEngine scoped{engine};
};

// Preedit, conversion with a highlighted clause, commit: the committed text
// is one undo step apart from the typing before it, and the characters typed
// next are typed (the toolkit does not send the commit again).
TEST_F(TextEditorIme, ACommittedCompositionIsOneStepAndTheNextKeysAreTyped) {
  auto ed = Open(u"ab", 2);
  ASSERT_EQ(ed->getUndoCount(), 1);
  ed->startIME();
  Show(*ed, u"かな", {0, 0}, {0, 2});
  EXPECT_EQ(ed->getText(), u"abかな");
  EXPECT_EQ(ed->FCurIdx, 4);
  EXPECT_EQ(ed->getUndoCount(), 1);
  sFPos at{};
  EXPECT_FALSE(ed->getImeCandidatePos(at));
  // The shown characters have their glyphs.
  EXPECT_NE(ed->FTextList->GetItem(2)->FMask, nullptr);

  Show(*ed, u"仮名", {1, 1}, {0, 2});
  EXPECT_EQ(ed->getText(), u"ab仮名");
  ASSERT_TRUE(ed->getImeCandidatePos(at));
  EXPECT_EQ(at.x, Single(Pen(*ed, 2).x));
  EXPECT_EQ(at.y, Single(Pen(*ed, 2).y));
  const std::vector<STextClauseLine> marks = ed->getImeClauseLine();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].color.all, kWhite);

  Commit(*ed, u"仮名");
  EXPECT_EQ(ed->getText(), u"ab仮名");
  EXPECT_FALSE(ed->checkImePrepared());
  EXPECT_FALSE(ed->isImeInputState());
  EXPECT_TRUE(ed->getImeClauseLine().empty());
  EXPECT_EQ(ed->getUndoCount(), 2);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(ed->canInputChar(u'c')) << i;
  Type(*ed, u"c");
  EXPECT_EQ(ed->getText(), u"ab仮名c");
  EXPECT_EQ(ed->getUndoCount(), 3);
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"ab仮名");
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"ab");
  EXPECT_EQ(ed->FCurIdx, 2);
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"");
}

// Commits outside the preedit path: a bare commit, a commit by force, and a
// partial commit that goes on composing; each committed part is one step.
TEST_F(TextEditorIme, BareForcedAndPartialCommitsAreOneStepEach) {
  auto bare = Open(u"", 0);
  bare->startIME();
  Commit(*bare, u"漢字");
  EXPECT_EQ(bare->getText(), u"漢字");
  EXPECT_EQ(bare->getUndoCount(), 1);
  ASSERT_TRUE(bare->undo());
  EXPECT_EQ(bare->getText(), u"");

  auto forced = Open(u"x", 1);
  forced->startIME();
  Show(*forced, u"かな", {0, 0}, {0, 2});
  forced->forceEndIME();
  EXPECT_FALSE(forced->checkImePrepared());
  EXPECT_EQ(forced->getText(), u"xかな");
  EXPECT_EQ(forced->getUndoCount(), 2);
  // What the window sends after closing the composition changes nothing.
  forced->endIME(0);
  EXPECT_EQ(forced->getText(), u"xかな");
  EXPECT_EQ(forced->FCurIdx, 3);

  // A result that arrives without a composition begun (as the window sends
  // it) is a step of its own, also after typing over a selection.
  auto late = Open(u"ab", 0);
  late->keyboardAccelarator(kVkRight, true, false, false);
  late->keyUp(kVkRight, 0);
  ASSERT_TRUE(late->hasSelection());
  Type(*late, u"x");
  ASSERT_EQ(late->getText(), u"xb");
  late->setImeInputIdx(late->FCurIdx);
  Commit(*late, u"か");
  EXPECT_EQ(late->getText(), u"xかb");
  ASSERT_TRUE(late->undo());
  EXPECT_EQ(late->getText(), u"xb");

  auto partial = Open(u"", 0);
  partial->startIME();
  Show(*partial, u"かなかな", {0, 0, 0, 0}, {0, 4});
  // The input method commits the first clause and goes on with the rest.
  Show(*partial, u"かな", {0, 0}, {0, 2}, u"仮名");
  EXPECT_EQ(partial->getText(), u"仮名かな");
  EXPECT_TRUE(partial->checkImePrepared());
  EXPECT_EQ(partial->getUndoCount(), 1);
  EXPECT_EQ(partial->FCurIdx, 4);
  Commit(*partial, u"かな");
  EXPECT_EQ(partial->getText(), u"仮名かな");
  EXPECT_EQ(partial->getUndoCount(), 2);
  ASSERT_TRUE(partial->undo());
  EXPECT_EQ(partial->getText(), u"仮名");
}

// A cancelled composition (empty result) in the middle of the text leaves the
// text and the caret as they were; the characters after it keep their glyphs.
TEST_F(TextEditorIme, AnEmptyCommitRestoresTheTextAndTheCaret) {
  auto ed = Open(u"abcd", 2);
  const TEditTextData* c = ed->FTextList->GetItem(2);
  ed->startIME();
  Show(*ed, u"かな", {0, 0}, {0, 2});
  Show(*ed, u"仮名です", {1, 1, 2, 2}, {0, 2, 4});
  EXPECT_EQ(ed->getText(), u"ab仮名ですcd");
  Commit(*ed, u"");
  EXPECT_EQ(ed->getText(), u"abcd");
  EXPECT_EQ(ed->FCurIdx, 2);
  sFPos top{}, bottom{};
  ed->getCaretPos(top, bottom);
  EXPECT_EQ(top.x, Single(Pen(*ed, 2).x));
  EXPECT_EQ(ed->FTextList->GetItem(2), c);
  EXPECT_NE(ed->FTextList->GetItem(3)->FMask, nullptr);
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_FALSE(ed->checkImePrepared());
}

// Typing over a selection with the input method deletes the selection; one
// undo brings it back selected.
TEST_F(TextEditorIme, ACompositionOverASelectionUndoesToTheSelection) {
  auto ed = Open(u"abcd", 1);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  ed->keyUp(kVkRight, 0);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  ed->keyUp(kVkRight, 0);
  ASSERT_TRUE(ed->hasSelection());
  ed->startIME();
  EXPECT_EQ(ed->getText(), u"ad");
  Show(*ed, u"か", {0}, {0, 1});
  Commit(*ed, u"か");
  EXPECT_EQ(ed->getText(), u"aかd");
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"abcd");
  int32_t first = 0, last = 0;
  ASSERT_TRUE(ed->getSelectRange(first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  EXPECT_TRUE(ed->hasSelection());
}

// Two clauses give two marks 4 pixels apart, each 2 pixels in from its
// clause's ends: under the baseline by the descent, or at the column's right
// edge; the converted clause is grey, the target white.
TEST_F(TextEditorIme, TwoClausesGiveTwoMarksWithAGap) {
  for (const bool vert : {false, true}) {
    SCOPED_TRACE(vert ? "vertical" : "horizontal");
    auto ed = Open(u"", 0, vert);
    ed->startIME();
    Show(*ed, u"仮名です", {2, 2, 1, 1}, {0, 2, 4});
    const std::vector<STextClauseLine> m = ed->getImeClauseLine();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].color.all, kGrey);
    EXPECT_EQ(m[1].color.all, kWhite);
    const TPoint p0 = Pen(*ed, 0), p2 = Pen(*ed, 2), p4 = Pen(*ed, 4);
    if (!vert) {
      const int32_t descent = text_entry::TextInfo(*ed->FTextList->GetItem(0)).tmDescent;
      EXPECT_EQ(m[0].rect.x0, p0.x + 2);
      EXPECT_EQ(m[0].rect.x1, p2.x - 2);
      EXPECT_EQ(m[1].rect.x0, m[0].rect.x1 + 4);
      EXPECT_EQ(m[1].rect.x1, p4.x - 2);
      EXPECT_EQ(m[0].rect.y0, p0.y + descent);
      EXPECT_EQ(m[0].rect.y1, m[0].rect.y0 + 2);
    } else {
      SEditorLineMetrics lm;
      ASSERT_TRUE(EditorLineMetrics(ed->geometry(), 0, lm));
      EXPECT_EQ(m[0].rect.x1, p0.x + lm.height);
      EXPECT_EQ(m[0].rect.x0, m[0].rect.x1 - 2);
      EXPECT_EQ(m[0].rect.y0, p0.y + 2);
      EXPECT_EQ(m[0].rect.y1, p2.y - 2);
      EXPECT_EQ(m[1].rect.y0, m[0].rect.y1 + 4);
      EXPECT_EQ(m[1].rect.y1, p4.y - 2);
    }
    // The candidate list goes to the first character of the target clause.
    sFPos at{};
    ASSERT_TRUE(ed->getImeCandidatePos(at));
    EXPECT_EQ(at.x, Single(p2.x));
    EXPECT_EQ(at.y, Single(p2.y));
  }
}

// Clause offsets and attributes from the input method are held to the
// composition: offsets past it clamp to its end, a start not after the one
// before is ignored, attributes past it are ignored.
TEST_F(TextEditorIme, ClauseOffsetsAndAttributesPastTheStringAreIgnored) {
  const struct {
    const char* name;
    std::vector<uint32_t> clause;
    std::vector<uint8_t> attr;
    size_t marks;
    bool candidate;
  } cases[] = {
      {"end past the string", {0, 2, 9}, {2, 2, 1, 1}, 2, true},
      {"start past the string", {0, 7, 9}, {2, 2, 2, 2}, 1, false},
      {"descending start", {0, 3, 2, 4}, {2, 2, 2, 2}, 2, false},
      {"huge offsets", {0, 0xFFFFFFFFu, 5}, {2, 2, 2, 2}, 1, false},
      {"one entry", {0}, {2, 2, 2, 2}, 0, false},
      {"no table", {}, {}, 0, false},
      {"attributes past the string", {0, 4}, {0, 0, 0, 0, 1, 1}, 1, false},
      {"attributes short", {0, 2, 4}, {0, 1}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"ab", 1);
    ed->startIME();
    Show(*ed, u"かなかな", c.attr, c.clause);
    const std::vector<STextClauseLine> m = ed->getImeClauseLine();
    EXPECT_EQ(m.size(), c.marks);
    for (const STextClauseLine& line : m) {
      EXPECT_LT(line.rect.x0, line.rect.x1);
      EXPECT_LE(line.rect.x1, Pen(*ed, 5).x);
    }
    sFPos at{};
    EXPECT_EQ(ed->getImeCandidatePos(at), c.candidate);
    Commit(*ed, u"かなかな");
    EXPECT_EQ(ed->getText(), u"aかなかなb");
  }
}

// A character beyond U+FFFF, composed or committed, enters as one U+FFFD, as
// does a lone surrogate; offsets after it follow the characters.
TEST_F(TextEditorIme, ACharacterBeyondTheFirstPlaneEntersAsOneReplacement) {
  auto ed = Open(u"", 0);
  ed->startIME();
  const std::u16string text = u"a\U0001F600b\xD800";
  Show(*ed, text, {2, 1, 1, 2, 2}, {0, 1, 3, 4, 5});
  EXPECT_EQ(ed->getText(), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(ed->FCurIdx, 4);
  const std::vector<STextClauseLine> m = ed->getImeClauseLine();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[1].color.all, kWhite);
  EXPECT_EQ(m[1].rect.x0, Pen(*ed, 1).x + 2);
  EXPECT_EQ(m[1].rect.x1, Pen(*ed, 2).x - 2);
  EXPECT_EQ(m[2].color.all, kGrey);
  sFPos at{};
  ASSERT_TRUE(ed->getImeCandidatePos(at));
  EXPECT_EQ(at.x, Single(Pen(*ed, 1).x));
  // The result is as long as the string given, not as the entries.
  Commit(*ed, text);
  EXPECT_EQ(ed->getText(), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(ed->getUndoCount(), 1);
  // Line breaks and other control characters are not composed.
  ed->startIME();
  Commit(*ed, u"x\ry\n");
  EXPECT_EQ(ed->getText(), u"a\uFFFDb\uFFFDxy");
  EXPECT_EQ(ed->getUndoCount(), 2);
}

}  // namespace text_editor_ime_test
