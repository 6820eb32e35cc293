// Canvas and window utilities of the toolkit's look on Qt: one-pixel bevels
// in the theme colours, the cursor relative to a control, the size of a
// window's frame.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

// A one-pixel bevel on the border of Rect: the left column and the top row
// (but its last pixel) in TopLeft, the right column and the bottom row (but
// its first pixel) in BottomRight, so each border pixel is painted once.
// With Fill, the inside is filled with it. Nothing for an empty Rect.
void DrawBevelRect(QPainter& Canvas, const QRect& Rect, const QColor& TopLeft,
                   const QColor& BottomRight, const std::optional<QColor>& Fill);
// Two bevels: the outer one on Rect's border without a fill, the inner one a
// pixel inside with Fill.
void DrawDoubleBevel(QPainter& Canvas, const QRect& Rect, const QColor& OuterTopLeft,
                     const QColor& InnerTopLeft, const QColor& InnerBottomRight,
                     const QColor& OuterBottomRight, const std::optional<QColor>& Fill);
// Sunken: shadow above and left, highlight below and right, the window frame
// inside both.
void DrawSunkenEdge(QPainter& Canvas, const QRect& Rect, const std::optional<QColor>& Fill);
// Raised: highlight above and left, shadow below and right.
void DrawRaisedEdge(QPainter& Canvas, const QRect& Rect, const std::optional<QColor>& Fill);

// The cursor relative to Control's own top-left corner (through its parent's
// coordinates); the cursor's screen position for a window or a control
// without a parent.
[[nodiscard]] QPoint GetCursorPosInControl(const QWidget& Control);
// The frame of Form's window: its outer size less its client size, each way.
// False, Size untouched, when Form is not a window.
bool GetWindowFrameExtent(QSize& Size, const QWidget& Form);
