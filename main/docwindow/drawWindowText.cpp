// Text editing on the canvas: the window's side of the document's text
// editor. The window opens the editor on a press of a text tool, routes the
// pointer, the keys and the input method to it, draws the edited text into
// its layer without recording, blinks the caret and ends the edit.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/textMarks.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/text/textEditor.h"

namespace drawwindowtext {

// The composition font: 16 points, turned by 270 degrees for vertical
// writing (tenths of a degree).
constexpr int32_t kCompositionPoints = 16;
constexpr int32_t kVerticalEscapement = 2700;

// a * b / c rounded to the nearest, halves away from zero.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  // A zero divisor returns -1 instead of dividing.
  if (c == 0) return -1;
  const int64_t n = int64_t(a) * b;
  // Rounds by adding the divisor's magnitude to twice the product's magnitude before dividing by
  // twice the divisor. For 16 * 96 / 72, n = 1536 and q = (3072 + 72) / 144 = 21. For 36 / 72, (72
  // + 72) / 144 = 1, so a half rounds up.
  const int64_t q = (2 * std::llabs(n) + std::llabs(c)) / (2 * std::llabs(int64_t(c)));
  // The magnitude takes the sign of n / c, so -36 / 72 gives -1.
  return int32_t((n < 0) != (c < 0) ? -q : q);
}

// A null list counts as empty, so callers need not test the pointer first.
bool HasText(const TFontList* AList) { return AList != nullptr && AList->Count() > 0; }

// The edit is a selection from text when its list carries FMask. A null list never is.
bool IsSelectText(const TFontTextEditor& AEditor) {
  return AEditor.FTextList != nullptr && AEditor.FTextList->FMask;
}

// Half-open test: the x1 and y1 edges lie outside, so a point at exactly x = x1 misses.
bool InRect(const sRect& ARect, const sFPos& APos) {
  return APos.x >= Single(ARect.x0) && APos.y >= Single(ARect.y0) && APos.x < Single(ARect.x1) &&
         APos.y < Single(ARect.y1);
}

// The casts truncate toward zero, so -0.5 becomes 0, not -1.
TPoint Truncated(const sFPos& APos) { return TPoint{int32_t(APos.x), int32_t(APos.y)}; }

}  // namespace drawwindowtext

using namespace drawwindowtext;

// ---------------------------------------------------------------------------
// State

TFontTextEditor* TDrawWindow::TextEditor() const {
  // The document owns the editor, not the window. Ending an edit or the input method can destroy
  // it, so every caller here reads it again through this method instead of keeping a pointer.
  return FPaper != nullptr && FPaper->hasCustomTextEditor() ? FPaper->CtmTextEditor() : nullptr;
}

bool TDrawWindow::isTextEditing() const { return TextEditor() != nullptr; }

// Stores the face and resolution that changeImmCompositionFont later uses to size the composition
// font.
void TDrawWindow::SetInputMethodFont(std::u16string AFace, int32_t ADpi) {
  FImeFontFace = std::move(AFace);
  FImeFontDpi = ADpi;
}

bool TDrawWindow::isInTextDisplayRect(const sFPos& APaper) const {
  const TFontTextEditor* editor = TextEditor();
  return editor != nullptr && InRect(editor->FDisplayRect, APaper);
}

// Returns the visible text layer whose box holds the point, or -1. The active layer wins;
// otherwise the hit with the highest index is kept. Example: layers 5 and 2 both hit and 2 is
// active. The scan takes 5 first, then replaces it on reaching 2.
int32_t TDrawWindow::findTextLayerAt(const sFPos& APaper) const {
  if (FPaper == nullptr) return -1;
  const int32_t active = FPaper->ActiveLayer();
  int32_t found = -1;
  // The shown state of each set the scan is inside, outermost first.
  std::vector<bool> sets;
  // The scan runs from the highest index down, so it meets a set's end marker before its begin
  // marker. Ends push and begins pop.
  for (int32_t i = FPaper->getLayerCount() - 1; i >= 0; --i) {
    const CLayerData* layer = FPaper->getLayerData(i);
    if (layer == nullptr) continue;
    switch (layer->LayerType()) {
      case ltSetEnd:
        sets.push_back(layer->Visible());
        break;
      case ltSetBegin:
        // A begin with no open set is ignored instead of popping an empty stack.
        if (!sets.empty()) sets.pop_back();
        break;
      case ltText: {
        // Inside sets, only the innermost and the outermost set's shown states are tested. If
        // either is hidden, the layer is skipped.
        if (!sets.empty() && !(sets.back() && sets.front())) break;
        if (!layer->Visible()) break;
        if (!InRect(SBoxToSRect(layer->textBox()), APaper)) break;
        if (found < 0 || i == active) found = i;
        break;
      }
      default:
        break;
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Drawing the text

bool TDrawWindow::doFontDraw2(int32_t idx, TFontList* list, const TPoint& pos, sBox& box,
                              bool makeTextLayer, bool undo, bool /*isEvenPlay*/) {
  // eventDrawText takes undo before makeTextLayer, the reverse of this method's parameter order.
  if (FPaper == nullptr) return false;
  if (!FPaper->eventDrawText(idx, list, pos, box, undo, makeTextLayer, false)) return false;
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  // While the left button is held, no merge starts here. textLUp starts one over the whole dragged
  // area once the button is up.
  if (!FInput->state().has(stLBtn)) ViewHost().StartMergeThread(FPaper->LastUpdateRect(), false);
  FTools->UpdateLayerView();
  return true;
}

// Draws the editor's current list into the active layer with undo off. Every edit step below calls
// it after changing the text.
void TDrawWindow::redrawEditedText() {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  (void)doFontDraw2(FPaper->ActiveLayer(), editor->FTextList.get(), editor->FDstPos,
                    editor->FRenderBox, editor->FIsMakeTextLayer, false, false);
}

bool TDrawWindow::doFontDraw(TStroke& strk, const sBox& box, bool trgtMask, bool undo) {
  if (FPaper == nullptr) return false;
  // The stroke's pixel writers are set before the flow image is filled or blitted.
  SetupStrokePixelWriters(strk, FWriterDocument.get());
  TFlowImage& flow = FPaper->FlowImage();
  // With trgtMask, the text becomes a selection using the mask's add type. Otherwise it is painted
  // into the layer.
  if (trgtMask) {
    if (!FPaper->eventSelectText(flow, strk.m_drawLayer, box, FPaper->getMaskAddType(), undo))
      return false;
  } else {
    if (undo) {
      // undoStockPart takes the box by reference while box is const here, so a copy is passed.
      sBox saved = box;
      (void)FPaper->undoStockPart(strk.m_drawLayer, saved, udcnImageFont);
    }
    (void)FPaper->flowBltAlphaStd(flow, strk, box);
    // The flow alpha is cleared so the next draw starts from an empty flow.
    FPaper->ClearFlowAlpha();
  }
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  return true;
}

// Moves only a text layer, with the final flag false. The view is not refreshed here.
bool TDrawWindow::dragLHold_moveText(int32_t dx, int32_t dy) {
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  if (layer == nullptr || !layer->isTextLayer()) return false;
  return FPaper->eventTextMove(FPaper->ActiveLayer(), dx, dy, false);
}

bool TDrawWindow::drag_exeMoveText(int32_t /*idx*/, int32_t dx, int32_t dy, bool /*undo*/) {
  if (FPaper == nullptr) return false;
  // The same move with the final flag true, followed by the view and layer list refresh.
  if (!FPaper->eventTextMove(FPaper->ActiveLayer(), dx, dy, true)) return false;
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  FTools->UpdateLayerView();
  return true;
}

// ---------------------------------------------------------------------------
// The font window and the caret

void TDrawWindow::showFontWindow() {
  // Without a factory, no font window is made, FDlgFont is left unchanged and the edit goes on
  // without a window.
  const TFontWindowFactory factory = FontWindowFactory();
  if (factory == nullptr) return;
  FDlgFont = factory(this);
  if (FDlgFont == nullptr) return;
  FDlgFont->setDrawWindow(this);
  TFontTextEditor* editor = TextEditor();
  SFontWinInfo info;
  // A new or empty text, or an editor that gives no font info, starts the window from defaults.
  // Its colour comes from the stroke's draw colour, or 0 without a stroke.
  if (editor == nullptr || !HasText(editor->FTextList.get()) || !editor->getFontWinInfo(info)) {
    const TStroke* stroke = FInput->mainWindow().GetStroke();
    sBGRA colour{};
    colour.all = stroke != nullptr ? stroke->m_drawColor : 0;
    FDlgFont->setColor(colour);
    FDlgFont->initParam();
  } else {
    FDlgFont->setFonwWinInfo(info);
  }
  FDlgFont->Show();
}

// Refreshes a shown font window from the editor. With ARequireText, an empty text leaves the
// window unchanged.
void TDrawWindow::fontWindowFollowsEditor(bool ARequireText) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr || FDlgFont == nullptr || !FDlgFont->FShowing) return;
  if (ARequireText && !HasText(editor->FTextList.get())) return;
  SFontWinInfo info;
  if (editor->getFontWinInfo(info)) FDlgFont->setFonwWinInfo(info);
}

bool TDrawWindow::fontWindowShowing() const { return FDlgFont != nullptr && FDlgFont->FShowing; }

void TDrawWindow::setFontWindowColor(sBGRA AColor) {
  if (fontWindowShowing()) FDlgFont->setColor(AColor);
}

void TDrawWindow::drawCaret() {
  const TFontTextEditor* editor = TextEditor();
  if (editor == nullptr || !editor->canDrawCaret()) return;
  sFPos start{0, 0}, end{0, 0};
  // The caret comes as two paper points, a start and an end, which drawTextCaret maps through the
  // view.
  editor->getCaretPos(start, end);
  (void)drawTextCaret(FView, start, end);
}

// Called once per timer step. When idle, it runs a four-step cycle from bHasCaret false and
// interval 0: step 1 draws and sets the interval to 1, step 2 turns bHasCaret true, step 3 draws
// nothing, and step 4 turns it false again. The caret is therefore drawn on one step in four.
void TDrawWindow::textCaretStep() {
  const TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  if (editor->isKeyPressing()) {
    // The typed text repaints the view under the caret, so it is drawn
    // afresh on every step and never goes out.
    bHasCaret = false;
    drawCaret();
    ++FCaretInterval;
  } else if (FCaretInterval != 0) {
    bHasCaret = !bHasCaret;
    FCaretInterval = 0;
  } else {
    if (!bHasCaret) drawCaret();
    ++FCaretInterval;
  }
}

// ---------------------------------------------------------------------------
// The pointer

bool TDrawWindow::openTextEditor(uint32_t AShift, const sFPos& APos) {
  // Without the text tool's factory no editor can be made: nothing opens
  // and no layer is made for it.
  if (TextEditorFactory() == nullptr) return false;
  // The layer positions are saved before any layer is made or activated, as for a layer move.
  TFlowImage& flow = FPaper->FlowImage();
  (void)FInput->saveLayerMovePositions();
  // FOldLayerIdx lets a failed open, or a discarded new text, go back to the layer that was
  // active.
  FOldLayerIdx = FPaper->ActiveLayer();
  const TPoint pos = Truncated(APos);
  // Selecting from text opens an editor with an empty box, no list and no new layer. This is the
  // only path that passes true as the fifth flag.
  if (CurrentSubKind() == tskSelectText) {
    FTextCursor = 0;
    return FPaper->createCustomTextEditor(this, pos, sBox{{{0, 0, 0, 0}}}, nullptr, true, false);
  }
  const int32_t hit = findTextLayerAt(APos);
  // The cursor the press came with: the text cursor over a text the text
  // tool opens, else the move cursor, so that a drag moves a new text.
  FTextCursor = hit >= 0 && CurrentSubKind() == tskFillText ? CR_TEXT : CR_MOVE;
  // A press on a text layer activates it and reopens its stored position, box and list. The press
  // is then handed to the editor so the caret lands where the user clicked.
  if (hit >= 0) {
    if (!FPaper->EventLayerActive(&flow, hit)) return false;
    const CLayerData* layer = FPaper->getLayerData(hit);
    if (!FPaper->createCustomTextEditor(this, layer->textDstPos(), layer->textBox(),
                                        layer->textList(), false, false))
      return false;
    TFontTextEditor* editor = TextEditor();
    editor->mouseDown(AShift, APos);
    editor->setCurIdxParam();
    FTools->initTextEdit(false);
    return true;
  }
  // Elsewhere, a new standard layer is made first, then an empty editor at the truncated press
  // point with the last flag true.
  if (!createTextLayer(LM_STD)) return false;
  // If the editor can't be made, the new layer is deleted and the old layer reactivated, clamped
  // into range. With 3 layers left and FOldLayerIdx 5, layer 2 becomes active; with none, index 0
  // is used.
  if (!FPaper->createCustomTextEditor(this, pos, sBox{{{0, 0, 0, 0}}}, nullptr, false, true)) {
    // The layer made for the text goes again, as it came: unrecorded.
    (void)FPaper->doLayerDelete(&flow, FPaper->ActiveLayer(), false);
    (void)FPaper->EventLayerActive(
        &flow, std::clamp(FOldLayerIdx, 0, std::max(FPaper->getLayerCount() - 1, 0)));
    FTools->UpdateLayerView();
    return false;
  }
  FTools->initTextEdit(false);
  return true;
}

// The first press opens the editor and later presses go to it. Both paths record the paper point
// as the first and last drag position, which textLHold and textLUp read.
void TDrawWindow::textLDown(uint32_t AShift, TPoint v) {
  if (FPaper == nullptr) return;
  const sFPos pos = viewToPaper(sFPos{Single(v.x), Single(v.y)});
  FTextFirstPos = FTextLastPos = pos;
  if (TFontTextEditor* editor = TextEditor()) {
    editor->mouseDown(AShift, pos);
    // The font window follows only a press inside the shown text area, and only when there is
    // text.
    if (InRect(editor->FDisplayRect, pos)) fontWindowFollowsEditor(true);
    FView.UpdatePaperView(nullptr, true);
    Repaint();
    drawCaret();
  } else {
    if (!openTextEditor(AShift, pos)) return;
    // A new edit draws its text, opens the font window and resets the caret phase, so the next
    // timer step draws the caret.
    redrawEditedText();
    showFontWindow();
    FTools->UpdateOptionView();
    FCaretInterval = 0;
  }
  // A selection from text can touch any part of the paper, so the merge covers all of it.
  // Otherwise it covers only the active layer's text box.
  if (CurrentSubKind() == tskSelectText) {
    FView.UpdatePaperView(nullptr, true);
    Repaint();
    const sSize paper = FPaper->PaperSize();
    ViewHost().StartMergeThread(sRect{{{0, 0, paper.x, paper.y}}}, false);
  } else if (const CLayerData* layer = FPaper->getActiveLayerData()) {
    ViewHost().StartMergeThread(SBoxToSRect(layer->textBox()), false);
  }
}

void TDrawWindow::textLHold(uint32_t AShift, TPoint v) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  const sFPos pos = viewToPaper(sFPos{Single(v.x), Single(v.y)});
  // An unchanged point is ignored, so a zero delta never reaches the editor.
  if (pos.x == FTextLastPos.x && pos.y == FTextLastPos.y) return;
  // With the move cursor, the drag moves the whole text by the step since the last event and
  // redraws it. With the text cursor, the point goes to the editor's mouseHold, and the font
  // window follows when that reports true.
  if (FTextCursor != CR_TEXT) {
    editor->textMove(AShift, sFPos{pos.x - FTextLastPos.x, pos.y - FTextLastPos.y});
    redrawEditedText();
  } else {
    if (editor->mouseHold(AShift, pos)) fontWindowFollowsEditor(false);
    Repaint();
  }
  FTextLastPos = pos;
}

void TDrawWindow::textLUp(uint32_t AShift, TPoint v) {
  if (FPaper == nullptr) return;
  if (TFontTextEditor* editor = TextEditor())
    editor->mouseUp(AShift, viewToPaper(sFPos{Single(v.x), Single(v.y)}));
  sRect area = FPaper->LastUpdateRect();
  // Truncation toward zero: a drag of 0.9 pixels widens nothing.
  const int32_t dx = int32_t(FTextLastPos.x - FTextFirstPos.x);
  const int32_t dy = int32_t(FTextLastPos.y - FTextFirstPos.y);
  // LastUpdateRect covers only the last drawn position, so it is widened by the whole drag against
  // its direction, covering where the text started. Example: x 100..200 with dx = +30 becomes
  // 70..200; with dx = -30 it becomes 100..230.
  if (dx > 0)
    area.x0 -= dx;
  else
    area.x1 -= dx;
  if (dy > 0)
    area.y0 -= dy;
  else
    area.y1 -= dy;
  Repaint();
  ViewHost().StartMergeThread(area, false);
}

void TDrawWindow::textDblClk(uint32_t AShift, TPoint v) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  const sFPos pos = viewToPaper(sFPos{Single(v.x), Single(v.y)});
  const CLayerData* layer = FPaper->getActiveLayerData();
  // Double clicks outside the rendered box, or with a missing or hidden active layer, are ignored.
  if (!InRect(SBoxToSRect(editor->FRenderBox), pos) || layer == nullptr || !layer->Visible())
    return;
  editor->mouseDblClick(AShift, pos);
  Repaint();
}

void TDrawWindow::textMouseMove(uint32_t /*AShift*/, TPoint v) {
  if (TextEditor() == nullptr) return;
  // Chooses the text cursor over the shown text and the move cursor elsewhere. textLHold reads
  // FTextCursor to choose between passing the point to the editor and moving the text.
  FTextCursor = isInTextDisplayRect(viewToPaper(sFPos{Single(v.x), Single(v.y)})) ? CR_TEXT
                                                                                  : CR_MOVE;
  SetNumberedCursor(FTextCursor);
}

// ---------------------------------------------------------------------------
// Keys

void TDrawWindow::textKeyDown(uint16_t AKey, uint32_t AShift) {
  // Escape cancels the edit. endTextEdit(false) can destroy the editor, so nothing after it
  // touches editor.
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  const bool shift = (AShift & ssShift) != 0;
  const bool ctrl = (AShift & ssCtrl) != 0;
  const bool alt = (AShift & ssAlt) != 0;
  switch (AKey) {
    case kVkEscape:
      endTextEdit(false);
      return;
    // Delete changes the text, so it is redrawn into the layer. Home and End only move the caret
    // and need just a repaint.
    case kVkDelete:
      editor->keyboardAccelarator(AKey, shift, ctrl, alt);
      redrawEditedText();
      return;
    case kVkHome:
    case kVkEnd:
      editor->keyboardAccelarator(AKey, shift, ctrl, alt);
      Repaint();
      return;
    // Arrows also refresh a shown font window from the editor and draw the caret at once instead
    // of on a later timer step.
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown:
      editor->keyboardAccelarator(AKey, shift, ctrl, alt);
      fontWindowFollowsEditor(true);
      Repaint();
      drawCaret();
      return;
    // Other keys go to the editor's accelerators with no redraw here. Typed characters arrive
    // through textWndProc's Char case.
    default:
      editor->keyboardAccelarator(AKey, shift, ctrl, alt);
      return;
  }
}

void TDrawWindow::textKeyUp(uint16_t AKey, uint32_t /*AData*/) {
  // The modifiers come from the keys held now, not from AData.
  textKeyRelease(AKey, heldModifiers() & (ssShift | ssCtrl | ssAlt));
}

void TDrawWindow::textKeyRelease(uint16_t AKey, uint32_t AShift) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  editor->keyUp(AKey, AShift);
  // After the caret is drawn, the phase is reset, so the blink cycle restarts from its drawing
  // step.
  drawCaret();
  bHasCaret = false;
  FCaretInterval = 0;
}

bool TDrawWindow::textWndProc(STextMessage& AMsg) {
  TFontTextEditor* editor = TextEditor();
  // Messages are handled only while both an editor and a font window exist.
  if (editor == nullptr || FDlgFont == nullptr) return false;
  switch (AMsg.kind) {
    case ETextMessage::KeyDown: {
      const uint32_t shift = AMsg.shift & (ssShift | ssCtrl | ssAlt);
      // Keys with Ctrl or Alt held are returned unhandled.
      if ((shift & (ssCtrl | ssAlt)) != 0) return false;
      textKeyDown(AMsg.key, shift);
      // textKeyDown may have ended the edit on Escape, which nulls FDlgFont and can destroy the
      // editor, so both are checked again.
      if (FDlgFont == nullptr) return false;
      editor = TextEditor();
      if (editor == nullptr) return false;
      switch (AMsg.key) {
        // Enter types a line break and redraws the text. Then, like the navigation keys, it is
        // reported consumed with its key code cleared.
        case kVkReturn:
          editor->keyPress(u'\r');
          redrawEditedText();
          [[fallthrough]];
        case kVkLeft:
        case kVkRight:
        case kVkUp:
        case kVkDown:
        case kVkHome:
        case kVkEnd:
        case kVkDelete:
          AMsg.key = 0;
          AMsg.consumed = true;
          return true;
        default:
          break;
      }
      uint16_t command = 0;
      // A key that maps to a command, while the editor can take input, is flagged for translation
      // and reported handled. Any other key returns false.
      if (FInput->mainWindow().getCommandFromKey(AMsg.key, (shift & ssShift) != 0, command,
                                                 false, false) &&
          editor->isInputableState()) {
        AMsg.translate = true;
        return true;
      }
      return false;
    }
    case ETextMessage::KeyUp:
      textKeyRelease(AMsg.key, AMsg.shift & (ssShift | ssCtrl | ssAlt));
      return true;
    case ETextMessage::Char:
      // Every character is typed, whatever its code: a keyboard layout
      // without an input method sends its letters (Greek, Cyrillic) as key
      // text.
      if (!editor->canInputChar(AMsg.ch)) return false;
      editor->keyPress(AMsg.ch);
      redrawEditedText();
      return true;
    case ETextMessage::StartComposition:
    case ETextMessage::Composition:
    case ETextMessage::EndComposition:
      return imeWndProc(AMsg);
  }
  return false;
}

// ---------------------------------------------------------------------------
// The input method

bool TDrawWindow::imeWndProc(STextMessage& AMsg) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr || FDlgFont == nullptr) return false;
  // Before the first composition or result text goes in, the editor's input point is set to its
  // current index.
  const auto prepare = [&] {
    if (!editor->checkImePrepared()) editor->setImeInputIdx(editor->FCurIdx);
  };
  switch (AMsg.kind) {
    case ETextMessage::StartComposition:
      editor->startIME();
      // The composition font is set vertical when the edited text is vertical.
      changeImmCompositionFont(editor->FTextList != nullptr && editor->FTextList->FVert);
      return true;
    case ETextMessage::Composition: {
      // A composition message without a composition string is left unhandled.
      if (!AMsg.hasCompStr) return false;
      prepare();
      editor->editImeProperty(AMsg.compAttr, AMsg.compClause, AMsg.resultStr);
      if (!AMsg.compStr.empty()) {
        editor->inputIME(AMsg.compStr);
        redrawEditedText();
        // The editor is read again after the redraw. The candidate window goes to the editor's
        // candidate point, converted from paper to view coordinates.
        editor = TextEditor();
        sFPos at{0, 0};
        if (editor != nullptr && editor->getImeCandidatePos(at) && FImeContext != nullptr)
          FImeContext->setCandidatePos(Truncated(paperToView(at)));
      }
      return false;
    }
    case ETextMessage::EndComposition: {
      // The composition ends and the font goes back also when typing the
      // result fails; the failure is told here, as the toolkit's event loop
      // that delivered the message cannot take an exception.
      const int32_t length = int32_t(AMsg.resultStr.size());
      const char* failure = nullptr;
      try {
        prepare();
        editor->inputIME(AMsg.resultStr);
      } catch (const std::bad_alloc&) {
        failure = kReportMemory;
      } catch (const std::exception&) {
        failure = kReportException;
      }
      // The editor is read again, since the failed or finished input may have ended it.
      if (TFontTextEditor* now = TextEditor()) now->endIME(length);
      initImmCompositionFont();
      if (failure != nullptr) {
        ShowWarning(failure);
        return false;
      }
      redrawEditedText();
      return false;
    }
    default:
      return false;
  }
}

void TDrawWindow::changeImmCompositionFont(bool AVert) {
  if (FImeContext == nullptr) return;
  // Vertical writing uses the face with an @ prefix and the 2700 escapement.
  std::u16string face = AVert ? u"@" + FImeFontFace : FImeFontFace;
  // The height is 16 points at FImeFontDpi, negated: at 96 dpi, 16 * 96 / 72 gives -21.
  FImeContext->setCompositionFont(face, -MulDivRound(kCompositionPoints, FImeFontDpi, 72),
                                  AVert ? kVerticalEscapement : 0);
}

void TDrawWindow::initImmCompositionFont() {
  if (FImeContext == nullptr) return;
  // An empty face with zero height and escapement resets the composition font.
  FImeContext->setCompositionFont(std::u16string(), 0, 0);
}

void TDrawWindow::closeImeWindow() {
  TFontTextEditor* editor = TextEditor();
  // Only an open input method is closed. The editor ends its composition, the context is reset,
  // then endIME(0) tells any editor still present that no result text came.
  if (editor == nullptr || FImeContext == nullptr || !FImeContext->isOpen()) return;
  editor->forceEndIME();
  FImeContext->reset();
  if (TFontTextEditor* now = TextEditor()) now->endIME(0);
}

// ---------------------------------------------------------------------------
// Commands

bool TDrawWindow::textUndoOrRedo(bool (TFontTextEditor::*AStep)()) {
  // AStep points to the editor's undo or redo. The composition is closed before the step runs, and
  // the font window follows even an empty text afterwards.
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return false;
  closeImeWindow();
  const bool done = (editor->*AStep)();
  redrawEditedText();
  fontWindowFollowsEditor(false);
  return done;
}

bool TDrawWindow::textUndo() { return textUndoOrRedo(&TFontTextEditor::undo); }

bool TDrawWindow::textRedo() { return textUndoOrRedo(&TFontTextEditor::redo); }

bool TDrawWindow::textSelectAll() {
  TFontTextEditor* editor = TextEditor();
  // A changed selection needs only a repaint, not a redraw of the layer.
  if (editor == nullptr || !editor->selectAll()) return false;
  Repaint();
  return true;
}

bool TDrawWindow::textSelectClear() {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr || !editor->selectClear()) return false;
  Repaint();
  return true;
}

void TDrawWindow::endTextEdit(bool AIsComplete) {
  TFontTextEditor* editor = TextEditor();
  if (editor == nullptr) return;
  // The input method is closed first and the editor read again, since closing can end it.
  closeImeWindow();
  editor = TextEditor();
  if (editor == nullptr) return;
  TFlowImage& flow = FPaper->FlowImage();
  const int32_t active = FPaper->ActiveLayer();
  const bool select = IsSelectText(*editor);
  // hadText looks at the list the edit began with, telling a reopened text layer from one made for
  // this edit.
  const bool hadText = HasText(editor->FTextListOrg.get());
  bool deleteLayer = false;
  if (AIsComplete) {
    if (HasText(editor->FTextList.get())) {
      // A text the document could not take stays in the editor.
      if (!FPaper->eventDrawText(active, editor->FTextList.get(), editor->FDstPos,
                                 editor->FRenderBox, true, editor->FIsMakeTextLayer, false))
        return;
      // A selection from text skips the copy into a text layer.
      if (!select) (void)FPaper->copyToTextLayer();
      (void)setModified(true);
    } else if (select) {
      (void)FPaper->SetFlow(flow, active, true);
    } else {
      // Completing with no text leaves an empty painted layer, which is deleted below.
      deleteLayer = true;
    }
  } else if (select) {
    (void)FPaper->SetFlow(flow, active, true);
  } else if (hadText) {
    // Cancelling a reopened text restores its list, draws it back with undo off and puts the flow
    // back.
    editor->cancel();
    (void)FPaper->eventDrawText(active, editor->FTextList.get(), editor->FDstPos,
                                editor->FRenderBox, false, false, false);
    (void)FPaper->SetFlow(flow, active, true);
  } else {
    deleteLayer = true;
  }
  // The refresh area joins the last drawing with the active layer's text box.
  sRect area = FPaper->LastUpdateRect();
  if (const CLayerData* layer = FPaper->getActiveLayerData())
    SRectUnion(area, SBoxToSRect(layer->textBox()));

  bool refresh = true;
  if (deleteLayer) {
    // The user may try again: the edit stays open, font window and all.
    if (!canAcceptEditCmd(false, false, true, true) || !FPaper->CanLayerDelete()) return;
    // The delete is recorded only for a reopened text; a layer made for this edit goes unrecorded.
    // The layer active before is then reactivated, one lower for a reopened text and clamped:
    // FOldLayerIdx 4 with hadText gives 3.
    if (FPaper->doLayerDelete(&flow, active, hadText)) {
      const int32_t last = std::max(FPaper->getLayerCount() - 1, 0);
      (void)FPaper->EventLayerActive(&flow,
                                     std::clamp(FOldLayerIdx - (hadText ? 1 : 0), 0, last));
      SRectUnion(area, FPaper->LastUpdateRect());
    } else {
      refresh = false;
    }
  }
  // The editor is destroyed only after its list and boxes were used above.
  FPaper->destroyCustomTextEditor(AIsComplete);
  if (refresh) {
    FView.UpdatePaperView(nullptr, true);
    Repaint();
    ViewHost().StartMergeThread(area, false);
  }
  FTools->UpdateOptionView();
  FTools->UpdateNavigatorPreview();
  UpdateLayerAndMaskViews();
  FTools->initTextEdit(true);
  UpdateControls(ViewHost().CursorPos());
  if (FDlgFont != nullptr) {
    // FDlgFont is null before Close runs, so the FDlgFont checks in textWndProc and imeWndProc see
    // no font window during the close.
    std::unique_ptr<TFontWindow2> window = std::move(FDlgFont);
    window->Close();
  }
}
