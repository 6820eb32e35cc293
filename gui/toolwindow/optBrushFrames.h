// The brush option panel of the option view: TFrameOptBrushUtil holds the
// nib-image frame, the save button with the brush's name, and a column of
// five collapsible sections (brush values, stroke method, stroke, pressure,
// density distribution), each section one frame.
//
// The frames hold no brush of their own: the tool window loads the brush
// with setParam and the paint mode with initView, and every change the user
// makes is reported once through FOnChange with the identity of the control
// that changed; the tool window reads the values through the container's
// IOptionFrameValues and writes the brush itself. Which rows a paint mode
// shows, their places and the panel heights are main/toolwindow/
// optBrushRules.h's.
//
// Keyboard: Enter in a numeric edit moves the focus out of it and is
// consumed; the space bar never toggles a check box.
#pragma once

#include <QFrame>
#include <array>
#include <functional>

#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/toolwindow/optBrushRules.h"
#include "main/toolwindow/optionSenders.h"
#include "main/ui/numMngr.h"

class QCheckBox;
class QLabel;
class TAspectRotation;
class TBrushStrokePreview;
class TCategoryPanel;
class TCategoryPanelGroup;
class TLabeledGraphicTrackbar;
class TNumLabelEdit;
class TPressureGamma;
class TQrGlyphButton;

using TOptionChangeEvent = std::function<void(TOptionSender Sender)>;

// One numeric row: the value model with its trackbar, edit and unit label.
struct TOptNumRow {
  TNumMngr Mngr;
  const TOptNumDef* Def = nullptr;
  TLabeledGraphicTrackbar* Track = nullptr;
  TNumLabelEdit* Edit = nullptr;
  QLabel* Unit = nullptr;  // nullptr for a row without unit
};

// What the value frames share: the re-entry flag, the change event, the
// numeric rows' synchronisation and the keyboard rules.
class TFrameOptBase : public QFrame {
 public:
  explicit TFrameOptBase(QWidget* AParent);

  // Enter (or the keypad's Enter) coming from a numeric edit: the focus
  // moves out of the edit (focusTarget) and the answer is true (consumed).
  bool checkKeyDown(QObject* ASender, int AKey);
  // A click on the frame's background or a unit label: the focus goes to
  // focusTarget.
  void moveParentFocus();
  [[nodiscard]] bool valueUpdating() const { return FValueUpdate; }

  TOptionChangeEvent FOnChange;

 protected:
  // Where checkKeyDown and moveParentFocus put the focus: the frame's
  // parent, unless a frame says otherwise.
  [[nodiscard]] virtual QWidget* focusTarget();

  // Builds a row from its table entry at ATop and binds its model, edit and
  // trackbar; the trackbar is brought to the model's position.
  void makeNumRow(TOptNumRow& ARow, const TOptNumDef& ADef, int ATop);
  void placeNumRow(TOptNumRow& ARow, int ATop);
  static void showNumRow(TOptNumRow& ARow, bool AVisible);
  // A check box whose space bar does nothing.
  QCheckBox* makeCheck(const char* ACaption, const char* AHint, int ALeft, int ATop, int AWidth);
  // Moves the row's trackbar to its model without reporting.
  void syncTrack(TOptNumRow& ARow);

  // The change handlers. A model moves its trackbar, a trackbar its model;
  // a check box or button passes; then the sender is reported once. While
  // one runs, the changes it causes report nothing.
  void numChanged(TOptNumRow& ARow);
  void trackChanged(TOptNumRow& ARow);
  void plainChanged(TOptionSender ASender);
  // What a model or trackbar change also moves (the pressure gauge).
  virtual void numMoved(TOptNumRow& /*ARow*/) {}

  void report(TOptionSender ASender);

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

  bool FValueUpdate = false;
  // Set while setParam or initView loads the frame: the controls follow,
  // nothing is reported.
  bool FLoading = false;
};

// The brush values: maximum radius or a bitmap nib's scale, minimum radius,
// density, the effects and spacing.
class TFrameOptBrush : public TFrameOptBase {
 public:
  explicit TFrameOptBrush(QWidget* AParent = nullptr);

  // Lays the rows out for the paint mode and the brush's nib (with
  // FChangeDisplay set): visibility, places, and for a bitmap nib the
  // scale row's range, centre and value.
  void initView(TPaintMode APaintMode, const TPaintParam& ABrush);
  [[nodiscard]] int getOptHeight() const;
  // The radius row's limit for a paint mode (200 or 500, minimum 0.1,
  // centre 20); nothing for a value that names no mode.
  void changeNumLimit(TPaintMode APaintMode);
  // Another brush: the radius row or the scale row by its nib, the scale
  // row's range from the nib's size.
  void changeBrushMaxRadius(const TPaintParam& ABrush);
  // The density in percent, reported like a user's change.
  void setToolDens(float AValue);
  // Loads the rows from the brush (values scaled for display), reporting
  // nothing.
  void setParam(const TPaintParam& ABrush);

  [[nodiscard]] TPaintMode paintMode() const { return FPaintMode; }
  // True while initView rearranges the frame: radius and scale changes
  // reported meanwhile are the layout's, not the user's.
  [[nodiscard]] bool changeDisplay() const { return FChangeDisplay; }
  // The row of BrushMaxRadius .. BrushSpace; nullptr for another sender.
  [[nodiscard]] TOptNumRow* row(TOptionSender ASender);
  [[nodiscard]] const TOptNumRow* row(TOptionSender ASender) const;

 protected:
  [[nodiscard]] QWidget* focusTarget() override;

 private:
  std::array<TOptNumRow, kBrushNumRowCount> FRows;
  TPaintMode FPaintMode = pmPencil5;
  bool FChangeDisplay = false;
  bool FUseShapeImage = false;
};

// The stroke-method buttons: freehand and the six figures.
class TFrameOptStrokeMethod : public TFrameOptBase {
 public:
  explicit TFrameOptStrokeMethod(QWidget* AParent = nullptr);

  // The ordinal of the first button down; 0 when none is or the frame has
  // no parent yet.
  [[nodiscard]] TToolSubKind getSubMode() const;
  [[nodiscard]] TSubPaintMode getSubPaintMode() const;
  // Raises every button and presses the one of the ordinal (none for
  // another ordinal); nothing while the frame has no parent. Not reported.
  void setSubmode(TToolSubKind AValue);
  void setSubmode(TSubPaintMode AValue);
  [[nodiscard]] int getOptHeight() const { return kStrokeMethodOptHeight; }
  void initView() {}
  [[nodiscard]] TQrGlyphButton& button(int AIndex) const { return *FButtons[size_t(AIndex)]; }

 private:
  void pressOrdinal(int32_t AOrdinal);

  std::array<TQrGlyphButton*, kStrokeMethodCount> FButtons{};
};

// Smoothing and anti-aliasing.
class TFrameOptStroke : public TFrameOptBase {
 public:
  explicit TFrameOptStroke(QWidget* AParent = nullptr);

  // Shows the rows of the paint mode; the check box takes the smoothing
  // row's place when that row is hidden.
  void initView(TPaintMode APaintMode);
  [[nodiscard]] int getOptHeight() const;
  [[nodiscard]] static bool canShow(TPaintMode APaintMode) {
    return StrokeFrameCanShow(APaintMode);
  }
  void setParam(const TPaintParam& ABrush);

  [[nodiscard]] TOptNumRow& smoothRow() { return FSmooth; }
  [[nodiscard]] const TOptNumRow& smoothRow() const { return FSmooth; }
  // Ticked: the brush is anti-aliased (FDigitize false).
  [[nodiscard]] QCheckBox& chkAntiAlias() const { return *FChkAntiAlias; }
  [[nodiscard]] int initTopAA() const { return FInitTopAA; }

 private:
  TOptNumRow FSmooth;
  QCheckBox* FChkAntiAlias = nullptr;
  int FInitTopAA = 0;
  TPaintMode FPaintMode = pmPencil5;
};

// Pressure: the gamma row with its curve gauge, density and size by
// pressure.
class TFrameOptGamma : public TFrameOptBase {
 public:
  explicit TFrameOptGamma(QWidget* AParent = nullptr);

  [[nodiscard]] int getOptHeight() const { return GammaFrameOptHeight(); }
  void setParam(const TPaintParam& ABrush);

  [[nodiscard]] TOptNumRow& gammaRow() { return FGamma; }
  [[nodiscard]] const TOptNumRow& gammaRow() const { return FGamma; }
  [[nodiscard]] TPressureGamma& prsGamma() const { return *FPrsGamma; }
  [[nodiscard]] QCheckBox& chkDens() const { return *FChkDens; }
  [[nodiscard]] QCheckBox& chkSize() const { return *FChkSize; }

 protected:
  void numMoved(TOptNumRow& ARow) override;

 private:
  void gaugeChanged();

  TOptNumRow FGamma;
  TPressureGamma* FPrsGamma = nullptr;
  QCheckBox* FChkDens = nullptr;
  QCheckBox* FChkSize = nullptr;
};

// Density distribution: flat and add.
class TFrameOptDistribute : public TFrameOptBase {
 public:
  explicit TFrameOptDistribute(QWidget* AParent = nullptr);

  void initView(TPaintMode APaintMode, const TPaintParam& ABrush);
  [[nodiscard]] int getOptHeight() const;
  [[nodiscard]] static bool canShow(TPaintMode APaintMode) {
    return DistributeFrameCanShow(APaintMode);
  }
  void setParam(const TPaintParam& ABrush);

  [[nodiscard]] TOptNumRow& flatRow() { return FFlat; }
  [[nodiscard]] TOptNumRow& addRow() { return FAdd; }
  [[nodiscard]] const TOptNumRow& flatRow() const { return FFlat; }
  [[nodiscard]] const TOptNumRow& addRow() const { return FAdd; }

 private:
  TOptNumRow FFlat;
  TOptNumRow FAdd;
  TDistributeFrameView FView;
};

// The nib gauge and the sample stroke.
class TFrameOptBrushImage : public QFrame {
 public:
  explicit TFrameOptBrushImage(QWidget* AParent = nullptr);

  // Binds the gauge's events: a change reports NibGauge, the drop arrow
  // asks FOnAspRotShowPopup, the nib picture is drawn from FPaintParam.
  void init();
  // The gauge's largest radius for the paint mode (unchanged for modes
  // that set none).
  void changePaintMode(TPaintMode APaintMode);
  // Whether the gauge edits aspect and rotation and shows its drop arrow.
  void changePaintParam(const TPaintParam& ABrush);
  // The gauge takes the brush's nib (bitmap state and every nib value); with
  // AUpdatePreview, and when FCanUpdatePreview allows it, the sample stroke
  // is drawn anew.
  void setShapeImage(const TPaintParam& ABrush, bool AUpdatePreview);
  // Remembers the brush (not owned; it must outlive its use here) and loads
  // the gauge from it.
  void setParam(const TPaintParam& ABrush);

  [[nodiscard]] TAspectRotation& aspRot() const { return *FAspRot; }
  [[nodiscard]] TBrushStrokePreview& strokePreview() const { return *FStrokePreview; }
  [[nodiscard]] const TPaintParam* paintParam() const { return FPaintParam; }

  TOptionChangeEvent FOnChange;
  std::function<void(int X, int Y)> FOnAspRotShowPopup;
  // Whether the sample stroke may be drawn now (the tool window's tone
  // collection exists); unset means always.
  std::function<bool()> FCanUpdatePreview;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void drawNib();

  QWidget* FBoxPenNibImage = nullptr;
  QWidget* FBoxStrokeImage = nullptr;
  TAspectRotation* FAspRot = nullptr;
  TBrushStrokePreview* FStrokePreview = nullptr;
  const TPaintParam* FPaintParam = nullptr;
  // Set while setParam or setShapeImage loads the gauge: nothing is
  // reported.
  bool FLoading = false;
};

// The whole brush panel.
class TFrameOptBrushUtil : public QFrame, public IOptionFrameValues {
 public:
  explicit TFrameOptBrushUtil(QWidget* AParent = nullptr);

  // Binds the save button to FOnToolSave, the image frame to FOnChange and
  // FOnAspRotShowPopup, and every value frame to FOnChange.
  void init();
  // A new tool, pointer mode or brush: the frames laid out for it, the
  // panels sized and shown, the scroll position kept.
  void initView(TPaintMode APaintMode, TToolSubKind ASubMode, const TPaintParam& ABrush);
  // Loads every control from the brush, reporting nothing; ignored while a
  // load runs.
  void setParam(const TPaintParam& ABrush);
  void setToolName(const QString& AText);
  void setToolDens(float AValue);
  void changePaintParam(const TPaintParam& ABrush);

  [[nodiscard]] double Value(TOptionSender AControl) const override;
  [[nodiscard]] bool Checked(TOptionSender AControl) const override;
  [[nodiscard]] int32_t ItemIndex(TOptionSender AControl) const override;

  [[nodiscard]] TFrameOptBrushImage& frameBrushImage() const { return *FFrameBrushImage; }
  [[nodiscard]] TFrameOptBrush& frameBrush() const { return *FFrameBrush; }
  [[nodiscard]] TFrameOptStrokeMethod& frameStrokeMethod() const { return *FFrameStrokeMethod; }
  [[nodiscard]] TFrameOptStroke& frameStroke() const { return *FFrameStroke; }
  [[nodiscard]] TFrameOptGamma& frameGamma() const { return *FFrameGamma; }
  [[nodiscard]] TFrameOptDistribute& frameDistribute() const { return *FFrameDistribute; }
  [[nodiscard]] TCategoryPanelGroup& group() const { return *FGroup; }
  [[nodiscard]] TCategoryPanel& panel(TOptBrushPanel APanel) const {
    return *FPanels[size_t(APanel)];
  }
  [[nodiscard]] TQrGlyphButton& btnToolSave() const { return *FBtnToolSave; }
  [[nodiscard]] QLabel& lblToolName() const { return *FLblToolName; }
  [[nodiscard]] TPaintMode paintMode() const { return FPaintMode; }

  TOptionChangeEvent FOnChange;
  std::function<void()> FOnToolSave;
  std::function<void(int X, int Y)> FOnAspRotShowPopup;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  // The frame's height under its panel's header.
  [[nodiscard]] int frameHeight(TOptBrushPanel APanel) const;
  void sizePanel(TOptBrushPanel APanel);
  void reportChange(TOptionSender ASender);

  TFrameOptBrushImage* FFrameBrushImage = nullptr;
  QWidget* FBoxToolSave = nullptr;
  TQrGlyphButton* FBtnToolSave = nullptr;
  QLabel* FLblToolName = nullptr;
  TCategoryPanelGroup* FGroup = nullptr;
  std::array<TCategoryPanel*, kOptBrushPanelCount> FPanels{};
  TFrameOptBrush* FFrameBrush = nullptr;
  TFrameOptStrokeMethod* FFrameStrokeMethod = nullptr;
  TFrameOptStroke* FFrameStroke = nullptr;
  TFrameOptGamma* FFrameGamma = nullptr;
  TFrameOptDistribute* FFrameDistribute = nullptr;
  TPaintMode FPaintMode = pmPencil5;
  bool FUpdate = false;
};
