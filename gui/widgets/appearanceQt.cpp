/*
 * Draws one-pixel bevels as single-pixel-wide filled rectangles and builds the double, sunken and
 * raised edges from them in the theme's system colours. It also gives the cursor's position
 * relative to a control and the size of a window's frame.
 */
#include "gui/widgets/appearanceQt.h"

#include <QCursor>

#include "main/ui/appearance.h"

namespace {

// Only r, g and b are taken, so the colour comes out opaque.
QColor ToQColor(TColor32 C) {
  return QColor(C.r, C.g, C.b);
}

}  // namespace

void DrawBevelRect(QPainter& Canvas, const QRect& Rect, const QColor& TopLeft,
                   const QColor& BottomRight, const std::optional<QColor>& Fill) {
  if (Rect.isEmpty()) return;
  // Corners of the border, both inclusive.
  const int left = Rect.left();
  const int top = Rect.top();
  // Inclusive corner: a Rect at left 0 and 4 wide has right 3.
  const int right = Rect.left() + Rect.width() - 1;
  const int bottom = Rect.top() + Rect.height() - 1;
  Canvas.fillRect(QRect(left, top, 1, bottom - top + 1), TopLeft);
  // Width right - left stops the top row before the right column (0..2 of 0..3).
  Canvas.fillRect(QRect(left, top, right - left, 1), TopLeft);
  Canvas.fillRect(QRect(right, top, 1, bottom - top + 1), BottomRight);
  Canvas.fillRect(QRect(left + 1, bottom, right - left, 1), BottomRight);
  // An inside exists only past two border pixels: a 2 x 2 Rect gets no fill.
  if (Fill && right - left > 1 && bottom - top > 1) {
    Canvas.fillRect(QRect(left + 1, top + 1, right - left - 1, bottom - top - 1), *Fill);
  }
}

void DrawDoubleBevel(QPainter& Canvas, const QRect& Rect, const QColor& OuterTopLeft,
                     const QColor& InnerTopLeft, const QColor& InnerBottomRight,
                     const QColor& OuterBottomRight, const std::optional<QColor>& Fill) {
  DrawBevelRect(Canvas, Rect, OuterTopLeft, OuterBottomRight, std::nullopt);
  // A Rect 2 pixels wide or high shrinks to empty here, and the inner bevel draws nothing.
  DrawBevelRect(Canvas, Rect.adjusted(1, 1, -1, -1), InnerTopLeft, InnerBottomRight, Fill);
}

void DrawSunkenEdge(QPainter& Canvas, const QRect& Rect, const std::optional<QColor>& Fill) {
  DrawDoubleBevel(Canvas, Rect, ToQColor(SysColor32BtnShadow), ToQColor(SysColor32WindowFrame),
                  ToQColor(SysColor32WindowFrame), ToQColor(SysColor32BtnHighlight), Fill);
}

void DrawRaisedEdge(QPainter& Canvas, const QRect& Rect, const std::optional<QColor>& Fill) {
  DrawBevelRect(Canvas, Rect, ToQColor(SysColor32BtnHighlight), ToQColor(SysColor32BtnShadow),
                Fill);
}

QPoint GetCursorPosInControl(const QWidget& Control) {
  const QPoint screen = QCursor::pos();
  const QWidget* parent = Control.parentWidget();
  // A window stands on the screen itself, whatever window owns it.
  if (parent == nullptr || Control.isWindow()) return screen;
  // The parent's coordinates less the control's position in them give the control's own
  // coordinates.
  return parent->mapFromGlobal(screen) - Control.pos();
}

bool GetWindowFrameExtent(QSize& Size, const QWidget& Form) {
  if (!Form.isWindow()) return false;
  const QRect frame = Form.frameGeometry();
  const QRect client = Form.geometry();
  Size = QSize(frame.width() - client.width(), frame.height() - client.height());
  return true;
}
