// The document window's text input on Qt: the input method's preedit and
// commit, and the keys' text, turned into the text stage's messages
// (main/docwindow/textInput.h), and the window's composition context over
// the toolkit's input method.
//
// The input method's own composition window stays hidden: the editor draws
// the composition inside the picture, so the toolkit is only told where the
// candidate list goes and which font the composition is in.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "main/docwindow/textInput.h"

class QInputMethodEvent;

// The attribute byte of a composition unit, as the editor reads it.
enum : uint8_t {
  kImeAttrInput = 0,
  kImeAttrTargetConverted = 1,
  kImeAttrConverted = 2,
};

// The text of a key (or of a commit that composed nothing) as typed
// characters: one Char message per UTF-16 unit, whatever its code.
[[nodiscard]] std::vector<STextMessage> KeyTextMessages(const QString& AText);

// The messages of one input-method event. AComposing: a composition is open
// (a preedit was shown and has not ended); it is updated.
// - a first preedit opens the composition (StartComposition) and shows it
//   (Composition, with the preedit's attributes and clause boundaries);
// - a commit while a new preedit follows goes with that Composition as its
//   result; a commit that leaves no preedit ends the composition
//   (EndComposition with the commit as the result);
// - a preedit emptied without a commit ends the composition with no result;
// - a commit with no composition open is typed (KeyTextMessages).
[[nodiscard]] std::vector<STextMessage> CompositionMessages(const QInputMethodEvent& AEvent,
                                                            bool& AComposing);

// The composition context of one window: what the window set (candidate
// position, composition font) kept for the widget's input-method queries,
// and whether a composition is open.
class TQtInputMethodContext final : public IInputMethodContext {
 public:
  // IInputMethodContext
  [[nodiscard]] bool isOpen() const override { return FComposing; }
  // The toolkit's input method is reset; whatever it hands over meanwhile is
  // dropped (Resetting), and the composition is closed.
  void reset() override;
  void setCandidatePos(const TPoint& AViewPos) override;
  void setCompositionFont(const std::u16string& AFace, int32_t AHeight,
                          int32_t AEscapement) override;

  // The widget's side.
  [[nodiscard]] bool& Composing() { return FComposing; }
  [[nodiscard]] bool Resetting() const { return FResetting; }
  // The candidate list's place: a one-pixel rectangle at the window's
  // position (view pixels); none before the window set one.
  [[nodiscard]] std::optional<QRect> CursorRectangle() const;
  // The composition font: the face the window set (its height in pixels
  // when given), else ADefault; the escapement stays with the window.
  [[nodiscard]] QFont CompositionFont(const QFont& ADefault) const;
  [[nodiscard]] int32_t Escapement() const { return FEscapement; }
  // Forgets the candidate position and the font (a new edit begins).
  void Clear();

 private:
  bool FComposing = false;
  bool FResetting = false;
  std::optional<TPoint> FCandidate;
  QString FFace;
  int32_t FHeight = 0;
  int32_t FEscapement = 0;
};
