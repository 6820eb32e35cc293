/*
 * Bridges the program's drawing records to Qt. It holds helpers for colours, rectangles, fonts and
 * text flags, and the drawing methods of QtDisplayDC, which do all their painting through
 * withPainter(area, draw). QtPainterDC supplies withPainter from an active QPainter, and
 * QtWidgetDC from a widget inside its paint event. QtImageDC paints a scratch copy of the touched
 * part of its own pixel block and writes it back. InstallQtDisplayLayer makes the display factory
 * hand out QtImageDC objects.
 */
#include "gui/base/ttcQt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPixmap>
#include <QPoint>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/raster/rectClip.h"

namespace {

// COLORREF keeps red in the low byte, then green, then blue; the top byte is ignored. Example:
// 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor ToQColor(COLORREF col) {
  return QColor(int(col & 0xFFu), int((col >> 8) & 0xFFu), int((col >> 16) & 0xFFu));
}

QRect ToQRect(const sBox& b) {
  return QRect(b.x, b.y, b.w, b.h);
}

// The rectangle covering points from lo to hi inclusive, clamped so that its
// size stays within int.
QRect ClampedRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  // Clamping to 2^29 keeps the inclusive width x1 - x0 + 1 at most 2^30 + 1, so QRect's width and
  // height stay inside int. The full int32 range that drawText passes becomes the square from
  // -2^29 to 2^29.
  constexpr int64_t lim = int64_t(1) << 29;
  x0 = std::clamp(x0, -lim, lim);
  y0 = std::clamp(y0, -lim, lim);
  x1 = std::clamp(x1, -lim, lim);
  y1 = std::clamp(y1, -lim, lim);
  return QRect(QPoint(int(x0), int(y0)), QPoint(int(x1), int(y1)));
}

// Reads each pixel as a 32-bit word with alpha in the top byte, so the image must use 32 bits per
// pixel.
bool AllOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] >> 24) != 0xFFu) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

QtPixelView WrapPixels(const TCDataStruct& pixels, QImage::Format format) {
  const int32_t w = pixels.m_dwWidth, h = pixels.m_dwHeight;
  if (pixels.m_pBuffer == nullptr || pixels.m_pTable == nullptr || w <= 0 || h <= 0) return {};
  // The row step comes from the first two row offsets; a one-row block is taken as packed.
  // Example: width 100 with offsets 0, 400, 800 gives step 400, while offsets 800, 400, 0 give
  // step -400, a bottom-up block.
  const int64_t step = h > 1 ? int64_t(pixels.m_pTable[1]) - pixels.m_pTable[0] : int64_t(w) * 4;
  const int64_t stride = step < 0 ? -step : step;
  // Rows closer together than width times four bytes would overlap, so such a block is refused.
  if (stride < int64_t(w) * 4) return {};
  // Every later row must keep the same step, else the view comes back empty and the caller has to
  // gather the rows itself.
  for (int32_t y = 2; y < h; ++y) {
    if (int64_t(pixels.m_pTable[y]) - pixels.m_pTable[y - 1] != step) return {};
  }
  const bool upsideDown = step < 0;
  // The QImage starts at the lowest row address, which is the last row of a bottom-up block. It
  // uses the block's memory without copying, so the view must not outlive the pixels.
  const uint8_t* first = pixels.m_pBuffer + pixels.m_pTable[upsideDown ? h - 1 : 0];
  return {QImage(first, w, h, qsizetype(stride), format), upsideDown};
}

QFont ToQFont(const TDisplayFont& font) {
  QFont f;
  // An empty name keeps Qt's default family, and the pixel size is never below 1.
  if (!font.Name.empty()) f.setFamily(QString::fromStdU16String(font.Name));
  f.setPixelSize(std::max(font.Height, 1));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

TUIFont FromQFont(const QFont& font) {
  // QFontInfo describes the font Qt actually resolved. A non-positive pixel size becomes 12, and
  // the charset is always Shift-JIS.
  const QFontInfo info(font);
  TUIFont f;
  f.Name = info.family().toStdU16String();
  f.Height = info.pixelSize() > 0 ? info.pixelSize() : 12;
  f.Bold = info.bold();
  f.Italic = info.italic();
  f.Underline = info.underline();
  f.StrikeOut = info.strikeOut();
  f.Charset = SHIFTJIS_CHARSET;
  return f;
}

sRect ToSRect(const QRect& r) {
  // Qt's right and bottom are inclusive, while sRect's x1 and y1 are exclusive, so x plus width is
  // used: QRect(10, 20, 5, 5) gives {10, 20, 15, 25}.
  return sRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

int ToQtTextFlags(uint32_t format) {
  int flags = 0;
  // Right wins over centre when both are set.
  if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else
    flags |= Qt::AlignLeft;
  // Vertical alignment applies only to single-line text; multi-line text always starts at the top.
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  // Without DT_NOPREFIX "&x" underlines x and "&&" is one ampersand.
  if ((format & DT_NOPREFIX) == 0) flags |= Qt::TextShowMnemonic;
  return flags;
}

QString ElideLines(const QString& text, const QFontMetrics& fm, int width, bool singleLine,
                   int mnemonicFlag) {
  // Each line is elided on its own, so one long line does not swallow the lines after it. The
  // mnemonic flag makes '&' prefixes measure as Qt shows them.
  if (singleLine) return fm.elidedText(text, Qt::ElideRight, width, mnemonicFlag);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    line = fm.elidedText(line, Qt::ElideRight, width, mnemonicFlag);
  return lines.join(QLatin1Char('\n'));
}

void InstallQtDisplayLayer() {
  SetDisplayDCFactory([](const TCDataStruct& pixels) -> std::unique_ptr<TDisplayDC> {
    return std::make_unique<QtImageDC>(pixels);
  });
}

// ---------------------------------------------------------------------------
// QtDisplayDC

int32_t QtDisplayDC::stretchImage(const sBox& dst, const TCDataStruct& pixels) {
  if (dst.w <= 0 || dst.h <= 0) return 0;
  // The screen ignores alpha, so the pixels are shown as RGB32.
  QtPixelView view = WrapPixels(pixels, QImage::Format_RGB32);
  if (view.image.isNull()) {
    // Rows that are not evenly spaced are gathered into an upright copy.
    if (pixels.m_pBuffer == nullptr || pixels.m_pTable == nullptr || pixels.m_dwWidth <= 0 ||
        pixels.m_dwHeight <= 0)
      return 0;
    QImage copy(pixels.m_dwWidth, pixels.m_dwHeight, QImage::Format_RGB32);
    if (copy.isNull()) return 0;
    for (int32_t y = 0; y < pixels.m_dwHeight; ++y)
      std::memcpy(copy.scanLine(y), DibPixelAddr32(pixels, 0, y), size_t(pixels.m_dwWidth) * 4);
    view = {std::move(copy), false};
  }
  // RGB32 promises 0xFF in every alpha byte, and a target that keeps alpha
  // (a backing store or an image a widget is rendered into) takes the bytes
  // as they are: a blended block's other alphas are made opaque in a copy.
  if (!AllOpaque(view.image)) {
    QImage opaque = view.image.copy();
    if (opaque.isNull()) return 0;
    for (int y = 0; y < opaque.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(opaque.scanLine(y));
      for (int x = 0; x < opaque.width(); ++x) row[x] |= 0xFF000000u;
    }
    view.image = std::move(opaque);
  }
  const bool drawn = withPainter(ToQRect(dst), [&](QPainter& p) {
    // Source mode writes the pixels over the target instead of blending them, and with smoothing
    // off a stretch takes the nearest pixel.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (view.upsideDown) {
      // Moving the origin to the bottom edge and mirroring y puts a bottom-up image's first memory
      // row, the block's last row, at the bottom. Example: dst {0, 0, 10, 4} puts the origin at y
      // 4, and image row 0 fills the band from y 4 up to y 3.
      p.translate(dst.x, qreal(dst.y) + dst.h);
      p.scale(1, -1);
      p.drawImage(QRectF(0, 0, dst.w, dst.h), view.image);
    } else {
      p.drawImage(QRectF(dst.x, dst.y, dst.w, dst.h), view.image);
    }
  });
  // The result counts the source rows, whatever the destination's height.
  return drawn ? pixels.m_dwHeight : 0;
}

bool QtDisplayDC::frameRect(const sRect& r, COLORREF col) {
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return false;
  // The inclusive form of r: {0, 0, 10, 5} gives left 0, right 9, top 0 and bottom 4, so the
  // bottom edge goes on row 4 and the right edge on column 9.
  const QRect rect = ClampedRect(r.x0, r.y0, int64_t(r.x1) - 1, int64_t(r.y1) - 1);
  return withPainter(rect, [&](QPainter& p) {
    const QColor c = ToQColor(col);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), c);
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), c);
    p.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), c);
    p.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), c);
  });
}

bool QtDisplayDC::fillTriangle(const std::array<TPoint, 3>& pos, COLORREF col) {
  int64_t x0 = pos[0].x, x1 = pos[0].x, y0 = pos[0].y, y1 = pos[0].y;
  for (const TPoint& q : pos) {
    x0 = std::min<int64_t>(x0, q.x);
    x1 = std::max<int64_t>(x1, q.x);
    y0 = std::min<int64_t>(y0, q.y);
    y1 = std::max<int64_t>(y1, q.y);
  }
  // The one-pixel outline lies right of and below the points.
  const QRect area = ClampedRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
  return withPainter(area, [&](QPainter& p) {
    const QColor c = ToQColor(col);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Pen width 0 is Qt's cosmetic one-pixel pen, and with antialiasing off the edge pixels get
    // the full colour.
    p.setPen(QPen(c, 0));
    p.setBrush(QBrush(c));
    const QPoint pts[3] = {QPoint(pos[0].x, pos[0].y), QPoint(pos[1].x, pos[1].y),
                           QPoint(pos[2].x, pos[2].y)};
    p.drawPolygon(pts, 3);
  });
}

bool QtDisplayDC::drawText(const TDisplayFont& font, const sRect& box, std::u16string_view str,
                           uint32_t format) {
  // Fonts exist only while there is an application object.
  if (qGuiApp == nullptr) return false;
  if (box.x1 <= box.x0 || box.y1 <= box.y0 || font.Height <= 0) return false;
  // A format bit that ToQtTextFlags does not translate makes the call fail instead of drawing
  // something different.
  if ((format & ~kDrawTextKnownFlags) != 0) return false;
  const QRect rect = ClampedRect(box.x0, box.y0, int64_t(box.x1) - 1, int64_t(box.y1) - 1);
  // Unclipped text may reach anywhere.
  const QRect area =
      (format & DT_NOCLIP) ? ClampedRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX) : rect;
  const QString text = QString::fromUtf16(str.data(), qsizetype(str.size()));
  const int flags = ToQtTextFlags(format);
  const QColor color = ToQColor(m_textColor);
  return withPainter(area, [&](QPainter& p) {
    p.setFont(ToQFont(font));
    p.setPen(color);
    p.setBackgroundMode(Qt::TransparentMode);
    // Word-wrapped text wraps long lines instead of cutting them.
    const bool wraps = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
    QString shown = text;
    // Elision is measured with the font just set on the painter against the box width, so it
    // matches what is drawn.
    if ((format & DT_END_ELLIPSIS) != 0 && !wraps) {
      shown = ElideLines(text, p.fontMetrics(), rect.width(), (format & DT_SINGLELINE) != 0,
                         flags & Qt::TextShowMnemonic);
    }
    p.drawText(rect, flags, shown);
  });
}

COLORREF QtDisplayDC::setTextColor(COLORREF col) {
  const COLORREF old = m_textColor;
  m_textColor = col;
  return old;
}

// ---------------------------------------------------------------------------
// QtPainterDC, QtWidgetDC

sSize QtPainterDC::getSize() const {
  const QPaintDevice* device = m_painter.device();
  return device != nullptr ? sSize{device->width(), device->height()} : sSize{0, 0};
}

// The area goes unused here. save and restore stop the composition mode, pen and transform a
// drawing sets from reaching the caller's later painting.
bool QtPainterDC::withPainter(const QRect& /*area*/, const PaintFn& draw) {
  if (!m_painter.isActive()) return false;
  m_painter.save();
  draw(m_painter);
  m_painter.restore();
  return true;
}

bool QtPainterDC::readPixels(const sBox& box, const TCDataStruct& pixels) {
  if (!m_painter.isActive() || box.w <= 0 || box.h <= 0 || pixels.m_dwWidth != box.w ||
      pixels.m_dwHeight != box.h || pixels.m_pBuffer == nullptr || pixels.m_pTable == nullptr)
    return false;
  // Read where the pixels really are: in a widget's paint event the painter
  // is on the widget, but its engine paints into the backing store's image
  // (or the image or pixmap a grab renders into). The device transform
  // carries the offset of that redirection.
  const QPaintEngine* engine = m_painter.paintEngine();
  QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  if (device == nullptr ||
      (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap))
    return false;
  // Only a translation by whole pixels keeps the box a box of device pixels.
  const QTransform t = m_painter.deviceTransform();
  // Example: a device transform translating by (8, 30) reads box {0, 0, 16, 16} from device rect
  // (8, 30, 16, 16). A translation by 0.5, or any scale, is refused.
  if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) ||
      t.dy() != std::trunc(t.dy()))
    return false;
  const QRect rect = QRect(box.x, box.y, box.w, box.h).translated(int(t.dx()), int(t.dy()));
  QImage part;
  if (device->devType() == QInternal::Image) {
    const QImage& image = *static_cast<const QImage*>(device);
    if (!image.rect().contains(rect)) return false;
    // Converted so that each row copies as box.w pixels of four bytes.
    part = image.copy(rect).convertToFormat(QImage::Format_ARGB32);
  } else {
    const QPixmap& pixmap = *static_cast<const QPixmap*>(device);
    if (!pixmap.rect().contains(rect)) return false;
    part = pixmap.copy(rect).toImage().convertToFormat(QImage::Format_ARGB32);
  }
  if (part.isNull()) return false;
  for (int y = 0; y < box.h; ++y)
    std::memcpy(DibPixelAddr32(pixels, 0, y), part.constScanLine(y), size_t(box.w) * 4);
  return true;
}

sSize QtWidgetDC::getSize() const {
  return sSize{m_widget.width(), m_widget.height()};
}

bool QtWidgetDC::withPainter(const QRect& /*area*/, const PaintFn& draw) {
  // Checked here so that a refused call stays quiet instead of making Qt
  // print a warning.
  if (!m_widget.testAttribute(Qt::WA_WState_InPaintEvent) || m_widget.paintingActive())
    return false;
  QPainter p(&m_widget);
  if (!p.isActive()) return false;
  draw(p);
  return true;
}

// ---------------------------------------------------------------------------
// QtImageDC

int32_t QtImageDC::stretchImage(const sBox& dst, const TCDataStruct& pixels) {
  return StretchPixels(m_pixels, dst, pixels);
}

bool QtImageDC::frameRect(const sRect& r, COLORREF col) {
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return false;
  // Four plain fills, written straight into the pixels.
  const Cardinal c = ColorRefToBGRA(col);
  // Corners belong to two edges and are written twice. A rect one pixel wide makes its left and
  // right edges the same column.
  const sRect edges[4] = {{{r.x0, r.y0, r.x1, r.y0 + 1}},
                          {{r.x0, r.y1 - 1, r.x1, r.y1}},
                          {{r.x0, r.y0, r.x0 + 1, r.y1}},
                          {{r.x1 - 1, r.y0, r.x1, r.y1}}};
  for (sRect e : edges) {
    // Each edge is clipped on its own, so a rect partly outside the block still gets its visible
    // edges, and an edge wholly outside is skipped.
    if (!SRectClipToSize(e, m_pixels.m_size)) continue;
    for (int32_t y = e.y0; y < e.y1; ++y) {
      psBGRA row = DibPixelAddr32(m_pixels, 0, y);
      for (int32_t x = e.x0; x < e.x1; ++x)
        row[x].all = c;
    }
  }
  return true;
}

bool QtImageDC::readPixels(const sBox& box, const TCDataStruct& pixels) {
  if (box.w <= 0 || box.h <= 0 || pixels.m_dwWidth != box.w || pixels.m_dwHeight != box.h ||
      pixels.m_pBuffer == nullptr || pixels.m_pTable == nullptr)
    return false;
  // The sums are taken in 64 bits so that a huge x plus width cannot wrap past the check.
  if (box.x < 0 || box.y < 0 || int64_t(box.x) + box.w > m_pixels.m_dwWidth ||
      int64_t(box.y) + box.h > m_pixels.m_dwHeight)
    return false;
  for (int32_t y = 0; y < box.h; ++y)
    std::memcpy(DibPixelAddr32(pixels, 0, y), DibPixelAddr32(m_pixels, box.x, box.y + y),
                size_t(box.w) * 4);
  return true;
}

bool QtImageDC::withPainter(const QRect& area, const PaintFn& draw) {
  const QRect a = area.intersected(QRect(0, 0, m_pixels.m_dwWidth, m_pixels.m_dwHeight));
  if (a.isEmpty()) return true;  // nothing of the drawing can land on the image
  // The scratch image starts with the current pixels, so blending and untouched pixels in the area
  // keep what the block held.
  QImage scratch(a.size(), QImage::Format_ARGB32);
  if (scratch.isNull()) return false;
  const size_t rowBytes = size_t(a.width()) * 4;
  for (int y = 0; y < a.height(); ++y)
    std::memcpy(scratch.scanLine(y), DibPixelAddr32(m_pixels, a.x(), a.y() + y), rowBytes);
  {
    QPainter p(&scratch);
    if (!p.isActive()) return false;
    // Translating by the area's origin lets the drawing use block coordinates: for area (20, 10,
    // 5, 5), block point (20, 10) lands on scratch pixel (0, 0).
    p.translate(-a.x(), -a.y());
    draw(p);
  }
  // The painter ended with its scope above, so every stroke is in the scratch image before it is
  // copied back.
  for (int y = 0; y < a.height(); ++y)
    std::memcpy(DibPixelAddr32(m_pixels, a.x(), a.y() + y), scratch.constScanLine(y), rowBytes);
  return true;
}

// ---------------------------------------------------------------------------
// QtImageControl

bool QtImageControl::getPicture(TMTC& dst) const {
  // Fails when there is no picture, when the conversion fails, or when dst cannot be resized or is
  // not enabled. Rows are copied as ARGB32, four bytes per pixel.
  if (m_picture.isNull()) return false;
  const QImage argb = m_picture.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull() || !dst.Resize(argb.width(), argb.height()) || !dst.isEnable()) return false;
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(dst.pixelAt(0, y), argb.constScanLine(y), size_t(argb.width()) * 4);
  return true;
}
