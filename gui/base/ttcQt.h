// The window-system side of the display image, over Qt: device contexts that
// show 32-bit images and draw frames, triangles and text, and the memory
// context that every display image gets once InstallQtDisplayLayer has run.
//
// Pixels are handed to Qt without copying: the byte order of sBGRA is that of
// QImage::Format_ARGB32 on little-endian machines. Qt has no negative row
// stride (QImage silently replaces it by the positive one), so a bottom-up
// image is wrapped in memory order, upside down, and shown through a vertical
// flip of the painter. Drawing into a display image goes the other way round:
// the rows the drawing can reach are copied into an upright scratch image,
// drawn there by Qt as on any image, and copied back, so that one-pixel pens
// and text land exactly where they would on an upright image.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "main/raster/ttc.h"
#include "main/ui/uiText.h"

// What the Qt contexts have in common: every operation runs on a painter in
// the surface's own coordinates, which the subclass opens for it.
class QtDisplayDC : public TDisplayDC {
 public:
  int32_t stretchImage(const sBox& dst, const TCDataStruct& pixels) override;
  bool frameRect(const sRect& r, COLORREF col) override;
  bool fillTriangle(const std::array<TPoint, 3>& pos, COLORREF col) override;
  bool drawText(const TDisplayFont& font, const sRect& box, std::u16string_view str,
                uint32_t format) override;
  COLORREF setTextColor(COLORREF col) override;
  [[nodiscard]] COLORREF getTextColor() const override { return m_textColor; }

 protected:
  using PaintFn = std::function<void(QPainter&)>;
  // Runs draw on a painter whose state the caller may change freely; area is
  // the part of the surface the drawing can reach. False when the surface
  // cannot be painted now.
  virtual bool withPainter(const QRect& area, const PaintFn& draw) = 0;

 private:
  COLORREF m_textColor = 0;
};

// A device context over a painter that the caller holds open: a canvas, a
// printer page, a paint event's own painter.
//
// It reads back only when the painter draws on an image with at most a
// translation; copies onto it show opaque, as on a screen.
class QtPainterDC final : public QtDisplayDC {
 public:
  explicit QtPainterDC(QPainter& painter) : m_painter(painter) {}
  [[nodiscard]] sSize getSize() const override;
  bool readPixels(const sBox& box, const TCDataStruct& pixels) override;

 protected:
  bool withPainter(const QRect& area, const PaintFn& draw) override;

 private:
  QPainter& m_painter;
};

// A device context of a window or a paint box: its whole client area. Qt
// paints a widget only from its paint handler, so the operations draw while
// the widget handles a paint event (also one sent by QWidget::grab or
// render); at any other time they return false and draw nothing. Qt gives
// no read access to what a widget shows (grabbing it paints it again), so it
// cannot be read back.
class QtWidgetDC final : public QtDisplayDC {
 public:
  explicit QtWidgetDC(QWidget& widget) : m_widget(widget) {}
  [[nodiscard]] sSize getSize() const override;

 protected:
  bool withPainter(const QRect& area, const PaintFn& draw) override;

 private:
  QWidget& m_widget;
};

// The memory context of a display image: draws on its bottom-up pixels.
// Copies onto it take all four bytes of every pixel, like copies between two
// 32-bit images; frames and triangles are drawn opaque; text is blended over
// the pixels as they are.
class QtImageDC final : public QtDisplayDC {
 public:
  explicit QtImageDC(const TCDataStruct& pixels) : m_pixels(pixels) {}
  [[nodiscard]] sSize getSize() const override { return m_pixels.m_size; }
  int32_t stretchImage(const sBox& dst, const TCDataStruct& pixels) override;
  bool frameRect(const sRect& r, COLORREF col) override;
  bool readPixels(const sBox& box, const TCDataStruct& pixels) override;

 protected:
  bool withPainter(const QRect& area, const PaintFn& draw) override;

 private:
  TCDataStruct m_pixels;
};

// An image control over a picture: the control's own size and the picture it
// shows (any format; read as 32-bit pixels with alpha).
class QtImageControl final : public TDisplayImageControl {
 public:
  QtImageControl(QImage picture, QSize controlSize)
      : m_picture(std::move(picture)), m_size(controlSize) {}
  [[nodiscard]] int32_t Width() const override { return m_size.width(); }
  [[nodiscard]] int32_t Height() const override { return m_size.height(); }
  [[nodiscard]] bool getPicture(TMTC& dst) const override;

 private:
  QImage m_picture;
  QSize m_size;
};

// A 32-bit image wrapped as a QImage without copying, its rows in memory order
// (upside down for a bottom-up image). A null image when the rows are not
// evenly spaced or the image has no memory.
struct QtPixelView {
  QImage image;
  bool upsideDown = false;
};
[[nodiscard]] QtPixelView WrapPixels(const TCDataStruct& pixels, QImage::Format format);

// A QFont for a display font: family, pixel height and styles.
[[nodiscard]] QFont ToQFont(const TDisplayFont& font);
// The toolkit's font for a QFont as the window system resolves it: the
// family it found, its pixel height (12 where it has none) and styles, in
// the character set of the program's UI text (Shift-JIS).
[[nodiscard]] TUIFont FromQFont(const QFont& font);

// A Qt rectangle (left, top, width, height) as the corners of an sRect, right
// and bottom exclusive.
[[nodiscard]] sRect ToSRect(const QRect& r);

// Qt's text flags for a format of DT_ flags (only those of
// kDrawTextKnownFlags count). Vertical placement applies to single lines;
// several lines start at the top.
[[nodiscard]] int ToQtTextFlags(uint32_t format);
// The text with every line that does not fit width cut and ended with an
// ellipsis; a single-line text is one line. mnemonicFlag is
// Qt::TextShowMnemonic when "&" marks a mnemonic, else 0.
[[nodiscard]] QString ElideLines(const QString& text, const QFontMetrics& fm, int width,
                                 bool singleLine, int mnemonicFlag);

// Makes display images get a QtImageDC as their memory context from now on.
void InstallQtDisplayLayer();
