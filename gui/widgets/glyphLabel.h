// A window-less control that shows one tool glyph and doubles as a drag
// handle: dragging across it reports a number that grows by a hundredth for
// every pixel to the right (a scrubbing label beside a numeric option).
#pragma once

#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/QrGlyphType.h"

class TQrGlyphLabel : public TQrGraphicControl {
 public:
  // The owner puts the number the drag starts from into APosition.
  using TBeginDrag = std::function<void(TQrGlyphLabel& Sender, float& APosition)>;
  using TDrag = std::function<void(TQrGlyphLabel& Sender, float APosition)>;

  explicit TQrGlyphLabel(QWidget* AParent = nullptr);

  [[nodiscard]] TQrGlyphType GetGlyphType() const { return FType; }
  void SetGlyphType(TQrGlyphType AType);
  // A read-only label shows its glyph but does not drag.
  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  // The image shown: the glyph's normal image, or its disabled one while
  // the label is disabled.
  [[nodiscard]] const TMemoryGraphic* GetImage() const { return FImageRef; }
  [[nodiscard]] bool GetDragging() const { return FDragging; }
  [[nodiscard]] float GetPosition() const { return FPosition; }

  TBeginDrag OnBeginDrag;
  TDrag OnDrag;
  TDrag OnEndDrag;
  std::function<void(TQrGlyphLabel& Sender)> OnDblClick;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  void TakeImage();
  [[nodiscard]] float PositionAt(int X) const;

  TQrGlyphType FType = qgPencil4;
  const TMemoryGraphic* FImageRef = nullptr;
  bool FDragging = false;
  int FLastX = 0;
  float FStartPosition = 0;
  float FPosition = 0;
  bool FReadOnly = false;
};
