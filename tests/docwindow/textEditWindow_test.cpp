// The text tool's own editor driven through the document window, as the
// toolkit drives it: a press opens a new text layer, keys and characters go
// through textWndProc, the pointer through the window's input, the program's
// Undo and clipboard commands through the window's text variants. The
// pictures come from the installed fonts (skipped where they are missing);
// the long run of typing steps from the fake font layer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/textInput.h"
#include "main/events/eventMngr.h"
#include "main/fonts/fontEngine.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/text/textUndo.h"
#include "support/fakeFontEngine.h"
#include "support/fontText.h"
#include "support/recordedSession.h"
#include "support/textSession.h"
#include "support/windowReplay.h"
#include "support/windowDoubles.h"
#include "tests/docwindow/paperPointer.h"
#include "tests/replay/sameDocumentReplay.h"

namespace textEditWindow_test {

using testsupport::CMainWindow;
using testsupport::CSurface;
using testsupport::CToolWindow;
using testsupport::CoveredPixels;
using testsupport::TextImagePixels;

constexpr int32_t kW = 160;
constexpr int32_t kH = 120;

#define REQUIRE_FONT_FILES()    \
  if (!testsupport::FontFilesPresent()) \
  GTEST_SKIP() << "the IPA Gothic and DejaVu font files are not installed"

// The font window beside the edit: the window types only while one is open.
class CQuietFontWindow final : public TFontWindow2 {
 public:
  void Show() override { FShowing = true; }
  void Close() override { FShowing = false; }
};

std::unique_ptr<TFontWindow2> MakeQuietFontWindow(IDocumentWindow*) {
  return std::make_unique<CQuietFontWindow>();
}

class CTextTools final : public IDrawWindowTools {
 public:
  explicit CTextTools(CToolWindow& AInput) : FInput(AInput) {}
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FInput.mode; }

 private:
  CToolWindow& FInput;
};

// How many pixels of an image have any alpha.
int32_t Covered(const TMTC& AImage) {
  int32_t n = 0;
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x) n += (AImage.getColor(x, y) >> 24) != 0 ? 1 : 0;
  return n;
}

// Every entry's character, line breaks as 13 and 10.
std::u16string Characters(const TFontList& AList) {
  std::u16string s;
  for (int32_t i = 0; i < AList.Count(); ++i) s.push_back(AList.GetItem(i)->FCharacter);
  return s;
}

class TextEditWindow : public ::testing::Test, public testsupport::CPaperPointer {
 protected:
  TDrawWindow& PointerWindow() override { return *window; }
  void SetUp() override {
    FOldEditor = TextEditorFactory();
    FOldFontWindow = FontWindowFactory();
    // The real editor: no stand-in factory.
    SetTextEditorFactory(&MakeFontTextEditor);
    SetFontWindowFactory(&MakeQuietFontWindow);
    window = std::make_unique<TDrawWindow>(settings);
    window->SetSurface(surface);
    window->SetTools(docTools);
    window->SetInputServices(tool, main);
    window->SetClipboard(board);
    tool.mode = tskFillText;
    tool.input = &window->Input();
    window->Input().updateEventProcs(false);
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window->createLayer(LM_STD));
  }
  void TearDown() override {
    window.reset();
    SetTextEditorFactory(FOldEditor);
    SetFontWindowFactory(FOldFontWindow);
  }

  TPaper& paper() { return *window->paper(); }
  TFontTextEditor& editor() { return *paper().CtmTextEditor(); }
  int32_t undoCount() { return paper().__getUndoMngr()->getUndoCnt(); }
  CEventMngr& recorder() { return *paper().__getEventMngr(); }
  uint32_t events() { return recorder().getEventCnt(); }
  bool Send(ETextMessage AKind, uint16_t AKey = 0, uint32_t AShift = 0, char16_t ACh = 0) {
    last = STextMessage{};
    last.kind = AKind;
    last.key = AKey;
    last.shift = AShift;
    last.ch = ACh;
    return window->textWndProc(last);
  }
  // A key as the toolkit sends it: pressed, its character, released.
  void Key(uint16_t AKey, uint32_t AShift = 0, char16_t ACh = 0) {
    (void)Send(ETextMessage::KeyDown, AKey, AShift);
    if (ACh != 0) (void)Send(ETextMessage::Char, 0, AShift, ACh);
    (void)Send(ETextMessage::KeyUp, AKey, AShift);
  }
  // Letters and spaces typed key by key; a line break as Enter.
  void Type(std::u16string_view AText) {
    for (char16_t c : AText) {
      if (c == u'\n') {
        Key(kVkReturn);
      } else if (c >= u'a' && c <= u'z') {
        Key(uint16_t(kVkA + (c - u'a')), 0, c);
      } else if (c >= u'A' && c <= u'Z') {
        Key(uint16_t(kVkA + (c - u'A')), ssShift, c);
      } else {
        Key(uint16_t(' '), 0, c);
      }
    }
  }
  // The covered pixels of the picture the edit draws into.
  int32_t Drawn() { return Covered(paper().FlowImage().Image()); }

  SRenderSettings settings;
  CSurface surface;
  CToolWindow tool;
  CMainWindow main;
  CTextTools docTools{tool};
  TMemoryClipboard board;
  std::unique_ptr<TDrawWindow> window;
  STextMessage last;

 private:
  TTextEditorFactory FOldEditor = nullptr;
  TFontWindowFactory FOldFontWindow = nullptr;
};

// ---------------------------------------------------------------------------
// Opening, typing and selecting

TEST_F(TextEditWindow, APressMakesATextLayerThatTypingFillsAndADragSelects) {
  REQUIRE_FONT_FILES();
  const int32_t layers = paper().getLayerCount();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers + 1);
  EXPECT_TRUE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_TRUE(editor().FIsMakeTextLayer);
  EXPECT_EQ(editor().FDstPos.x, 20);
  EXPECT_EQ(Drawn(), 0);

  Type(u"A");
  EXPECT_EQ(editor().getText(), u"A");
  const int32_t one = Drawn();
  EXPECT_GT(one, 20);
  Type(u"bc");
  EXPECT_EQ(editor().getText(), u"Abc");
  EXPECT_EQ(editor().FCurIdx, 3);
  EXPECT_GT(Drawn(), one);
  EXPECT_GT(editor().FRenderBox.w, 0);
  EXPECT_TRUE(editor().canDrawCaret());

  // A drag across the text from its left edge to its right edge selects
  // every character; the caret gives way to the selection.
  const sRect shown = editor().FDisplayRect;
  const Single mid = Single(shown.y0 + shown.y1) / 2;
  const sFPos from{Single(shown.x0 + 1), mid};
  const sFPos to{Single(shown.x1 - 1), mid};
  Hover(from);
  Press(from);
  EXPECT_EQ(editor().getSelectCount(), 0);
  Drag(sFPos{from.x + 4, mid});
  Drag(to);
  Release(to);
  EXPECT_TRUE(window->isTextEditing());
  EXPECT_EQ(editor().getSelectCount(), 3);
  EXPECT_EQ(editor().getSelectText(), u"Abc");
  EXPECT_FALSE(editor().canDrawCaret());
  EXPECT_EQ(editor().getSelectRect().size(), 1u);
  // The text stayed where it was typed.
  EXPECT_EQ(editor().FDstPos.x, 20);
  EXPECT_EQ(editor().FDstPos.y, 20);

  // Typing replaces the selection.
  Type(u"z");
  EXPECT_EQ(editor().getText(), u"z");
  EXPECT_EQ(editor().getSelectCount(), 0);
}

// What the edit shows is what OK keeps: the composite while a new text is
// typed, and while an opened one loses a character, is the composite after
// OK.
TEST_F(TextEditWindow, TheCompositeWhileEditingIsTheCompositeAfterOk) {
  REQUIRE_FONT_FILES();
  const auto composite = [&] {
    paper().UpdateMergedImage(0, nullptr);
    return testsupport::PictureOf(paper().GetVRAM());
  };
  const testsupport::SPicture empty = composite();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"Ab\ncd");
  const testsupport::SPicture typed = composite();
  EXPECT_FALSE(typed == empty);
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_TRUE(composite() == typed);

  const sBox box = paper().getActiveLayerData()->textBox();
  Hover(sFPos{Single(box.x + 2), Single(box.y + 2)});
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  Key(kVkEnd);
  Key(kVkBack, 0, u'\b');
  ASSERT_EQ(editor().getText(), u"A\r\ncd");
  const testsupport::SPicture shorter = composite();
  EXPECT_FALSE(shorter == typed);
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_TRUE(composite() == shorter);
}

// Ctrl+Z is the program's key; its Undo while a text is edited steps the
// editor's own history, never the document's.
TEST_F(TextEditWindow, UndoInsideTheEditUndoesTextOnly) {
  REQUIRE_FONT_FILES();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"ab");
  Key(kVkLeft);
  Type(u"x");
  ASSERT_EQ(editor().getText(), u"axb");
  const int32_t steps = editor().getUndoCount();
  EXPECT_EQ(steps, 2);
  const int32_t docUndo = undoCount();
  const int32_t layers = paper().getLayerCount();
  const int32_t drawn = Drawn();

  EXPECT_FALSE(Send(ETextMessage::KeyDown, uint16_t(kVkA + 25), ssCtrl));
  EXPECT_FALSE(last.consumed);
  EXPECT_EQ(editor().getText(), u"axb");
  EXPECT_TRUE(window->textUndo());
  EXPECT_EQ(editor().getText(), u"ab");
  EXPECT_EQ(editor().getUndoCount(), steps - 1);
  EXPECT_EQ(editor().getRedoCount(), 1);
  EXPECT_LT(Drawn(), drawn);
  EXPECT_EQ(undoCount(), docUndo);
  EXPECT_EQ(paper().getLayerCount(), layers);
  EXPECT_TRUE(window->isTextEditing());

  EXPECT_TRUE(window->textRedo());
  EXPECT_EQ(editor().getText(), u"axb");
  EXPECT_EQ(Drawn(), drawn);
  EXPECT_EQ(undoCount(), docUndo);
  // Past the first step there is nothing more to undo.
  EXPECT_TRUE(window->textUndo());
  EXPECT_TRUE(window->textUndo());
  EXPECT_EQ(editor().getText(), u"");
  EXPECT_FALSE(window->textUndo());
  EXPECT_EQ(Drawn(), 0);
  EXPECT_EQ(undoCount(), docUndo);
}

TEST_F(TextEditWindow, EscOnANewTextDeletesItsLayerAndRecordsNothing) {
  REQUIRE_FONT_FILES();
  const int32_t layers = paper().getLayerCount();
  const int32_t active = paper().ActiveLayer();
  const int32_t docUndo = undoCount();
  const uint32_t before = events();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"ab");
  EXPECT_GT(Drawn(), 0);
  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkEscape));
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers);
  EXPECT_EQ(paper().ActiveLayer(), active);
  EXPECT_FALSE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_EQ(undoCount(), docUndo);
  EXPECT_EQ(events(), before);
  EXPECT_EQ(window->FontWindow(), nullptr);
}

// ---------------------------------------------------------------------------
// Completing and replaying

// OK records the new text as one event, and an edit of it as one more; the
// record replays on a fresh document to the same layers, text images and
// composite, byte for byte.
TEST_F(TextEditWindow, CompletingRecordsOneEventThatReplaysToTheSamePixels) {
  REQUIRE_FONT_FILES();
  const uint32_t before = events();
  const int32_t docUndo = undoCount();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"Ab\ncd");
  ASSERT_EQ(editor().getText(), u"Ab\r\ncd");
  // Dragged from outside its characters, the text moves by whole pixels.
  const sRect shown = editor().FDisplayRect;
  const sFPos outside{Single(shown.x1 + 6), Single(shown.y1 + 6)};
  Hover(outside);
  Press(outside);
  Drag(sFPos{outside.x + 7, outside.y + 5});
  Release(sFPos{outside.x + 7, outside.y + 5});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_EQ(editor().FDstPos.x, 27);
  EXPECT_EQ(editor().FDstPos.y, 25);
  EXPECT_EQ(events(), before);
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_EQ(events(), before + 1);
  EXPECT_EQ(undoCount(), docUndo + 1);
  const int32_t index = paper().ActiveLayer();
  const CLayerData& text = *paper().getLayerData(index);
  ASSERT_TRUE(text.isTextLayer());
  EXPECT_EQ(Characters(*text.textList()), u"Ab\r\ncd");
  EXPECT_EQ(text.textDstPos().x, 27);
  EXPECT_EQ(text.textDstPos().y, 25);
  EXPECT_GT(CoveredPixels(text.GetTextImage(0)), 40);

  // The text opened again, a character typed at its end, OK.
  const sBox box = text.textBox();
  Hover(sFPos{Single(box.x + 2), Single(box.y + 2)});
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_FALSE(editor().FIsMakeTextLayer);
  Key(kVkDown);
  Key(kVkEnd);
  Type(u"e");
  EXPECT_EQ(editor().getText(), u"Ab\r\ncde");
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_EQ(events(), before + 2);
  EXPECT_EQ(Characters(*paper().getLayerData(index)->textList()), u"Ab\r\ncde");

  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), paper());
  ASSERT_EQ(play.paper().getLayerCount(), paper().getLayerCount());
  const CLayerData& replayed = *play.paper().getLayerData(index);
  ASSERT_TRUE(replayed.isTextLayer());
  EXPECT_EQ(Characters(*replayed.textList()), u"Ab\r\ncde");
  for (int32_t k = 0; k < CLayerData::kLevelCount; ++k)
    EXPECT_EQ(TextImagePixels(replayed.GetTextImage(k)),
              TextImagePixels(paper().getLayerData(index)->GetTextImage(k)))
        << "level " << k;
}

// Back space through the window (the key, then its character) empties an
// opened text; OK deletes the layer as one more recorded event; a selection
// text typed and completed becomes the mask. Both replay to the same
// document.
TEST_F(TextEditWindow, AnEmptiedTextAndASelectionTextReplayToTheSameDocument) {
  REQUIRE_FONT_FILES();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"Ab");
  window->endTextEdit(true);
  const int32_t layers = paper().getLayerCount();
  const int32_t index = paper().ActiveLayer();
  const sBox box = paper().getLayerData(index)->textBox();
  const uint32_t before = events();

  Hover(sFPos{Single(box.x + 2), Single(box.y + 2)});
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  Key(kVkEnd);
  Key(kVkBack, 0, u'\b');
  Key(kVkBack, 0, u'\b');
  EXPECT_EQ(editor().getText(), u"");
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers - 1);
  EXPECT_EQ(events(), before + 1);

  tool.mode = tskSelectText;
  window->Input().updateEventProcs(false);
  Click(sFPos{30, 40});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"Sel");
  EXPECT_GT(Drawn(), 0);
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers - 1);
  EXPECT_EQ(events(), before + 2);
  EXPECT_TRUE(paper().isMaskEnable());

  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), paper());
}

// ---------------------------------------------------------------------------
// The clipboard

// The program's copy, cut and paste while a text is edited move the
// editor's characters through the clipboard, each an undo step of the
// editor's own; the document's history is not touched.
TEST_F(TextEditWindow, CopyCutAndPasteMoveTheText) {
  REQUIRE_FONT_FILES();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"abc");
  const int32_t docUndo = undoCount();
  const int32_t steps = editor().getUndoCount();

  // "a" selected by Home and Shift+Right, copied.
  Key(kVkHome);
  Key(kVkRight, ssShift);
  ASSERT_EQ(editor().getSelectText(), u"a");
  EXPECT_TRUE(window->copyTextToClipboard());
  EXPECT_EQ(GetClipboardText(board), "a");
  EXPECT_EQ(editor().getText(), u"abc");

  // "b" cut.
  Key(kVkHome);
  Key(kVkRight);
  Key(kVkRight, ssShift);
  ASSERT_EQ(editor().getSelectText(), u"b");
  const int32_t drawn = Drawn();
  EXPECT_TRUE(window->doCutText());
  EXPECT_EQ(GetClipboardText(board), "b");
  EXPECT_EQ(editor().getText(), u"ac");
  EXPECT_EQ(editor().FCurIdx, 1);
  EXPECT_LT(Drawn(), drawn);
  EXPECT_EQ(editor().getUndoCount(), steps + 1);
  const int32_t cut = Drawn();

  // Pasted at the end: "acb".
  Key(kVkEnd);
  EXPECT_TRUE(window->doPasteText());
  EXPECT_EQ(editor().getText(), u"acb");
  EXPECT_EQ(editor().FCurIdx, 3);
  EXPECT_GT(Drawn(), cut);
  EXPECT_EQ(editor().getUndoCount(), steps + 2);

  // Another program's text: its line break and tab typed as the editor's.
  TClipSet other;
  ASSERT_TRUE(AddClipboardText(other, "x\r\ny\tz"));
  ASSERT_TRUE(board.Put(std::move(other)));
  EXPECT_TRUE(window->doPasteText());
  EXPECT_EQ(editor().getText(), u"acbx\r\ny z");
  EXPECT_EQ(undoCount(), docUndo);

  // Undo takes the paste back whole.
  EXPECT_TRUE(window->textUndo());
  EXPECT_EQ(editor().getText(), u"acb");
  EXPECT_EQ(undoCount(), docUndo);

  window->endTextEdit(true);
  ASSERT_TRUE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_EQ(paper().getActiveLayerData()->textList()->getText(), "acb");

  // The pasted entries, the editor's own copies, replay as typed ones.
  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), paper());
}

// Esc on a text opened again, typed into and moved, leaves its layer as it
// was: the text, its place, its images and the composite; nothing recorded.
TEST_F(TextEditWindow, EscOnAnOpenedTextLeavesItsLayerAsItWas) {
  REQUIRE_FONT_FILES();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  Type(u"Ab");
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  const int32_t index = paper().ActiveLayer();
  const CLayerData& text = *paper().getLayerData(index);
  ASSERT_TRUE(text.isTextLayer());
  paper().UpdateMergedImage(0, nullptr);
  const testsupport::SPicture merged = testsupport::PictureOf(paper().GetVRAM());
  const std::vector<Cardinal> image = TextImagePixels(text.GetTextImage(0));
  const TPoint at = text.textDstPos();
  const uint32_t before = events();
  const int32_t docUndo = undoCount();

  const sBox box = text.textBox();
  Hover(sFPos{Single(box.x + 2), Single(box.y + 2)});
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  Key(kVkEnd);
  Type(u"cd");
  const sRect shown = editor().FDisplayRect;
  const sFPos outside{Single(shown.x1 + 6), Single(shown.y1 + 6)};
  Hover(outside);
  Press(outside);
  Drag(sFPos{outside.x + 9, outside.y + 3});
  Release(sFPos{outside.x + 9, outside.y + 3});
  ASSERT_EQ(editor().FDstPos.x, at.x + 9);

  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkEscape));
  ASSERT_FALSE(window->isTextEditing());
  ASSERT_TRUE(paper().getLayerData(index)->isTextLayer());
  EXPECT_EQ(Characters(*paper().getLayerData(index)->textList()), u"Ab");
  EXPECT_EQ(paper().getLayerData(index)->textDstPos().x, at.x);
  EXPECT_EQ(paper().getLayerData(index)->textDstPos().y, at.y);
  EXPECT_EQ(TextImagePixels(paper().getLayerData(index)->GetTextImage(0)), image);
  paper().UpdateMergedImage(0, nullptr);
  EXPECT_TRUE(testsupport::PictureOf(paper().GetVRAM()) == merged);
  EXPECT_EQ(events(), before);
  EXPECT_EQ(undoCount(), docUndo);
}

// ---------------------------------------------------------------------------
// The step limit

// A thousand and more typing steps, each after a caret move, through the
// window: the editor keeps the newest kMaxSteps, undo goes back to the
// characters whose steps were dropped and redo comes forward again. The edit
// ends and the document goes, its steps with it (the sanitizers' build sees
// no leak).
TEST_F(TextEditWindow, AThousandTypingStepsKeepTheStepLimit) {
  testsupport::TFakeFontEngine fonts;
  TScopedFontEngine scopedFonts(fonts);
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  constexpr int32_t kSteps = TTextUndoMngr::kMaxSteps + 5;
  for (int32_t i = 0; i < kSteps; ++i) {
    Key(kVkA, 0, u'a');
    Key(kVkLeft);
  }
  const int32_t docUndo = undoCount();
  ASSERT_EQ(editor().FTextList->Count(), kSteps);
  EXPECT_EQ(editor().getUndoCount(), TTextUndoMngr::kMaxSteps);
  int32_t undone = 0;
  while (window->textUndo()) ++undone;
  EXPECT_EQ(undone, TTextUndoMngr::kMaxSteps);
  EXPECT_EQ(editor().getText(), u"aaaaa");
  EXPECT_EQ(editor().getRedoCount(), TTextUndoMngr::kMaxSteps);
  int32_t redone = 0;
  while (window->textRedo()) ++redone;
  EXPECT_EQ(redone, TTextUndoMngr::kMaxSteps);
  EXPECT_EQ(editor().FTextList->Count(), kSteps);
  EXPECT_EQ(undoCount(), docUndo);
  window->endTextEdit(true);
  ASSERT_FALSE(window->isTextEditing());
  ASSERT_TRUE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_EQ(paper().getActiveLayerData()->textList()->Count(), kSteps);
  EXPECT_EQ(undoCount(), docUndo + 1);
}

}  // namespace textEditWindow_test

#undef REQUIRE_FONT_FILES
