// The in-canvas text editor and the font window as the document and its
// window use them while a text layer (or a selection text) is edited.
//
// The document window routes presses, keys, typed characters and the input
// method's composition to the editor and draws its caret, selection, clause
// underlines and bounding box over the view; the editor lays the text out
// and keeps its own undo. Editors and font windows are made by the factories
// the text tool installs (SetTextEditorFactory, SetFontWindowFactory); the
// tests install recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/text/textData.h"

class CBlockVCH;
class IDocumentWindow;

// The attributes the editor and the font window exchange: those of the
// character before the caret or of the selection, with the alignment and
// direction of the whole text.
struct SFontWinInfo {
  std::u16string faceName;
  uint8_t charSet = 1;
  int32_t pointNum = 0;
  int32_t kerning = 0;
  int32_t leading = 0;
  sBGRA color{};
  bool italic = false;
  bool bold = false;
  TTextAlignType align = taLeft;
  bool vert = false;
};

// One clause underline of the composition: paper rectangle and colour.
struct STextClauseLine {
  sRect rect{};
  sBGRA color{};
};

// NOT BUILT YET: the text tool's editor (layout, typing, caret, selection,
// its own undo). Every operation below answers what an editor without text
// would: nothing happens, false, empty. No factory is installed, so
// TPaper::createCustomTextEditor makes none.
class TFontTextEditor {
 public:
  virtual ~TFontTextEditor() = default;

  // ---- pointer (paper points)
  virtual void mouseDown(uint32_t /*AShift*/, const sFPos& /*APos*/) {}
  // Whether the selection changed.
  virtual bool mouseHold(uint32_t /*AShift*/, const sFPos& /*APos*/) { return false; }
  virtual void mouseUp(uint32_t /*AShift*/, const sFPos& /*APos*/) {}
  virtual void mouseDblClick(uint32_t /*AShift*/, const sFPos& /*APos*/) {}
  // The whole text moved by a paper offset.
  virtual void textMove(uint32_t /*AShift*/, const sFPos& /*AOffset*/) {}

  // ---- keys and typed input (virtual keys of main/system/virtualKeys.h)
  virtual void keyboardAccelarator(uint16_t /*AKey*/, bool /*AShift*/, bool /*ACtrl*/,
                                   bool /*AAlt*/) {}
  [[nodiscard]] virtual bool isKeyPressing() const { return false; }
  // One typed UTF-16 code unit.
  virtual void keyPress(char16_t /*AChar*/) {}
  virtual void keyUp(uint16_t /*AKey*/, uint32_t /*AShift*/) {}
  [[nodiscard]] virtual bool canInputChar(char16_t /*AChar*/) const { return false; }
  [[nodiscard]] virtual bool isInputableState() const { return false; }

  // ---- input-method composition
  virtual void startIME() {}
  [[nodiscard]] virtual bool checkImePrepared() const { return false; }
  virtual void setImeInputIdx(int32_t /*AIndex*/) {}
  virtual void editImeProperty(const std::vector<uint8_t>& /*AAttributes*/,
                               const std::vector<uint32_t>& /*AClauses*/,
                               const std::u16string& /*AResult*/) {}
  virtual void inputIME(const std::u16string& /*AText*/) {}
  // The composition ended; AResultLength in UTF-16 units.
  virtual void endIME(int32_t /*AResultLength*/) {}
  virtual void forceEndIME() {}
  // Where the candidate list goes (paper point); false when nowhere.
  virtual bool getImeCandidatePos(sFPos& /*APos*/) const { return false; }
  [[nodiscard]] virtual std::vector<STextClauseLine> getImeClauseLine() const { return {}; }

  // ---- caret and selection (paper coordinates)
  [[nodiscard]] virtual bool canDrawCaret() const { return false; }
  virtual void getCaretPos(sFPos& AStart, sFPos& AEnd) const { AStart = AEnd = sFPos{0, 0}; }
  // One rectangle (four corners) per selected character.
  [[nodiscard]] virtual std::vector<std::array<sFPos, 4>> getSelectRect() const { return {}; }
  // The font settings at the caret become the editor's current ones.
  virtual void setCurIdxParam() {}
  // The settings the font window shows; false when there are none.
  virtual bool getFontWinInfo(SFontWinInfo& /*AInfo*/) const { return false; }

  // ---- attribute changes (the font window's controls)
  // Each stores the value as the attribute of characters typed afterwards
  // and, with AUpdate, applies it to the selection with one undo step.
  virtual void changeFaceName(const std::u16string& /*AFace*/, uint8_t /*ACharSet*/,
                              bool /*AUpdate*/) {}
  virtual void changeCharset(uint8_t /*ACharSet*/, bool /*AUpdate*/) {}
  virtual void changeFontSize(int32_t /*ASize*/, bool /*AUpdate*/) {}
  virtual void changeKerning(int32_t /*AKerning*/, bool /*AUpdate*/) {}
  virtual void changeLeading(int32_t /*ALeading*/, bool /*AUpdate*/) {}
  virtual void changeItalic(bool /*AOn*/, bool /*AUpdate*/) {}
  virtual void changeBold(bool /*AOn*/, bool /*AUpdate*/) {}
  virtual void changeUnderline(bool /*AOn*/, bool /*AUpdate*/) {}
  virtual void changeStrikeLine(bool /*AOn*/, bool /*AUpdate*/) {}
  virtual void changeVert(bool /*AVert*/, bool /*AUpdate*/) {}
  virtual void changeAlign(TTextAlignType /*AAlign*/, bool /*AUpdate*/) {}
  // Colour components 0 to 255 (clamped); each character keeps its alpha.
  virtual void changeColor(int32_t /*ARed*/, int32_t /*AGreen*/, int32_t /*ABlue*/,
                           bool /*AUpdate*/) {}

  // ---- selection commands and the editor's undo
  virtual bool copyText(std::u16string& /*AText*/) const { return false; }
  virtual bool cutText() { return false; }
  virtual bool pasteText(const std::u16string& /*AText*/) { return false; }
  virtual bool selectAll() { return false; }
  virtual bool selectClear() { return false; }
  virtual bool undo() { return false; }
  virtual bool redo() { return false; }
  // The text as it was before the edit.
  virtual void cancel() {}
  // A selection text begun over the document's selection keeps a copy of
  // it, which the editor's undo puts back.
  virtual void setUndoMask(const CBlockVCH& /*AMask*/) {}

  // The text origin in document pixels.
  TPoint FDstPos{0, 0};
  // The box the rendered text occupies; the document writes it after every
  // redraw.
  sBox FRenderBox{};
  // The text's display rectangle (paper); a single point while empty.
  sRect FDisplayRect{};
  // The edit makes a new text layer.
  bool FIsMakeTextLayer = false;
  // The index the caret stands before.
  int32_t FCurIdx = 0;
  // The text being edited, and the text before the edit (none for a new
  // text).
  std::unique_ptr<TFontList> FTextList;
  std::unique_ptr<TFontList> FTextListOrg;
};

// The font window ("文字入力") shown beside an edit, as the document window
// holds it; the main window installs the factory that makes it
// (gui/text/fontWindow.h). None is made while no factory is installed.
class TFontWindow2 {
 public:
  virtual ~TFontWindow2() = default;
  virtual void setDrawWindow(IDocumentWindow* /*AWindow*/) {}
  virtual void setColor(sBGRA /*AColor*/) {}
  virtual void initParam() {}
  virtual void setFonwWinInfo(const SFontWinInfo& /*AInfo*/) {}
  virtual void Show() {}
  virtual void Close() {}
  bool FShowing = false;
};

// What makes editors and font windows; nullptr (the default) makes none.
using TTextEditorFactory = std::unique_ptr<TFontTextEditor> (*)(
    IDocumentWindow* AWindow, const TPoint& ADstPos, const sBox& ABox, const TFontList* AList,
    bool ATargetMask, bool AMakeTextLayer);
using TFontWindowFactory = std::unique_ptr<TFontWindow2> (*)(IDocumentWindow* AWindow);
void SetTextEditorFactory(TTextEditorFactory AFactory);
[[nodiscard]] TTextEditorFactory TextEditorFactory();
void SetFontWindowFactory(TFontWindowFactory AFactory);
[[nodiscard]] TFontWindowFactory FontWindowFactory();
