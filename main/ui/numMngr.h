// The value model behind every numeric control: one float with its range,
// default, step sizes, an optional centre for sliders that bend at a middle
// value, an optional wrap range for cyclic quantities (hues, angles), and a
// change event. Controls bind to a model and never keep a value of their own;
// every write goes through SetNumber, which folds or clamps the value,
// refreshes the bound controls and fires OnChange.
//
// Invariant kept by the writers: ValueMin <= WrapMin <= WrapMax <= ValueMax,
// and ValueMin <= Value <= ValueMax while wrap-around is off.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TNumMngr;

// A control bound to a model (numeric labels, numeric edits, pop-up number
// buttons). A control binds and unbinds itself through Add and Remove and
// must Remove itself before it goes.
class INumAssociate {
 public:
  // Show the model's value again.
  virtual void UpdateValues() = 0;
  // The model is going away: forget it (the control's model becomes none)
  // and show the value of no model. The model has already dropped the
  // control from its list.
  virtual void NumMngrDestroyed(TNumMngr& Model) = 0;

 protected:
  ~INumAssociate() = default;
};

// The decimal separator of typed and shown numbers: the one of the C
// library's numeric locale (LC_NUMERIC) the program runs under, unless an
// override is set.
[[nodiscard]] char32_t DecimalSeparator();
// Sets the separator DecimalSeparator answers (0 goes back to the locale's)
// and returns the override it replaces.
char32_t OverrideDecimalSeparator(char32_t Separator);

// Whether a typed character may stay in a number: digits always, "-" while a
// sign is allowed, the decimal separator while a decimal is allowed.
[[nodiscard]] bool IsNumberChar(char32_t Ch, bool SignAllowed, bool DecimalAllowed);

enum class TNumTextKind : uint8_t {
  Unusable,      // nothing left to read: empty, a lone "-" or separator
  Number,        // Number holds it
  Overflow,      // too large for a float; Negative tells its sign
  ConvertError,  // what is left is no number ("-" and a separator)
};

struct TNumText {
  TNumTextKind Kind = TNumTextKind::Unusable;
  float Number = 0;
  bool Negative = false;
  // The characters that passed the filter.
  std::string Filtered;
};

// Reads typed text (UTF-8): characters are kept by IsNumberChar, a sign only
// before any other kept character (and only when SignAllowed), a separator
// only until the text has shown one, kept or not. A number too small for a
// float reads as 0.
[[nodiscard]] TNumText ParseNumberText(std::string_view Utf8, bool SignAllowed);

// Value formatted by Format, which holds one floating-point conversion
// (%f, %e, %g and their capitals, with flags, width and precision) and any
// literal text ("%%" for a percent sign), with the decimal separator of
// DecimalSeparator. A format that is not of this form shows the value by
// "%1.0f".
[[nodiscard]] std::string FormatNumber(std::string_view Format, float Value);

class TNumMngr {
 public:
  using TNotifyEvent = std::function<void(TNumMngr& Sender)>;

  TNumMngr() = default;
  // Every control still bound is told (NumMngrDestroyed) and keeps no
  // reference to the model.
  virtual ~TNumMngr();
  TNumMngr(const TNumMngr&) = delete;
  TNumMngr& operator=(const TNumMngr&) = delete;

  // Binds Control at the end of the list and returns its index; one already
  // bound moves to the end; nullptr adds nothing and answers -1.
  int32_t Add(INumAssociate* Control);
  // Unbinds Control and returns the index it had; -1 when not bound.
  int32_t Remove(INumAssociate* Control);
  [[nodiscard]] int32_t AssociateCount() const;
  // Every bound control but Except shows the model again, in list order.
  bool UpdateAssociates(const INumAssociate* Except);

  // The one write: returns the value afterwards. Sender (may be nullptr) is
  // the control that wrote and is not refreshed. A write of the current
  // value does nothing; any other write refreshes and fires OnChange, also
  // when clamping gives back the value there was. A number that is no number
  // (NaN), or any write under a wrap range of zero width, keeps the value.
  float SetNumber(const INumAssociate* Sender, float Number);
  // Typed text (UTF-8) read by ParseNumberText with IsSigned and written
  // with no sender. Unusable text changes nothing; text that cannot be
  // converted shows a warning and changes nothing; an overflow ends at
  // ValueMax (ValueMin for a negative one), always told.
  float SetString(const INumAssociate* Sender, std::string_view Utf8);
  // The write of a number too large for a float: the value is set to the
  // other end first, then ValueMax (ValueMin when Negative) is written, so
  // the controls and OnChange are told also when the value was there.
  float WriteOverflow(const INumAssociate* Sender, bool Negative);
  // ValueDefault, written with no sender.
  float Reset(const INumAssociate* Sender);
  // One step up or down (Amount, or AmountLow/AmountHigh around the centre),
  // ten with Shift, written with no sender.
  float Increment(const INumAssociate* Sender, bool Shift);
  float Decrement(const INumAssociate* Sender, bool Shift);
  // False and nothing changed when Min > Max (or either is not a finite
  // number). Else stores both bounds as given (the wrap range, default and
  // centre stay as they are), clamps Value into them and writes it when it
  // differs, or else only fires OnChange.
  bool SetValues(float Value, float Min, float Max);
  // False and nothing changed when WrapMin > WrapMax (or either is not a
  // finite number), or when the range
  // raised to ValueMin and lowered to ValueMax is empty. Else stores that
  // range and sets WrapAround.
  bool SetWraps(const INumAssociate* Sender, bool WrapAround, float WrapMin, float WrapMax);

  [[nodiscard]] float GetValue() const { return FValue; }
  void SetValue(float Value) { (void)SetNumber(nullptr, Value); }
  [[nodiscard]] float ValueDefault() const { return FValueDefault; }
  // Clamped into the range; refreshes the controls, fires no OnChange.
  void SetValueDefault(float Value);
  [[nodiscard]] float ValueMin() const { return FValueMin; }
  // The other bounds follow so the invariant holds; a value below the new
  // minimum is written up to it; the controls are refreshed. A bound that is
  // not a finite number is ignored (also by the wrap bound writers): the
  // position between infinite bounds is no number.
  void SetValueMin(float Value);
  [[nodiscard]] float ValueMax() const { return FValueMax; }
  void SetValueMax(float Value);
  [[nodiscard]] float WrapMin() const { return FWrapMin; }
  // The bounds follow so the invariant holds; the value is not touched.
  void SetWrapMin(float Value);
  [[nodiscard]] float WrapMax() const { return FWrapMax; }
  void SetWrapMax(float Value);
  [[nodiscard]] bool WrapAround() const { return FWrapAround; }
  // Refreshes the controls; the value is folded or clamped at the next write.
  void SetWrapAround(bool Value);
  [[nodiscard]] float ValueCenter() const { return FValueCenter; }
  // Clamped into the range; nobody is told.
  void SetValueCenter(float Value);
  [[nodiscard]] float Amount() const { return FAmount; }
  void SetAmount(float Value) { FAmount = Value; }
  [[nodiscard]] bool UseCenter() const { return FUseCenter; }
  void SetUseCenter(bool Value) { FUseCenter = Value; }
  [[nodiscard]] float AmountLow() const { return FAmountLow; }
  void SetAmountLow(float Value) { FAmountLow = Value; }
  [[nodiscard]] float AmountHigh() const { return FAmountHigh; }
  void SetAmountHigh(float Value) { FAmountHigh = Value; }
  [[nodiscard]] bool IsSigned() const { return FValueMin < 0; }

  // The value as a slider position, 0 at the low end of the mapped range
  // (the wrap range with wrap-around, else the value range), 1 at its high
  // end, 0.5 at the centre with UseCenter. A range (or half of it) of zero
  // width gives the end it collapses to: 0 for the range, 0 below and 1
  // above the centre.
  [[nodiscard]] float GetPosition() const;
  // Writes the value of a slider position (not limited to 0..1; the write
  // clamps or folds). A position that is no finite number keeps the value.
  void SetPosition(float Position);

  [[nodiscard]] bool IsAtMinimum() const { return FValue <= FValueMin; }
  [[nodiscard]] bool IsAtMaximum() const { return FValue >= FValueMax; }

  TNotifyEvent OnChange;

 protected:
  // Fires OnChange; every change event goes through here.
  virtual void Change();

 private:
  // The list while UpdateAssociates walks it: removals leave a gap that is
  // closed afterwards, so a control unbound by another's refresh is skipped.
  std::vector<INumAssociate*> FAssociates;
  int32_t FWalking = 0;

  float FValueMin = 0;
  float FValueMax = 255;
  float FValueDefault = 0;
  float FValue = 0;
  float FAmount = 1;
  bool FUseCenter = false;
  float FValueCenter = 0;
  float FAmountLow = 1;
  float FAmountHigh = 1;
  bool FWrapAround = false;
  float FWrapMin = 0;
  float FWrapMax = 255;
};
