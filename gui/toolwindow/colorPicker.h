// The colour pickers: owner-drawn controls that let the user choose a colour
// with the mouse. TColorPicker shows an area with a bar, TSliderColorPicker
// three sliders over a hue-and-lightness field, TTriangleColorPicker a hue
// ring around a square or triangle, TCircleColorPicker a hue disc with a bar.
// They share TCustomColorPicker, which holds the colour in a TColorManager and
// the axis order in a TColorPickerSpace; the layout, the mouse arithmetic and
// the pictures are the headless functions of main/toolwindow/colorPicker.h.
#pragma once

#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/widgets/qrControl.h"
#include "main/toolwindow/colorManager.h"
#include "main/toolwindow/colorPicker.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/memoryGraphic.h"

class QMenu;

class TCustomColorPicker : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TCustomColorPicker& Sender)>;
  // The point in control coordinates; setting Handled keeps the pop-up menu
  // from opening.
  using TContextPopupEvent =
      std::function<void(TCustomColorPicker& Sender, const QPoint& MousePos, bool& Handled)>;

  TCustomColorPicker(const TCustomColorPicker&) = delete;
  TCustomColorPicker& operator=(const TCustomColorPicker&) = delete;
  ~TCustomColorPicker() override;

  // Recomputes the layout for the control's size and redraws the static
  // picture; false, nothing drawn, when the picture would be empty or a
  // surface cannot be had.
  virtual bool RebuildImage() = 0;
  // The spaces the kind can show; none for the base.
  [[nodiscard]] virtual TColorPickerSpaces GetSupportSpaces() const { return 0; }
  // Nothing for the current or an unsupported space; otherwise the manager's
  // space and the axis order become ASpace (the colour stays, no change
  // event) and the picture is redrawn.
  virtual void SetColorSpace(TColorPickerSpace ASpace);
  // True draws bars and sliders in the colours they would produce; false at
  // fixed values of the other components.
  virtual void SetSliderColorChange(bool AValue);
  // Takes a colour: nothing when equal; otherwise the manager takes it, a
  // changed colour is redrawn, and OnChange fires.
  virtual void SetColors(const TColorPickerValue& AValue);
  [[nodiscard]] virtual TColorPickerValue GetColors() const;

  [[nodiscard]] TColorPickerSpace GetColorSpace() const { return FType; }
  [[nodiscard]] bool GetSliderColorChange() const { return FSliderColorChange; }
  // 0 area, 1 sliders, 2 ring, 3 disc; 0 for a control of none of them.
  [[nodiscard]] int32_t GetPickerKind() const;

  // Frees the picker's manager and owns the given one.
  void AttachManager(std::unique_ptr<TColorManager> AManager);
  // Hands the manager over; the picker holds none afterwards. Until one is
  // attached it ignores the mouse, takes no colour and reports no change; its
  // picture is still drawn, for black (the colour it answers), without
  // markers.
  [[nodiscard]] std::unique_ptr<TColorManager> DetachManager();
  // The manager the colour lives in; nullptr while detached. A caller that
  // sets the colour through it calls RebuildImage and Paint afterwards.
  [[nodiscard]] TColorManager* GetManager() const { return FManager.get(); }

  // Places the control and redraws the picture for the new size.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Blends the markers over the static picture and repaints; nothing while
  // the control has no parent or is hidden.
  void Paint();

  [[nodiscard]] QPoint GetMargin() const { return FMargin; }
  [[nodiscard]] const TMemoryGraphic& GetWorkImage() const { return FWork; }
  [[nodiscard]] const TMemoryGraphic& GetShownImage() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  // The menu a right click opens (not owned).
  void SetPopupMenu(QMenu* AMenu);
  [[nodiscard]] QMenu* GetPopupMenu() const;

  TNotifyEvent OnChange;
  // A left press and release on the control.
  TNotifyEvent OnClick;
  TContextPopupEvent OnContextPopup;

 protected:
  // APosIndex: the marker image of the appearance manager the kind uses.
  TCustomColorPicker(QWidget* AOwner, TColorPickerSpace ADefault, int32_t APosIndex);

  // The kind's mouse handling in control coordinates.
  virtual void MouseDownAt(const QPoint& APos) = 0;
  virtual void MouseMoveAt(const QPoint& APos) = 0;
  virtual void MouseUpAt(const QPoint& APos) = 0;
  // The kind's markers for the current colour.
  virtual int32_t CollectMarkers(TPickerMarker* AOut) const = 0;
  // After SetColors has taken a colour: the kind sends its components
  // through its own axis setters.
  virtual void ResendComponents() = 0;

  // The colour, black when no manager is attached.
  [[nodiscard]] TColorPickerValue CurrentColor() const;
  // Stores the model triple under FType through the manager; no check.
  void StoreTriple(const TPickerTriple& ATriple);
  // OnChange, RebuildImage, Paint.
  void Changed();
  // Resizes both surfaces to the picture (clears Work when the size stays);
  // false when they cannot be had or the picture is empty.
  bool PrepareSurfaces(int32_t AWidth, int32_t AHeight);

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

  TColorPickerSpace FType;
  std::unique_ptr<TColorManager> FManager;
  const TMemoryGraphic& FPos;
  bool FModified = false;
  bool FSliderColorChange = true;
  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  QPoint FMargin;

 private:
  QPointer<QMenu> FPopupMenu;
  bool FClickArmed = false;
};

// An area over two axes of the space with a bar for the third.
class TColorPicker : public TCustomColorPicker {
 public:
  explicit TColorPicker(QWidget* AOwner = nullptr);

  bool RebuildImage() override;
  [[nodiscard]] TColorPickerSpaces GetSupportSpaces() const override;
  void SetColorSpace(TColorPickerSpace ASpace) override;
  void SetSliderColorChange(bool AValue) override;
  void SetColors(const TColorPickerValue& AValue) override;

  // Axis setters: store, OnChange, redraw, on every call.
  void SetBarValue(float AValue);
  void SetAreaValues(float AHorizontal, float AVertical);

  [[nodiscard]] const TAreaPickerLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] sRect GetSquareRect() const { return FLayout.square; }
  [[nodiscard]] sRect GetBarRect() const { return FLayout.bar; }
  [[nodiscard]] TColorPickerPart GetDragPart() const { return FDragPart; }

 protected:
  void MouseDownAt(const QPoint& APos) override;
  void MouseMoveAt(const QPoint& APos) override;
  void MouseUpAt(const QPoint& APos) override;
  int32_t CollectMarkers(TPickerMarker* AOut) const override;
  void ResendComponents() override;

 private:
  void ApplyPart(const QPoint& APos);

  TAreaPickerLayout FLayout;
  TColorPickerPart FDragPart = cpNone;
};

// Three sliders for the components of RGB, HSV or HSL over a field of hue
// and lightness.
class TSliderColorPicker : public TCustomColorPicker {
 public:
  explicit TSliderColorPicker(QWidget* AOwner = nullptr);

  bool RebuildImage() override;
  [[nodiscard]] TColorPickerSpaces GetSupportSpaces() const override;
  void SetColorSpace(TColorPickerSpace ASpace) override;
  void SetSliderColorChange(bool AValue) override;
  void SetColors(const TColorPickerValue& AValue) override;

  // Sets component AIndex (0..2, model order) when it differs.
  void SetSliderValue(int32_t AIndex, float AValue);

  [[nodiscard]] const TSliderPickerLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] int32_t GetDragIndex() const { return FDragIndex; }

 protected:
  void MouseDownAt(const QPoint& APos) override;
  void MouseMoveAt(const QPoint& APos) override;
  void MouseUpAt(const QPoint& APos) override;
  int32_t CollectMarkers(TPickerMarker* AOut) const override;
  void ResendComponents() override;

 private:
  void ApplyIndex(const QPoint& APos);

  TSliderPickerLayout FLayout;
  int32_t FBarSpacing = kSliderPickerBarSpacing;
  int32_t FDragIndex = -1;
};

// A hue ring around a saturation-value square (HSV) or a
// saturation-lightness triangle (HSL).
class TTriangleColorPicker : public TCustomColorPicker {
 public:
  explicit TTriangleColorPicker(QWidget* AOwner = nullptr);

  bool RebuildImage() override;
  [[nodiscard]] TColorPickerSpaces GetSupportSpaces() const override;
  void SetColorSpace(TColorPickerSpace ASpace) override;
  void SetSliderColorChange(bool AValue) override;
  void SetColors(const TColorPickerValue& AValue) override;

  // Axis setters: store only when a value differs.
  void SetHue(float AHue);
  void SetAreaValues(float ASaturation, float AValueOrLightness);

  [[nodiscard]] const TTrianglePickerLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] sRect GetAreaRect() const { return FLayout.area; }
  [[nodiscard]] TTriangleColorPickerPart GetDragPart() const { return FDragPart; }

 protected:
  void MouseDownAt(const QPoint& APos) override;
  void MouseMoveAt(const QPoint& APos) override;
  void MouseUpAt(const QPoint& APos) override;
  int32_t CollectMarkers(TPickerMarker* AOut) const override;
  void ResendComponents() override;

 private:
  void ApplyPart(const QPoint& APos);

  TTrianglePickerLayout FLayout;
  TTriangleColorPickerPart FDragPart = tcpNone;
};

// A disc with the hue as angle and one component as radius, and a bar for
// the third.
class TCircleColorPicker : public TCustomColorPicker {
 public:
  explicit TCircleColorPicker(QWidget* AOwner = nullptr);

  bool RebuildImage() override;
  [[nodiscard]] TColorPickerSpaces GetSupportSpaces() const override;
  void SetColorSpace(TColorPickerSpace ASpace) override;
  void SetSliderColorChange(bool AValue) override;
  void SetColors(const TColorPickerValue& AValue) override;

  // Axis setters: store only when a value differs.
  void SetBarValue(float AValue);
  void SetCircleValues(float AHue, float ARadius);

  [[nodiscard]] const TCirclePickerLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] sRect GetCircleRect() const { return FLayout.disc; }
  [[nodiscard]] sRect GetBarRect() const { return FLayout.bar; }
  [[nodiscard]] TCircleColorPickerPart GetDragPart() const { return FDragPart; }

 protected:
  void MouseDownAt(const QPoint& APos) override;
  void MouseMoveAt(const QPoint& APos) override;
  void MouseUpAt(const QPoint& APos) override;
  int32_t CollectMarkers(TPickerMarker* AOut) const override;
  void ResendComponents() override;

 private:
  void ApplyPart(const QPoint& APos);

  TCirclePickerLayout FLayout;
  TCircleColorPickerPart FDragPart = ccpNone;
};

// Replaces APicker in place by a picker of kind AKind (0 area, 1 sliders, 2
// ring, 3 disc) that takes its colour, parent, bounds, flags, menu and
// handlers, and ASpace when the new kind supports it. True when APicker is of
// that kind already or was replaced (the old one is deleted); false, nothing
// changed, for an unknown kind.
bool ChangeColorPickerKind(TCustomColorPicker*& APicker, int32_t AKind, TColorPickerSpace ASpace);
