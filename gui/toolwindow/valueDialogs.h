// The small modal number dialogs of the tool window: TFormValue asks for one
// number (TFormSplit and TFormLogCount are its kinds with their own texts and
// ranges), TFormForce for the navigator's largest preview size. Each number
// is a value model with an edit and a slider kept in step both ways.
//
// The entry functions create the dialog, fill it, run it through the modal
// runner and free it; the caller's value is written only when the user
// confirms with OK, as the model's value plus 0.5, truncated. When the dialog
// cannot be made, or the user cancels, they answer false and leave the value
// as it was.
#pragma once

#include <QLabel>
#include <QWidget>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/valueDialogs.h"
#include "main/ui/numMngr.h"

// One number: a label, its edit, its unit and a slider below them; client
// area 296 x 68.
class TFormValue : public TDialogBaseForm {
 public:
  explicit TFormValue(QWidget* AOwner = nullptr);
  TFormValue(const TFormValue&) = delete;
  TFormValue& operator=(const TFormValue&) = delete;

  TNumMngr NumValue;
  QLabel* const StaticValue;
  TNumEdit* const EdtValue;
  QLabel* const StaticValueUnit;
  // The slider's place (160 x 12); TrackValue lies over it.
  QWidget* const BoxValue;
  TGraphicTrackbar* const TrackValue;

 protected:
  // A kind of the dialog: its caption, texts, format and range.
  TFormValue(QWidget* AOwner, const TValueDialogForm& Form);

 private:
  void NumValueChange();
  void TrackValueChange();

  // Set while the model's position is copied into the slider, so that the
  // slider does not write it back (a position need not map back to the very
  // same value).
  bool FChanging = false;
};

// The split count of a gradation's custom split: 2 .. 16.
class TFormSplit : public TFormValue {
 public:
  explicit TFormSplit(QWidget* AOwner = nullptr);
};

// How many events the event list shows: 0 .. 50.
class TFormLogCount : public TFormValue {
 public:
  explicit TFormLogCount(QWidget* AOwner = nullptr);
};

// The navigator's largest preview size: width and height, 16 .. 256 each,
// each with its edit and slider.
class TFormForce : public TDialogBaseForm {
 public:
  explicit TFormForce(QWidget* AOwner = nullptr);
  TFormForce(const TFormForce&) = delete;
  TFormForce& operator=(const TFormForce&) = delete;

  TNumMngr NumWidth;
  TNumMngr NumHeight;
  QLabel* const StaticWidth;
  TNumEdit* const EdtWidth;
  QLabel* const StaticWidthUnit;
  QWidget* const BoxWidth;
  TGraphicTrackbar* const TrkWidth;
  QLabel* const StaticHeight;
  TNumEdit* const EdtHeight;
  QLabel* const StaticHeightUnit;
  QWidget* const BoxHeight;
  TGraphicTrackbar* const TrkHeight;

 private:
  // A model moved: its slider follows.
  void NumChange(TNumMngr& Model, TGraphicTrackbar& Track);
  // A slider moved: its model follows.
  void TrackChange(TGraphicTrackbar& Track, TNumMngr& Model);

  bool FChanging = false;
};

// Asks for a split count; its largest is the lesser of 16 and Limit. A Limit
// below 2 leaves nothing to ask for: false at once.
[[nodiscard]] bool ShowSplitDialog(int32_t& Count, int32_t Limit);
// Asks for the event list's capacity, starting at Count (held to 0 .. 50).
[[nodiscard]] bool ShowLogCountDialog(int32_t& Count);
// Asks for the preview's largest size, starting at Size (each side held to
// 16 .. 256).
[[nodiscard]] bool ShowForceDialog(sSize& Size);
