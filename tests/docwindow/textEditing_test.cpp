// Text editing in the document window with a recording stand-in for the text
// tool's editor and font window: opening an edit on a press, the ends of an
// edit (cancel, complete, empty text), the text layer found under a press,
// moving and selecting by dragging, the caret's blink, the key, character
// and composition routing, and the marks drawn over the view.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/textInput.h"
#include "main/docwindow/viewOverlays.h"
#include "main/fonts/fontEngine.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/text/textEditor.h"
#include "main/text/textGlyphs.h"
#include "support/fakeFontEngine.h"
#include "support/handText.h"
#include "support/windowDoubles.h"
#include "tests/docwindow/paperPointer.h"

namespace textEditing_test {

using testsupport::CMainWindow;
using testsupport::CSurface;
using testsupport::CToolWindow;
using testsupport::HandChar;

// The document's size in pixels, handed to eventEditCreate in SetUp; the marks test draws into an
// image twice as wide and twice as high so every view position it reads lands inside it.
constexpr int32_t kW = 96;
constexpr int32_t kH = 64;

// What the stand-ins were told, in order, and what they answer.
struct SEditorScript {
  std::vector<std::string> log;
  // Answered by isKeyPressing; while true the caret test expects a caret read on every timer step
  // instead of the blink pattern.
  bool keyPressing = false;
  // Answered by isInputableState; the key table sets it false to see a letter bound to a command
  // left to the program rather than typed.
  bool inputable = true;
  // Answered by checkImePrepared; setImeInputIdx sets it and endIME clears it, so setImeInputIdx 0
  // shows up in the log only for the first composition message after the composition was ended or
  // never begun.
  bool prepared = false;
  // Copied into each new fake editor's list as FVert; the vertical test sets it before the press
  // so the composition font comes out as the at-font with escapement 2700.
  bool vertical = false;
  // inputIME runs out of memory.
  bool failInput = false;
  // The selected characters copyText hands over.
  std::u16string selected;
  // Counts getCaretPos calls; the caret test reads it as the number of times the window drew the
  // caret.
  int32_t caretReads = 0;
  // The paper position getImeCandidatePos reports; the composition test expects the context to
  // receive it converted through View into view pixels.
  sFPos candidate{12, 20};
  // The quadrilaterals getSelectRect returns, four corners each; drawFontSelectRgn inverts the
  // pixels inside them.
  std::vector<std::array<sFPos, 4>> selection;
  // Returned as is by getImeClauseLine; drawImeClauseLine draws each line in its colour.
  std::vector<STextClauseLine> clauses;
  // Incremented only by MakeEditor, so it stays 0 in a test that switched to the real editor
  // factory.
  int32_t editorsMade = 0;
  int32_t fontWindowsMade = 0;
  int32_t fontWindowsClosed = 0;
};
SEditorScript* gScript = nullptr;

// Formats a key or character code as at least four upper-case hex digits, e.g. kVkLeft becomes
// "0025" and U+03B1 becomes "03B1", matching the expected log strings.
std::string Hex(uint32_t AValue) {
  char t[16];
  std::snprintf(t, sizeof t, "%04X", AValue);
  return t;
}

void Log(std::string AText) { gScript->log.push_back(std::move(AText)); }

// An editor that keeps its characters as hand-built ones and whose display
// rectangle is its render box.
class CFakeEditor final : public TFontTextEditor {
 public:
  // Opening an existing text passes its list, which is copied twice: the working FTextList and
  // FTextListOrg, which cancel copies back. A new text passes null and leaves FTextListOrg null,
  // which the hidden-set test checks to tell a new text from an opened one.
  CFakeEditor(const TPoint& ADstPos, const sBox& ABox, const TFontList* AList, bool ATargetMask,
              bool AMakeTextLayer) {
    FDstPos = ADstPos;
    FRenderBox = ABox;
    FIsMakeTextLayer = AMakeTextLayer;
    FTextList = std::make_unique<TFontList>();
    if (AList != nullptr) {
      FTextList->copyAll(AList);
      FTextListOrg = std::make_unique<TFontList>();
      FTextListOrg->copyAll(AList);
    }
    // The mask flag and direction go on the working list only; Layout must run after FDstPos is
    // set because the display rectangle is measured from it.
    FTextList->FMask = ATargetMask;
    FTextList->FVert = gScript->vertical;
    Layout();
  }
  // The pointer handlers only log; the drag tests compare their order, e.g. a move drag logs
  // mouseDown, textMove, mouseUp with no mouseHold.
  void mouseDown(uint32_t, const sFPos&) override { Log("mouseDown"); }
  bool mouseHold(uint32_t, const sFPos&) override {
    Log("mouseHold");
    return true;
  }
  void mouseUp(uint32_t, const sFPos&) override { Log("mouseUp"); }
  void mouseDblClick(uint32_t, const sFPos&) override { Log("mouseDblClick"); }
  // Moves by the offset truncated to whole pixels, e.g. a drag of (5, 4) from a text at x 20
  // leaves FDstPos.x at 25; the display rectangle is not laid out again here.
  void textMove(uint32_t, const sFPos& AOffset) override {
    Log("textMove");
    FDstPos.x += int32_t(AOffset.x);
    FDstPos.y += int32_t(AOffset.y);
  }
  // Every key is logged, but only back space edits: it rebuilds the list from copies of every
  // entry but the last, whatever the caret, and keeps the mask flag, so two back spaces empty "ab"
  // and a third does nothing.
  void keyboardAccelarator(uint16_t AKey, bool, bool, bool) override {
    Log("key " + Hex(AKey));
    if (AKey == kVkBack && FTextList->Count() > 0) {
      auto rest = std::make_unique<TFontList>();
      for (int32_t i = 0; i + 1 < FTextList->Count(); ++i) {
        auto c = std::make_unique<TEditTextData>();
        (void)c->copy(*FTextList->GetItem(i));
        rest->Add(std::move(c));
      }
      rest->FMask = FTextList->FMask;
      FTextList = std::move(rest);
      Layout();
    }
  }
  [[nodiscard]] bool isKeyPressing() const override { return gScript->keyPressing; }
  void keyPress(char16_t AChar) override {
    Log("char " + Hex(AChar));
    // Enter is logged but adds no entry, so the fake text never holds a line break.
    if (AChar == u'\r') return;
    // Each new character is opaque black and indexed by its position at the end; the masks are
    // rebuilt for the whole list and must succeed before the rectangle is laid out again.
    FTextList->Add(HandChar(AChar, 0xFF000000u, FTextList->Count()));
    EXPECT_TRUE(RebuildTextMasks(*FTextList, FTextList->FMask));
    Layout();
  }
  void keyUp(uint16_t AKey, uint32_t) override { Log("keyUp " + Hex(AKey)); }
  // Refuses every control character below space, so the row typing 0x07 is not handled and logs
  // nothing.
  [[nodiscard]] bool canInputChar(char16_t AChar) override { return AChar >= 0x20; }
  [[nodiscard]] bool isInputableState() const override { return gScript->inputable; }
  void startIME() override { Log("startIME"); }
  [[nodiscard]] bool checkImePrepared() const override { return gScript->prepared; }
  void setImeInputIdx(int32_t AIndex) override {
    Log("setImeInputIdx " + std::to_string(AIndex));
    gScript->prepared = true;
  }
  void editImeProperty(const std::vector<uint8_t>& AAttr, const std::vector<uint32_t>& AClause,
                       const std::u16string& AResult) override {
    Log("editImeProperty " + std::to_string(AAttr.size()) + "," + std::to_string(AClause.size()) +
        "," + std::to_string(AResult.size()));
  }
  // Logs each code before throwing, so a failing result still shows its inputIME entry ahead of
  // the window's recovery.
  void inputIME(const std::u16string& AText) override {
    std::string t = "inputIME";
    for (char16_t c : AText) t += " " + Hex(c);
    Log(t);
    if (gScript->failInput) throw std::bad_alloc();
  }
  // Logs the length the window passes and clears prepared, so the next composition starts with
  // setImeInputIdx again.
  void endIME(int32_t ALength) override {
    Log("endIME " + std::to_string(ALength));
    gScript->prepared = false;
  }
  void forceEndIME() override { Log("forceEndIME"); }
  bool getImeCandidatePos(sFPos& APos) const override {
    APos = gScript->candidate;
    return true;
  }
  [[nodiscard]] std::vector<STextClauseLine> getImeClauseLine() const override {
    return gScript->clauses;
  }
  [[nodiscard]] bool canDrawCaret() const override { return true; }
  void getCaretPos(sFPos& AStart, sFPos& AEnd) const override {
    ++gScript->caretReads;
    AStart = sFPos{Single(FDstPos.x), Single(FDstPos.y)};
    AEnd = sFPos{Single(FDstPos.x), Single(FDstPos.y + 10)};
  }
  [[nodiscard]] std::vector<std::array<sFPos, 4>> getSelectRect() const override {
    return gScript->selection;
  }
  void setCurIdxParam() override { Log("setCurIdxParam"); }
  bool getFontWinInfo(SFontWinInfo&) override { return true; }
  // Only logs and reports success, so textUndo in these tests checks the window's steps around the
  // editor's undo, not a text change.
  bool undo() override {
    Log("undo");
    return true;
  }
  // Puts an opened text's original characters back; a new text has no original and keeps what was
  // typed.
  void cancel() override {
    Log("cancel");
    if (FTextListOrg != nullptr) FTextList->copyAll(FTextListOrg.get());
  }
  void setUndoMask(const CBlockVCH&) override { Log("setUndoMask"); }
  // Hands over the scripted selection; with the default empty string the copy test expects the
  // clipboard left holding its old text.
  bool copyText(std::u16string& AText) const override {
    AText = gScript->selected;
    return true;
  }
  bool cutText() override {
    Log("cutText");
    return true;
  }
  bool pasteText(const std::u16string& AText) override {
    std::string t = "pasteText";
    for (char16_t c : AText) t += " " + Hex(c);
    Log(t);
    return true;
  }

 private:
  // The text's display rectangle: 10 x 12 pixels a character from the
  // origin (a point while empty).
  void Layout() {
    const int32_t n = FTextList->Count();
    FDisplayRect = sRect{{{FDstPos.x, FDstPos.y, FDstPos.x + 10 * n, FDstPos.y + (n > 0 ? 12 : 0)}}};
  }
};

// A font window that logs what the document window tells it; Close leaves no log entry but counts,
// so the tests can check it happens exactly once.
class CFakeFontWindow final : public TFontWindow2 {
 public:
  void setColor(sBGRA) override { Log("font setColor"); }
  void initParam() override { Log("font initParam"); }
  void setFonwWinInfo(const SFontWinInfo&) override { Log("font setFonwWinInfo"); }
  void Show() override {
    FShowing = true;
    Log("font Show");
  }
  void Close() override {
    FShowing = false;
    ++gScript->fontWindowsClosed;
  }
};

// Installed through SetTextEditorFactory; each press that opens an edit calls it once with the
// text's place, box, characters (null for a new text) and whether it targets the mask.
std::unique_ptr<TFontTextEditor> MakeEditor(IDocumentWindow*, const TPoint& ADstPos,
                                            const sBox& ABox, const TFontList* AList,
                                            bool ATargetMask, bool AMakeTextLayer) {
  ++gScript->editorsMade;
  return std::make_unique<CFakeEditor>(ADstPos, ABox, AList, ATargetMask, AMakeTextLayer);
}

// Installed through SetFontWindowFactory; counts every font window the document window asks for.
std::unique_ptr<TFontWindow2> MakeFontWindow(IDocumentWindow*) {
  ++gScript->fontWindowsMade;
  return std::make_unique<CFakeFontWindow>();
}

// The toolkit's composition context.
class CImeContext final : public IInputMethodContext {
 public:
  [[nodiscard]] bool isOpen() const override { return open; }
  // Writes to the same log as the editor, so the order of a reset against the editor's own calls
  // is checked too.
  void reset() override { gScript->log.push_back("ime reset"); }
  void setCandidatePos(const TPoint& APos) override { candidate = APos; }
  void setCompositionFont(const std::u16string& AFace, int32_t AHeight,
                          int32_t AEscapement) override {
    face = AFace;
    height = AHeight;
    escapement = AEscapement;
  }
  bool open = false;
  TPoint candidate{-1, -1};
  std::u16string face = u"unset";
  int32_t height = 0, escapement = -1;
};

// The tool window's document side: the pointer mode and the text options.
class CTextTools final : public IDrawWindowTools {
 public:
  explicit CTextTools(CToolWindow& AInput) : FInput(AInput) {}
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FInput.mode; }
  // Logged in the editor's log: the window turns the tool's text options off when an edit opens
  // and on when it ends, as the cancel test's logs show.
  void initTextEdit(bool AEnabled) override { Log(AEnabled ? "initTextEdit on" : "initTextEdit off"); }

 private:
  CToolWindow& FInput;
};

class TextEditing : public ::testing::Test, public testsupport::CPaperPointer {
 protected:
  TDrawWindow& PointerWindow() override { return *window; }
  void SetUp() override {
    gScript = &script;
    // The previous factories are saved and put back in TearDown, so a test that replaces or clears
    // them affects no other test.
    FOldEditor = TextEditorFactory();
    FOldFontWindow = FontWindowFactory();
    SetTextEditorFactory(&MakeEditor);
    SetFontWindowFactory(&MakeFontWindow);
    window = std::make_unique<TDrawWindow>(settings);
    window->SetSurface(surface);
    window->SetTools(docTools);
    window->SetInputServices(tool, main);
    window->SetInputMethodContext(&ime);
    // The tool mode is read when the event procedures are updated, so a test that changes the mode
    // must call updateEventProcs again, as the selection tests do.
    tool.mode = tskFillText;
    tool.input = &window->Input();
    window->Input().updateEventProcs(false);
    TPaper& p = paper();
    // A 96 x 64 document at 72, painting started and one standard layer created, so a new text
    // layer goes above a layer that can become active again.
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window->createLayer(LM_STD));
  }
  void TearDown() override {
    // The window goes first, while the factories and gScript are still in place for anything it
    // releases.
    window.reset();
    SetTextEditorFactory(FOldEditor);
    SetFontWindowFactory(FOldFontWindow);
    gScript = nullptr;
  }

  TPaper& paper() { return *window->paper(); }
  TFontTextEditor* editor() { return paper().CtmTextEditor(); }
  int32_t undoCount() { return paper().__getUndoMngr()->getUndoCnt(); }
  // The message is kept in last because the window writes back into it; tests read consumed,
  // translate and a cleared key from there.
  bool Send(ETextMessage AKind, uint16_t AKey = 0, uint32_t AShift = 0, char16_t ACh = 0) {
    STextMessage m;
    m.kind = AKind;
    m.key = AKey;
    m.shift = AShift;
    m.ch = ACh;
    last = m;
    const bool handled = window->textWndProc(last);
    return handled;
  }
  // Characters only, with no key down or up; each one must be handled, which the fake accepts for
  // every character from space up.
  void Type(std::u16string_view AText) {
    for (char16_t c : AText) EXPECT_TRUE(Send(ETextMessage::Char, 0, 0, c));
  }
  // A text layer "ab" made by typing at (20, 20) and completing; its index.
  int32_t MakeTextLayer() {
    Click(sFPos{20, 20});
    EXPECT_TRUE(window->isTextEditing());
    Type(u"ab");
    window->endTextEdit(true);
    EXPECT_FALSE(window->isTextEditing());
    return paper().ActiveLayer();
  }

  SEditorScript script;
  SRenderSettings settings;
  CSurface surface;
  CToolWindow tool;
  CMainWindow main;
  CTextTools docTools{tool};
  CImeContext ime;
  std::unique_ptr<TDrawWindow> window;
  STextMessage last;

 private:
  TTextEditorFactory FOldEditor = nullptr;
  TFontWindowFactory FOldFontWindow = nullptr;
};

// ---------------------------------------------------------------------------
// Opening and ending an edit

TEST(TextEditingTables, TheTextModeRecordRoutesToTheTextProceduresAndTheRightPicker) {
  using W = TWindowInput;
  // In text mode the left button goes to the text procedures and the right button to the colour
  // picker; a right double-click, show and execute have no procedure.
  const SEventProcs& text = EventProcsOf(SYSMODE_TEXT);
  EXPECT_EQ(text.onLDown, &W::textLDown);
  EXPECT_EQ(text.onLHold, &W::textLHold);
  EXPECT_EQ(text.onLUp, &W::textLUp);
  EXPECT_EQ(text.onLDblClk, &W::textDblClk);
  EXPECT_EQ(text.onRDown, &W::pickerRDown);
  EXPECT_EQ(text.onRHold, &W::pickerRHold);
  EXPECT_EQ(text.onRUp, &W::pickerRUp);
  EXPECT_EQ(text.onRDblClk, nullptr);
  EXPECT_EQ(text.onMouseMove, &W::textMouseMove);
  EXPECT_EQ(text.onKeyDown, &W::textKeyDown);
  EXPECT_EQ(text.showProc, nullptr);
  EXPECT_EQ(text.exeProc, nullptr);
  EXPECT_EQ(text.forceEnd, &W::defaultForceEnd);
}

// With both factories cleared a press opens nothing and changes neither the layers nor the
// document's undo count, and the paper cannot make an editor itself.
TEST_F(TextEditing, APressWithoutAnEditorFactoryOpensNothing) {
  SetTextEditorFactory(nullptr);
  SetFontWindowFactory(nullptr);
  const int32_t layers = paper().getLayerCount();
  const int32_t undo = undoCount();
  Click(sFPos{20, 20});
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers);
  EXPECT_EQ(undoCount(), undo);
  EXPECT_EQ(window->FontWindow(), nullptr);
  EXPECT_FALSE(paper().createCustomTextEditor(window.get(), TPoint{0, 0}, sBox{{{0, 0, 0, 0}}},
                                              nullptr, false, true));
}

// The text tool's own editor: keys and characters type, Undo inside the
// edit undoes text only, and completing records the typed text.
TEST_F(TextEditing, APressOpensTheTextToolsEditorWhichTypesAndUndoesTextOnly) {
  testsupport::TFakeFontEngine fonts;
  fonts.sizedMetrics = true;
  TScopedFontEngine scopedFonts(fonts);
  SetTextEditorFactory(&MakeFontTextEditor);
  const int32_t before = undoCount();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_EQ(script.editorsMade, 0);
  EXPECT_TRUE(editor()->FIsMakeTextLayer);
  // Sent as the toolkit sends a key: down, its character if any, up. Every letter uses the key
  // code for A; the character alone decides what is typed.
  const auto typeKey = [&](uint16_t AKey, char16_t ACh) {
    (void)Send(ETextMessage::KeyDown, AKey);
    if (ACh != 0) (void)Send(ETextMessage::Char, 0, 0, ACh);
    (void)Send(ETextMessage::KeyUp, AKey);
  };
  for (char16_t c : std::u16string_view(u"abc")) typeKey(kVkA, c);
  EXPECT_EQ(editor()->getText(), u"abc");
  EXPECT_EQ(editor()->FCurIdx, 3);
  EXPECT_TRUE(editor()->canDrawCaret());
  // The display rectangle holds the text at the press: 50 points, three
  // characters advancing 30.
  EXPECT_EQ(editor()->FDisplayRect.x0, 20);
  // The rectangle starts at the press and grows by each character's advance: 20 + 3 x 30 = 110.
  EXPECT_EQ(editor()->FDisplayRect.x1, 110);
  // Left puts the caret between b and c, so back space removes b and leaves the caret at 1.
  typeKey(kVkLeft, 0);
  typeKey(kVkBack, 8);
  EXPECT_EQ(editor()->getText(), u"ac");
  EXPECT_EQ(editor()->FCurIdx, 1);
  // The document's undo count is read after typing, so equality after textUndo shows the editor's
  // own history took the step.
  const int32_t undo = undoCount();
  EXPECT_TRUE(window->textUndo());
  EXPECT_EQ(editor()->getText(), u"abc");
  EXPECT_EQ(undoCount(), undo);
  EXPECT_TRUE(window->textRedo());
  EXPECT_EQ(editor()->getText(), u"ac");
  window->endTextEdit(true);
  EXPECT_FALSE(window->isTextEditing());
  const CLayerData& layer = *paper().getActiveLayerData();
  ASSERT_TRUE(layer.isTextLayer());
  ASSERT_NE(layer.textList(), nullptr);
  EXPECT_EQ(layer.textList()->Count(), 2);
  EXPECT_EQ(layer.Caption(), "ac");
  // Completing adds exactly one step to the document's history for the whole edit.
  EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(TextEditing, CancellingANewTextDeletesItsLayerWithoutUndoAndReactivatesThePrevious) {
  // Activating layer 0 means the new text lands at index 1 and cancelling must make layer 0 active
  // again.
  ASSERT_TRUE(paper().EventLayerActive(&paper().FlowImage(), 0));
  const int32_t layers = paper().getLayerCount();
  const int32_t undo = undoCount();
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers + 1);
  EXPECT_EQ(paper().ActiveLayer(), 1);
  EXPECT_TRUE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_TRUE(editor()->FIsMakeTextLayer);
  // A new plain text is drawn through the flow image without the selection text's composition.
  EXPECT_TRUE(paper().UseFlowImage());
  EXPECT_FALSE(paper().useFlowImageWithTextSelect());
  ASSERT_NE(window->FontWindow(), nullptr);
  EXPECT_TRUE(window->FontWindow()->FShowing);
  // Opening turns the tool's options off, prepares and shows the font window, and then passes the
  // press's release to the editor.
  const std::vector<std::string> opened{"initTextEdit off", "font setColor", "font initParam",
                                        "font Show", "mouseUp"};
  EXPECT_EQ(script.log, opened);
  Type(u"x");
  script.log.clear();
  // Esc cancels through the editor's key handling; the key is not consumed.
  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkEscape));
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_FALSE(paper().UseFlowImage());
  EXPECT_EQ(paper().getLayerCount(), layers);
  EXPECT_EQ(paper().ActiveLayer(), 0);
  EXPECT_EQ(undoCount(), undo);
  EXPECT_EQ(window->FontWindow(), nullptr);
  EXPECT_EQ(script.fontWindowsClosed, 1);
  EXPECT_EQ(script.log, std::vector<std::string>{"initTextEdit on"});
}

// What the font window reaches through the document window it was given:
// the document's editor, the text's redraw, the composition and the end.
TEST_F(TextEditing, TheFontWindowReachesTheEditThroughTheDocumentWindow) {
  // Used through IDocumentWindow, the interface the font window is given, so only what the font
  // window can reach is tested.
  IDocumentWindow& dw = *window;
  EXPECT_EQ(dw.textEditor(), nullptr);
  // Ending with no edit open must do nothing; the rest of the test runs on the same window.
  dw.endTextEdit(true);  // nothing to end
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_EQ(dw.textEditor(), editor());
  Type(u"ab");
  ime.open = true;
  script.log.clear();
  // With the context open, closing the input method forces the editor's composition to end, resets
  // the context and ends with length 0, in that order.
  dw.closeImeWindow();
  // The argument alone asks for the vertical at-font with escapement 2700, although the fake text
  // is horizontal here.
  dw.changeImmCompositionFont(true);
  EXPECT_EQ(ime.face, u"@MS UI Gothic");
  EXPECT_EQ(ime.escapement, 2700);
  // Redrawing the text calls nothing on the editor or font window, so only setFonwColor's entry
  // follows the input method's.
  dw.redrawEditedText();
  EXPECT_TRUE(window->fontWindowShowing());
  window->setFontWindowColor(sBGRA{});
  EXPECT_EQ(script.log,
            (std::vector<std::string>{"forceEndIME", "ime reset", "endIME 0", "font setColor"}));
  ime.open = false;
  dw.endTextEdit(true);
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_EQ(dw.textEditor(), nullptr);
  EXPECT_EQ(window->FontWindow(), nullptr);
  EXPECT_FALSE(window->fontWindowShowing());
  // Nothing reaches the log because the font window is gone; the close count stays at one.
  window->setFontWindowColor(sBGRA{});  // no window to tell
  EXPECT_EQ(script.fontWindowsClosed, 1);
  ASSERT_TRUE(paper().getActiveLayerData()->isTextLayer());
  EXPECT_EQ(paper().getActiveLayerData()->textList()->Count(), 2);
}

TEST_F(TextEditing, CompletingRecordsTheTextLayerAndAnEmptiedTextDeletesItWithUndo) {
  const int32_t undo = undoCount();
  const int32_t index = MakeTextLayer();
  const CLayerData& text = *paper().getLayerData(index);
  ASSERT_TRUE(text.isTextLayer());
  ASSERT_NE(text.textList(), nullptr);
  EXPECT_EQ(text.textList()->Count(), 2);
  EXPECT_EQ(text.Caption(), "ab");
  EXPECT_EQ(text.textDstPos().x, 20);
  EXPECT_GT(text.textBox().w, 0);
  EXPECT_EQ(undoCount(), undo + 1);
  // One completed text is enough to mark the document modified.
  EXPECT_TRUE(window->documentModified());

  // A press on the text opens it; removing every character and completing
  // deletes the layer (recorded) and activates the layer below.
  const int32_t layers = paper().getLayerCount();
  const sBox box = text.textBox();
  script.log.clear();
  // A press inside the box opens the existing text: the editor gets the press and then sets its
  // caret index from it.
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_FALSE(editor()->FIsMakeTextLayer);
  ASSERT_NE(editor()->FTextListOrg, nullptr);
  EXPECT_EQ(script.log[0], "mouseDown");
  EXPECT_EQ(script.log[1], "setCurIdxParam");
  // Back space is passed to the editor but not consumed, so the toolkit still sends its character.
  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkBack));
  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkBack));
  EXPECT_EQ(editor()->FTextList->Count(), 0);
  window->endTextEdit(true);
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers - 1);
  // Removing the emptied text's layer makes the layer just below it active.
  EXPECT_EQ(paper().ActiveLayer(), index - 1);
  EXPECT_EQ(undoCount(), undo + 2);
  // The deletion is a document step of its own, so the document's Undo brings the text layer back
  // at its index.
  udUpdateType updated{};
  ASSERT_TRUE(window->Undo(updated));
  EXPECT_EQ(paper().getLayerCount(), layers);
  EXPECT_TRUE(paper().getLayerData(index)->isTextLayer());
}

TEST_F(TextEditing, CancellingAnEditRestoresTheTextAndKeepsTheLayer) {
  const int32_t index = MakeTextLayer();
  const int32_t undo = undoCount();
  const sBox box = paper().getLayerData(index)->textBox();
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  // The fake text is now "aq"; cancelling must call the editor's cancel first, which copies "ab"
  // back, and add no document step.
  EXPECT_FALSE(Send(ETextMessage::KeyDown, kVkBack));
  Type(u"q");
  script.log.clear();
  window->endTextEdit(false);
  EXPECT_EQ(script.log.front(), "cancel");
  EXPECT_FALSE(window->isTextEditing());
  const CLayerData& text = *paper().getLayerData(index);
  ASSERT_TRUE(text.isTextLayer());
  EXPECT_EQ(text.textList()->Count(), 2);
  EXPECT_EQ(text.textList()->getText(), "ab");
  EXPECT_EQ(undoCount(), undo);
}

TEST_F(TextEditing, ASelectionTextComposesOverAllLayersAndItsCancelDeletesNoLayer) {
  tool.mode = tskSelectText;
  window->Input().updateEventProcs(false);
  const int32_t layers = paper().getLayerCount();
  Click(sFPos{10, 10});
  ASSERT_TRUE(window->isTextEditing());
  // A selection text is drawn through the flow image with text select and merged last, over every
  // layer; no layer is created for it.
  EXPECT_TRUE(paper().useFlowImageWithTextSelect());
  EXPECT_TRUE(paper().MergeFlowImageLast());
  EXPECT_EQ(paper().getLayerCount(), layers);
  window->endTextEdit(false);
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_FALSE(paper().useFlowImageWithTextSelect());
  EXPECT_FALSE(paper().MergeFlowImageLast());
  EXPECT_EQ(paper().getLayerCount(), layers);
}

// A selection text begun over a selection hands its editor the selection's
// image, which the editor's undo puts back; a plain text, or no selection,
// hands nothing.
TEST_F(TextEditing, ASelectionTextOverASelectionGivesTheEditorTheSelection) {
  // Each row sets up or clears a selection, picks a tool and expects the window to hand the
  // selection image to the editor only for a selection text over a selection.
  const struct {
    const char* name;
    TToolSubKind mode;
    bool selected;
    bool handed;
  } rows[] = {
      {"selection text over a selection", tskSelectText, true, true},
      {"selection text without one", tskSelectText, false, false},
      {"plain text over a selection", tskFillText, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.selected) {
      // A new rectangular selection from (4, 4) to (40, 40) on the active layer, covering the
      // press at (10, 10).
      ASSERT_TRUE(paper().eventSelectRect(paper().FlowImage(), paper().ActiveLayer(),
                                          sFPos{4, 4}, sFPos{40, 40}, matNew, true));
    } else {
      (void)window->doDeselectAll();
    }
    tool.mode = row.mode;
    window->Input().updateEventProcs(false);
    script.log.clear();
    Click(sFPos{10, 10});
    ASSERT_TRUE(window->isTextEditing());
    // setUndoMask is the call that gives the editor the selection's image, so its presence in the
    // log is what "handed" means.
    const bool handed = std::find(script.log.begin(), script.log.end(), "setUndoMask") !=
                        script.log.end();
    EXPECT_EQ(handed, row.handed);
    window->endTextEdit(false);
    ASSERT_FALSE(window->isTextEditing());
  }
}

// The guards refuse to delete the empty text's layer while a record plays:
// the edit stays open with its font window, to be tried again.
TEST_F(TextEditing, AnEmptyTextWhoseLayerCannotGoStaysOpen) {
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  const int32_t layers = paper().getLayerCount();
  // While a record plays the layer guards refuse to delete the empty new text's layer, so
  // endTextEdit must leave the edit and its font window open.
  window->m_eventPlaying = true;
  window->endTextEdit(true);
  EXPECT_TRUE(window->isTextEditing());
  EXPECT_NE(window->FontWindow(), nullptr);
  EXPECT_EQ(paper().getLayerCount(), layers);
  window->m_eventPlaying = false;
  // With playing off again the same call deletes the empty text's layer.
  window->endTextEdit(true);
  EXPECT_FALSE(window->isTextEditing());
  EXPECT_EQ(paper().getLayerCount(), layers - 1);
}

// ---------------------------------------------------------------------------
// Finding the text under a press

TEST_F(TextEditing, ATextLayerInsideAHiddenSetIsNotFound) {
  const int32_t index = MakeTextLayer();
  const sBox box = paper().getLayerData(index)->textBox();
  const sFPos at{Single(box.x + 2), Single(box.y + 2)};
  // Inside the text's box the hit test finds its layer; one pixel past the right edge it finds
  // none and returns -1.
  EXPECT_EQ(window->findTextLayerAt(at), index);
  EXPECT_EQ(window->findTextLayerAt(sFPos{Single(box.x + box.w + 1), at.y}), -1);
  // Wrapping the selected text layer in a set can move it, so its index and the set end's index
  // are found again by scanning every layer.
  ASSERT_TRUE(window->doLayersetCreateFromSelectedLayers(false));
  int32_t text = -1, end = -1;
  for (int32_t i = 0; i < paper().getLayerCount(); ++i) {
    const CLayerData* layer = paper().getLayerData(i);
    if (layer->isTextLayer()) text = i;
    if (layer->LayerType() == ltSetEnd) end = i;
  }
  ASSERT_GE(text, 0);
  ASSERT_GT(end, text);
  EXPECT_EQ(window->findTextLayerAt(at), text);
  // Hiding the layer of type ltSetEnd after the text hides the set, and a text inside a hidden set
  // is not found.
  paper().getLayerData(end)->SetVisible(false);
  EXPECT_EQ(window->findTextLayerAt(at), -1);
  // A press there makes a new text instead of opening the hidden one.
  Click(at);
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_TRUE(editor()->FIsMakeTextLayer);
  EXPECT_EQ(editor()->FTextListOrg, nullptr);
}

// ---------------------------------------------------------------------------
// Dragging

TEST_F(TextEditing, DraggingOutsideTheDisplayRectangleMovesTheTextInsideSelects) {
  const int32_t index = MakeTextLayer();
  const sBox box = paper().getLayerData(index)->textBox();
  // Before the edit the text cursor shows over a text the tool opens.
  window->UpdateControls(View(sFPos{Single(box.x + 2), Single(box.y + 2)}));
  EXPECT_EQ(surface.cursor.Kind, EDrawWindowCursor::Text);
  window->UpdateControls(View(sFPos{Single(box.x + box.w + 4), Single(box.y + 2)}));
  EXPECT_EQ(surface.cursor.Kind, EDrawWindowCursor::Move);
  Click(sFPos{Single(box.x + 2), Single(box.y + 2)});
  ASSERT_TRUE(window->isTextEditing());
  const sRect shown = editor()->FDisplayRect;
  // Points 10 pixels past the display rectangle's far corner and 3 pixels inside its near corner,
  // one on each side of its edge.
  const sFPos outside{Single(shown.x1 + 10), Single(shown.y1 + 10)};
  const sFPos inside{Single(shown.x0 + 3), Single(shown.y0 + 3)};

  Hover(outside);
  // During the edit the cursor outside the display rectangle is the move cursor, and inside it the
  // text cursor.
  EXPECT_EQ(surface.cursor.Number, CR_MOVE);
  script.log.clear();
  Press(outside);
  Drag(sFPos{outside.x + 5, outside.y + 4});
  Release(sFPos{outside.x + 5, outside.y + 4});
  // Outside the rectangle the drag goes to textMove, not mouseHold, and moves the text by the
  // drag: 20 + 5 = 25.
  EXPECT_EQ(script.log, (std::vector<std::string>{"mouseDown", "textMove", "mouseUp"}));
  EXPECT_EQ(editor()->FDstPos.x, 25);

  Hover(inside);
  EXPECT_EQ(surface.cursor.Number, CR_TEXT);
  script.log.clear();
  Press(inside);
  Drag(sFPos{inside.x + 4, inside.y});
  Release(sFPos{inside.x + 4, inside.y});
  // The showing font window follows the characters pressed and selected.
  EXPECT_EQ(script.log, (std::vector<std::string>{"mouseDown", "font setFonwWinInfo", "mouseHold",
                                                  "font setFonwWinInfo", "mouseUp"}));
}

// ---------------------------------------------------------------------------
// The caret

TEST_F(TextEditing, TheCaretDoesNotBlinkWhileAKeyIsHeld) {
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  // Without a key: drawn, kept, toggled off, kept, drawn again (it erases).
  std::vector<int32_t> reads;
  // Each timer step runs one blink step; caretReads is sampled after every step to see which steps
  // drew the caret.
  for (int i = 0; i < 8; ++i) {
    window->Input().Timer1Timer();
    reads.push_back(script.caretReads);
  }
  EXPECT_EQ(reads, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2}));
  // With a key held the caret is drawn on every step over the typed text.
  script.keyPressing = true;
  script.caretReads = 0;
  for (int i = 0; i < 5; ++i) window->Input().Timer1Timer();
  EXPECT_EQ(script.caretReads, 5);
  // While a key is held the caret is drawn on each step but the window does not keep it as
  // showing.
  EXPECT_FALSE(window->HasCaret());
  // The key's release draws it and starts the blink again.
  script.keyPressing = false;
  // The release is handled, draws the caret once more and resets the blink interval to 0.
  EXPECT_TRUE(Send(ETextMessage::KeyUp, 'A'));
  EXPECT_EQ(script.caretReads, 6);
  EXPECT_EQ(window->CaretInterval(), 0);
}

// ---------------------------------------------------------------------------
// Keys and characters

TEST_F(TextEditing, KeyAndCharacterTable) {
  // Binding B to a command lets the table tell a bound letter, which is typed but marked for
  // translation, from an unbound one.
  main.boundKey = uint16_t('B');
  main.command = 100;
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  struct SRow {
    const char* name;
    ETextMessage kind;
    uint16_t key;
    uint32_t shift;
    char16_t ch;
    bool handled, consumed, translate;
    // The editor calls each row expects, in order; an empty vector means the editor was not called
    // at all.
    std::vector<std::string> editor;
  };
  const SRow rows[] = {
      {"Ctrl+C reaches the program", ETextMessage::KeyDown, 'C', ssCtrl, 0, false, false, false,
       {}},
      {"Alt+X too", ETextMessage::KeyDown, 'X', ssAlt, 0, false, false, false, {}},
      {"a Greek letter is typed", ETextMessage::Char, 0, 0, u'\u03B1', true, false, false,
       {"char 03B1"}},
      {"a Cyrillic letter too", ETextMessage::Char, 0, 0, u'\u0436', true, false, false,
       {"char 0436"}},
      {"a character the editor refuses", ETextMessage::Char, 0, 0, u'\x07', false, false, false,
       {}},
      {"Enter is typed and consumed", ETextMessage::KeyDown, kVkReturn, 0, 0, true, true, false,
       {"key 000D", "char 000D"}},
      {"Left consumed", ETextMessage::KeyDown, kVkLeft, 0, 0, true, true, false,
       {"key 0025", "font setFonwWinInfo"}},
      {"Down with Shift consumed", ETextMessage::KeyDown, kVkDown, ssShift, 0, true, true, false,
       {"key 0028", "font setFonwWinInfo"}},
      {"Home consumed", ETextMessage::KeyDown, kVkHome, 0, 0, true, true, false, {"key 0024"}},
      {"End consumed", ETextMessage::KeyDown, kVkEnd, 0, 0, true, true, false, {"key 0023"}},
      {"Delete consumed", ETextMessage::KeyDown, kVkDelete, 0, 0, true, true, false,
       {"key 002E"}},
      {"Backspace goes on as a character", ETextMessage::KeyDown, kVkBack, 0, 0, false, false,
       false, {"key 0008"}},
      {"a letter bound to a tool is typed", ETextMessage::KeyDown, 'B', 0, 0, true, false, true,
       {"key 0042"}},
      {"an unbound letter goes on", ETextMessage::KeyDown, 'Q', 0, 0, false, false, false,
       {"key 0051"}},
      {"a key's release", ETextMessage::KeyUp, 'Q', 0, 0, true, false, false, {"keyUp 0051"}},
  };
  // A consumed key also has its code cleared to 0 in the message, so the toolkit cannot act on it
  // again.
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    script.log.clear();
    EXPECT_EQ(Send(row.kind, row.key, row.shift, row.ch), row.handled);
    EXPECT_EQ(last.consumed, row.consumed);
    EXPECT_EQ(last.translate, row.translate);
    if (row.consumed) {
      EXPECT_EQ(last.key, 0);
    }
    EXPECT_EQ(script.log, row.editor);
  }
  // While the editor takes no input a bound letter is the program's.
  script.inputable = false;
  // With the editor not taking input the bound letter is neither handled nor marked for
  // translation.
  EXPECT_FALSE(Send(ETextMessage::KeyDown, 'B'));
  EXPECT_FALSE(last.translate);
  // Without an edit nothing is handled.
  window->endTextEdit(true);
  EXPECT_FALSE(Send(ETextMessage::Char, 0, 0, u'a'));
}

// ---------------------------------------------------------------------------
// The input method

TEST_F(TextEditing, CompositionReachesTheEditorAndTheCandidateFollowsInViewPixels) {
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  script.log.clear();
  // Starting a composition tells the editor and sets the context's font from the window's default
  // face, a height of -21 and escapement 0 for horizontal text.
  EXPECT_TRUE(Send(ETextMessage::StartComposition));
  EXPECT_EQ(script.log, std::vector<std::string>{"startIME"});
  EXPECT_EQ(ime.face, u"MS UI Gothic");
  EXPECT_EQ(ime.height, -21);
  EXPECT_EQ(ime.escapement, 0);

  // Without the composition string nothing happens here.
  script.log.clear();
  STextMessage m;
  m.kind = ETextMessage::Composition;
  m.hasCompStr = false;
  m.compStr = u"x";
  // A composition message without its string is not handled and reaches no editor call.
  EXPECT_FALSE(window->textWndProc(m));
  EXPECT_TRUE(script.log.empty());

  m.hasCompStr = true;
  m.compStr = u"\u304B\u306A";
  m.compAttr = {1, 1};
  m.compClause = {0, 2};
  // With the string the editor is told where input starts, the string's attributes and clauses (2
  // and 2 entries, no result) and the characters, yet the message is still not handled so the
  // toolkit sees it.
  EXPECT_FALSE(window->textWndProc(m));
  EXPECT_EQ(script.log, (std::vector<std::string>{"setImeInputIdx 0", "editImeProperty 2,2,0",
                                                  "inputIME 304B 306A"}));
  // The candidate window goes to the editor's reported paper position converted to view pixels.
  EXPECT_EQ(ime.candidate.x, View(script.candidate).x);
  EXPECT_EQ(ime.candidate.y, View(script.candidate).y);

  script.log.clear();
  STextMessage end;
  end.kind = ETextMessage::EndComposition;
  end.resultStr = u"\u4EEE\u540D";
  EXPECT_FALSE(window->textWndProc(end));
  // The end types the result and ends the composition with its length, 2 here; the context's face
  // is then emptied.
  EXPECT_EQ(script.log, (std::vector<std::string>{"inputIME 4EEE 540D", "endIME 2"}));
  EXPECT_EQ(ime.face, u"");

  // An open composition is ended by force before the editor's undo.
  ime.open = true;
  script.log.clear();
  // Undo with the context open first forces the composition to end, exactly as closeImeWindow
  // does, then undoes and updates the font window.
  EXPECT_TRUE(window->textUndo());
  EXPECT_EQ(script.log,
            (std::vector<std::string>{"forceEndIME", "ime reset", "endIME 0", "undo",
                                      "font setFonwWinInfo"}));
}

// The editor running out of memory while the composition's result is typed
// does not escape to the toolkit's event loop: the composition still ends,
// the input method's font comes back and the failure is told.
TEST_F(TextEditing, AFailedCompositionResultStillEndsTheComposition) {
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_TRUE(Send(ETextMessage::StartComposition));
  ASSERT_EQ(ime.face, u"MS UI Gothic");
  script.failInput = true;
  script.log.clear();
  // Collects the warnings shown while it lives, so the memory failure's report can be checked.
  WarningCollector warnings;
  STextMessage end;
  end.kind = ETextMessage::EndComposition;
  end.resultStr = u"\u4EEE";
  bool handled = true;
  // The bad_alloc from inputIME is caught inside textWndProc, which reports the message unhandled
  // instead of letting it escape.
  EXPECT_NO_THROW(handled = window->textWndProc(end));
  EXPECT_FALSE(handled);
  // endIME still runs with the result's length, 1 here, after the failed input, and the edit stays
  // open.
  EXPECT_EQ(script.log, (std::vector<std::string>{"setImeInputIdx 0", "inputIME 4EEE", "endIME 1"}));
  EXPECT_EQ(ime.face, u"");
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kReportMemory});
  EXPECT_TRUE(window->isTextEditing());
}

TEST_F(TextEditing, VerticalTextGetsTheAtFontTurnedByAThreeQuarterTurn) {
  script.vertical = true;
  // The face and resolution the window uses for later compositions; a vertical text gets the face
  // with an at sign in front.
  window->SetInputMethodFont(u"IPAGothic", 120);
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  EXPECT_TRUE(Send(ETextMessage::StartComposition));
  EXPECT_EQ(ime.face, u"@IPAGothic");
  // 16 points at 120 dpi: 26.67 pixels, rounded.
  EXPECT_EQ(ime.height, -27);
  EXPECT_EQ(ime.escapement, 2700);
}

// ---------------------------------------------------------------------------
// The clipboard

// An empty selection copies nothing and leaves the clipboard as it was; a
// selection goes as text; the cut copies before it cuts; a paste hands the
// clipboard's text over, and a clipboard without text pastes nothing.
TEST_F(TextEditing, ClipboardCommandsActOnTheEditorsSelection) {
  // The clipboard starts with "old" so a copy that must not write can be told from one that did.
  TMemoryClipboard board;
  window->SetClipboard(board);
  TClipSet old;
  ASSERT_TRUE(AddClipboardText(old, "old"));
  ASSERT_TRUE(board.Put(std::move(old)));
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  // The showing font window follows a paste into a text with characters.
  Type(u"x");
  // With nothing selected the copy still reports success but leaves "old" on the clipboard.
  EXPECT_TRUE(window->copyTextToClipboard());
  EXPECT_EQ(GetClipboardText(board), "old");
  script.selected = u"\u03B1b";
  EXPECT_TRUE(window->copyTextToClipboard());
  // The editor's UTF-16 selection is put on the clipboard as text, here read back as the same
  // characters in a narrow string.
  EXPECT_EQ(GetClipboardText(board), "\u03B1b");
  script.selected = u"c";
  script.log.clear();
  // The cut puts the selection on the clipboard and then calls the editor's cutText, which logs
  // the only entry.
  EXPECT_TRUE(window->doCutText());
  EXPECT_EQ(GetClipboardText(board), "c");
  EXPECT_EQ(script.log, std::vector<std::string>{"cutText"});
  script.log.clear();
  EXPECT_TRUE(window->doPasteText());
  // The clipboard's "c" is handed to the editor, and since the text has characters the showing
  // font window is updated.
  EXPECT_EQ(script.log, (std::vector<std::string>{"pasteText 0063", "font setFonwWinInfo"}));
  (void)board.Put(TClipSet{});
  script.log.clear();
  // An empty clip set has no text, so paste reports failure without calling the editor.
  EXPECT_FALSE(window->doPasteText());
  EXPECT_TRUE(script.log.empty());
}

// ---------------------------------------------------------------------------
// The marks over the view

TEST_F(TextEditing, MarksAreInvertedAndDrawingThemTwiceRestoresTheImage) {
  // One opaque colour everywhere, so after each mark is drawn twice every pixel can be checked
  // against it.
  TMTC image(kW * 2, kH * 2);
  image.fillAll(0xFF102030u);
  const sBox all{{{0, 0, kW * 2, kH * 2}}};
  // No editor: nothing.
  EXPECT_FALSE(drawFontSelectRgn(window->View(), image, all));
  EXPECT_FALSE(drawTextBoundingBox(window->View(), image, all));
  Click(sFPos{20, 20});
  ASSERT_TRUE(window->isTextEditing());
  // An empty text's display rectangle is a point: no frame.
  EXPECT_FALSE(drawTextBoundingBox(window->View(), image, all));
  Type(u"ab");

  // One square selection from (30, 30) to (40, 40) and one flat clause line from (50, 50) to (60,
  // 50) in a scripted colour.
  script.selection = {{sFPos{30, 30}, sFPos{40, 30}, sFPos{40, 40}, sFPos{30, 40}}};
  script.clauses = {STextClauseLine{sRect{{{50, 50, 60, 50}}}, sBGRA{{0x0F, 0xF0, 0x33, 0}}}};
  // Reads the image pixel at a paper position converted through the window's view.
  const auto pixel = [&](sFPos APaper) { return image.getColor(View(APaper).x, View(APaper).y); };
  struct SMark {
    const char* name;
    bool (*draw)(const TPaperView&, TMTC&, const sBox&);
    sFPos marked, clear;
    // The colour the mark XORs into a marked pixel; XOR applied twice cancels, which is why
    // drawing a mark twice must restore the image.
    Cardinal xorWith;
  };
  const sRect shown = editor()->FDisplayRect;
  const SMark marks[] = {
      {"selection", &drawFontSelectRgn, sFPos{35, 35}, sFPos{45, 35}, 0xC8C8C8u},
      {"clause, lowered to 2 pixels", &drawImeClauseLine, sFPos{55, 51}, sFPos{55, 53},
       0x33F00Fu},
      {"bounding box 8 outside", &drawTextBoundingBox,
       sFPos{Single(shown.x0 - 8), Single(shown.y0 + 2)},
       sFPos{Single(shown.x0 + 2), Single(shown.y0 + 2)}, 0xC8C8C8u},
  };
  for (const SMark& mark : marks) {
    SCOPED_TRACE(mark.name);
    const Cardinal before = pixel(mark.marked);
    const Cardinal beside = pixel(mark.clear);
    ASSERT_TRUE(mark.draw(window->View(), image, all));
    // A marked pixel changes by exactly the mark's XOR and the pixel beside it does not change.
    EXPECT_EQ(pixel(mark.marked), before ^ mark.xorWith);
    EXPECT_EQ(pixel(mark.clear), beside);
    ASSERT_TRUE(mark.draw(window->View(), image, all));
    // After the second draw every pixel must hold the fill colour again before the next mark is
    // tried.
    for (int32_t y = 0; y < kH * 2; ++y)
      for (int32_t x = 0; x < kW * 2; ++x) ASSERT_EQ(image.getColor(x, y), 0xFF102030u);
  }
}

}  // namespace textEditing_test
