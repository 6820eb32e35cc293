// The input method's composition through a hosted document window into the
// real text editor: synthetic input-method events (offscreen) show, convert
// and commit text inside the edited layer, the candidate list goes to the
// converted clause at the view's zoom, and vertical text gets the vertical
// composition font.
#include <gtest/gtest.h>

#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <memory>
#include <tuple>
#include <vector>

#include "docWindowTestHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "main/brush/toolModel.h"
#include "main/fonts/fontEngine.h"
#include "main/paper/Paper.h"
#include "main/text/textEditor.h"
#include "main/text/textEditorGeometry.h"
#include "support/fakeFontEngine.h"
#include "support/qtApp.h"
#include "textEditEvents.h"

namespace textComposition_test {

using testsupport::Click;
using testsupport::Commit;
using testsupport::Preedit;
using testsupport::Settle;
using testsupport::Type;

std::unique_ptr<TFontWindow2> MakeFontWindow(IDocumentWindow*) {
  return std::make_unique<TFontWindow2>();
}

// The real editor and a font window that does nothing, for one test.
class ScopedRealEditor {
 public:
  ScopedRealEditor() : FEditor(TextEditorFactory()), FFontWindow(FontWindowFactory()) {
    SetTextEditorFactory(&MakeFontTextEditor);
    SetFontWindowFactory(&MakeFontWindow);
  }
  ~ScopedRealEditor() {
    SetTextEditorFactory(FEditor);
    SetFontWindowFactory(FFontWindow);
  }
  ScopedRealEditor(const ScopedRealEditor&) = delete;
  ScopedRealEditor& operator=(const ScopedRealEditor&) = delete;

 private:
  TTextEditorFactory FEditor;
  TFontWindowFactory FFontWindow;
};

class TextComposition : public ::testing::Test {
 protected:
  TextComposition() { engine_.sizedMetrics = true; }

  void SetUp() override {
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

  [[nodiscard]] QPointF ViewOf(const TPoint& APaper) const {
    const sFPos v = widget_->Window().View().Geometry().PaperPos2ViewPos(
        sFPos{Single(APaper.x), Single(APaper.y)});
    return QPointF(v.x, v.y);
  }

  // A press of the text tool at a paper point: a new text.
  void PressText(int32_t APaperX, int32_t APaperY) {
    host_.ToolWindow().detail = tdFillText;
    host_.ToolWindow().mode = tskFillText;
    widget_->Window().Input().updateEventProcs(true);
    Click(*widget_, ViewOf(TPoint{APaperX, APaperY}));
    Settle();
  }

  [[nodiscard]] TFontTextEditor* Editor() const {
    return widget_->Window().paper()->CtmTextEditor();
  }

  void Send(const std::unique_ptr<QInputMethodEvent>& AEvent) {
    QCoreApplication::sendEvent(widget_, AEvent.get());
  }

  [[nodiscard]] QPoint Candidate() const {
    return widget_->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft();
  }

  testsupport::QtAppFirst app_;
  testsupport::TFakeFontEngine engine_;
  TScopedFontEngine scoped_{engine_};
  docWindowTestHost::CHost host_;
  TDrawWindowWidget* widget_ = nullptr;
};

// Typing, a preedit, its conversion into two clauses, the commit, and the
// next key: the text holds each step, the commit undoes apart from the
// typing, and the candidate list stands at the converted clause at 200 %.
TEST_F(TextComposition, PreeditConversionAndCommitEditTheText) {
  const ScopedRealEditor real;
  PressText(30, 30);
  ASSERT_TRUE(widget_->Window().isTextEditing());
  ASSERT_NE(Editor(), nullptr);
  Type(*widget_, Qt::Key_A, "a");
  Type(*widget_, Qt::Key_B, "b");
  ASSERT_EQ(Editor()->getText(), u"ab");

  Send(Preedit("かな", {{0, 2, false}}));
  ASSERT_TRUE(widget_->InputMethodContext().isOpen());
  EXPECT_EQ(Editor()->getText(), u"abかな");
  EXPECT_TRUE(Editor()->isImeInputState());
  EXPECT_EQ(Editor()->getUndoCount(), 1);
  EXPECT_EQ(Editor()->getImeClauseLine().size(), 1u);

  // Two clauses, the second being converted, at 200 %.
  widget_->Window().View().ChangeZoom(kViewScale100 * 2, false);
  Settle();
  Send(Preedit("仮名です", {{0, 2, false}, {2, 2, true}}));
  EXPECT_EQ(Editor()->getText(), u"ab仮名です");
  const std::vector<STextClauseLine> marks = Editor()->getImeClauseLine();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].rect.x0 - marks[0].rect.x1, 4);
  const TPoint target = EditorCaretPoint(Editor()->geometry(), 4);
  const QPointF want = ViewOf(target);
  const QPoint at = Candidate();
  EXPECT_NEAR(at.x(), want.x(), 1.0);
  EXPECT_NEAR(at.y(), want.y(), 1.0);
  // The view doubles the distance from the composition's start.
  const QPointF start = ViewOf(EditorCaretPoint(Editor()->geometry(), 2));
  EXPECT_NEAR(want.x() - start.x(), 2.0 * (target.x - EditorCaretPoint(Editor()->geometry(), 2).x),
              1.0);

  Send(Commit("仮名です"));
  EXPECT_FALSE(widget_->InputMethodContext().isOpen());
  EXPECT_FALSE(Editor()->isImeInputState());
  EXPECT_EQ(Editor()->getText(), u"ab仮名です");
  EXPECT_EQ(Editor()->getUndoCount(), 2);
  // The key after the commit is typed, not swallowed.
  Type(*widget_, Qt::Key_C, "c");
  EXPECT_EQ(Editor()->getText(), u"ab仮名ですc");
  EXPECT_TRUE(widget_->Window().textUndo());
  EXPECT_EQ(Editor()->getText(), u"ab仮名です");
  EXPECT_TRUE(widget_->Window().textUndo());
  EXPECT_EQ(Editor()->getText(), u"ab");

  // A preedit emptied without a commit leaves the text as it was.
  Send(Preedit("か", {{0, 1, false}}));
  EXPECT_EQ(Editor()->getText(), u"abか");
  Send(std::make_unique<QInputMethodEvent>());
  EXPECT_EQ(Editor()->getText(), u"ab");
  EXPECT_EQ(Editor()->FCurIdx, 2);
  widget_->Window().endTextEdit(false);
}

// A commit that goes on composing keeps the committed part.
TEST_F(TextComposition, APartialCommitKeepsTheCommittedPart) {
  const ScopedRealEditor real;
  PressText(30, 30);
  ASSERT_NE(Editor(), nullptr);
  Send(Preedit("かなかな", {{0, 2, true}, {2, 2, false}}));
  Send(Preedit("かな", {{0, 2, false}}, "仮名"));
  EXPECT_EQ(Editor()->getText(), u"仮名かな");
  EXPECT_EQ(Editor()->getUndoCount(), 1);
  Send(Commit("金"));
  EXPECT_EQ(Editor()->getText(), u"仮名金");
  EXPECT_EQ(Editor()->getUndoCount(), 2);
  widget_->Window().endTextEdit(false);
}

TEST_F(TextComposition, VerticalTextGetsTheVerticalCompositionFont) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const ScopedRealEditor real;
    PressText(60, 30);
    ASSERT_NE(Editor(), nullptr);
    Editor()->FTextList->FVert = vertical;
    Editor()->updateLayout();
    Send(Preedit("た", {{0, 1, false}}));
    const QFont font = widget_->inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(font.family().startsWith('@'), vertical) << font.family().toStdString();
    EXPECT_EQ(Editor()->getText(), u"た");
    Send(Commit("た"));
    EXPECT_FALSE(widget_->inputMethodQuery(Qt::ImFont).value<QFont>().family().startsWith('@'));
    EXPECT_EQ(Editor()->getText(), u"た");
    EXPECT_EQ(Editor()->getUndoCount(), 1);
    Type(*widget_, Qt::Key_Escape, "\x1b");
    ASSERT_FALSE(widget_->Window().isTextEditing());
  }
}

}  // namespace textComposition_test
