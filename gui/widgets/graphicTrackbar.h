// The toolkit's sliders on Qt: TGraphicTrackbar, a groove with a thumb or a
// dial with a pointer, and TLabeledGraphicTrackbar, the filled bar with a
// caption and an optional icon of the option panels. Both show a position
// 0..1 and let the user drag it. Neither is bound to a value model: the owner
// copies the model's slider position into Position and writes Position back
// in OnChange. The optional filters bend the mapping between the linear
// slider and the stored position.
//
// Every decision lives in main/ui/trackbarLayout.h and the pictures in
// main/ui/trackbarDraw.h; these classes keep the state and feed the mouse.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/pngIcon.h"
#include "main/ui/trackbarLayout.h"

// The state and the mouse handling both sliders share; neither slider is a
// kind of the other.
class TTrackbarBase : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(QWidget& Sender)>;
  // May change APosition.
  using TPositionFilterEvent = std::function<void(const QWidget& Sender, float& APosition)>;
  // A mouse move in client coordinates, heard before the slider reacts.
  using TMouseMoveEvent =
      std::function<void(QWidget& Sender, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)>;

  explicit TTrackbarBase(QWidget* AParent = nullptr);

  // Fires OnChange.
  virtual void Change();
  // A new orientation, dial side or centre mark redraws the control.
  virtual void SetOrientation(TGraphicTrackbarOrientation Value);
  virtual void SetAlignRot(TGraphicTrackbarAlignRot Value);
  // P clamped to 0..1 goes through OnInFilter (its answer clamped again);
  // when that differs from the stored position it is stored, the control
  // redrawn and Change called.
  virtual void SetPosition(float P);
  // The stored position through OnOutFilter.
  [[nodiscard]] virtual float GetPosition() const;

  [[nodiscard]] TGraphicTrackbarOrientation GetOrientation() const { return FOrientation; }
  [[nodiscard]] TGraphicTrackbarAlignRot GetAlignRot() const { return FAlignRot; }
  // The position as stored, before OnOutFilter.
  [[nodiscard]] float GetStoredPosition() const { return FPosition; }
  void SetCenterLine(bool Value);
  [[nodiscard]] bool GetCenterLine() const { return FCenterLine; }
  // The widget that takes the keyboard focus when the user presses on the
  // slider; nullptr for none.
  void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
  [[nodiscard]] QWidget* GetFocusControl() const { return FFocusControl.data(); }

  // Whether the left button went down on the slider and is still down: the
  // thumb follows the pointer. A pop-up that hands its press to the slider
  // (the slider holding the mouse grab) sets it from OnMouseMove, and the
  // same move then moves the thumb.
  [[nodiscard]] bool GetDown() const { return FDown; }
  void SetDown(bool Value) { FDown = Value; }

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnChange;
  TPositionFilterEvent OnInFilter;
  TPositionFilterEvent OnOutFilter;
  TMouseMoveEvent OnMouseMove;

 protected:
  // The position the client point stands for, clamped to 0..1.
  [[nodiscard]] virtual float PositionAt(const QPoint& APos) const = 0;
  // Whether a press at the point starts a drag.
  [[nodiscard]] virtual bool AcceptsPress(const QPoint& /*APos*/) const { return true; }
  // Draws the surface from the state; the screen follows at the next paint.
  virtual void Redraw() = 0;
  // The mouse in client coordinates. A left press on a usable slider starts
  // the drag and moves the thumb there (without the in-filter, always with
  // Change); every move over a usable slider takes the hover from its
  // siblings and, while down, moves the thumb (Change again, moved or not);
  // the release ends the drag.
  virtual void TrackMouseDown(Qt::MouseButton Button, const QPoint& APos);
  virtual void TrackMouseMove(Qt::KeyboardModifiers Shift, const QPoint& APos);
  virtual void TrackMouseUp(Qt::MouseButton Button, const QPoint& APos);

  // Redraws and shows the result.
  void Refresh();
  // The size of the surface differs from the control's.
  [[nodiscard]] bool SurfaceSizeDiffers() const;

  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

  TMemoryGraphic FImage;
  TGraphicTrackbarOrientation FOrientation = gtHorizontal;
  TGraphicTrackbarAlignRot FAlignRot = gtTop;
  float FPosition = 0.0f;
  bool FDown = false;
  bool FCenterLine = false;

 private:
  // Stores the position under the pointer and tells the owner.
  void MoveThumbTo(const QPoint& APos);

  QPointer<QWidget> FFocusControl;
};

class TGraphicTrackbar : public TTrackbarBase {
 public:
  explicit TGraphicTrackbar(QWidget* AParent = nullptr);

 protected:
  [[nodiscard]] float PositionAt(const QPoint& APos) const override;
  void Redraw() override;
};

class TLabeledGraphicTrackbar : public TTrackbarBase {
 public:
  explicit TLabeledGraphicTrackbar(QWidget* AParent = nullptr);

  void SetCaption(const QString& Value);
  [[nodiscard]] const QString& GetCaption() const { return FCaption; }
  // laRight draws the caption right-aligned.
  void SetLabelAlign(TLabelAlign Value);
  [[nodiscard]] TLabelAlign GetLabelAlign() const { return FLabelAlign; }
  // A copy of the picture; its middle 16 x 16 is drawn left of the bar.
  void SetIconImage(const TPngImage& Value);
  [[nodiscard]] const TPngImage& GetIconImage() const { return FPngIcon; }
  [[nodiscard]] bool HasIconImage() const { return !FPngIcon.Empty(); }
  void SetDrawType(TQrTrackbarType Value);
  [[nodiscard]] TQrTrackbarType GetDrawType() const { return FType; }
  // The width of the bar that is filled at position 0: clamped to
  // 0..Width, values below 1 become 0.
  void SetMinimumWidth(int32_t Value);
  [[nodiscard]] int32_t GetMinimumWidth() const { return FMinimumWidth; }
  void SetGradationType(TGradationType Value);
  [[nodiscard]] TGradationType GetGradationType() const { return FGradationType; }
  void SetBarColor1(TColor32 Value);
  void SetBarColor2(TColor32 Value);
  [[nodiscard]] TColor32 GetBarColor1() const { return FBarColor1; }
  [[nodiscard]] TColor32 GetBarColor2() const { return FBarColor2; }
  // Whether the bar shows its hover mark.
  [[nodiscard]] bool GetIsCursorEnter() const { return FIsCursorEnter; }

  // Redraws and shows the result.
  void Repaint() { Refresh(); }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  [[nodiscard]] float PositionAt(const QPoint& APos) const override;
  // A press on the icon does not start a drag.
  [[nodiscard]] bool AcceptsPress(const QPoint& APos) const override;
  void Redraw() override;
  void TrackMouseMove(Qt::KeyboardModifiers Shift, const QPoint& APos) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void changeEvent(QEvent* Event) override;

 private:
  // The x of the pointer lies on the icon.
  [[nodiscard]] bool OnIcon(const QPoint& APos) const;

  TPngImage FPngIcon;
  QString FCaption;
  TLabelAlign FLabelAlign = laLeft;
  TColor32 FInnerRectBgColor;
  TColor32 FBarColor1 = MakeColor32(243, 227, 200, 255);
  TColor32 FBarColor2 = MakeColor32(247, 196, 128, 255);
  TGradationType FGradationType = GradVertical;
  TQrTrackbarType FType = TQrTrackbarType::Type1;
  bool FIsCursorEnter = false;
  int32_t FMinimumWidth = 0;
};
