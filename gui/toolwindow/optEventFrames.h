// Two frames of the option view: TFrameOptEvent shows, read-only, what a
// replayed record paints with (colours, brush, progress, playback buttons);
// TFrameOptRuler shows and edits the active ruler's angle, guide opacity,
// height lock, snap directions or diameters by its kind. Neither frame acts
// on the document: the tool window fills them and handles what they report.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <cstdint>
#include <functional>

#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/airMapControl.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "main/brush/paintParam.h"
#include "main/rulers/rulerData.h"
#include "main/toolwindow/optionSenders.h"
#include "main/ui/numMngr.h"

// What the replay frame asks of the brush image frame it embeds (the nib
// gauge and the sample stroke), which the tool window hands it.
class IEventBrushImage {
 public:
  virtual ~IEventBrushImage() = default;
  // The gauge edits aspect and rotation only when the brush supports
  // ppAspect, never shows its drop-down arrow, stays read-only and redraws.
  virtual void PrepareReplayedBrush(const TPaintParam& ABrush) = 0;
  // The image frame's brush := ABrush, its paint mode's limits, then its nib
  // values and sample stroke (setShapeImage with the preview updated).
  virtual void ShowReplayedBrush(const TPaintParam& ABrush) = 0;
};

// The replay frame, 260 x 420. Nothing in it can be edited.
class TFrameOptEvent : public QFrame {
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 420;
  // Where the embedded brush image frame lies.
  static constexpr QPoint kBrushImagePos{45, 3};

  explicit TFrameOptEvent(QWidget* AParent = nullptr);
  TFrameOptEvent(const TFrameOptEvent&) = delete;
  TFrameOptEvent& operator=(const TFrameOptEvent&) = delete;

  // The brush image frame (a child made elsewhere) goes to (45, 3) in this
  // frame, replacing the empty place kept for it; ACalls (not owned, may be
  // nullptr) is how initView and updateParam reach it. Both must live as
  // long as this frame uses them.
  void setBrushImageFrame(QWidget* AFrame, IEventBrushImage* ACalls);
  [[nodiscard]] QWidget* brushImageFrame() const { return FBrushImage; }

  // Lays the frame out for the replayed brush: the play-brush glyph and
  // hint, the nib gauge, the rows the brush supports, the density map's
  // family and state, the play button's pause glyph. Nothing while the frame
  // has no parent.
  void initView(const TPaintParam& ABrush);
  // Writes the brush's values into the rows, boxes and gauges. Nothing while
  // the frame has no parent or while it is already updating.
  void updateParam(const TPaintParam& ABrush);
  // Both colours (blue, green, red bytes; the fourth byte ignored) into the
  // colour cell.
  void setPlayColor(uint32_t AForeground, uint32_t ABackground);
  // The play and step buttons are enabled for any record type but 0.
  void setEventType(int32_t AType);

  // The controls the tool window drives (progress, the playback buttons'
  // clicks and glyph, the gradation and tone boxes of the replayed stroke).
  [[nodiscard]] TTwinColorCell& colorCell() const { return *FColorCell; }
  [[nodiscard]] TQrGlyphButton& btnPlayBrush() const { return *FBtnPlayBrush; }
  [[nodiscard]] TGraphicProgressBar& playProgress() const { return *FPlayProgress; }
  [[nodiscard]] TQrGlyphButton& btnPlay() const { return *FBtnPlay; }
  [[nodiscard]] TQrGlyphButton& btnStep() const { return *FBtnStep; }
  [[nodiscard]] TQrGlyphButton& btnStop() const { return *FBtnStop; }
  [[nodiscard]] QCheckBox& chkAntiAlias() const { return *FChkAntiAlias; }
  [[nodiscard]] QCheckBox& chkGradation() const { return *FChkGradation; }
  [[nodiscard]] QCheckBox& chkTone() const { return *FChkTone; }
  [[nodiscard]] QCheckBox& chkDens() const { return *FChkDens; }
  [[nodiscard]] QCheckBox& chkSize() const { return *FChkSize; }
  [[nodiscard]] TPressureGamma& prsGamma() const { return *FPrsGamma; }
  [[nodiscard]] TAirMapControl& airMapControl() const { return *FAirMapControl; }

  // The label pairs of the group "ブラシ設定" and the density map.
  struct TLabelRow {
    QLabel* Caption = nullptr;
    QLabel* Value = nullptr;
    // The unit ("px", "%"); nullptr for a row without one.
    QLabel* Unit = nullptr;
  };
  [[nodiscard]] const TLabelRow& rowMaxRadius() const { return FRowMaxRadius; }
  [[nodiscard]] const TLabelRow& rowMinRadius() const { return FRowMinRadius; }
  [[nodiscard]] const TLabelRow& rowDensity() const { return FRowDensity; }
  [[nodiscard]] const TLabelRow& rowSpace() const { return FRowSpace; }
  [[nodiscard]] const TLabelRow& rowExtend() const { return FRowExtend; }
  [[nodiscard]] const TLabelRow& rowBlur() const { return FRowBlur; }
  [[nodiscard]] const TLabelRow& rowEffect() const { return FRowEffect; }
  [[nodiscard]] const TLabelRow& rowBlurStrength() const { return FRowBlurStrength; }
  [[nodiscard]] const TLabelRow& rowExposure() const { return FRowExposure; }
  [[nodiscard]] const TLabelRow& rowFlat() const { return FRowFlat; }
  [[nodiscard]] const TLabelRow& rowAdd() const { return FRowAdd; }

 private:
  TLabelRow MakeRow(QWidget& AGroup, const char* ACaption, int ATop, int ALeft, const char* AUnit);

  TTwinColorCell* FColorCell;
  QWidget* FBrushImage;
  IEventBrushImage* FBrushImageCalls = nullptr;
  TQrGlyphButton* FBtnPlayBrush;
  TLabelRow FRowMaxRadius, FRowMinRadius, FRowDensity, FRowSpace, FRowExtend, FRowBlur, FRowEffect,
      FRowBlurStrength, FRowExposure, FRowFlat, FRowAdd;
  QCheckBox* FChkAntiAlias;
  QCheckBox* FChkGradation;
  QCheckBox* FChkTone;
  TPressureGamma* FPrsGamma;
  QCheckBox* FChkDens;
  QCheckBox* FChkSize;
  TAirMapControl* FAirMapControl;
  TGraphicProgressBar* FPlayProgress;
  TQrGlyphButton* FBtnPlay;
  TQrGlyphButton* FBtnStep;
  TQrGlyphButton* FBtnStop;
  // Re-entry flag of updateParam.
  bool FUpdateParam = false;
};

// The ruler frame, 210 x 192 of controls that scroll when the view is
// smaller. Value changes report FOnChange with the control's identity
// (TOptionSender::Ruler*); the trackbars report the left button going down
// and up; the two edits report entering and leaving.
class TFrameOptRuler : public QScrollArea, public IOptionFrameValues {
  // The widget the scroll area scrolls; the controls below are its children
  // (made first, so declared first).
  QWidget* const FContent;

 public:
  using TChangeEvent = std::function<void(TOptionSender)>;

  static constexpr int kWidth = 210;
  static constexpr int kHeight = 192;

  explicit TFrameOptRuler(QWidget* AParent = nullptr);
  TFrameOptRuler(const TFrameOptRuler&) = delete;
  TFrameOptRuler& operator=(const TFrameOptRuler&) = delete;

  // Shows the rows of the ruler's kind (none while it is hidden) and loads
  // them from its saved values, or from the values being edited with
  // AUseEditData. Nothing for no ruler. The angle and opacity changes are
  // reported as usual.
  void initView(const TRulerData* ARuler, bool AUseEditData);

  // Set once one of the two edits has gained the focus, cleared after its
  // end is reported.
  [[nodiscard]] bool isEditing() const { return FIsEditing; }

  [[nodiscard]] double Value(TOptionSender AControl) const override;
  [[nodiscard]] bool Checked(TOptionSender AControl) const override;
  [[nodiscard]] int32_t ItemIndex(TOptionSender AControl) const override;

  TNumMngr numRot;
  TNumMngr numOpacity;
  TNumMngr numDiameterX;
  TNumMngr numDiameterY;

  QLabel* const lblRot;
  TGraphicTrackbar* const tbrRot;
  QLabel* const lblRotValue;
  QLabel* const lblRotDeg;
  TLabeledGraphicTrackbar* const tbrOpacity;
  QLabel* const lblOpacityValue;
  QLabel* const lblOpacityPercent;
  QCheckBox* const chkLockHeight;
  QLabel* const lblSnapWay;
  QComboBox* const cmbSnapWay;
  TLabeledGraphicTrackbar* const tbrDiameterX;
  QLabel* const lblDiameterX;
  QLabel* const lblDiameterXPx;
  TLabeledGraphicTrackbar* const tbrDiameterY;
  QLabel* const lblDiameterY;
  QLabel* const lblDiameterYPx;
  TNumEdit* const edtRot;
  TNumEdit* const edtOpacity;

  TChangeEvent FOnChange;
  // The left button went down on, or came up from, one of the four
  // trackbars; the down report comes before the thumb moves.
  TChangeEvent FOnMouseDownTrackBar;
  TChangeEvent FOnMouseUpTrackBar;
  TChangeEvent FOnEditStart;
  TChangeEvent FOnEditEnd;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  enum class TSource : uint8_t {
    RotMngr,
    RotTrack,
    OpacityMngr,
    OpacityTrack,
    DiameterXMngr,
    DiameterXTrack,
    DiameterYMngr,
    DiameterYTrack,
    LockHeight,
    SnapWay,
  };
  void ValueChange(TSource ASender);
  [[nodiscard]] TOptionSender TrackbarSender(const QObject* AWatched) const;
  void HideRows();

  bool FValueUpdate = false;
  bool FIsEditing = false;
  // Shift was held at the angle trackbar's last press or move.
  bool FRotShift = false;
};
