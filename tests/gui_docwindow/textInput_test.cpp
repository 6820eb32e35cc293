// Text input in a hosted document window while a text layer is edited: the
// keys' text and the input method's preedit and commit reach the document's
// editor (a recording fake installed through the editor factory), the input
// method is asked where the candidate list goes and which font the
// composition is in, and the widget switches the input method with the edit.
#include <gtest/gtest.h>

#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "docWindowTestHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/docwindow/qtInputMethod.h"
#include "main/brush/toolModel.h"
#include "main/docwindow/clipboard.h"
#include "main/paper/Paper.h"
#include "main/raster/utfText.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "support/qtApp.h"
#include "textEditEvents.h"

namespace textInput_test {

using testsupport::Click;
using testsupport::Commit;
using testsupport::Preedit;
using testsupport::Settle;
using testsupport::Type;

// ---- The recording editor and font window

std::vector<std::string> gCalls;
bool gVertical = false;
// The editor's typing of a composition fails.
bool gFailInput = false;
const sFPos kCandidate{20, 30};

void Note(std::string ACall) { gCalls.push_back(std::move(ACall)); }

std::string Joined(const std::vector<uint8_t>& AValues) {
  std::string s;
  for (const uint8_t v : AValues) s += (s.empty() ? "" : ",") + std::to_string(v);
  return s;
}

std::string Joined(const std::vector<uint32_t>& AValues) {
  std::string s;
  for (const uint32_t v : AValues) s += (s.empty() ? "" : ",") + std::to_string(v);
  return s;
}

class CFakeEditor final : public TFontTextEditor {
 public:
  CFakeEditor() {
    FTextList = std::make_unique<TFontList>();
    FTextList->FVert = gVertical;
  }
  void keyboardAccelarator(uint16_t AKey, bool, bool, bool) override {
    Note("key " + std::to_string(AKey));
  }
  void keyPress(char16_t AChar) override { Note("char " + Utf16ToUtf8(std::u16string(1, AChar))); }
  [[nodiscard]] bool canInputChar(char16_t AChar) override { return AChar >= 0x20; }
  [[nodiscard]] bool isInputableState() const override { return true; }
  void startIME() override { Note("startIME"); }
  [[nodiscard]] bool checkImePrepared() const override { return FPrepared; }
  void setImeInputIdx(int32_t AIndex) override {
    FPrepared = true;
    Note("setImeInputIdx " + std::to_string(AIndex));
  }
  void editImeProperty(const std::vector<uint8_t>& AAttributes,
                       const std::vector<uint32_t>& AClauses,
                       const std::u16string& AResult) override {
    Note("property " + Joined(AAttributes) + " | " + Joined(AClauses) + " | " +
         Utf16ToUtf8(AResult));
  }
  void inputIME(const std::u16string& AText) override {
    Note("inputIME " + Utf16ToUtf8(AText));
    if (gFailInput) throw std::runtime_error("input failed");
  }
  void endIME(int32_t ALength) override {
    FPrepared = false;
    Note("endIME " + std::to_string(ALength));
  }
  void forceEndIME() override { Note("forceEndIME"); }
  bool getImeCandidatePos(sFPos& APos) const override {
    APos = kCandidate;
    return true;
  }
  void cancel() override { Note("cancel"); }
  bool copyText(std::u16string& AText) const override {
    AText = u"αβ";
    return true;
  }
  bool cutText() override {
    Note("cutText");
    return true;
  }
  bool pasteText(const std::u16string& AText) override {
    Note("pasteText " + Utf16ToUtf8(AText));
    return true;
  }

 private:
  bool FPrepared = false;
};

std::unique_ptr<TFontTextEditor> MakeEditor(IDocumentWindow*, const TPoint&, const sBox&,
                                            const TFontList*, bool, bool) {
  Note("editor");
  return std::make_unique<CFakeEditor>();
}

std::unique_ptr<TFontWindow2> MakeFontWindow(IDocumentWindow*) {
  return std::make_unique<TFontWindow2>();
}

// The factories for one test; the ones before come back afterwards.
class ScopedTextFactories {
 public:
  explicit ScopedTextFactories(bool AInstall)
      : FEditor(TextEditorFactory()), FFontWindow(FontWindowFactory()) {
    SetTextEditorFactory(AInstall ? &MakeEditor : nullptr);
    SetFontWindowFactory(AInstall ? &MakeFontWindow : nullptr);
  }
  ~ScopedTextFactories() {
    SetTextEditorFactory(FEditor);
    SetFontWindowFactory(FFontWindow);
  }
  ScopedTextFactories(const ScopedTextFactories&) = delete;
  ScopedTextFactories& operator=(const ScopedTextFactories&) = delete;

 private:
  TTextEditorFactory FEditor;
  TFontWindowFactory FFontWindow;
};

// ---- Events

bool Has(const std::string& ACall) {
  return std::find(gCalls.begin(), gCalls.end(), ACall) != gCalls.end();
}

// ---- The hosted window

class TextInput : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gVertical = false;
    gFailInput = false;
    host_.Area().resize(800, 600);
    host_.Area().show();
    widget_ = host_.NewPaper(120, 100);
    ASSERT_NE(widget_, nullptr);
    host_.Area().setActiveSubWindow(widget_->SubWindow());
    widget_->SubWindow()->resize(400, 320);
    Settle();
    widget_->Window().View().ChangeZoom(kViewScale100, false);
    Settle();
  }

  [[nodiscard]] QPointF ViewOf(Single APaperX, Single APaperY) const {
    const sFPos v =
        widget_->Window().View().Geometry().PaperPos2ViewPos(sFPos{APaperX, APaperY});
    return QPointF(v.x, v.y);
  }

  // A press of the text tool at a paper point.
  void PressText(Single APaperX, Single APaperY) {
    host_.ToolWindow().detail = tdFillText;
    host_.ToolWindow().mode = tskFillText;
    widget_->Window().Input().updateEventProcs(true);
    Click(*widget_, ViewOf(APaperX, APaperY));
    Settle();
  }

  [[nodiscard]] bool ImEnabled() const {
    return widget_->inputMethodQuery(Qt::ImEnabled).toBool();
  }

  void Send(const std::unique_ptr<QInputMethodEvent>& AEvent) {
    QCoreApplication::sendEvent(widget_, AEvent.get());
  }

  testsupport::QtAppFirst app_;
  docWindowTestHost::CHost host_;
  TDrawWindowWidget* widget_ = nullptr;
};

TEST_F(TextInput, WithoutAnEditorFactoryATextPressOpensNothing) {
  const ScopedTextFactories none(false);
  PressText(30, 30);
  EXPECT_FALSE(widget_->Window().isTextEditing());
  EXPECT_FALSE(widget_->Window().paper()->hasCustomTextEditor());
  EXPECT_FALSE(ImEnabled());
  EXPECT_FALSE(widget_->testAttribute(Qt::WA_InputMethodEnabled));
  Type(*widget_, Qt::Key_A, "a");
  Send(Preedit("か", {{0, 1, false}}));
  EXPECT_FALSE(widget_->InputMethodContext().isOpen());
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(TextInput, TypedKeysReachTheEditorAndEscCancelsTheEdit) {
  const ScopedTextFactories fakes(true);
  const int32_t layers = widget_->Window().paper()->getLayerCount();
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  EXPECT_EQ(widget_->Window().paper()->getLayerCount(), layers + 1);
  EXPECT_TRUE(ImEnabled());
  EXPECT_TRUE(widget_->testAttribute(Qt::WA_InputMethodEnabled));

  // A letter, Greek letters with and without a key code of their own, and a
  // character beyond the first 256.
  const struct {
    int key;
    QString text;
    const char* typed;
  } typed[] = {{Qt::Key_A, "a", "char a"},
               {Qt::Key_A, "α", "char α"},
               {Qt::Key_unknown, "ω", "char ω"},
               {Qt::Key_unknown, "Ж", "char Ж"}};
  for (const auto& t : typed) {
    gCalls.clear();
    Type(*widget_, t.key, t.text);
    EXPECT_TRUE(Has(t.typed)) << t.typed;
  }
  // Editing keys go to the editor's key handling and type nothing.
  const struct {
    int key;
    QString text;
    uint16_t vk;
  } editing[] = {{Qt::Key_Backspace, "\b", kVkBack},
                 {Qt::Key_Left, "", kVkLeft},
                 {Qt::Key_Right, "", kVkRight},
                 {Qt::Key_Up, "", kVkUp},
                 {Qt::Key_Down, "", kVkDown}};
  for (const auto& k : editing) {
    gCalls.clear();
    Type(*widget_, k.key, k.text);
    EXPECT_TRUE(Has("key " + std::to_string(k.vk))) << k.vk;
    EXPECT_EQ(std::count_if(gCalls.begin(), gCalls.end(),
                            [](const std::string& c) { return c.rfind("char", 0) == 0; }),
              0)
        << k.vk;
  }
  // Esc drops the new text with its layer.
  Type(*widget_, Qt::Key_Escape, "\x1b");
  EXPECT_FALSE(widget_->Window().isTextEditing());
  EXPECT_EQ(widget_->Window().paper()->getLayerCount(), layers);
  EXPECT_FALSE(ImEnabled());
  EXPECT_FALSE(widget_->testAttribute(Qt::WA_InputMethodEnabled));
  // Once the edit has ended a key types nothing.
  gCalls.clear();
  Type(*widget_, Qt::Key_A, "a");
  EXPECT_FALSE(Has("char a"));
}

// The window's text stage as the main window's routing asks it: a letter
// bound to a shortcut (a tool's key) is to be typed, Ctrl+C is left to its
// shortcut, and the typed text arrives as characters of any code.
TEST_F(TextInput, TheTextStageTypesABoundLetterAndLeavesCtrlCToItsShortcut) {
  const ScopedTextFactories fakes(true);
  host_.MainWindow().boundKey = uint16_t('B');
  host_.MainWindow().command = 1;
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  gCalls.clear();
  STextMessage bound;
  bound.key = 'B';
  EXPECT_TRUE(widget_->Window().textWndProc(bound));
  EXPECT_TRUE(bound.translate);
  for (const char16_t typed : {u'b', u'β'}) {
    STextMessage c;
    c.kind = ETextMessage::Char;
    c.ch = typed;
    EXPECT_TRUE(widget_->Window().textWndProc(c));
  }
  EXPECT_TRUE(Has("char b"));
  EXPECT_TRUE(Has("char β"));
  STextMessage copy;
  copy.key = 'C';
  copy.shift = ssCtrl;
  EXPECT_FALSE(widget_->Window().textWndProc(copy));
  EXPECT_FALSE(copy.translate || copy.consumed);
  widget_->Window().endTextEdit(false);
}

TEST_F(TextInput, PreeditAndCommitReachTheEditorAndTheCandidateFollowsTheCaret) {
  const ScopedTextFactories fakes(true);
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  gCalls.clear();

  Send(Preedit("かな", {{0, 2, false}}));
  EXPECT_TRUE(widget_->InputMethodContext().isOpen());
  EXPECT_TRUE(Has("startIME"));
  EXPECT_TRUE(Has("property 0,0 | 0,2 | "));
  EXPECT_TRUE(Has("inputIME かな"));
  // The candidate list goes where the editor puts it, in view pixels.
  const QRect r = widget_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPointF want = ViewOf(kCandidate.x, kCandidate.y);
  EXPECT_NEAR(r.x(), want.x(), 1.0);
  EXPECT_NEAR(r.y(), want.y(), 1.0);

  // Two clauses, the second being converted.
  gCalls.clear();
  Send(Preedit("仮名です", {{0, 2, false}, {2, 2, true}}));
  EXPECT_FALSE(Has("startIME"));
  EXPECT_TRUE(Has("property 2,2,1,1 | 0,2,4 | "));
  EXPECT_TRUE(Has("inputIME 仮名です"));

  // The view moved: the candidate follows the caret.
  widget_->Window().View().ChangeZoom(kViewScale100 * 2, false);
  Settle();
  Send(Preedit("仮名です", {{0, 2, false}, {2, 2, true}}));
  const QRect moved = widget_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPointF wantMoved = ViewOf(kCandidate.x, kCandidate.y);
  EXPECT_NEAR(moved.x(), wantMoved.x(), 1.0);
  EXPECT_NEAR(moved.y(), wantMoved.y(), 1.0);

  // The commit ends the composition with its text.
  gCalls.clear();
  Send(Commit("仮名です"));
  EXPECT_FALSE(widget_->InputMethodContext().isOpen());
  EXPECT_TRUE(Has("inputIME 仮名です"));
  EXPECT_TRUE(Has("endIME 4"));

  // A commit that composed nothing is typed.
  gCalls.clear();
  Send(Commit("é"));
  EXPECT_TRUE(Has("char é"));
  EXPECT_FALSE(Has("startIME"));
}

TEST_F(TextInput, TheCompositionFontIsVerticalForVerticalText) {
  for (const bool vertical : {false, true}) {
    const ScopedTextFactories fakes(true);
    gVertical = vertical;
    PressText(30, 30);
    ASSERT_TRUE(widget_->Window().isTextEditing());
    Send(Preedit("た", {{0, 1, false}}));
    const QFont font = widget_->inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(font.family().startsWith('@'), vertical) << font.family().toStdString();
    EXPECT_EQ(widget_->InputMethodContext().Escapement(), vertical ? 2700 : 0);
    EXPECT_GT(font.pixelSize(), 0);
    // The end of the composition gives the input method its font back.
    Send(Commit("た"));
    EXPECT_FALSE(
        widget_->inputMethodQuery(Qt::ImFont).value<QFont>().family().startsWith('@'));
    Type(*widget_, Qt::Key_Escape, "\x1b");
    ASSERT_FALSE(widget_->Window().isTextEditing());
  }
}

// Closing the edit while a composition shows drops it: the editor ends it by
// force and whatever the input method hands over meanwhile goes nowhere.
TEST_F(TextInput, EndingTheEditClosesAnOpenComposition) {
  const ScopedTextFactories fakes(true);
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  Send(Preedit("か", {{0, 1, false}}));
  ASSERT_TRUE(widget_->InputMethodContext().isOpen());
  gCalls.clear();
  widget_->Window().endTextEdit(false);
  Settle();
  EXPECT_TRUE(Has("forceEndIME"));
  EXPECT_FALSE(widget_->InputMethodContext().isOpen());
  EXPECT_FALSE(widget_->testAttribute(Qt::WA_InputMethodEnabled));
  gCalls.clear();
  Send(Commit("か"));
  EXPECT_TRUE(gCalls.empty());
}

// An editor that fails to type the result leaves the composition ended and
// its font restored; the failure stays inside the window.
TEST_F(TextInput, AFailingCompositionEndStaysInsideTheWindow) {
  const ScopedTextFactories fakes(true);
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  Send(Preedit("か", {{0, 1, false}}));
  ASSERT_TRUE(widget_->InputMethodContext().isOpen());
  gCalls.clear();
  gFailInput = true;
  EXPECT_NO_THROW(Send(Commit("か")));
  gFailInput = false;
  EXPECT_TRUE(Has("endIME 1"));
  EXPECT_FALSE(widget_->InputMethodContext().isOpen());
  EXPECT_EQ(widget_->inputMethodQuery(Qt::ImFont).value<QFont>(), widget_->font());
  EXPECT_TRUE(widget_->Window().isTextEditing());
}

// The clipboard commands act on the edited text: the selection copied as
// text, cut, and the clipboard's text pasted into the editor.
TEST_F(TextInput, ClipboardCommandsUseTheEditorsSelection) {
  const ScopedTextFactories fakes(true);
  TMemoryClipboard board;
  widget_->Window().SetClipboard(board);
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  EXPECT_TRUE(widget_->Window().copyToClipboard());
  EXPECT_EQ(GetClipboardText(board), "αβ");
  gCalls.clear();
  EXPECT_TRUE(widget_->Window().doCutText());
  EXPECT_TRUE(Has("cutText"));
  TClipSet text;
  ASSERT_TRUE(AddClipboardText(text, "γδ"));
  ASSERT_TRUE(board.Put(std::move(text)));
  EXPECT_TRUE(widget_->Window().doPasteText());
  EXPECT_TRUE(Has("pasteText γδ"));
  // An empty clipboard pastes nothing.
  (void)board.Put(TClipSet{});
  gCalls.clear();
  EXPECT_FALSE(widget_->Window().doPasteText());
  EXPECT_FALSE(Has("pasteText "));
  widget_->Window().endTextEdit(false);
}

// ---- The input method's events as messages

TEST(TextInputMessages, PreeditAttributesAndClausesFollowTheFormats) {
  testsupport::EnsureQtApp();
  const struct {
    QString text;
    std::vector<std::tuple<int, int, bool>> parts;
    std::vector<uint8_t> attributes;
    std::vector<uint32_t> clauses;
  } cases[] = {
      {"abc", {}, {0, 0, 0}, {0, 3}},
      {"abc", {{0, 3, false}}, {0, 0, 0}, {0, 3}},
      {"abcd", {{0, 2, true}, {2, 2, false}}, {1, 1, 2, 2}, {0, 2, 4}},
      {"abcd", {{0, 1, false}, {1, 2, true}, {3, 1, false}}, {2, 1, 1, 2}, {0, 1, 3, 4}},
      // Parts outside the preedit are held to it.
      {"ab", {{1, 5, true}, {-3, 2, false}}, {2, 1}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    bool composing = false;
    const std::vector<STextMessage> m = CompositionMessages(*Preedit(c.text, c.parts), composing);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].kind, ETextMessage::StartComposition);
    EXPECT_EQ(m[1].kind, ETextMessage::Composition);
    EXPECT_TRUE(m[1].hasCompStr);
    EXPECT_EQ(m[1].compAttr, c.attributes) << c.text.toStdString();
    EXPECT_EQ(m[1].compClause, c.clauses) << c.text.toStdString();
    EXPECT_TRUE(composing);
  }
}

TEST(TextInputMessages, CommitsEndTheCompositionOrAreTyped) {
  testsupport::EnsureQtApp();
  using K = ETextMessage;
  // Open: a commit with a new preedit goes with it, a bare commit ends it,
  // an emptied preedit ends it with nothing.
  bool composing = true;
  std::vector<STextMessage> m = CompositionMessages(*Preedit("b", {}, "a"), composing);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].kind, K::Composition);
  EXPECT_EQ(m[0].resultStr, u"a");
  EXPECT_EQ(m[0].compStr, u"b");
  EXPECT_TRUE(composing);
  m = CompositionMessages(*Commit("bc"), composing);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].kind, K::EndComposition);
  EXPECT_EQ(m[0].resultStr, u"bc");
  EXPECT_FALSE(composing);
  composing = true;
  m = CompositionMessages(QInputMethodEvent(), composing);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].kind, K::EndComposition);
  EXPECT_TRUE(m[0].resultStr.empty());
  EXPECT_FALSE(composing);
  // Closed: a commit is typed unit by unit (a surrogate pair as two), then a
  // preedit that follows opens a composition.
  m = CompositionMessages(*Preedit("x", {}, QString::fromUtf8("λ\xF0\x9F\x98\x80")), composing);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].kind, K::Char);
  EXPECT_EQ(m[0].ch, u'λ');
  EXPECT_EQ(m[1].ch, char16_t(0xD83D));
  EXPECT_EQ(m[2].ch, char16_t(0xDE00));
  EXPECT_EQ(m[3].kind, K::StartComposition);
  EXPECT_EQ(m[4].compStr, u"x");
  EXPECT_TRUE(composing);
  // Nothing shown and nothing committed while closed: no message.
  composing = false;
  EXPECT_TRUE(CompositionMessages(QInputMethodEvent(), composing).empty());
  EXPECT_FALSE(composing);
}

}  // namespace textInput_test
