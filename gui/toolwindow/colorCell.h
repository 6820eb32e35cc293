// The colour cells: small owner-drawn swatches through which the interface
// shows and edits a colour. TPickerColorCell shows one selected colour
// (optionally above it the colour it started from) and opens the colour
// dialog when clicked; TTwinColorCell shows the foreground and background
// colours of painting as two overlapping squares, lets the user choose which
// one is edited, swaps them and previews an eyedropper pick. The colours,
// parts and pictures are the headless models of main/toolwindow/colorCells.h.
#pragma once

#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/widgets/qrControl.h"
#include "main/toolwindow/colorCells.h"
#include "main/ui/colorPickerValue.h"

class TCustomColorCell : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TCustomColorCell& Sender)>;
  // A button pressed on the cell, at (X, Y) in control coordinates.
  using TMouseEvent = std::function<void(TCustomColorCell& Sender, Qt::MouseButton Button,
                                         Qt::KeyboardModifiers Shift, int X, int Y)>;

  ~TCustomColorCell() override;
  TCustomColorCell(const TCustomColorCell&) = delete;
  TCustomColorCell& operator=(const TCustomColorCell&) = delete;

  // Places the cell and redraws its picture for the new size.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Redraws the picture; the base draws nothing and answers whether the
  // cell has a parent.
  bool RebuildImage();
  // Shows the picture again.
  void Paint();

  // A colour that differs (IsEqualPickerColor not 0) is stored, then
  // OnChange, the picture is rebuilt and shown. The twin cell routes these
  // to the colour of its active part.
  void SetSelectColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetSelectColor() const;
  void SetPickupColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetPickupColor() const;

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override;

  TNotifyEvent OnChange;
  TMouseEvent OnMouseDown;

 protected:
  TCustomColorCell(QWidget* AOwner, std::unique_ptr<TCustomColorCellModel> AModel);

  [[nodiscard]] TCustomColorCellModel& BaseModel() { return *FModel; }
  // The owner's OnMouseDown, as the platform's handling of a press runs it.
  void DoMouseDown(const QMouseEvent& Event);

  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  std::unique_ptr<TCustomColorCellModel> FModel;
};

class TPickerColorCell : public TCustomColorCell {
 public:
  explicit TPickerColorCell(QWidget* AOwner = nullptr);

  // When different: stored and redrawn; no change event.
  void SetInitialColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetInitialColor() const;
  void SetDrawInitialColor(bool AValue);
  [[nodiscard]] bool GetDrawInitialColor() const;
  // Whether a click opens the colour dialog (true at creation).
  void SetCallPickerDialog(bool AValue);
  [[nodiscard]] bool GetCallPickerDialog() const;

  [[nodiscard]] TPickerColorCellPart GetPartFromPoint(const QPoint& APoint) const;
  [[nodiscard]] const TPickerColorCellModel& Model() const { return FCell; }

 protected:
  // The owner's OnMouseDown first; then a left press on the colours opens
  // the colour dialog on the selected colour, which takes the result on OK.
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  TPickerColorCellModel& FCell;
};

class TTwinColorCell : public TCustomColorCell {
 public:
  explicit TTwinColorCell(QWidget* AOwner = nullptr);

  [[nodiscard]] bool GetActivate() const;
  void SetActivate(bool AValue);
  [[nodiscard]] TTwinColorCellPart GetActivePart() const;
  void SetActivePart(TTwinColorCellPart APart);
  [[nodiscard]] TTwinColorCelStatus GetStatus() const;

  [[nodiscard]] TColorPickerValue GetForegroundColor() const;
  void SetForegroundColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetBackgroundColor() const;
  void SetBackgroundColor(const TColorPickerValue& AValue);
  void SetSelectColors(TColorPickerSpace ASpace, float V1, float V2, float V3);
  void ExchangeColors();

  void StartPickupForeground();
  void EndPickupForeground();
  void StartPickupBackground();
  void EndPickupBackground();

  [[nodiscard]] TTwinColorCellPart GetPartFromPoint(const QPoint& APoint) const;
  [[nodiscard]] const TTwinColorCellModel& Model() const { return FCell; }

  TNotifyEvent OnActivePartChange;

 protected:
  // A square becomes the active part, the swap corner swaps; then the
  // owner's OnMouseDown.
  void mousePressEvent(QMouseEvent* Event) override;
  // On the active part: the colour dialog on its colour, which takes the
  // result on OK.
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TTwinColorCellModel& FCell;
};
