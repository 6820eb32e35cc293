// The dock drag of a view: the program's own mouse grab, not Qt's drag and
// drop. While the button is held the tracker holds the mouse (and Escape),
// asks the palette under the pointer where the view would land or, over no
// palette, where its floating window would stand, and shows that rectangle
// as a translucent outline. The release docks the view there or floats it in
// a new palette; Escape cancels.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "main/raster/geomRecords.h"

class TCustomDockView;
class TDockFloatForm;
class TDockFloatManager;

// What a running dock drag knows.
class TDockDragObject {
 public:
  QPointer<TCustomDockView> Control;
  // Where the view would go, on the screen: the drop mark over a palette,
  // the floating window's outline over none.
  TRect DockRect{};
  // The palette that takes the view at the current point; nullptr over none.
  QPointer<TDockFloatForm> DragTarget;
  // The press point from the client's top-left in the floating window the
  // view would get.
  QPoint GrabOffset;
};

class TDockDragTracker : public QWidget {
 public:
  explicit TDockDragTracker(TDockFloatManager& Manager);

  // Starts the drag of View at ScreenPos; false when one already runs.
  bool Begin(TCustomDockView& View, QPoint GrabOffset, QPoint ScreenPos);
  // The pointer moved: the target and the outline follow.
  void Move(QPoint ScreenPos);
  // The button went up at ScreenPos: the view docks or floats.
  void Drop(QPoint ScreenPos);
  // Escape: nothing moves.
  void Cancel();

  [[nodiscard]] bool Dragging() const { return FDragging; }
  [[nodiscard]] const TDockDragObject& DragObject() const { return FObject; }

 protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  // Gives the grabs back and hides the outline.
  void Finish();
  void ShowOutline();

  TDockFloatManager& FManager;
  TDockDragObject FObject;
  bool FDragging = false;
};
