// The option frames of the non-painting tools: fill figure, seed fill (with
// seed erase and the magic wand), selection, layer move, free transform,
// gradation, grabber and eyedropper. A frame holds no state of the
// application: the tool window fills it (initView, setToolDens) and hears
// every change a user makes through FOnChange with the identity of the
// control that changed; the handlers read values back through
// IOptionFrameValues. Filling a frame reports nothing.
//
// In every frame Enter in a numeric edit ends the edit and moves the focus
// (consumed), and the space bar never toggles a check box.
#pragma once

#include <QFrame>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "main/brush/gradation.h"
#include "main/toolwindow/optToolRules.h"
#include "main/toolwindow/optionSenders.h"
#include "main/ui/numMngr.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class CGradMngr;
class TGradientListView;
class TGraphicTrackbar;
class TLabeledGraphicTrackbar;
class TNumLabelEdit;
class TQrGlyphButton;
class TTrackbarBase;

// What the frames share: the re-entry flag, the change event, the value rows
// and the controls looked up by identity, and the keyboard rules.
class TFrameOptTool : public QFrame, public IOptionFrameValues {
 public:
  using TChangeEvent = std::function<void(TOptionSender)>;

  // A numeric value as the frame shows it: its model, edit and trackbar
  // (either may be absent).
  struct TValueRow {
    TOptionSender Id = TOptionSender::None;
    TNumMngr* Mngr = nullptr;
    TNumLabelEdit* Edit = nullptr;
    TTrackbarBase* Track = nullptr;
    QLabel* Unit = nullptr;
  };

  [[nodiscard]] double Value(TOptionSender AControl) const override;
  [[nodiscard]] bool Checked(TOptionSender AControl) const override;
  [[nodiscard]] int32_t ItemIndex(TOptionSender AControl) const override;

  // The row, check box, combo box or button of an identity; nullptr when the
  // frame has none.
  [[nodiscard]] const TValueRow* Row(TOptionSender AControl) const;
  [[nodiscard]] QCheckBox* Check(TOptionSender AControl) const;
  [[nodiscard]] QComboBox* Combo(TOptionSender AControl) const;
  [[nodiscard]] QPushButton* Button(TOptionSender AControl) const;
  [[nodiscard]] TQrGlyphButton* GlyphButton(TOptionSender AControl) const;

  // The focus to the frame's parent (or to the frame itself when it is
  // visible, by the frame's kind), as a click on the background does.
  void moveParentFocus();

  TChangeEvent FOnChange;

 protected:
  // Where the focus goes, by the frame's kind: to the frame itself rather
  // than to its parent after Enter in an edit (AEnterSelf) and after a
  // click on the background (AClickSelf).
  TFrameOptTool(QWidget* AParent, int AWidth, int AHeight, bool AEnterSelf, bool AClickSelf);
  ~TFrameOptTool() override;

  // A value row: model, edit, unit label and labelled trackbar (nullptr
  // caption: no trackbar), the edit and trackbar reporting AId. The model's
  // range, value, step and format are set by the caller.
  TValueRow& AddRow(TOptionSender AId, TNumMngr& AMngr, QWidget& AParent, int ATop,
                    const char* ACaption, const char* AHint, const char* AUnit,
                    const char* AFormat);
  // A row of a model and a trackbar made by the caller, without an edit.
  TValueRow& AddTrackRow(TOptionSender AId, TNumMngr& AMngr, TTrackbarBase& ATrack);
  QCheckBox* AddCheck(TOptionSender AId, QWidget& AParent, int ALeft, int ATop, int AWidth,
                      const char* ACaption);
  QPushButton* AddButton(TOptionSender AId, QWidget& AParent, int ALeft, int ATop, int AWidth,
                         const char* ACaption);
  QComboBox* AddCombo(TOptionSender AId, QWidget& AParent, int ALeft, int ATop, int AWidth,
                      std::initializer_list<const char*> AItems);
  TQrGlyphButton* AddGlyphButton(TOptionSender AId, QWidget& AParent, int ALeft, int ATop,
                                 int AGlyph, const char* AHint, int AGroup);
  // Every trackbar shows its model's position, as at creation.
  void SyncTracks();

  // A model or trackbar of a row changed: the other follows, then the row is
  // reported, once, unless a change is already being handled.
  virtual void ValueChange(const TValueRow& ARow, bool AFromTrack);
  // Reports AId unless the frame is being filled.
  void Report(TOptionSender AId);

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

  bool FValueUpdate = false;
  // Set while initView fills the frame: nothing is reported.
  bool FLoading = false;

 private:
  // The keyboard rules for one more control (and its children).
  void WatchKeys(QWidget& AWidget);

  bool FEnterSelf;
  bool FClickSelf;
  std::vector<std::unique_ptr<TValueRow>> FRows;
  std::vector<std::pair<TOptionSender, QWidget*>> FControls;
};

// Fill figure (pointer modes 9 .. 12), 210 x 104.
class TFrameOptFillFigure : public TFrameOptTool {
 public:
  explicit TFrameOptFillFigure(QWidget* AParent = nullptr);
  // Arranges the rows for the mode and loads the check boxes from the
  // preferences (modes of the frame only).
  void initView(int32_t AMode);
  // The opacity, reported like a user's change.
  void setToolDens(float AValue);

  TNumMngr NumMngrDens;
  QCheckBox* chkFixRaito = nullptr;
  QCheckBox* chkCenter = nullptr;
  QCheckBox* chkAntiAlias = nullptr;
};

// Seed fill, seed erase and the magic wand (modes 13, 14, 23), 210 x 93.
class TFrameOptSeedFill : public TFrameOptTool {
 public:
  explicit TFrameOptSeedFill(QWidget* AParent = nullptr);
  void initView(int32_t AMode);
  void setToolDens(float AValue);

  TNumMngr NumMngrColorDiff;
  TNumMngr NumMngrDens;
  QCheckBox* chkDispImage = nullptr;
  QCheckBox* chkAntiAlias = nullptr;
};

// Selection (modes 15 .. 19), 210 x 109.
class TFrameOptSelect : public TFrameOptTool {
 public:
  explicit TFrameOptSelect(QWidget* AParent = nullptr);
  void initView(int32_t AMode);

  QPushButton* btnExecute = nullptr;  // enabled by the tool window while pixels move
  QCheckBox* chkFixRaito = nullptr;
  QCheckBox* chkCenter = nullptr;
  QCheckBox* chkAntiAlias = nullptr;
};

// Layer move (modes 24, 25), 210 x 85.
class TFrameOptLayerMove : public TFrameOptTool {
 public:
  explicit TFrameOptLayerMove(QWidget* AParent = nullptr);
  // Loads both check boxes and the Ctrl caption from the preferences.
  void initView();

  QPushButton* btnExecute = nullptr;
  QCheckBox* CheckLayerMoveClickSelect = nullptr;
  QCheckBox* CheckLayerMoveWithKey = nullptr;
};

// Free transform (modes 20 .. 22), 210 x 340.
class TFrameOptFreeTransform : public TFrameOptTool {
 public:
  explicit TFrameOptFreeTransform(QWidget* AParent = nullptr);
  // Loads the values for an object of AWidth x AHeight pixels with its
  // anchor at (AX, AY); nothing is reported.
  void initView(int32_t AWidth, int32_t AHeight, float AY, float AX);
  // The aspect ratio kept while "縦横比を固定" is ticked.
  [[nodiscard]] float FixedRatio() const { return FFixedRatio; }

  // An edit of the frame gained the focus or a trackbar was pressed; the
  // edit or trackbar left.
  TChangeEvent FOnEditEnter;
  TChangeEvent FOnEditExit;

  TNumMngr NumMngrX;
  TNumMngr NumMngrY;
  TNumMngr NumMngrWidth;
  TNumMngr NumMngrHeight;
  TNumMngr NumMngrRot;
  TNumMngr NumMngrPers;
  QCheckBox* chkFix = nullptr;
  TGraphicTrackbar* tbrRot = nullptr;
  TLabeledGraphicTrackbar* tbrPers = nullptr;
  QPushButton* ButtonFlipLR = nullptr;
  QPushButton* ButtonFlipTB = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void ValueChange(const TValueRow& ARow, bool AFromTrack) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void EditEnter(TOptionSender AId);
  void EditExit(TOptionSender AId);

  bool FValueInit = false;
  float FFixedRatio = 0;
  // Shift was held at the last press or move over the rotation dial.
  bool FRotShift = false;
};

// Gradation (mode 8), 209 x 147.
class TFrameOptGradation : public TFrameOptTool {
 public:
  explicit TFrameOptGradation(QWidget* AParent = nullptr);
  ~TFrameOptGradation() override;
  // Loads the attributes; "個別設定" is enabled only when AAllowed. Nothing
  // while the frame is hidden.
  void initView(const SGradAttr& AAttr, bool AAllowed);
  void setToolDens(float AValue);
  // Binds the list to the gradation collection (nullptr unbinds).
  void attachGrad(CGradMngr* AManager);
  // Adds the list command to, or removes it from, the supported commands.
  void setSupportEditDailog(int32_t ACommand, bool AEnable);

  TGradientListView* FDrpGrad = nullptr;
  QComboBox* cmbGrad = nullptr;
  TQrGlyphButton* FBtnReturn = nullptr;
  TQrGlyphButton* FBtnInfinit = nullptr;
  TNumMngr NumMngrRepeat;
  TNumMngr NumMngrDens;
  QCheckBox* chkRemind = nullptr;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
};

// Grabber (modes 31, 32), 210 x 64.
class TFrameOptGrabber : public TFrameOptTool {
 public:
  explicit TFrameOptGrabber(QWidget* AParent = nullptr);
  // A size index outside the three items selects "中".
  void initView(int32_t ASizeIndex, bool ADoubleClick);

  QComboBox* cmbSize = nullptr;
  QCheckBox* chkDoubleClick = nullptr;
};

// Eyedropper (mode 30), 210 x 56.
class TFrameOptEyedropper : public TFrameOptTool {
 public:
  explicit TFrameOptEyedropper(QWidget* AParent = nullptr);
  void initView(bool APickupWhileDragging);

  QCheckBox* chkPickupWhileDragging = nullptr;
};
