// The editor's attribute changes and the attributes it reads back, on the
// fake font layer, horizontally and vertically.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/fonts/fontEngine.h"
#include "main/text/textEditor.h"
#include "main/text/textGlyphs.h"
#include "tests/support/fakeFontEngine.h"

namespace text_editor_attr_test {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// The editor with its attributes of new characters and its undo in reach.
class CEditor : public TFontTextEditor {
 public:
  using TFontTextEditor::FCharSet;
  using TFontTextEditor::FFaceName;
  using TFontTextEditor::FFontColor;
  using TFontTextEditor::FFontSize;
  using TFontTextEditor::FIsBold;
  using TFontTextEditor::FIsItalic;
  using TFontTextEditor::FIsStrikeLine;
  using TFontTextEditor::FIsUnderLine;
  using TFontTextEditor::FKerning;
  using TFontTextEditor::FLeading;
  using TFontTextEditor::FUndoMngr;
  using TFontTextEditor::TFontTextEditor;
};

TFont& FontAt(TFontTextEditor& AEd, int32_t AIndex) {
  return *AEd.FTextList->GetItem(AIndex)->FFontData->FFont;
}
TEditTextData& At(TFontTextEditor& AEd, int32_t AIndex) {
  return *AEd.FTextList->GetItem(AIndex);
}

// The range of the editor's last undo step, as "first..last" ("none"
// without a step).
std::string TopRange(const CEditor& AEd) {
  const TTextUndoDataList* top = AEd.FUndoMngr->undoTop();
  if (top == nullptr) return "none";
  return std::to_string(top->FStartIndex) + ".." + std::to_string(top->FEndIndex);
}

class TextEditorAttr : public ::testing::TestWithParam<bool> {
 protected:
  TextEditorAttr() {
    engine.sizedMetrics = true;
    // The editor keeps the text's face only when it is installed.
    engine.families = {{u"Fake", 1}};
  }

  [[nodiscard]] bool Vert() const { return GetParam(); }

  // An editor over AText in face "Fake" at 20 points with AColor, measured
  // and drawn as a stored text, the caret at ACaret.
  std::unique_ptr<CEditor> Open(std::u16string_view AText, int32_t ACaret = 0,
                                uint32_t AColor = 0xFF000000u) {
    TFontList list;
    list.FVert = Vert();
    for (char16_t c : AText) {
      auto e = std::make_unique<TEditTextData>();
      e->FCharacter = c;
      TFont f;
      f.Name = u"Fake";
      f.Charset = 1;
      f.Size = 20;
      f.Height = -EmPixels(20);
      e->FFontData = std::make_unique<TFontData>(f);
      EXPECT_TRUE(MeasureCharText(f, c, Vert(), e->FFontData->FTextInfo));
      EXPECT_TRUE(MeasureCharGlyph(f, c, Vert(), e->FFontData->FGlyphInfo));
      e->FStyleData.color.all = AColor;
      list.Add(std::move(e));
    }
    EXPECT_TRUE(BuildCharGlyphs(&list, 0, list.Count(), false));
    auto ed = std::make_unique<CEditor>(nullptr, false, false, AText.empty() ? nullptr : &list,
                                        sBox{{{0, 0, 0, 0}}}, TPoint{100, 200});
    ed->FTextList->FVert = Vert();
    ed->FCurIdx = ACaret;
    ed->updateLayout();
    return ed;
  }
  // Entries AFirst to ALast selected, as a drag leaves them.
  static void Select(CEditor& AEd, int32_t AFirst, int32_t ALast) {
    ASSERT_TRUE(AEd.selectAll());
    AEd.setSelect(AFirst, ALast);
  }
  // The glyph advance of an entry along the writing direction.
  int32_t Advance(TFontTextEditor& AEd, int32_t AIndex) {
    const GLYPHMETRICS& g = At(AEd, AIndex).FFontData->FGlyphInfo;
    return Vert() ? g.gmCellIncY : g.gmCellIncX;
  }

  testsupport::TFakeFontEngine engine;
  TScopedFontEngine scoped{engine};
};

INSTANTIATE_TEST_SUITE_P(Directions, TextEditorAttr, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Vertical" : "Horizontal"; });

// ---------------------------------------------------------------------------
// Changes of the selection

struct SChange {
  const char* name;
  std::function<void(CEditor&, bool)> change;
  // What the change alters in an entry, read as a number.
  std::function<int64_t(const TEditTextData&)> read;
  int64_t before;
  int64_t after;
  // Whether the change records an undo step.
  bool records;
};

const std::vector<SChange>& Changes() {
  static const std::vector<SChange> changes{
      {"face", [](CEditor& e, bool u) { e.changeFaceName(u"Other", 128, u); },
       [](const TEditTextData& d) {
         return int64_t(d.FFontData->FFont->Name == u"Other") * 1000 + d.FFontData->FFont->Charset;
       },
       1, 1128, true},
      {"character set", [](CEditor& e, bool u) { e.changeCharset(128, u); },
       [](const TEditTextData& d) { return int64_t(d.FFontData->FFont->Charset); }, 1, 128, false},
      {"size", [](CEditor& e, bool u) { e.changeFontSize(30, u); },
       // The size with the ascent measured again for it.
       [](const TEditTextData& d) {
         return int64_t(d.FFontData->FFont->Size) * 1000 + d.FFontData->FTextInfo.tmAscent;
       },
       20020, 30030, true},
      {"kerning", [](CEditor& e, bool u) { e.changeKerning(7, u); },
       [](const TEditTextData& d) { return int64_t(d.FStyleData.kerning); }, 0, 7, true},
      {"leading", [](CEditor& e, bool u) { e.changeLeading(9, u); },
       [](const TEditTextData& d) { return int64_t(d.FStyleData.leading); }, 0, 9, true},
      {"italic", [](CEditor& e, bool u) { e.changeItalic(true, u); },
       [](const TEditTextData& d) { return int64_t(d.FFontData->FFont->Style); }, 0, fsItalic,
       true},
      {"bold", [](CEditor& e, bool u) { e.changeBold(true, u); },
       [](const TEditTextData& d) { return int64_t(d.FFontData->FFont->Style); }, 0, fsBold, true},
      {"underline", [](CEditor& e, bool u) { e.changeUnderline(true, u); },
       [](const TEditTextData& d) { return int64_t(d.FFontData->FFont->Style); }, 0, fsUnderline,
       false},
      {"strike-out", [](CEditor& e, bool u) { e.changeStrikeLine(true, u); },
       [](const TEditTextData& d) { return int64_t(d.FFontData->FFont->Style); }, 0, fsStrikeOut,
       false},
      // Components clamped; the alpha of each character kept.
      {"colour", [](CEditor& e, bool u) { e.changeColor(300, -5, 16, u); },
       [](const TEditTextData& d) { return int64_t(d.FStyleData.color.all); }, 0x80000000,
       0x80FF0010, true},
  };
  return changes;
}

// "ab" selected ends line 1 of "ab", 13, 10, "cd": the change takes the
// line break too (entries 0 to 3) and leaves line 2 alone.
TEST_P(TextEditorAttr, EachChangeTakesTheSelectionAndItsLineBreakAndIsUndoneAndRedone) {
  for (const SChange& c : Changes()) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"ab\r\ncd", 0, 0x80000000u);
    Select(*ed, 0, 1);
    c.change(*ed, true);
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(c.read(At(*ed, i)), i <= 3 ? c.after : c.before) << i;
    EXPECT_EQ(ed->getUndoCount(), c.records ? 1 : 0);
    if (!c.records) continue;
    EXPECT_EQ(TopRange(*ed), "0..3");
    ASSERT_TRUE(ed->undo());
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(c.read(At(*ed, i)), c.before) << i;
    ASSERT_TRUE(ed->redo());
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(c.read(At(*ed, i)), i <= 3 ? c.after : c.before) << i;
    EXPECT_EQ(ed->getUndoCount(), 1);
  }
}

// Without update the value only becomes that of characters typed next.
TEST_P(TextEditorAttr, WithoutUpdateAChangeOnlySetsTheAttributeOfNewCharacters) {
  for (const SChange& c : Changes()) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"ab", 2, 0x80000000u);
    ASSERT_TRUE(ed->selectAll());
    c.change(*ed, false);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(c.read(At(*ed, i)), c.before) << i;
    EXPECT_EQ(ed->getUndoCount(), 0);
    // Typed at the end, with a face the fake layer holds characters in.
    ed->FCurIdx = 2;
    (void)ed->selectClear();
    ASSERT_EQ(ed->insertChar(2, u'x', false), 1);
    std::unique_ptr<TEditTextData> typed = ed->FTextList->Extract(2);
    // A new character is opaque: compare the colour's components.
    const int64_t expected = std::string(c.name) == "colour" ? 0xFFFF0010 : c.after;
    EXPECT_EQ(c.read(*typed), expected);
  }
}

TEST_P(TextEditorAttr, WithoutASelectionOnlyKerningAndLeadingChange) {
  for (const SChange& c : Changes()) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"ab", 2, 0x80000000u);
    c.change(*ed, true);
    const std::string name = c.name;
    const bool changes = name == "kerning" || name == "leading";
    EXPECT_EQ(c.read(At(*ed, 1)), changes ? c.after : c.before);
    EXPECT_EQ(ed->getUndoCount(), changes ? 1 : 0);
  }
}

// Face, size and kerning start at the first selected character that differs;
// a selection that has the value throughout records nothing.
TEST_P(TextEditorAttr, ChangesStartAtTheFirstSelectedCharacterThatDiffers) {
  struct SCase {
    const char* name;
    std::function<void(CEditor&)> preset;  // the value on entries 0 and 1
    std::function<void(CEditor&)> change;
  };
  const SCase cases[] = {
      {"face",
       [](CEditor& e) { FontAt(e, 0).Name = FontAt(e, 1).Name = u"Other"; },
       [](CEditor& e) { e.changeFaceName(u"Other", 1, true); }},
      {"size", [](CEditor& e) { FontAt(e, 0).Size = FontAt(e, 1).Size = 30; },
       [](CEditor& e) { e.changeFontSize(30, true); }},
      {"kerning",
       [](CEditor& e) { At(e, 0).FStyleData.kerning = At(e, 1).FStyleData.kerning = 4; },
       [](CEditor& e) { e.changeKerning(4, true); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"abcd");
    c.preset(*ed);
    Select(*ed, 0, 3);
    c.change(*ed);
    EXPECT_EQ(ed->getUndoCount(), 1);
    EXPECT_EQ(TopRange(*ed), "2..3");
    // Undone, the characters changed are selected again.
    ASSERT_TRUE(ed->undo());
    int32_t first = 0, last = 0;
    ASSERT_TRUE(ed->getSelectRange(first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);

    auto same = Open(u"ab");
    c.preset(*same);
    Select(*same, 0, 1);
    c.change(*same);
    EXPECT_EQ(same->getUndoCount(), 0);
  }
}

TEST_P(TextEditorAttr, SizeChangesMeasureAgainAndRepeatedOnesAreOneStep) {
  auto ed = Open(u"ab\r\ncd");
  Select(*ed, 0, 1);
  const sRect before = ed->FDisplayRect;
  for (int32_t size : {30, 40, 50}) ed->changeFontSize(size, true);
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_EQ(FontAt(*ed, 0).Size, 50);
  EXPECT_EQ(FontAt(*ed, 0).Height, -EmPixels(50));
  // 50 points advance 30 across or 50 down; 20 points 12 or 20.
  EXPECT_EQ(Advance(*ed, 1), Vert() ? 50 : 30);
  EXPECT_EQ(Advance(*ed, 4), Vert() ? 20 : 12);
  EXPECT_NE(ed->FDisplayRect.x1 - ed->FDisplayRect.x0, before.x1 - before.x0);
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(FontAt(*ed, 0).Size, 20);
  EXPECT_EQ(Advance(*ed, 1), Vert() ? 20 : 12);
  EXPECT_EQ(ed->FDisplayRect.x0, before.x0);
  EXPECT_EQ(ed->FDisplayRect.x1, before.x1);
  EXPECT_EQ(ed->FDisplayRect.y0, before.y0);
  EXPECT_EQ(ed->FDisplayRect.y1, before.y1);
  EXPECT_EQ(ed->getUndoCount(), 0);
}

// ---------------------------------------------------------------------------
// Kerning and leading

TEST_P(TextEditorAttr, KerningWithoutASelectionChangesTheCharacterBeforeTheCaret) {
  struct SCase {
    std::u16string_view text;
    int32_t caret;
    const char* range;  // the entries changed
  };
  const SCase cases[] = {
      {u"abc", 0, "0..0"}, {u"abc", 1, "0..0"}, {u"abc", 2, "1..1"}, {u"abc", 3, "2..2"},
      // Before a line break the break takes it too.
      {u"ab\r\ncd", 2, "1..3"},
      {u"", 0, "none"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.caret));
    auto ed = Open(c.text, c.caret);
    sFPos before{}, end{};
    ed->getCaretPos(before, end);
    ed->changeKerning(6, true);
    EXPECT_EQ(ed->FKerning, 6);
    EXPECT_EQ(TopRange(*ed), c.range);
    // The kerning follows the character: a caret after it moves on by 6.
    sFPos after{};
    ed->getCaretPos(after, end);
    const float moved = Vert() ? after.y - before.y : after.x - before.x;
    EXPECT_EQ(moved, c.caret > 0 ? 6.0f : 0.0f);
    for (int32_t i = 0; i < ed->FTextList->Count(); ++i) {
      const TTextUndoDataList* top = ed->FUndoMngr->undoTop();
      const bool inside = i >= top->FStartIndex && i <= top->FEndIndex;
      EXPECT_EQ(At(*ed, i).FStyleData.kerning, inside ? 6 : 0) << i;
    }
  }
}

// Lines of "ab", 13, 10, "cd", 13, 10, "ef" (entries 0-3, 4-7, 8-9): the
// whole lines from the first to the last, through the break ending the
// last.
TEST_P(TextEditorAttr, LeadingChangesWholeLinesThroughTheirBreaks) {
  struct SCase {
    const char* name;
    int32_t first, last;  // selected; last < first: none, the caret at first
    const char* range;
  };
  const SCase cases[] = {
      {"inside line 1", 1, 1, "0..3"},
      {"inside line 1 to inside line 2", 1, 4, "0..7"},
      {"the break of line 1", 2, 3, "0..3"},
      {"line 3", 8, 8, "8..9"},
      {"all", 0, 9, "0..9"},
      {"caret in line 2", 5, -1, "4..7"},
      {"caret at the end", 10, -1, "8..9"},
      {"caret at the start", 0, -1, "0..3"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ed = Open(u"ab\r\ncd\r\nef", c.first);
    if (c.last >= c.first) Select(*ed, c.first, c.last);
    ed->changeLeading(-8, true);
    EXPECT_EQ(TopRange(*ed), c.range);
    const TTextUndoDataList* top = ed->FUndoMngr->undoTop();
    ASSERT_NE(top, nullptr);
    for (int32_t i = 0; i < 10; ++i) {
      const bool inside = i >= top->FStartIndex && i <= top->FEndIndex;
      EXPECT_EQ(At(*ed, i).FStyleData.leading, inside ? -8 : 0) << i;
    }
    ASSERT_TRUE(ed->undo());
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(At(*ed, i).FStyleData.leading, 0) << i;
  }
  // Lines whose leading is already the new one still take it as a step.
  auto ed = Open(u"ab\r\ncd");
  Select(*ed, 0, 1);
  ed->changeLeading(0, true);
  EXPECT_EQ(TopRange(*ed), "0..3");
  // An empty text records nothing.
  auto empty = Open(u"");
  empty->changeLeading(5, true);
  EXPECT_EQ(empty->getUndoCount(), 0);
  EXPECT_EQ(empty->FLeading, 5);
}

// ---------------------------------------------------------------------------
// Colour

TEST_P(TextEditorAttr, AColourChangeKeepsEachCharactersAlpha) {
  auto ed = Open(u"abc");
  At(*ed, 0).FStyleData.color.all = 0x40102030u;
  At(*ed, 1).FStyleData.color.all = 0xFF102030u;
  At(*ed, 2).FStyleData.color.all = 0x00102030u;
  ed->FFontColor.all = 0x7F000000u;
  Select(*ed, 0, 2);
  ed->changeColor(1, 2, 3, true);
  EXPECT_EQ(At(*ed, 0).FStyleData.color.all, 0x40010203u);
  EXPECT_EQ(At(*ed, 1).FStyleData.color.all, 0xFF010203u);
  EXPECT_EQ(At(*ed, 2).FStyleData.color.all, 0x00010203u);
  EXPECT_EQ(ed->FFontColor.all, 0x7F010203u);
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(At(*ed, 0).FStyleData.color.all, 0x40102030u);
  EXPECT_EQ(At(*ed, 2).FStyleData.color.all, 0x00102030u);
}

// ---------------------------------------------------------------------------
// Direction and alignment

TEST_P(TextEditorAttr, DirectionChangeIsOneStepThatRestoresDirectionAndMetrics) {
  const bool other = !Vert();
  auto ed = Open(u"ab", 2);
  const sRect before = ed->FDisplayRect;
  sFPos caretBefore{}, end{};
  ed->getCaretPos(caretBefore, end);
  const GLYPHMETRICS g0 = At(*ed, 1).FFontData->FGlyphInfo;

  ed->changeVert(other, true);
  EXPECT_EQ(ed->FTextList->FVert, other);
  EXPECT_EQ(ed->getUndoCount(), 1);
  EXPECT_EQ(TopRange(*ed), "0..1");
  // Measured in the new direction: 20 points advance 12 across or 20 down.
  const GLYPHMETRICS& g1 = At(*ed, 1).FFontData->FGlyphInfo;
  EXPECT_EQ(g1.gmCellIncX, other ? 0 : 12);
  EXPECT_EQ(g1.gmCellIncY, other ? 20 : 0);
  sFPos caret{};
  ed->getCaretPos(caret, end);
  EXPECT_TRUE(caret.x != caretBefore.x || caret.y != caretBefore.y);
  EXPECT_TRUE(ed->FDisplayRect.x1 != before.x1 || ed->FDisplayRect.y1 != before.y1);
  // The same direction again changes nothing.
  ed->changeVert(other, true);
  EXPECT_EQ(ed->getUndoCount(), 1);

  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->FTextList->FVert, Vert());
  const GLYPHMETRICS& g2 = At(*ed, 1).FFontData->FGlyphInfo;
  EXPECT_EQ(g2.gmCellIncX, g0.gmCellIncX);
  EXPECT_EQ(g2.gmCellIncY, g0.gmCellIncY);
  EXPECT_EQ(ed->FDisplayRect.x1, before.x1);
  EXPECT_EQ(ed->FDisplayRect.y1, before.y1);
  ASSERT_TRUE(ed->redo());
  EXPECT_EQ(ed->FTextList->FVert, other);
  EXPECT_EQ(At(*ed, 1).FFontData->FGlyphInfo.gmCellIncY, other ? 20 : 0);

  // Without update nothing changes.
  auto still = Open(u"ab");
  still->changeVert(other, false);
  EXPECT_EQ(still->FTextList->FVert, Vert());
}

TEST_P(TextEditorAttr, AnEmptyTextOnlySwitchesDirectionAndAlignment) {
  auto ed = Open(u"");
  ed->changeVert(!Vert(), true);
  EXPECT_EQ(ed->FTextList->FVert, !Vert());
  ed->changeAlign(taRight, true);
  EXPECT_EQ(ed->FTextList->FAlign, taRight);
  EXPECT_EQ(ed->getUndoCount(), 0);
  // The caret turns with the direction: across a column, down a line.
  sFPos a{}, b{};
  ed->getCaretPos(a, b);
  EXPECT_EQ(Vert() ? a.x : a.y, Vert() ? b.x : b.y);
  EXPECT_NE(Vert() ? a.y : a.x, Vert() ? b.y : b.x);
  // Not yet vertical (or no longer): every switch back is as free.
  ed->changeVert(Vert(), true);
  EXPECT_EQ(ed->FTextList->FVert, Vert());
  EXPECT_EQ(ed->getUndoCount(), 0);
}

TEST_P(TextEditorAttr, AlignmentChangeIsOneStepOfTheWholeText) {
  auto ed = Open(u"abcd\r\nx", 7);
  sFPos before{}, end{};
  ed->getCaretPos(before, end);
  ed->changeAlign(taCenter, true);
  EXPECT_EQ(ed->FTextList->FAlign, taCenter);
  EXPECT_EQ(TopRange(*ed), "0..6");
  // The short last line moves to the centre, and its caret with it.
  sFPos after{};
  ed->getCaretPos(after, end);
  EXPECT_NE(Vert() ? after.y : after.x, Vert() ? before.y : before.x);
  ed->changeAlign(taCenter, true);
  EXPECT_EQ(ed->getUndoCount(), 1);
  ASSERT_TRUE(ed->undo());
  EXPECT_EQ(ed->FTextList->FAlign, taLeft);
  ASSERT_TRUE(ed->redo());
  EXPECT_EQ(ed->FTextList->FAlign, taCenter);
}

// ---------------------------------------------------------------------------
// Reading attributes back

TEST_P(TextEditorAttr, FontWindowInfoComesFromTheSelectionOrTheCaret) {
  // a: 20 points bold italic, b: 30 points bold, c: bold italic.
  const auto open = [&](int32_t ACaret) {
    auto ed = Open(u"abc", ACaret);
    ed->FTextList->FAlign = taRight;
    FontAt(*ed, 0).Style = fsBold | fsItalic;
    FontAt(*ed, 1).Style = fsBold;
    FontAt(*ed, 1).Size = 30;
    FontAt(*ed, 1).Name = u"Beta";
    At(*ed, 1).FStyleData.kerning = 3;
    At(*ed, 1).FStyleData.leading = -2;
    At(*ed, 1).FStyleData.color.all = 0x80102030u;
    FontAt(*ed, 2).Style = fsBold | fsItalic;
    return ed;
  };
  struct SCase {
    const char* name;
    int32_t caret;
    int32_t first, last;  // selected; last < first: none
    bool stateOnly;       // the selection state set, no entry selected
    int32_t size;
    bool italic, bold;
  };
  const SCase cases[] = {
      {"caret at 0", 0, 0, -1, false, 20, true, true},
      {"caret at 1", 1, 0, -1, false, 20, true, true},
      {"caret at 2", 2, 0, -1, false, 30, false, true},
      {"all selected", 3, 0, 2, false, 20, false, true},
      {"a selected", 3, 0, 0, false, 20, true, true},
      {"b and c selected", 0, 1, 2, false, 30, false, true},
      {"state set, none selected", 2, 0, -1, true, 30, false, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ed = open(c.caret);
    if (c.last >= c.first) Select(*ed, c.first, c.last);
    if (c.stateOnly) {
      ASSERT_TRUE(ed->selectAll());
      ed->setSelect(0, -1);
    }
    SFontWinInfo info;
    ASSERT_TRUE(ed->getFontWinInfo(info));
    EXPECT_EQ(info.pointNum, c.size);
    EXPECT_EQ(info.faceName, c.size == 30 ? u"Beta" : u"Fake");
    EXPECT_EQ(info.charSet, 1);
    EXPECT_EQ(info.kerning, c.size == 30 ? 3 : 0);
    EXPECT_EQ(info.leading, c.size == 30 ? -2 : 0);
    EXPECT_EQ(info.color.all, c.size == 30 ? 0x80102030u : 0xFF000000u);
    EXPECT_EQ(info.italic, c.italic);
    EXPECT_EQ(info.bold, c.bold);
    EXPECT_EQ(info.align, taRight);
    EXPECT_EQ(info.vert, Vert());
    EXPECT_EQ(ed->FIsItalic, c.italic);
    EXPECT_EQ(ed->FIsBold, c.bold);
  }
  auto empty = Open(u"");
  SFontWinInfo info;
  EXPECT_FALSE(empty->getFontWinInfo(info));
}

TEST_P(TextEditorAttr, TheAttributesAtTheCaretBecomeThoseOfNewCharacters) {
  struct SCase {
    int32_t caret;
    int32_t entry;
  };
  for (const SCase c : {SCase{0, 0}, SCase{1, 1}, SCase{2, 1}}) {
    SCOPED_TRACE(c.caret);
    auto ed = Open(u"ab", c.caret);
    FontAt(*ed, 1).Name = u"Beta";
    FontAt(*ed, 1).Charset = 128;
    FontAt(*ed, 1).Size = 33;
    FontAt(*ed, 1).Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    At(*ed, 1).FStyleData.kerning = 4;
    At(*ed, 1).FStyleData.leading = 5;
    At(*ed, 1).FStyleData.color.all = 0xFF112233u;
    ed->setCurIdxParam();
    const bool b = c.entry == 1;
    EXPECT_EQ(ed->FFaceName, b ? u"Beta" : u"Fake");
    EXPECT_EQ(ed->FCharSet, b ? 128 : 1);
    EXPECT_EQ(ed->FFontSize, b ? 33 : 20);
    EXPECT_EQ(ed->FIsBold, b);
    EXPECT_EQ(ed->FIsItalic, b);
    EXPECT_EQ(ed->FIsUnderLine, b);
    EXPECT_EQ(ed->FIsStrikeLine, b);
    EXPECT_EQ(ed->FKerning, b ? 4 : 0);
    EXPECT_EQ(ed->FLeading, b ? 5 : 0);
    EXPECT_EQ(ed->FFontColor.all, b ? 0xFF112233u : 0xFF000000u);
  }
  // An empty text leaves the attributes as they are.
  auto empty = Open(u"");
  empty->FFontSize = 44;
  empty->setCurIdxParam();
  EXPECT_EQ(empty->FFontSize, 44);
}

}  // namespace text_editor_attr_test
