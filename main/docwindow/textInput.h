// Keys, typed characters and the input method's composition as the document
// window's text stage receives them while a text layer is edited. The
// toolkit's side (gui/docwindow) turns its key and input-method events into
// these messages and hands them to TDrawWindow::textWndProc, and serves the
// window's composition context (IInputMethodContext).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/raster/geomRecords.h"

enum class ETextMessage : uint8_t {
  KeyDown,
  KeyUp,
  // One typed character (UTF-16 code unit), after its KeyDown.
  Char,
  StartComposition,
  Composition,
  EndComposition,
};

struct STextMessage {
  ETextMessage kind = ETextMessage::KeyDown;
  // KeyDown, KeyUp: the virtual key (main/system/virtualKeys.h) and the
  // modifiers held (the ss bits of Shift, Ctrl and Alt).
  uint16_t key = 0;
  uint32_t shift = 0;
  // Char: the character.
  char16_t ch = 0;
  // Composition: the composition string is present (the GCS_COMPSTR flag),
  // the string, one attribute byte per UTF-16 unit, the clause boundaries
  // (UTF-16 offsets, first 0, last the length); EndComposition and
  // Composition: the result string (committed text; empty when none).
  bool hasCompStr = false;
  std::u16string compStr;
  std::vector<uint8_t> compAttr;
  std::vector<uint32_t> compClause;
  std::u16string resultStr;
  // Set by textWndProc when the key was consumed (the message's key zeroed):
  // the key goes nowhere else.
  bool consumed = false;
  // Set by textWndProc for a KeyDown that a shortcut would take while the
  // editor accepts input: the caller sends the key's text as Char messages
  // instead of running the shortcut.
  bool translate = false;
};

// The window's input-method context as the toolkit serves it.
class IInputMethodContext {
 public:
  virtual ~IInputMethodContext() = default;
  // A composition is open.
  [[nodiscard]] virtual bool isOpen() const = 0;
  // The composition ended by force: the input method closed and opened
  // again, its pending text dropped.
  virtual void reset() = 0;
  // Where the candidate list goes, view pixels.
  virtual void setCandidatePos(const TPoint& AViewPos) = 0;
  // The composition's font: face name ("@" first for vertical writing),
  // height in pixels (negative: character height), escapement in tenths of
  // a degree; an empty face restores the saved font.
  virtual void setCompositionFont(const std::u16string& AFace, int32_t AHeight,
                                  int32_t AEscapement) = 0;
};
