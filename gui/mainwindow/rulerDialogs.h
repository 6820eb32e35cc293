// The active ruler's dialogs: the rename dialog (TFormRulerName, "定規名の変更")
// and the property window (TFormRulerOption, "定規のプロパティ") with one option
// frame for the ruler's kind (TFrameOptPers, TFrameOptParallel,
// TFrameOptRadiant, TFrameOptCircle). Every change in a frame is written into
// the ruler's editing copy at once and the document window redraws its ruler
// overlay from it. The values and the layout arithmetic live in
// main/docwindow/rulerOptionValues.h; the forms bind them to controls. They
// sit with the main window because their colour cells open the tool window's
// colour dialog.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/docwindow/rulerOptionValues.h"

class TDrawWindow;
class TPickerColorCell;
class TRulerData;

class TFormRulerName : public TDialogBaseForm {
 public:
  explicit TFormRulerName(QWidget* AOwner = nullptr);

  QLabel* const LabelRulerName;
  QLineEdit* const EditRulerName;
};

// What the four frames share: a frame control that scrolls vertically when
// taller than its host, its controls on Content(). Each number is a value
// model with a trackbar and a "%1.0f" edit kept in step (FValueUpdate guards
// the partner's update); every change of a number, colour cell or check box
// then fires FOnChange with the control that changed.
class TRulerOptionFrame : public QScrollArea {
 public:
  using TFrameChange = std::function<void(QObject* ASender)>;

  explicit TRulerOptionFrame(QWidget* AParent);

  // Loads the ruler's values into the controls; a ruler of another kind is
  // ignored.
  virtual void initView(const TRulerData* ARuler) = 0;
  // Writes the controls' values into the ruler's editing copy; false for a
  // null ruler or one of another kind.
  [[nodiscard]] virtual bool getRulerOption(TRulerData* ARuler, bool& AModified) = 0;

  [[nodiscard]] QWidget* Content() const { return FContent; }
  // The frame's used area (the perspective frame computes it).
  [[nodiscard]] const sRect& FrameRect() const { return FFrameRect; }

  TFrameChange FOnChange;

 protected:
  // The model and its trackbar in step, then FOnChange. Enter in the edit
  // moves the focus to the frame's parent and goes no further; leaving the
  // edit focuses the frame (when AExit).
  void BindNumber(TRulerOptionNumber& ANumber, TGraphicTrackbar* ATrack, TNumEdit* AEdit,
                  bool AKeys, bool AExit);
  // A colour cell over the placeholder's bounds, with its parent, showing
  // AColor's changes; no initial colour drawn.
  TPickerColorCell* MakeColorCell(QWidget* APlaceholder, TColorPickerValue& AColor);
  // Shows AColor in the cell without telling anybody.
  void ShowColor(TPickerColorCell* ACell, const TColorPickerValue& AColor);
  // A one-colour frame's values loaded from the ruler and its colour shown,
  // without a change reported.
  template <class TValues>
  void LoadColorValues(TValues& AValues, TPickerColorCell* ACell, const TRulerData* ARuler) {
    FLoading = true;
    AValues.initView(ARuler);
    ShowColor(ACell, AValues.Color);
    FLoading = false;
  }
  // A click on the widget focuses the frame.
  void FocusOnClick(QWidget* AWidget);
  void moveParentFocus();
  void Changed(QObject* ASender);

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  QWidget* const FContent;
  sRect FFrameRect{};
  bool FValueUpdate = false;
  bool FLoading = false;

 private:
  std::vector<QObject*> FEnterEdits;
  std::vector<QObject*> FClickFocus;
};

// The parallel and the radiant frame. The edit beside the opacity trackbar
// is edtSpace and the one beside the spacing trackbar edtOpacity.
class TFrameOptLines : public TRulerOptionFrame {
 public:
  TFrameOptLines(QWidget* AParent, TRulerType AKind);

  void initView(const TRulerData* ARuler) override;
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) override;

  TRulerLinesOptionValues Values;
  QLabel* const lblOpacity;
  TGraphicTrackbar* const tbrOpacity;
  TNumEdit* const edtSpace;
  QWidget* const boxOpacity;
  QLabel* const kbkSpace;
  TGraphicTrackbar* const tbrSpace;
  TNumEdit* const edtOpacity;
  TPickerColorCell* FColorCell = nullptr;
};

class TFrameOptParallel : public TFrameOptLines {
 public:
  explicit TFrameOptParallel(QWidget* AParent = nullptr);
};

class TFrameOptRadiant : public TFrameOptLines {
 public:
  explicit TFrameOptRadiant(QWidget* AParent = nullptr);

  QLabel* const lblDeg;
};

class TFrameOptCircle : public TRulerOptionFrame {
 public:
  explicit TFrameOptCircle(QWidget* AParent = nullptr);

  void initView(const TRulerData* ARuler) override;
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) override;

  TCircleOptionValues Values;
  QLabel* const lblOpacity;
  TGraphicTrackbar* const tbrOpacity;
  TNumEdit* const edtOpacity;
  QWidget* const boxOpacity;
  QLabel* const lblDiameterX;
  TGraphicTrackbar* const tbrDiameterX;
  TNumEdit* const edtDiameterX;
  QLabel* const lblDiameterXPx;
  QLabel* const lblDiameterY;
  TGraphicTrackbar* const tbrDiameterY;
  TNumEdit* const edtDiameterY;
  QLabel* const lblDiameterYPx;
  TPickerColorCell* FColorCell = nullptr;
};

// One row of the perspective frame (lblEyeLevel, chkEyeLevel,
// lblEyeLevelOpacity, tbrEyeLevelOpacity, edtEyeLevelOpacity,
// boxEyeLevelColor, FColorCellEyeLevel and so on for each element).
struct TPersRowControls {
  QLabel* Label = nullptr;
  QCheckBox* Check = nullptr;
  QLabel* OpacityLabel = nullptr;
  TGraphicTrackbar* Track = nullptr;
  TNumEdit* Edit = nullptr;
  QWidget* ColorBox = nullptr;
  TPickerColorCell* ColorCell = nullptr;
};

class TFrameOptPers : public TRulerOptionFrame {
 public:
  explicit TFrameOptPers(QWidget* AParent = nullptr);

  // Also shows the rows of the kind and lays them out (FFrameRect).
  void initView(const TRulerData* ARuler) override;
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) override;

  [[nodiscard]] TPersRowControls& Row(TPersOptionRow ARow) { return FRows[ARow]; }
  [[nodiscard]] TRulerType FRulerType() const { return Values.FRulerType; }

  TPersOptionValues Values;

 private:
  void PlaceRows();
  std::array<TPersRowControls, kPersOptionRowCount> FRows;
};

class TFormRulerOption : public TDialogBaseForm {
 public:
  explicit TFormRulerOption(QWidget* AOwner = nullptr);

  void setDrawWindow(TDrawWindow* AWindow) { FDrawWindow = AWindow; }
  // Creates the frame of the ruler's kind in GroupBoxDisplay, loads the
  // ruler, then sets the frame's FOnChange to applyPreview, lays out the
  // window and shows the ruler's title in edtName.
  void initView(const TRulerData* ARuler);
  // The frame's values into the window's active ruler, then the ruler
  // overlay rebuilt and the view repainted; nothing without an active ruler.
  void applyPreview(QObject* ASender);
  // The frame's getRulerOption; false without a frame.
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified);
  [[nodiscard]] TRulerOptionFrame* Frame() const { return FFrame; }

  QPushButton* const btnOK;
  QPushButton* const btnCancel;
  QGroupBox* const GroupBoxDisplay;
  QGroupBox* const GroupBoxGeneral;
  QLabel* const lblName;
  QLineEdit* const edtName;

  TFrameOptPers* FFramePers = nullptr;
  TFrameOptParallel* FFrameParallel = nullptr;
  TFrameOptRadiant* FFrameRadiant = nullptr;
  TFrameOptCircle* FFrameCircle = nullptr;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void Layout();
  TDrawWindow* FDrawWindow = nullptr;
  TRulerOptionFrame* FFrame = nullptr;
};

// The rename dialog on ATitle: on OK the edited text written back and true.
[[nodiscard]] bool ExecuteRulerNameForm(std::string& ATitle);
// The property window of ARuler in AWindow: false at once for a null ruler
// and on Cancel; on OK the frame's values are read once more into the
// editing copy (AModified says whether they differ from the ruler's) and
// the name into ATitle, and true. A failure while reading gives false with
// AModified false.
[[nodiscard]] bool ExecuteRulerOptionForm(TDrawWindow& AWindow, TRulerData* ARuler,
                                          std::string& ATitle, bool& AModified);

// The document windows' rename and property commands reach these dialogs
// from now on (nested installs give back in reverse order);
// RemoveRulerDialogs puts back what was there before.
void InstallRulerDialogs();
void RemoveRulerDialogs();
