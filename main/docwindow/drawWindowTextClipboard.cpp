// The clipboard commands while a text layer is edited: they act on the
// editor's selection instead of the layer.
#include <string>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/raster/utfText.h"
#include "main/text/textEditor.h"

bool TDrawWindow::copyTextToClipboard() {
  const TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return false;
  const WaitCursorScope wait;
  std::u16string text;
  // Nothing to copy is not a failure: it returns true and leaves the clipboard unchanged.
  if (!editor->copyText(text) || text.empty()) return true;
  TClipSet set;
  if (!AddClipboardText(set, Utf16ToUtf8(text))) return false;
  return FClipboard->Put(std::move(set));
}

bool TDrawWindow::doCutText() {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return false;
  closeImeWindow();
  (void)copyTextToClipboard();
  const bool cut = editor->cutText();
  redrawEditedText();
  return cut;
}

bool TDrawWindow::doPasteText() {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return false;
  const std::u16string text = Utf8ToUtf16(GetClipboardText(*FClipboard));
  // An empty clipboard returns before the composition is closed, so the composition stays open.
  if (text.empty()) return false;
  closeImeWindow();
  const bool pasted = editor->pasteText(text);
  redrawEditedText();
  fontWindowFollowsEditor(true);
  return pasted;
}
