// The font window over a real editor: a control's change reaches the
// selected characters as one undo step and has the text drawn again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "gui/text/fontWindow.h"
#include "gui/widgets/numEdit.h"
#include "main/fonts/fontEngine.h"
#include "main/paper/paperHost.h"
#include "main/shell/appProfile.h"
#include "main/text/textEditor.h"
#include "main/text/textGlyphs.h"
#include "support/fakeFontEngine.h"
#include "support/qtApp.h"
#include "support/scopedAppProfile.h"

namespace fontWindowEditor_test {

// The document window as the font window sees it: it holds the editor and
// counts the redraws.
class CDocumentWindow final : public IDocumentWindow {
 public:
  [[nodiscard]] bool isEventPlaying() const override { return false; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  [[nodiscard]] TFontTextEditor* textEditor() const override { return editor; }
  void redrawEditedText() override { ++redraws; }
  void closeImeWindow() override {}
  void changeImmCompositionFont(bool) override {}
  void endTextEdit(bool) override {}

  TFontTextEditor* editor = nullptr;
  int32_t redraws = 0;
};

// "ab", 13, 10, "c" at 20 points in the installed face "Fake".
std::unique_ptr<TFontList> Text() {
  auto list = std::make_unique<TFontList>();
  for (char16_t c : std::u16string(u"ab\r\nc")) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    TFont f;
    f.Name = u"Fake";
    f.Charset = 1;
    f.Size = 20;
    f.Height = -EmPixels(20);
    e->FFontData = std::make_unique<TFontData>(f);
    EXPECT_TRUE(MeasureCharText(f, c, false, e->FFontData->FTextInfo));
    EXPECT_TRUE(MeasureCharGlyph(f, c, false, e->FFontData->FGlyphInfo));
    e->FStyleData.color.all = 0xFF000000u;
    list->Add(std::move(e));
  }
  EXPECT_TRUE(BuildCharGlyphs(list.get(), 0, list->Count(), false));
  return list;
}

TEST(FontWindowEditor, TheSizeFieldChangesTheSelectionInOneUndoStepAndRedraws) {
  testsupport::EnsureQtApp();
  testsupport::ScopedAppProfile profile;
  testsupport::TFakeFontEngine engine;
  engine.sizedMetrics = true;
  const std::u16string fallback(kDefaultFaceName);
  engine.families = {{u"Fake", 1}, {fallback, 1}, {fallback, 128}};
  TScopedFontEngine scopedEngine{engine};
  AppProfile().fontDlgPos = TPoint{-1, -1};

  std::unique_ptr<TFontList> text = Text();
  TFontTextEditor editor(nullptr, false, false, text.get(), sBox{{{0, 0, 0, 0}}}, TPoint{10, 40});
  ASSERT_TRUE(editor.selectAll());
  editor.setSelect(0, 1);
  CDocumentWindow document;
  document.editor = &editor;
  {
    std::unique_ptr<TFontWindow2> handle = MakeFontWindow(&document);
    ASSERT_NE(handle, nullptr);
    handle->setDrawWindow(&document);
    TFontWindowForm& form = *static_cast<TFontWindowHandle&>(*handle).Form();
    // Filled from the editor, as the document window opens it: nothing
    // changes in the text.
    SFontWinInfo info;
    ASSERT_TRUE(editor.getFontWinInfo(info));
    handle->setFonwWinInfo(info);
    handle->Show();
    EXPECT_EQ(form.PointNum(), 20);
    EXPECT_EQ(editor.getUndoCount(), 0);
    const int32_t redrawsBefore = document.redraws;
    const int32_t widthBefore = editor.FDisplayRect.x1 - editor.FDisplayRect.x0;

    form.SizeEdit().StepUp(false);
    form.SizeEdit().StepUp(false);
    EXPECT_EQ(form.PointNum(), 22);
    // "ab" and the line break after it take the size, "c" keeps its own.
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(editor.FTextList->GetItem(i)->FFontData->FFont->Size, i < 4 ? 22 : 20) << i;
    EXPECT_EQ(editor.FTextList->GetItem(1)->FFontData->FTextInfo.tmAscent, 22);
    EXPECT_NE(editor.FDisplayRect.x1 - editor.FDisplayRect.x0, widthBefore);
    EXPECT_EQ(editor.getUndoCount(), 1);
    EXPECT_EQ(document.redraws, redrawsBefore + 2);

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.FTextList->GetItem(0)->FFontData->FFont->Size, 20);
    EXPECT_EQ(editor.FDisplayRect.x1 - editor.FDisplayRect.x0, widthBefore);
    handle->Close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace fontWindowEditor_test
