// The in-canvas text editor and the font window as the document and its
// window use them while a text layer (or a selection text) is edited.
//
// The document window routes presses, keys, typed characters and the input
// method's composition to the editor and draws its caret, selection, clause
// underlines and bounding box over the view; the editor lays the text out
// and keeps its own undo. Editors and font windows are made by factories
// (SetTextEditorFactory, SetFontWindowFactory): the editor's is
// MakeFontTextEditor unless another is installed; the tests install
// recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/text/textData.h"
#include "main/text/textEditorGeometry.h"
#include "main/text/textUndo.h"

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

// A set of edit types (what the current key or composition does).
class TEditTypeSet {
 public:
  [[nodiscard]] bool has(TEditType AType) const { return (FBits & Bit(AType)) != 0; }
  void add(TEditType AType) { FBits |= Bit(AType); }
  void remove(TEditType AType) { FBits &= ~Bit(AType); }
  void clear() { FBits = 0; }
  [[nodiscard]] bool empty() const { return FBits == 0; }

 private:
  static constexpr uint32_t Bit(TEditType AType) { return uint32_t(1) << uint32_t(AType); }
  uint32_t FBits = 0;
};

// ctKeyDown: a key is held; ctSelectRange: a selection exists.
enum TCaretType : uint8_t { ctKeyDown, ctSelectRange };
class TCaretTypeSet {
 public:
  [[nodiscard]] bool has(TCaretType AType) const { return (FBits & Bit(AType)) != 0; }
  void add(TCaretType AType) { FBits |= Bit(AType); }
  void remove(TCaretType AType) { FBits &= ~Bit(AType); }

 private:
  static constexpr uint8_t Bit(TCaretType AType) { return uint8_t(1u << uint32_t(AType)); }
  uint8_t FBits = 0;
};

// The entries startIdx to endIdx (length is not kept).
struct SSelectRange {
  int32_t startIdx = 0;
  int32_t endIdx = 0;
  int32_t length = 0;
};

// The text tool's in-canvas editor: a private copy of the text being edited,
// the caret index, the selection, the attributes newly typed characters get
// and the editor's own undo. The document makes it when the text tool starts
// an edit and frees it when the edit ends; the window feeds it keys, typed
// characters and pointer positions (document pixels), redraws the text from
// FTextList after every change and draws the caret and the selection from
// the answers below, which every change recomputes.
//
// A line break is always the two entries 13 and 10, and the caret never
// stands between them. A character beyond U+FFFF, typed, pasted or composed
// as a surrogate pair, enters as one U+FFFD, as does a lone surrogate: a
// caret, back space or delete would otherwise split it and store half a
// character.
// Texts read from documents are edited as they stand.
//
// The operations are virtual so that the window's tests can stand in their
// own editors.
class TFontTextEditor {
 public:
  // An editor of an empty text at (0, 0) with no window.
  TFontTextEditor();
  // AWindow is kept and never used (measurements need no window here). With
  // AList the edit works on a copy of it, whose fonts no longer installed are
  // replaced (SubstituteMissingFonts), and keeps another copy as the text
  // before the edit; without it the text is new and empty, a selection text
  // when AMask. ARenderBox is kept only when it has a width or a height.
  TFontTextEditor(IDocumentWindow* AWindow, bool AMakeTextLayer, bool AMask, const TFontList* AList,
                  const sBox& ARenderBox, const TPoint& ADstPos);
  TFontTextEditor(const TFontTextEditor&) = delete;
  TFontTextEditor& operator=(const TFontTextEditor&) = delete;
  virtual ~TFontTextEditor();

  // ---- pointer (paper points)
  // Inside FDisplayRect: clears the selection and places the caret under the
  // point, remembered as the anchor of a drag.
  virtual void mouseDown(uint32_t AShift, const sFPos& APos);
  // A drag: the point clamped into FRenderBox places the caret; the entries
  // between the press and the caret are selected. Whether the selection
  // changed.
  virtual bool mouseHold(uint32_t AShift, const sFPos& APos);
  virtual void mouseUp(uint32_t AShift, const sFPos& APos);
  // Selects the whole text.
  virtual void mouseDblClick(uint32_t AShift, const sFPos& APos);
  // The whole text moved by a paper offset (its fractions carried over to
  // the next move, so that the text follows the pointer).
  virtual void textMove(uint32_t AShift, const sFPos& AOffset);

  // ---- keys and typed input (virtual keys of main/system/virtualKeys.h)
  // keyDown with the three flags as a shift set (ss bits of vclUtil.h).
  virtual void keyboardAccelarator(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);
  // Whether the key is the editor's: back space (deleted at keyPress),
  // delete (deleted now), the caret keys, and without Ctrl or Alt the keys
  // that type (Enter, space, digits, letters, the number pad's, the
  // punctuation keys, the input method's key).
  bool keyDown(uint16_t AKey, uint32_t AShift);
  [[nodiscard]] virtual bool isKeyPressing() const;
  // One typed UTF-16 code unit: the edit of the key held (typing, back
  // space, delete), the selection replaced first.
  virtual void keyPress(char16_t AChar);
  // The key is released: nothing is being typed.
  virtual void keyUp(uint16_t AKey, uint32_t AShift);
  // Typing or back space is under way.
  [[nodiscard]] virtual bool isInputableState() const;
  // The next character typed is inserted.
  void addInputAble() { FEditType.add(etAdd); }

  // ---- input-method composition
  // The composition is shown inside the text as characters laid out like
  // any others, but recorded in the undo only when committed, as one step of
  // its own. Offsets and attributes are the input method's, in UTF-16 units
  // of the composition string; a character beyond U+FFFF (or a lone
  // surrogate) enters as one U+FFFD, and the offsets follow the characters
  // entered.
  //
  // A composition begins at the caret; a selection is deleted first (as
  // typing deletes it, recorded).
  virtual void startIME();
  // Both composition indexes are set.
  [[nodiscard]] virtual bool checkImePrepared() const;
  // Where the composition begins (clamped into the text), for a composition
  // message that arrives before the composition was prepared.
  virtual void setImeInputIdx(int32_t AIndex);
  // A non-empty AResult commits that much of the composition (typed in
  // place of what is shown, one undo step) and opens a new composition after
  // it. Then the attribute bytes (one per unit) and the clause table (clause
  // starts, then the string's length) are kept for the marks and the
  // candidate position.
  virtual void editImeProperty(const std::vector<uint8_t>& AAttributes,
                               const std::vector<uint32_t>& AClauses,
                               const std::u16string& AResult);
  // The composition string shown in place of the one before, unrecorded, the
  // caret after it; an empty string changes nothing. Control characters are
  // not composed.
  virtual void inputIME(const std::u16string& AText);
  // The composition ended with a result of AResultLength UTF-16 units: the
  // shown string when it is that long is committed as one undo step (the
  // next typing starts a step of its own); otherwise (a cancel: 0) the shown
  // characters are removed and the caret goes back to where the composition
  // began. Nothing is left to swallow: the toolkit sends a commit once, never
  // again as typed characters.
  virtual void endIME(int32_t AResultLength);
  // Commits what is shown (the window closes the composition itself).
  virtual void forceEndIME();
  // False for the characters a finished composition sends again, counting
  // them down; on this platform there are none.
  [[nodiscard]] virtual bool canInputChar(char16_t AChar);
  // A composition is open.
  [[nodiscard]] bool isImeInputState() const { return FEditType.has(etAddFromIme); }
  // Where the candidate list goes (paper point): the caret point of the first
  // character of the target clause (attribute 1 or 3); false when there is
  // none.
  virtual bool getImeCandidatePos(sFPos& APos) const;
  // One underline per clause of the shown composition, 2 pixels thick, 2
  // pixels in from each end of the clause, in the attribute colour of the
  // clause's last character: under the baseline by the first character's
  // descent (horizontal), at the right edge of the column (vertical). Clause
  // offsets are clamped to the composition; a start not after the one before
  // is ignored.
  [[nodiscard]] virtual std::vector<STextClauseLine> getImeClauseLine() const;
  // White for the target clause (attributes 1 and 3), dark grey otherwise.
  [[nodiscard]] static sBGRA getImeCharAttrCol(uint8_t AAttr);

  // ---- caret and selection (paper coordinates)
  // No selection exists.
  [[nodiscard]] virtual bool canDrawCaret() const;
  // The caret as a segment: across the line's height (horizontal) or the
  // column's width (vertical).
  virtual void getCaretPos(sFPos& AStart, sFPos& AEnd) const;
  // One rectangle (four corners: top left, top right, bottom right, bottom
  // left) per line holding selected characters.
  [[nodiscard]] virtual std::vector<std::array<sFPos, 4>> getSelectRect() const;
  // The editor's attributes of new characters taken from the entry at the
  // caret (the last entry when the caret is at the end); nothing for an
  // empty text.
  virtual void setCurIdxParam();
  // The attributes of the selection's first entry (italic and bold only
  // when every selected entry has them), or without one of the entry before
  // the caret (the first at 0); alignment and direction are the list's. The
  // editor's bold and italic take the answer. False for an empty text.
  virtual bool getFontWinInfo(SFontWinInfo& AInfo);

  // ---- attribute changes (the font window's controls)
  // Each stores the value as the attribute of characters typed afterwards
  // and, with AUpdate, applies it to its range of the selection: the undo
  // step pushed first (repeated changes of the same kind and range stay one
  // step), the entries measured again where the change alters their
  // metrics, their glyphs rebuilt and the caret and display rectangle
  // recomputed. A range that ends before a line break takes the break too.
  // Face, character set and size: from the first selected entry that
  // differs (the character set records no step).
  virtual void changeFaceName(const std::u16string& AFace, uint8_t ACharSet, bool AUpdate);
  virtual void changeCharset(uint8_t ACharSet, bool AUpdate);
  virtual void changeFontSize(int32_t ASize, bool AUpdate);
  // From the first selected entry that differs; without a selection the
  // entry before the caret (the first at 0 or 1).
  virtual void changeKerning(int32_t AKerning, bool AUpdate);
  // Whole lines, through the break ending the last one: those of the
  // selection, or of the caret's entry.
  virtual void changeLeading(int32_t ALeading, bool AUpdate);
  virtual void changeItalic(bool AOn, bool AUpdate);
  virtual void changeBold(bool AOn, bool AUpdate);
  // No undo step; no control of the font window calls these.
  virtual void changeUnderline(bool AOn, bool AUpdate);
  virtual void changeStrikeLine(bool AOn, bool AUpdate);
  // The whole text's direction or alignment, when it differs: every entry
  // in one step (an empty text records nothing and only switches).
  virtual void changeVert(bool AVert, bool AUpdate);
  virtual void changeAlign(TTextAlignType AAlign, bool AUpdate);
  // Colour components 0 to 255 (clamped); each character keeps its alpha.
  virtual void changeColor(int32_t ARed, int32_t AGreen, int32_t ABlue, bool AUpdate);

  // ---- selection commands and the editor's undo
  // The selected characters (line breaks as 13 and 10); the entries are kept
  // with their fonts, so that pasting the same string pastes them. False
  // without a selection.
  virtual bool copyText(std::u16string& AText) const;
  // The selection deleted as one undo step; false without a selection.
  virtual bool cutText();
  // The editor's own copy (the same string) pasted with its fonts and
  // styles, any other string typed: 13 10 or a lone 10 as a line break, a
  // tab as a space. A selection is replaced; false for an empty string.
  virtual bool pasteText(const std::u16string& AText);
  // False for an empty text.
  virtual bool selectAll();
  // False when nothing was selected.
  virtual bool selectClear();
  // The last step undone or redone, the caret and the selection where it
  // leaves them; false when there was no step.
  virtual bool undo();
  virtual bool redo();
  [[nodiscard]] virtual int32_t getUndoCount() const;
  [[nodiscard]] virtual int32_t getRedoCount() const;
  // The text as it was before the edit (nothing for a new text).
  virtual void cancel();
  // A selection text begun over the document's selection keeps a copy of
  // it; nothing for an empty mask.
  virtual void setUndoMask(const CBlockVCH& AMask);

  // ---- selection
  // Entries AFirst to ALast (clamped into the list) selected, every other
  // not; none when ALast < AFirst. The selection state is the caller's.
  void setSelect(int32_t AFirst, int32_t ALast);
  [[nodiscard]] int32_t getSelectCount() const;
  // The first and last selected index; false without a selected entry.
  [[nodiscard]] bool getSelectRange(int32_t& AFirst, int32_t& ALast) const;
  [[nodiscard]] bool hasSelection() const { return FCaretType.has(ctSelectRange); }
  [[nodiscard]] std::u16string getSelectText() const;
  // Every character, line breaks as 13 and 10.
  [[nodiscard]] std::u16string getText() const;

  // ---- primitives of the edits
  // The selection deleted, each entry recorded as deleted with AUndoType
  // (one step of its own); the caret goes where it began. False without a
  // selected entry.
  bool deleteSelect(TTextUndoType AUndoType);
  // Inserts AChar at AIndex (0 to count) in the editor's attributes,
  // measured but without its glyph, with the rules of line breaks: 13 comes
  // with its 10, and a line break after the new character takes its font.
  // With ARecord every entry inserted is recorded with FUndoType. The number
  // of positions the caret at AIndex moves (0 when nothing was inserted).
  int32_t insertChar(int32_t AIndex, char16_t AChar, bool ARecord);
  // An entry for AChar in the editor's attributes, measured, not selected.
  [[nodiscard]] std::unique_ptr<TEditTextData> makeEntry(char16_t AChar) const;
  // The entry's text and glyph metrics taken again from its font in the
  // list's writing direction (zeroed when they cannot be).
  bool measureEntry(TEditTextData& AEntry) const;
  // FCaretPos for FCurIdx and FDisplayRect for the text, after a change.
  void updateCaretPos();
  void updateDisplayRect();
  void updateLayout() {
    updateCaretPos();
    updateDisplayRect();
  }
  // The font of the editor's attributes.
  [[nodiscard]] TFont makeFont() const;
  // What the geometry reads: the text, the origin, the editor font cell.
  [[nodiscard]] SEditorGeometry geometry() const;
  // The smallest box holding both boxes.
  static void unionBox(const sBox& ABox1, const sBox& ABox2, sBox& AOut);

  // ---- fields the document and the window read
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

 protected:
  // The caret moves of the keys.
  void moveCaret(uint16_t AKey, uint32_t AShift);
  // The edit of the current key (back space, delete, typing FInputChar):
  // the index a character was inserted at, or -1.
  int32_t doEdit();
  void backSpace();
  void deleteChar();
  // The surrogate mend: the character to type for AChar, or 0 for the
  // second half of a pair already typed.
  char16_t mendHalfCharacter(char16_t AChar);
  // An attribute change of entries AFirst to ALast (inside the list):
  // AUndo's step pushed first (none for etNone; nothing changes when it
  // cannot be recorded), AChange applied to each entry, the entries
  // measured again when AMeasure, their glyphs rebuilt and the layout
  // recomputed.
  void changeRange(int32_t AFirst, int32_t ALast, TEditType AUndo, bool AMeasure,
                   const std::function<void(TEditTextData&)>& AChange);
  // changeRange over the selection, taking a line break that ends it; nothing
  // without a selection.
  void changeSelected(TEditType AUndo, bool AMeasure,
                      const std::function<void(TEditTextData&)>& AChange);
  // The caret and selection an undo or redo step left, shown; the
  // selected entries' glyphs built first when ABuildGlyphs.
  void showUndoResult(const STextUndoResult& AResult, bool ABuildGlyphs);

  // The composition cleared: no indexes, attributes or clauses.
  void endIME();

  // The composition's characters: the shown entries recorded as one added
  // step; the shown entries removed unrecorded; the entry offset of a
  // composition unit offset; the attribute byte of an entry offset.
  void commitImeShown();
  void removeImeShown();
  [[nodiscard]] int32_t imeEntryOfUnit(uint32_t AUnit) const;
  [[nodiscard]] uint8_t imeAttrOfEntry(int32_t AOffset) const;

  // The document window (never used for measuring).
  IDocumentWindow* FWND = nullptr;
  // The document's selection when a selection text began.
  std::unique_ptr<CBlockVCH> FUndoMask;
  // The anchor of a keyboard selection, -1 when none.
  int32_t FSelectStartIdx = -1;
  std::unique_ptr<TTextUndoMngr> FUndoMngr;
  TTextUndoType FUndoType = utNormal;
  // The caret where the current composition began.
  int32_t FOldCurIdx = 0;
  // The last range a drag selected.
  SSelectRange FSelRange{};
  char16_t FInputChar = 0;
  TEditTypeSet FEditType;
  // The entries of the last copy, with their fonts; a const copy keeps them.
  mutable std::unique_ptr<TFontList> FCopyText;
  // The composition.
  int32_t FImeStartIdx = -1;
  int32_t FImeEndIdx = -1;
  std::vector<uint8_t> FImeCharAttr;
  std::vector<uint32_t> FImeClause;
  uint16_t FImeInputLength = 0;
  // Entry offset of every unit offset of the shown composition string (0 to
  // its length): a unit dropped (the second half of a pair) adds no entry.
  std::vector<int32_t> FImeUnitEntry;
  // The caret point in document pixels.
  TPoint FCaretPos{0, 0};
  int32_t FDownCurIdx = 0;
  TCaretTypeSet FCaretType;
  // The attributes of new characters.
  std::u16string FFaceName;
  uint8_t FCharSet = 1;
  int32_t FFontSize = 50;
  int32_t FKerning = 0;
  int32_t FLeading = 0;
  bool FIsItalic = false;
  bool FIsBold = false;
  bool FIsUnderLine = false;
  bool FIsStrikeLine = false;
  sBGRA FFontColor{};
  // The editor font cell of an empty text, measured with the caret.
  SEditorFontCell FFontCell{};
  // A high surrogate was just typed (as U+FFFD): its low half is dropped.
  bool FAfterHighSurrogate = false;
  // The fractions of the text moves not yet applied.
  sFPos FMoveRest{0, 0};
};

// The editor the text tool makes (the default factory).
[[nodiscard]] std::unique_ptr<TFontTextEditor> MakeFontTextEditor(
    IDocumentWindow* AWindow, const TPoint& ADstPos, const sBox& ABox, const TFontList* AList,
    bool ATargetMask, bool AMakeTextLayer);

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

// What makes editors and font windows. The editor's factory is
// MakeFontTextEditor until another is installed; nullptr makes none. No font
// window is made while no factory is installed.
using TTextEditorFactory = std::unique_ptr<TFontTextEditor> (*)(
    IDocumentWindow* AWindow, const TPoint& ADstPos, const sBox& ABox, const TFontList* AList,
    bool ATargetMask, bool AMakeTextLayer);
using TFontWindowFactory = std::unique_ptr<TFontWindow2> (*)(IDocumentWindow* AWindow);
void SetTextEditorFactory(TTextEditorFactory AFactory);
[[nodiscard]] TTextEditorFactory TextEditorFactory();
void SetFontWindowFactory(TFontWindowFactory AFactory);
[[nodiscard]] TFontWindowFactory FontWindowFactory();
