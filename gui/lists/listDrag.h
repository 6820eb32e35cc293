// The program's own drag of a list item: not the desktop's drag and drop, but
// the pressed list view keeping the mouse while the button is held and asking
// whatever lies under the pointer whether it takes the item. A widget that
// takes such drags (another list view, a tool window's new or delete button)
// implements TQrDragTarget, or carries a non-widget child object that does
// (so a plain button becomes a target without a class of its own); the view
// under the pointer, or the nearest of its parents that is a target, is
// asked.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>

class QWidget;

enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

class TQrDragTarget {
 public:
  virtual ~TQrDragTarget() = default;
  // The dragged object (the source list view) is over the target at (X, Y)
  // in the target's coordinates: entering, moving over or leaving it. Accept
  // comes in false; the answer says whether a release there would drop.
  virtual void QrDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                          bool& Accept) = 0;
  // The button went up over the target after it accepted.
  virtual void QrDragDrop(QObject* Source, int32_t X, int32_t Y) = 0;
};

// The widget's own target: the widget itself when it implements
// TQrDragTarget, else its first non-widget child that does; nullptr for none.
[[nodiscard]] TQrDragTarget* QrDragTargetOf(QWidget* AWidget);

// The drag target at a screen point and the point in its coordinates: the
// widget under the point or its nearest parent that is a TQrDragTarget;
// nullptr over none.
[[nodiscard]] TQrDragTarget* QrDragTargetAt(const QPoint& ScreenPos, QWidget** Widget,
                                            QPoint* LocalPos);
