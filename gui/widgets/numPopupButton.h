// Numbers with a small arrow beside them for panels without room for a
// slider. TCustomNumPopupButton is the arrow: a press opens a
// TTrackPopupForm bound to the button's value model, and the model's value
// comes back when that pop-up closes without being accepted.
// TCustomNumLabelEditPopup (TNumLabelEditPopup) puts a framed number on the
// arrow's left that a press edits in place with the program's numeric
// in-place edit. A control without a model opens neither. A press on the
// arrow while its pop-up is open closes the pop-up as any press outside it
// does, and opens no new one.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "gui/widgets/qrControl.h"
#include "gui/widgets/trackPopupForm.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/numMngr.h"
#include "main/ui/numPopupLayout.h"

class TCaptureNumEdit;

class TCustomNumPopupButton : public TQrGraphicControl, public INumAssociate {
 public:
  using TNotifyEvent = std::function<void(TCustomNumPopupButton& Sender)>;
  using TMouseEvent = std::function<void(TCustomNumPopupButton& Sender, Qt::MouseButton Button,
                                         Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)>;
  using TMouseMoveEvent = std::function<void(TCustomNumPopupButton& Sender,
                                             Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)>;
  using TPositionFilterEvent = TTrackPopupForm::TPositionFilterEvent;

  // 16 x 16, without a model, inactive.
  explicit TCustomNumPopupButton(QWidget* AParent = nullptr);
  // An open pop-up is closed (not accepted, so the value comes back), then
  // the button leaves its model.
  ~TCustomNumPopupButton() override;
  TCustomNumPopupButton(const TCustomNumPopupButton&) = delete;
  TCustomNumPopupButton& operator=(const TCustomNumPopupButton&) = delete;

  [[nodiscard]] TNumMngr* Associate() const { return FAssociate; }
  // Unbinds from the old model, binds to the new one (may be nullptr), then
  // shows its value.
  void SetAssociate(TNumMngr* Value);

  // Handed to the pop-up when it opens.
  [[nodiscard]] TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TGraphicTrackbarOrientation Value) { FOrientation = Value; }
  [[nodiscard]] TGraphicTrackbarAlignRot AlignRot() const { return FAlignRot; }
  void SetAlignRot(TGraphicTrackbarAlignRot Value) { FAlignRot = Value; }
  [[nodiscard]] bool CenterLine() const { return FCenterLine; }
  void SetCenterLine(bool Value) { FCenterLine = Value; }

  // A read-only control takes no mouse: it neither hovers nor opens
  // anything. Clearing it gives the mouse back only to an enabled control.
  [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool Value);

  [[nodiscard]] eNUDStatus Status() const { return FStatus; }
  [[nodiscard]] bool Hover() const { return FHover; }
  // The open pop-up; nullptr when none is open.
  [[nodiscard]] TTrackPopupForm* Form() const { return FForm; }

  // The model changed: the look follows.
  void UpdateValues() override;
  void NumMngrDestroyed(TNumMngr& Model) override;
  // The look from the state (NumPopupStatus); a new look is drawn.
  virtual void UpdateStatus();
  // While the pop-up is open.
  [[nodiscard]] virtual bool IsBusy() const;

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnPopupOpen;   // after the pop-up opened
  TNotifyEvent OnPopupClose;  // when it closes, before it goes
  TPositionFilterEvent OnInFilter;
  TPositionFilterEvent OnOutFilter;
  // The mouse on a usable control.
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  // A left press and release on the control.
  TNotifyEvent OnClick;

 protected:
  // The picture of the arrow into Canvas (the control's size).
  virtual void DrawButton(TMemoryGraphic& Canvas);
  // The whole picture; here the arrow alone.
  virtual void Paint(TMemoryGraphic& Canvas);
  // The pop-up's open event: the value to come back to is taken, the slider
  // shows the model, OnPopupOpen fires.
  virtual void PopupOpened(TPopupBaseForm& Sender);
  // The pop-up's close event: the old value back unless it was accepted,
  // OnPopupClose, the pop-up let go (deleted once its close has returned),
  // the hover as the pointer stands now.
  virtual void PopupClosed(TPopupBaseForm& Sender);

  // The arrow's press: the mouse-down event, then for the left button the
  // pop-up, when the control is usable, has a parent and a model and is not
  // busy. APos is the press in the control.
  void ButtonPress(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& APos);

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

  TNumMngr* FAssociate = nullptr;
  float FOldValue = 0;
  bool FHover = false;

 private:
  void OpenPopup(int32_t PressY);

  TTrackPopupForm* FForm = nullptr;
  eNUDStatus FStatus = nudInactive;
  bool FReadOnly = false;
  TGraphicTrackbarOrientation FOrientation = gtHorizontal;
  TGraphicTrackbarAlignRot FAlignRot = gtTop;
  bool FCenterLine = false;
  TMemoryGraphic FImage;
  // A left press on the control is held (for OnClick).
  bool FPressed = false;
  // The press being handled closed this button's pop-up: it opens no new
  // one. Cleared when that press has been handled.
  bool FClosedByPress = false;
};

class TCustomNumLabelEditPopup : public TCustomNumPopupButton {
 public:
  using TEditEvent = std::function<void(TCustomNumLabelEditPopup& Sender)>;

  // 60 x 20, showing "0" in the format "%1.0f", 16 characters at most.
  explicit TCustomNumLabelEditPopup(QWidget* AParent = nullptr);
  // An edit still open over it ends first; what was typed reaches the model.
  ~TCustomNumLabelEditPopup() override;
  TCustomNumLabelEditPopup(const TCustomNumLabelEditPopup&) = delete;
  TCustomNumLabelEditPopup& operator=(const TCustomNumLabelEditPopup&) = delete;

  [[nodiscard]] const QString& Text() const { return FText; }
  // The format of the number (see FormatNumber); a new one shows at once.
  [[nodiscard]] const std::string& FormatString() const { return FFormatString; }
  void SetFormatString(const std::string& Value);
  // The longest text the edit takes; 0 for no limit.
  [[nodiscard]] int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  // The controls Tab and Shift+Tab open by a left press at their centre.
  [[nodiscard]] QWidget* TabNext() const { return FTabNext.data(); }
  void SetTabNext(QWidget* Value) { FTabNext = Value; }
  [[nodiscard]] QWidget* TabPrev() const { return FTabPrev.data(); }
  void SetTabPrev(QWidget* Value) { FTabPrev = Value; }
  // The parts (NumLabelEditPopupParts of the size).
  [[nodiscard]] sRect LabelRect() const;
  [[nodiscard]] sRect ButtonRect() const;

  // The look follows, and the text becomes the model's value in the format
  // (0 in the format without a model).
  void UpdateValues() override;
  // Also while a press on the number is being handled and while the
  // program's numeric in-place edit is open (over any control).
  [[nodiscard]] bool IsBusy() const override;

  TEditEvent OnEditEnter;  // after the in-place edit opened
  TEditEvent OnEditExit;   // first when it closes

 protected:
  virtual void EditEnter();
  virtual void EditExit();

  void DrawButton(TMemoryGraphic& Canvas) override;
  void Paint(TMemoryGraphic& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // The in-place edit laid over the number, bound to the model.
  void OpenEdit();
  // The edit's exits: the typed text written (accepted) or the old value
  // put back, the edit put away; after Tab, the next control opened.
  void CaptureExit();
  void CaptureTabExit(bool Shift);
  void PutAwayEdit(TCaptureNumEdit& Edit);

  QString FText = QStringLiteral("0");
  std::string FFormatString = "%1.0f";
  bool FDown = false;
  QCursor FOldCursor;
  int FMaxLength = 16;
  QPointer<QWidget> FTabNext;
  QPointer<QWidget> FTabPrev;
  // This control opened the in-place edit that is open now.
  bool FEditing = false;
};

class TNumLabelEditPopup : public TCustomNumLabelEditPopup {
 public:
  using TCustomNumLabelEditPopup::TCustomNumLabelEditPopup;
};
