/*
 * Tests the font text editor through the calls a document window makes: key down, character and
 * release, pointer presses and drags, clipboard strings, undo and redo, attribute changes and
 * input method composition. The fixture installs a fake font engine for each test. Texts are built
 * entry by entry with Make, which measures each entry and gives it glyphs as the editor does, then
 * handed to an editor whose caret is set directly. Key, Type and BackSpace replay the window's
 * order of calls. Most tests then compare the text, the caret index, the selection and the undo
 * and redo counts.
 */
#include "main/text/textEditor.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "main/fonts/fontEngine.h"
#include "main/raster/vch.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"
#include "main/text/textGlyphs.h"
#include "tests/support/fakeFontEngine.h"

namespace text_editor_test {

// A line break is stored as the pair 13 then 10; several tests check that the pair is never split,
// by the caret or by an edit.
constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// One character of a test text at its point size and colour.
struct SCh {
  // The defaults give a 20-point character in colour 0xFF000000, the same colour the create test
  // expects on a character the editor types itself.
  char16_t c = u'a';
  int32_t size = 20;
  uint32_t color = 0xFF000000u;
};

// Makes one entry per UTF-16 code unit, so a surrogate pair becomes two entries; the colour keeps
// its default.
std::vector<SCh> Chars(std::u16string_view text, int32_t size = 20) {
  std::vector<SCh> out;
  for (char16_t c : text)
    out.push_back(SCh{c, size});
  return out;
}

// The editor with the attributes of new characters in reach.
class CEditor : public TFontTextEditor {
 public:
  using TFontTextEditor::FFontColor;
  using TFontTextEditor::FFontSize;
  using TFontTextEditor::FSelectStartIdx;
  using TFontTextEditor::FUndoMask;
  using TFontTextEditor::TFontTextEditor;
};

// True when AIndex stands between a 13 and the 10 after it. Index 0 and Count() can never be
// inside a break, and excluding them keeps both GetItem calls in range.
bool InsideBreak(const TFontList& AList, int32_t AIndex) {
  return AIndex > 0 && AIndex < AList.Count() && AList.GetItem(AIndex - 1)->FCharacter == CR &&
         AList.GetItem(AIndex)->FCharacter == LF;
}

// Reads the point size of entry i's font, with no bounds check; callers pass indices they have
// just checked against Count().
int32_t SizeAt(const TFontList& AList, int32_t i) {
  return AList.GetItem(i)->FFontData->FFont->Size;
}

class TextEditor : public ::testing::Test {
 protected:
  // The pixel numbers expected below (12 advance and ascent 20 at 20 points, advance 30 and ascent
  // 50 at 50 points) are those of the fake engine with sized metrics on.
  TextEditor() { engine.sizedMetrics = true; }

  // Measured as the editor measures a typed character, glyphs built.
  static std::unique_ptr<TFontList> Make(const std::vector<SCh>& chars, bool vert = false) {
    auto list = std::make_unique<TFontList>();
    list->FVert = vert;
    for (const SCh& s : chars) {
      auto e = std::make_unique<TEditTextData>();
      e->FCharacter = s.c;
      TFont f;
      f.Name = u"Fake";
      f.Charset = 1;
      f.Size = s.size;
      e->FFontData = std::make_unique<TFontData>(f);
      // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
      // returns a value; a failed measure still lets the list be built, and the test is marked
      // failed.
      EXPECT_TRUE(MeasureCharText(f, s.c, vert, e->FFontData->FTextInfo));
      EXPECT_TRUE(MeasureCharGlyph(f, s.c, vert, e->FFontData->FGlyphInfo));
      e->FStyleData.color.all = s.color;
      list->Add(std::move(e));
    }
    // Builds the glyphs of the whole range in one call, so every entry has its mask before an
    // editor copies the list.
    EXPECT_TRUE(BuildCharGlyphs(list.get(), 0, list->Count(), false));
    return list;
  }

  // An editor over the text (an empty one when AText is empty), the caret at
  // ACaret.
  std::unique_ptr<CEditor> Open(std::u16string_view AText, int32_t ACaret = 0, bool AVert = false) {
    std::unique_ptr<TFontList> list = Make(Chars(AText), AVert);
    // An empty text is passed as nullptr, so the editor starts a fresh empty text. The list is
    // destroyed when Open returns; the create test shows that the editor works on copies of the
    // entries.
    auto ed = std::make_unique<CEditor>(nullptr, false, false, AText.empty() ? nullptr : list.get(),
                                        sBox{{{0, 0, 0, 0}}}, kOrigin);
    // The fresh text is made by the editor itself, so its direction can only be set on the
    // editor's own list.
    if (AText.empty()) ed->FTextList->FVert = AVert;
    ed->FCurIdx = ACaret;
    // The caret was set directly, with no key. Recomputing the layout here means the positions
    // read later match this caret.
    ed->updateLayout();
    return ed;
  }

  // A key as the window sends it: the key, then its character, then its
  // release.
  static void Key(TFontTextEditor& AEd, uint16_t AKey, char16_t AChar = 0, bool AShift = false) {
    // The character must arrive between the accelerator and the release. A keyPress with no typing
    // key before it is not inserted, as the edits test checks.
    AEd.keyboardAccelarator(AKey, AShift, false, false);
    if (AChar != 0) AEd.keyPress(AChar);
    AEd.keyUp(AKey, 0);
  }
  static void Type(TFontTextEditor& AEd, std::u16string_view AText) {
    // Any character but 13 goes through kVkA, because the key only has to count as a typing key;
    // 13 goes through Return, as the window sends Enter.
    for (char16_t c : AText)
      Key(AEd, c == CR ? kVkReturn : kVkA, c);
  }
  static void BackSpace(TFontTextEditor& AEd) { Key(AEd, kVkBack, 8); }

  // The editor's origin point. Display rectangles and caret points expected below are offsets from
  // (100, 200), with the baseline at y 200.
  static constexpr TPoint kOrigin{100, 200};
  testsupport::TFakeFontEngine engine;
  TScopedFontEngine scoped{engine};
};

// ---------------------------------------------------------------------------
// Creating and ending

TEST_F(TextEditor, CreateTakesCopiesOfTheTextAndTheDefaultsOfNewCharacters) {
  std::unique_ptr<TFontList> list = Make(Chars(u"ab"));
  const sBox box{{{90, 150, 40, 60}}};
  // The second argument set here turns on FIsMakeTextLayer. Both the working list and FTextListOrg
  // get copies, which is what cancel later restores from.
  CEditor ed(nullptr, true, false, list.get(), box, kOrigin);
  EXPECT_TRUE(ed.FIsMakeTextLayer);
  EXPECT_EQ(ed.FRenderBox.w, 40);
  EXPECT_EQ(ed.FTextList->Count(), 2);
  ASSERT_NE(ed.FTextListOrg, nullptr);
  EXPECT_EQ(ed.FTextListOrg->Count(), 2);
  EXPECT_NE(ed.FTextList->GetItem(0), list->GetItem(0));
  EXPECT_EQ(ed.FSelectStartIdx, -1);
  // The display rectangle covers the text: 2 characters 12 wide, ascent 20,
  // descent 5.
  EXPECT_EQ(ed.FDisplayRect.x0, 100);
  // 100 + 2 × 12 = 124. The top is the origin's y less the ascent, 200 − 20 = 180, and the bottom
  // is the y plus the descent, 205, so the origin sits on the baseline.
  EXPECT_EQ(ed.FDisplayRect.x1, 124);
  EXPECT_EQ(ed.FDisplayRect.y0, 180);
  EXPECT_EQ(ed.FDisplayRect.y1, 205);

  // A new text: empty, a selection text when asked, no saved list, a render
  // box of no size kept as zero.
  CEditor fresh(nullptr, false, true, nullptr, sBox{{{5, 6, 0, 0}}}, kOrigin);
  EXPECT_TRUE(fresh.FTextList->FMask);
  EXPECT_EQ(fresh.FTextListOrg, nullptr);
  EXPECT_EQ(fresh.FRenderBox.x, 0);
  EXPECT_EQ(fresh.FDisplayRect.x0, 100);
  EXPECT_EQ(fresh.FDisplayRect.x1, 100);
  EXPECT_TRUE(fresh.canDrawCaret());
  // Its caret has the height of the font typed next (50 points).
  sFPos a{}, b{};
  fresh.getCaretPos(a, b);
  // Worked: a 50-point font gives ascent 50, so the caret's top is 200 − 50 = 150; its bottom,
  // 212, is 200 plus a descent of 12.
  EXPECT_EQ(a.y, 150.0f);
  EXPECT_EQ(b.y, 212.0f);
  Type(fresh, u"x");
  const TEditTextData& x = *fresh.FTextList->GetItem(0);
  EXPECT_EQ(x.FFontData->FFont->Size, 50);
  EXPECT_EQ(x.FFontData->FFont->Charset, 1);
  EXPECT_EQ(x.FFontData->FTextInfo.tmAscent, 50);
  EXPECT_EQ(x.FStyleData.color.all, 0xFF000000u);
  EXPECT_TRUE(x.FStyleData.antialias);
  ASSERT_NE(x.FMask, nullptr);
  EXPECT_GT(x.FMask->Width(), 0);
  EXPECT_EQ(fresh.FCurIdx, 1);
  // 50 points advance 30.
  fresh.getCaretPos(a, b);
  // 100 + 30 = 130: the caret now stands after the one typed character.
  EXPECT_EQ(a.x, 130.0f);
}

TEST_F(TextEditor, CancelPutsBackTheTextBeforeTheEdit) {
  auto ed = Open(u"abc", 3);
  Type(*ed, u"de");
  BackSpace(*ed);
  // Restores the text copied at creation, so the typing and the back space are both dropped. The
  // caret also goes back to 3, where it would otherwise be 4.
  ed->cancel();
  EXPECT_EQ(ed->getText(), u"abc");
  EXPECT_EQ(ed->FCurIdx, 3);
}

TEST_F(TextEditor, UndoMaskIsACopyOfANonEmptySelection) {
  auto ed = Open(u"");
  // An empty block leaves FUndoMask null. A non-empty one is copied, and its pixel reads back in
  // the low byte of the colour.
  ed->setUndoMask(CBlockVCH(0, 0));
  EXPECT_EQ(ed->FUndoMask, nullptr);
  CBlockVCH mask(8, 4);
  mask.setPixel(2, 1, 200);
  ed->setUndoMask(mask);
  ASSERT_NE(ed->FUndoMask, nullptr);
  EXPECT_EQ(ed->FUndoMask->getColor(2, 1) & 0xFF, 200u);
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(TextEditor, KeyDownTellsWhichKeysAreTheEditors) {
  struct SCase {
    uint16_t key;
    uint32_t shift;
    bool mine;
    bool typing;
  };
  const SCase cases[] = {
      {kVkBack, 0, true, false},      {kVkDelete, 0, true, false},  {kVkLeft, ssShift, true, false},
      {kVkHome, ssCtrl, true, false}, {kVkReturn, 0, true, true},   {kVkSpace, 0, true, true},
      {kVkA, ssShift, true, true},    {kVkA, ssCtrl, false, false}, {kVkA, ssAlt, false, false},
      {kVk0 + 9, 0, true, true},      {kVkNumpad0, 0, true, true},  {kVkSubtract, 0, true, true},
      {kVkDecimal, 0, false, false},  {kVkOem1, 0, true, true},     {kVkOem102, 0, true, true},
      {229, 0, true, true},           {kVkF1, 0, false, false},     {kVkTab, 0, false, false},
      {kVkEscape, 0, false, false},   {kVkInsert, 0, false, false},
  };
  for (const SCase& c : cases) {
    auto ed = Open(u"ab", 1);
    // keyDown's result tells whether the key is the editor's: Ctrl or Alt with a letter, the
    // function keys, Tab, Escape and Insert are not. isKeyPressing is true after any key down.
    EXPECT_EQ(ed->keyDown(c.key, c.shift), c.mine) << c.key;
    EXPECT_TRUE(ed->isKeyPressing()) << c.key;
    // Back space counts as an input key besides the typing keys; its removal arrives as character
    // 8 through keyPress. keyUp then clears both states.
    EXPECT_EQ(ed->isInputableState(), c.typing || c.key == kVkBack) << c.key;
    ed->keyUp(c.key, 0);
    EXPECT_FALSE(ed->isKeyPressing());
    EXPECT_FALSE(ed->isInputableState());
  }
}

// The text, the caret, and the selected entries after a sequence of edits.
TEST_F(TextEditor, EditsOfCharactersAndLineBreaks) {
  {  // Enter in abc after a.
    auto ed = Open(u"abc", 1);
    Type(*ed, u"\r");
    // Enter inserts 13 and 10 together, and the caret moves past both, from 1 to 3.
    EXPECT_EQ(ed->getText(), (std::u16string{u'a', CR, LF, u'b', u'c'}));
    EXPECT_EQ(ed->FCurIdx, 3);
  }
  {  // Back space right after a line break removes the 10 and the 13.
    auto ed = Open(u"a\r\nb", 3);
    // The caret at 3 stands after the 10; one back space takes the whole break, leaving the caret
    // at 1.
    BackSpace(*ed);
    EXPECT_EQ(ed->getText(), u"ab");
    EXPECT_EQ(ed->FCurIdx, 1);
  }
  {  // Delete right before a line break removes the 13 and the 10.
    auto ed = Open(u"a\r\nb", 1);
    Key(*ed, kVkDelete);
    EXPECT_EQ(ed->getText(), u"ab");
    EXPECT_EQ(ed->FCurIdx, 1);
  }
  {  // Back space and delete at the ends of the text do nothing.
    auto ed = Open(u"ab", 0);
    BackSpace(*ed);
    ed->FCurIdx = 2;
    Key(*ed, kVkDelete);
    EXPECT_EQ(ed->getText(), u"ab");
    // Neither key changes the text, so no undo step is recorded.
    EXPECT_EQ(ed->getUndoCount(), 0);
  }
  {  // A character typed without a typing key is not inserted; nor is 0.
    auto ed = Open(u"ab", 1);
    ed->keyPress(u'x');
    Key(*ed, kVkA, 0);
    ed->addInputAble();
    // Even with the state set by addInputAble, a character 0 is not inserted.
    ed->keyPress(0);
    EXPECT_EQ(ed->getText(), u"ab");
  }
}

TEST_F(TextEditor, ACharacterTypedBeforeALineBreakGivesTheBreakItsFont) {
  std::vector<SCh> chars = Chars(u"a\r\nb");
  chars[1].size = chars[2].size = 30;
  std::unique_ptr<TFontList> list = Make(chars);
  CEditor ed(nullptr, false, false, list.get(), sBox{}, kOrigin);
  // Sets the colour given to new characters through the exposed protected field; the size of new
  // characters stays the editor's default of 50.
  ed.FFontColor.all = 0xFF0000FFu;
  ed.FCurIdx = 1;
  Type(ed, u"x");
  EXPECT_EQ(ed.getText(), (std::u16string{u'a', u'x', CR, LF, u'b'}));
  for (int32_t i : {2, 3}) {
    const TEditTextData& e = *ed.FTextList->GetItem(i);
    // The break after the typed x takes x's font and colour, entries 2 and 3, while b at 4 keeps
    // its 20 points.
    EXPECT_EQ(e.FFontData->FFont->Size, 50) << i;
    EXPECT_EQ(e.FFontData->FTextInfo.tmAscent, 50) << i;
    EXPECT_EQ(e.FStyleData.color.all, 0xFF0000FFu) << i;
  }
  EXPECT_EQ(SizeAt(*ed.FTextList, 4), 20);
  EXPECT_EQ(ed.FCurIdx, 2);

  // A stored 13 without its 10 gets one, and the caret stays before the 13.
  std::unique_ptr<TFontList> lone = Make(Chars(u"a\rb"));
  CEditor ed2(nullptr, false, false, lone.get(), sBox{}, kOrigin);
  ed2.FCurIdx = 1;
  Type(ed2, u"x");
  EXPECT_EQ(ed2.getText(), (std::u16string{u'a', u'x', CR, LF, u'b'}));
  // The lone 13 is completed to 13, 10 after the x, and the caret stays at 2, before the 13.
  EXPECT_EQ(ed2.FCurIdx, 2);
}

TEST_F(TextEditor, CaretKeysStepOverLineBreaks) {
  // index: 0 a, 1 b, 2 13, 3 10, 4 13, 5 10, 6 c, 7 d, 8 e
  struct SCase {
    int32_t from;
    uint16_t key;
    bool ctrl;
    int32_t to;
  };
  const SCase cases[] = {
      {4, kVkLeft, false, 2}, {2, kVkRight, false, 4}, {6, kVkLeft, false, 4},
      {0, kVkLeft, false, 0}, {9, kVkRight, false, 9}, {7, kVkHome, false, 6},
      {1, kVkEnd, false, 2},  {4, kVkEnd, false, 4},   {7, kVkEnd, false, 9},
      {7, kVkHome, true, 0},  {1, kVkEnd, true, 9},    {1, kVkUp, false, 0},
      {8, kVkDown, false, 9}, {1, kVkDown, false, 4},  {7, kVkUp, false, 4},
  };
  for (const SCase& c : cases) {
    auto ed = Open(u"ab\r\n\r\ncde", c.from);
    ed->keyboardAccelarator(c.key, false, c.ctrl, false);
    EXPECT_EQ(ed->FCurIdx, c.to) << c.from << " " << c.key;
  }
  // Vertically the arrows follow the columns: down and up step through the
  // characters, left and right move across columns.
  auto ed = Open(u"ab\r\ncd", 1, true);
  ed->keyboardAccelarator(kVkDown, false, false, false);
  EXPECT_EQ(ed->FCurIdx, 2);
  ed->keyboardAccelarator(kVkDown, false, false, false);
  EXPECT_EQ(ed->FCurIdx, 4);
  ed->keyboardAccelarator(kVkUp, false, false, false);
  EXPECT_EQ(ed->FCurIdx, 2);
  ed->FCurIdx = 1;
  ed->keyboardAccelarator(kVkLeft, false, false, false);
  // Left goes to the following column at the same offset, 4 + 1 = 5, and Right comes back to the
  // first column.
  EXPECT_EQ(ed->FCurIdx, 5);
  ed->keyboardAccelarator(kVkRight, false, false, false);
  EXPECT_EQ(ed->FCurIdx, 1);
}

TEST_F(TextEditor, TheCaretNeverStandsBetweenThirteenAndTen) {
  const uint16_t keys[] = {kVkLeft, kVkRight, kVkUp,     kVkDown,  kVkHome,
                           kVkEnd,  kVkBack,  kVkDelete, kVkReturn};
  const std::u16string text = u"ab\r\n\r\ncd\r\n";
  for (bool vert : {false, true}) {
    for (int32_t from = 0; from <= int32_t(text.size()); ++from) {
      // Skips start positions between a 13 and its 10, which the editor never takes; every other
      // index from 0 to the end is tried.
      if (from > 0 && text[size_t(from - 1)] == CR) continue;
      for (uint16_t key : keys) {
        for (bool shift : {false, true}) {
          auto ed = Open(text, from, vert);
          // Back space sends character 8 and Return sends 13, as the window does; the caret keys
          // send no character.
          const char16_t ch = key == kVkBack ? 8 : key == kVkReturn ? CR : 0;
          Key(*ed, key, ch, shift);
          // Twice, to step on from where the first one left.
          Key(*ed, key, ch, shift);
          EXPECT_FALSE(InsideBreak(*ed->FTextList, ed->FCurIdx))
              << vert << " " << from << " " << key << " " << shift;
          // The two sides are equal exactly when every 13 has a 10 after it and every 10 has a 13
          // before it, so no edit has split a pair.
          for (int32_t i = 0; i + 1 < ed->FTextList->Count(); ++i)
            EXPECT_EQ(ed->FTextList->GetItem(i)->FCharacter == CR,
                      ed->FTextList->GetItem(i + 1)->FCharacter == LF)
                << vert << " " << from << " " << key;
        }
      }
    }
  }
}

TEST_F(TextEditor, ShiftWithTheCaretKeysSelectsFromTheAnchor) {
  // The anchor is the caret's index when Shift is first held, 3 here; the selection runs from it
  // to the caret.
  auto ed = Open(u"abcdef", 3);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  EXPECT_EQ(ed->getSelectText(), u"de");
  EXPECT_TRUE(ed->hasSelection());
  EXPECT_FALSE(ed->canDrawCaret());
  // One selected run on one line gives one rectangle.
  EXPECT_EQ(ed->getSelectRect().size(), 1u);
  ed->keyboardAccelarator(kVkLeft, true, false, false);
  EXPECT_EQ(ed->getSelectText(), u"d");
  ed->keyboardAccelarator(kVkLeft, true, false, false);
  EXPECT_EQ(ed->getSelectCount(), 0);
  EXPECT_FALSE(ed->hasSelection());
  EXPECT_TRUE(ed->canDrawCaret());
  EXPECT_TRUE(ed->getSelectRect().empty());
  // Across the anchor, then a move without Shift clears the selection.
  ed->keyboardAccelarator(kVkLeft, true, false, false);
  EXPECT_EQ(ed->getSelectText(), u"c");
  ed->keyboardAccelarator(kVkHome, true, false, false);
  EXPECT_EQ(ed->getSelectText(), u"abc");
  ed->keyboardAccelarator(kVkRight, false, false, false);
  EXPECT_EQ(ed->getSelectCount(), 0);
  EXPECT_FALSE(ed->hasSelection());
  // The plain Right moves from the caret at 0, not from the selection's far end, so it lands on 1.
  EXPECT_EQ(ed->FCurIdx, 1);
}

// ---------------------------------------------------------------------------
// Typed and pasted characters beyond U+FFFF

TEST_F(TextEditor, HalfCharactersEnterAsOneReplacementCharacter) {
  // A surrogate pair; each case's expected text has one U+FFFD for each pair and for each unpaired
  // half.
  const std::u16string pair{char16_t(0xD83D), char16_t(0xDE00)};
  struct SCase {
    std::u16string typed;
    std::u16string text;
  };
  const SCase cases[] = {
      {u"a" + pair + u"b", u"a\uFFFDb"},
      {std::u16string{u'a', char16_t(0xD83D), u'b'}, u"a\uFFFDb"},
      {std::u16string{u'a', char16_t(0xDE00), u'b'}, u"a\uFFFDb"},
      {pair + pair, u"\uFFFD\uFFFD"},
      {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, u"\uFFFD\uFFFD"},
  };
  for (const SCase& c : cases) {
    // Typed: the window sends a pair as two characters of one key.
    auto typed = Open(u"");
    // All the code units go between one key down and its release, as the window sends a pair.
    typed->keyboardAccelarator(kVkA, false, false, false);
    for (char16_t u : c.typed)
      typed->keyPress(u);
    typed->keyUp(kVkA, 0);
    EXPECT_EQ(typed->getText(), c.text);
    EXPECT_EQ(typed->FCurIdx, int32_t(c.text.size()));
    auto pasted = Open(u"");
    EXPECT_TRUE(pasted->pasteText(c.typed));
    EXPECT_EQ(pasted->getText(), c.text);
    // Back space takes the whole character.
    BackSpace(*pasted);
    // One back space removes the single replacement character.
    EXPECT_EQ(pasted->getText(), c.text.substr(0, c.text.size() - 1));
  }
  // A stored text is edited as it stands.
  auto stored = Open(u"x" + pair, 3);
  EXPECT_EQ(stored->getText(), u"x" + pair);
  Type(*stored, u"y");
  EXPECT_EQ(stored->getText(), u"x" + pair + u"y");
}

// ---------------------------------------------------------------------------
// Pointer

TEST_F(TextEditor, PressAndDragPlaceTheCaretAndSelect) {
  auto ed = Open(u"abcd", 0);
  // The render box spans x 100 to 148 and y 180 to 205, the four 12-wide characters.
  ed->FRenderBox = sBox{{{100, 180, 48, 25}}};
  // Outside the display rectangle a press moves nothing.
  ed->mouseDown(0, sFPos{160, 190});
  EXPECT_EQ(ed->FCurIdx, 0);
  // Characters advance 12: 125 is in the left half of c.
  ed->mouseDown(0, sFPos{125.5f, 190});
  EXPECT_EQ(ed->FCurIdx, 2);
  // mouseHold returns whether the selection changed: 147 lies in the right half of d (36 to 48),
  // so the range runs from 2 to 4.
  EXPECT_TRUE(ed->mouseHold(0, sFPos{147, 190}));
  EXPECT_EQ(ed->getSelectText(), u"cd");
  EXPECT_FALSE(ed->canDrawCaret());
  // Clamping puts 400 into the box, at index 4 again; nothing changes, so the call returns false.
  EXPECT_FALSE(ed->mouseHold(0, sFPos{400, 190}));  // clamped into the render box
  EXPECT_TRUE(ed->mouseHold(0, sFPos{90, 190}));
  EXPECT_EQ(ed->getSelectText(), u"ab");
  EXPECT_TRUE(ed->mouseHold(0, sFPos{125, 190}));
  EXPECT_EQ(ed->getSelectCount(), 0);
  EXPECT_TRUE(ed->canDrawCaret());
  // A new drag over the same range selects it again.
  EXPECT_TRUE(ed->mouseHold(0, sFPos{147, 190}));
  ed->mouseDown(0, sFPos{125, 190});
  EXPECT_EQ(ed->getSelectCount(), 0);
  EXPECT_TRUE(ed->mouseHold(0, sFPos{147, 190}));
  EXPECT_EQ(ed->getSelectText(), u"cd");
  // Shift moves the end of a dragged selection.
  ed->keyboardAccelarator(kVkLeft, true, false, false);
  EXPECT_EQ(ed->getSelectText(), u"c");
  // The double click selects the whole text, here with a point outside it.
  ed->mouseDblClick(0, sFPos{0, 0});
  EXPECT_EQ(ed->getSelectText(), u"abcd");
}

TEST_F(TextEditor, TextMoveMovesOriginCaretAndDisplayRectangle) {
  auto ed = Open(u"ab", 1);
  const sRect r = ed->FDisplayRect;
  ed->textMove(0, sFPos{3.5f, -2});
  ed->textMove(0, sFPos{0.5f, 0});
  // The two moves total 4 in x and −2 in y; the display rectangle moves by the same amounts.
  EXPECT_EQ(ed->FDstPos.x, 104);
  EXPECT_EQ(ed->FDstPos.y, 198);
  EXPECT_EQ(ed->FDisplayRect.x0, r.x0 + 4);
  EXPECT_EQ(ed->FDisplayRect.y1, r.y1 - 2);
  sFPos a{}, b{};
  ed->getCaretPos(a, b);
  // 104 + 12 = 116: the caret at index 1 follows the moved origin.
  EXPECT_EQ(a.x, 116.0f);
}

// ---------------------------------------------------------------------------
// Clipboard strings

TEST_F(TextEditor, PastedStringsAreTypedWithTheirLineBreaks) {
  struct SCase {
    std::u16string pasted;
    std::u16string text;
  };
  const SCase cases[] = {
      {u"a\r\nb", {u'a', CR, LF, u'b'}}, {u"a\nb", {u'a', CR, LF, u'b'}},
      {u"a\rb", {u'a', CR, LF, u'b'}},   {u"x\r\r\ny\tz", {u'x', CR, LF, CR, LF, u'y', 32, u'z'}},
      {u"\n\n", {CR, LF, CR, LF}},
  };
  for (const SCase& c : cases) {
    auto ed = Open(u"");
    EXPECT_TRUE(ed->pasteText(c.pasted));
    EXPECT_EQ(ed->getText(), c.text);
    EXPECT_EQ(ed->FCurIdx, int32_t(c.text.size()));
    // Pasted characters take the editor's default size of 50 points.
    EXPECT_EQ(SizeAt(*ed->FTextList, 0), 50);
    // One step of its own.
    EXPECT_TRUE(ed->undo());
    EXPECT_EQ(ed->getText(), u"");
  }
  auto ed = Open(u"ab");
  // An empty string pastes nothing, returns false, and records no step.
  EXPECT_FALSE(ed->pasteText(u""));
  EXPECT_EQ(ed->getUndoCount(), 0);
  // Typing on after a paste is a step of its own: a, paste bc, d.
  auto typed = Open(u"");
  Type(*typed, u"a");
  ASSERT_TRUE(typed->pasteText(u"bc"));
  // Three steps: the a, the paste, and the d after it. Undoing peels them off in that order.
  Type(*typed, u"d");
  EXPECT_EQ(typed->getText(), u"abcd");
  EXPECT_TRUE(typed->undo());
  EXPECT_EQ(typed->getText(), u"abc");
  EXPECT_TRUE(typed->undo());
  EXPECT_EQ(typed->getText(), u"a");
}

TEST_F(TextEditor, PastingTheEditorsOwnCopyKeepsFontsAndColours) {
  std::vector<SCh> chars = Chars(u"ab\r\nc");
  chars[0].size = 30;
  chars[0].color = 0xFF00FF00u;
  chars[1].color = 0xFF0000FFu;
  std::unique_ptr<TFontList> list = Make(chars);
  CEditor ed(nullptr, false, false, list.get(), sBox{}, kOrigin);
  std::u16string text;
  // With no selection there is nothing to copy, so copyText returns false.
  EXPECT_FALSE(ed.copyText(text));
  ed.FCurIdx = 0;
  // Ctrl with Shift and End selects from the caret at 0 to the end of the text.
  ed.keyboardAccelarator(kVkEnd, true, true, false);
  ASSERT_TRUE(ed.copyText(text));
  EXPECT_EQ(text, (std::u16string{u'a', u'b', CR, LF, u'c'}));
  ed.keyboardAccelarator(kVkEnd, false, true, false);
  // The string is the editor's own copy, so the pasted entries get back the copied fonts and
  // colours instead of the defaults: the 30-point green a lands at 5, the blue b at 6, and the
  // 20-point c at 9.
  ASSERT_TRUE(ed.pasteText(text));
  ASSERT_EQ(ed.FTextList->Count(), 10);
  EXPECT_EQ(SizeAt(*ed.FTextList, 5), 30);
  EXPECT_EQ(ed.FTextList->GetItem(5)->FStyleData.color.all, 0xFF00FF00u);
  EXPECT_EQ(ed.FTextList->GetItem(6)->FStyleData.color.all, 0xFF0000FFu);
  EXPECT_EQ(SizeAt(*ed.FTextList, 9), 20);
  EXPECT_FALSE(ed.FTextList->GetItem(5)->FIsSelect);
  ASSERT_NE(ed.FTextList->GetItem(5)->FMask, nullptr);
  EXPECT_EQ(ed.FCurIdx, 10);
  // A different string is typed in the editor's attributes.
  ASSERT_TRUE(ed.pasteText(u"ab"));
  EXPECT_EQ(SizeAt(*ed.FTextList, 10), 50);
  // The paste over a selection undoes in one step with it.
  ed.keyboardAccelarator(kVkHome, false, true, false);
  ed.keyboardAccelarator(kVkRight, true, false, false);
  ASSERT_TRUE(ed.pasteText(text));
  // The five pasted entries replace the one selected a: 12 − 1 + 5 = 16. One undo restores 12
  // entries with the a selected again.
  EXPECT_EQ(ed.FTextList->Count(), 16);
  EXPECT_TRUE(ed.undo());
  EXPECT_EQ(ed.FTextList->Count(), 12);
  EXPECT_EQ(ed.getSelectText(), u"a");
}

TEST_F(TextEditor, CutDeletesTheSelectionAsOneStep) {
  auto ed = Open(u"abcd", 1);
  // With no selection, cutText returns false and records nothing.
  EXPECT_FALSE(ed->cutText());
  ed->keyboardAccelarator(kVkRight, true, false, false);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  // The selection is bc, from 1 to 3; the cut leaves the caret at 1 and records one step, and undo
  // selects the cut text again.
  EXPECT_TRUE(ed->cutText());
  EXPECT_EQ(ed->getText(), u"ad");
  EXPECT_EQ(ed->FCurIdx, 1);
  EXPECT_TRUE(ed->canDrawCaret());
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"abcd");
  EXPECT_EQ(ed->getSelectText(), u"bc");
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(TextEditor, TypingOverASelectionUndoesInOneStepWithTheDeletion) {
  auto ed = Open(u"abcd", 1);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  ed->keyboardAccelarator(kVkRight, true, false, false);
  Type(*ed, u"xy");
  EXPECT_EQ(ed->getText(), u"axyd");
  EXPECT_EQ(ed->FCurIdx, 3);
  // The deletion of bc and the typing of xy come back together in one undo. Two records are taken
  // back, so the redo count is 2 after a single undo.
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"abcd");
  EXPECT_EQ(ed->getSelectText(), u"bc");
  EXPECT_FALSE(ed->canDrawCaret());
  EXPECT_EQ(ed->getUndoCount(), 0);
  EXPECT_EQ(ed->getRedoCount(), 2);
  EXPECT_TRUE(ed->redo());
  EXPECT_EQ(ed->getText(), u"axyd");
  EXPECT_EQ(ed->getSelectText(), u"xy");
  // After the redo the pair is one step again, so a second undo in a row fails.
  EXPECT_FALSE(ed->undo() && ed->undo());
}

TEST_F(TextEditor, TwoDeletesUndoneSelectTheRestoredCharacters) {
  auto ed = Open(u"abcd", 1);
  Key(*ed, kVkDelete);
  // Two deletes at the same caret merge into one step. Undoing it selects the restored characters
  // and puts the caret at their end, 3.
  Key(*ed, kVkDelete);
  EXPECT_EQ(ed->getText(), u"ad");
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"abcd");
  EXPECT_EQ(ed->getSelectText(), u"bc");
  EXPECT_EQ(ed->FCurIdx, 3);
  EXPECT_TRUE(ed->hasSelection());
}

TEST_F(TextEditor, RedoRebuildsTheGlyphsOfTheCharactersPutBack) {
  auto ed = Open(u"", 0);
  Type(*ed, u"ab\rc");
  EXPECT_EQ(ed->getUndoCount(), 1);
  // Nothing has been undone yet, so redo has nothing to redo and returns false.
  EXPECT_FALSE(ed->redo());
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"");
  EXPECT_EQ(ed->FCurIdx, 0);
  EXPECT_EQ(ed->getRedoCount(), 1);
  EXPECT_TRUE(ed->redo());
  EXPECT_EQ(ed->getText(), (std::u16string{u'a', u'b', CR, LF, u'c'}));
  EXPECT_EQ(ed->FCurIdx, 5);
  // Entries 2 and 3 are the line break; the checks cover the printable characters a, b and c,
  // whose glyphs the redo rebuilt.
  for (int32_t i : {0, 1, 4}) {
    const TEditTextData& e = *ed->FTextList->GetItem(i);
    ASSERT_NE(e.FMask, nullptr) << i;
    EXPECT_GT(e.FMask->Width(), 0) << i;
    EXPECT_FALSE(e.outLine.empty() && e.FMask->Width() == 0) << i;
  }
  // Typing on after moving the caret starts a new step; back spaces over a
  // character and a line break are one.
  ed->keyboardAccelarator(kVkHome, false, true, false);
  Type(*ed, u"z");
  // Ctrl+Home moved the caret, so the z starts a second step instead of joining the first.
  EXPECT_EQ(ed->getUndoCount(), 2);
  ed->keyboardAccelarator(kVkEnd, false, true, false);
  BackSpace(*ed);
  BackSpace(*ed);
  EXPECT_EQ(ed->getText(), u"zab");
  // The two back spaces remove c and then the whole break, and merge into one step. Its undo
  // leaves the caret at 6 with no selection, unlike the undone deletes above.
  EXPECT_EQ(ed->getUndoCount(), 3);
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), (std::u16string{u'z', u'a', u'b', CR, LF, u'c'}));
  EXPECT_EQ(ed->FCurIdx, 6);
  EXPECT_FALSE(ed->hasSelection());
}

// Each character typed after a caret move is a step; the oldest go beyond
// the limit, their entries freed (the sanitizers see no leak).
TEST_F(TextEditor, TypingStepsKeepTheStepLimit) {
  auto ed = Open(u"");
  // Each Left ends the typing step, so every a is its own step, kMaxSteps + 5 of them; only
  // kMaxSteps are kept.
  for (int32_t i = 0; i < TTextUndoMngr::kMaxSteps + 5; ++i) {
    Type(*ed, u"a");
    Key(*ed, kVkLeft);
  }
  EXPECT_EQ(ed->FTextList->Count(), TTextUndoMngr::kMaxSteps + 5);
  EXPECT_EQ(ed->getUndoCount(), TTextUndoMngr::kMaxSteps);
  while (ed->getUndoCount() > 0) ASSERT_TRUE(ed->undo());
  // The five oldest characters' steps were dropped, so they stay after every kept step is undone.
  EXPECT_EQ(ed->getText(), u"aaaaa");
  EXPECT_FALSE(ed->undo());
}

// The attribute changes reach the selection, and the font window's settings
// read them back.
TEST_F(TextEditor, AttributeChangesApplyToTheSelectionAndReadBack) {
  auto ed = Open(u"ab", 2);
  ASSERT_TRUE(ed->selectAll());
  ed->changeFontSize(30, true);
  ed->changeColor(255, 0, 0, true);
  ed->changeVert(true, true);
  EXPECT_EQ(SizeAt(*ed->FTextList, 0), 30);
  EXPECT_EQ(ed->FTextList->GetItem(1)->FStyleData.color.all, 0xFFFF0000u);
  EXPECT_TRUE(ed->FTextList->FVert);
  // Each of the three changes to the selection records its own step.
  EXPECT_EQ(ed->getUndoCount(), 3);
  SFontWinInfo info;
  ASSERT_TRUE(ed->getFontWinInfo(info));
  EXPECT_EQ(info.pointNum, 30);
  EXPECT_TRUE(info.vert);
  ed->FFontSize = 50;
  // Sets FFontSize from the text at the caret, 30 here, replacing the 50 set just above.
  ed->setCurIdxParam();
  EXPECT_EQ(ed->FFontSize, 30);
}

// A composition shows its characters in the text unrecorded and commits
// them as one step; the characters typed next are typed, none swallowed.
TEST_F(TextEditor, ACompositionShowsItsTextAndCommitsItAsOneStep) {
  auto ed = Open(u"ab", 1);
  ed->startIME();
  EXPECT_TRUE(ed->checkImePrepared());
  EXPECT_TRUE(ed->isImeInputState());
  // The composed characters go in at the caret, 1, without recording an undo step.
  ed->inputIME(u"xy");
  EXPECT_EQ(ed->getText(), u"axyb");
  EXPECT_EQ(ed->getUndoCount(), 0);
  // Ending with a result of length 2 records one step and moves the caret to 1 + 2 = 3.
  ed->endIME(2);
  EXPECT_FALSE(ed->checkImePrepared());
  EXPECT_FALSE(ed->isImeInputState());
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_EQ(ed->FCurIdx, 3);
  EXPECT_TRUE(ed->canInputChar(u'z'));
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->getText(), u"ab");
}

TEST(TextEditorBoxes, UnionBoxHoldsBothBoxes) {
  struct SCase {
    sBox a, b, out;
  };
  const SCase cases[] = {
      {sBox{{{0, 0, 10, 10}}}, sBox{{{5, 5, 10, 10}}}, sBox{{{0, 0, 15, 15}}}},
      {sBox{{{-5, 3, 2, 2}}}, sBox{{{4, -8, 1, 1}}}, sBox{{{-5, -8, 10, 13}}}},
      {sBox{{{2, 2, 0, 0}}}, sBox{{{2, 2, 0, 0}}}, sBox{{{2, 2, 0, 0}}}},
      {sBox{{{INT32_MIN, 0, 1, 1}}}, sBox{{{INT32_MAX - 1, 0, 1, 1}}},
       sBox{{{INT32_MIN, 0, INT32_MAX, 1}}}},
  };
  for (const SCase& c : cases) {
    sBox out{};
    TFontTextEditor::unionBox(c.a, c.b, out);
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.y, c.out.y);
    EXPECT_EQ(out.w, c.out.w);
    EXPECT_EQ(out.h, c.out.h);
  }
}

TEST_F(TextEditor, TheDefaultFactoryMakesTheEditor) {
  ASSERT_NE(TextEditorFactory(), nullptr);
  std::unique_ptr<TFontList> list = Make(Chars(u"ab"));
  std::unique_ptr<TFontTextEditor> ed =
      TextEditorFactory()(nullptr, kOrigin, sBox{{{1, 2, 3, 4}}}, list.get(), false, true);
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->getText(), u"ab");
  EXPECT_TRUE(ed->FIsMakeTextLayer);
  EXPECT_EQ(ed->FDstPos.x, kOrigin.x);
  EXPECT_EQ(ed->FRenderBox.h, 4);
}

}  // namespace text_editor_test
