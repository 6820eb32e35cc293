#include "gui/widgets/uiTextQt.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>
#include <new>

#include "gui/base/ttcQt.h"

namespace {

constexpr uint8_t kAnsiCharset = 0;

// Formats the layer lays out; DT_CALCRECT only says which of its operations
// the caller wanted.
bool KnownFormat(uint32_t format) {
  return (format & ~(kDrawTextKnownFlags | DT_CALCRECT)) == 0;
}

QString ToQString(std::u16string_view s) {
  return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// Large enough for any text the toolkit lays out, small enough that Qt's
// rectangle arithmetic cannot overflow.
constexpr int kUnbounded = 1 << 24;

}  // namespace

bool QtUITextLayer::FontFamilyExists(std::u16string_view FaceName, uint8_t Charset) const {
  if (qGuiApp == nullptr || FaceName.empty()) return false;
  QFontDatabase::WritingSystem system = QFontDatabase::Any;
  if (Charset == SHIFTJIS_CHARSET)
    system = QFontDatabase::Japanese;
  else if (Charset == kAnsiCharset)
    system = QFontDatabase::Latin;
  const QString wanted = ToQString(FaceName);
  for (const QString& family : QFontDatabase::families(system)) {
    // A family that several foundries make is listed as "Family [Foundry]".
    QStringView name(family);
    const qsizetype foundry = name.indexOf(QLatin1String(" ["));
    if (foundry >= 0 && name.endsWith(QLatin1Char(']'))) name = name.left(foundry);
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool QtUITextLayer::MeasureText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                                sRect& Rect) const {
  if (qGuiApp == nullptr || Font.Height <= 0 || !KnownFormat(Format)) return false;
  const bool wraps = (Format & DT_WORDBREAK) != 0 && (Format & DT_SINGLELINE) == 0;
  // Wrapping in a rectangle without width puts every word on its own line.
  const int64_t given = std::clamp<int64_t>(int64_t(Rect.x1) - Rect.x0, 1, kUnbounded);
  const int width = wraps ? int(given) : kUnbounded;
  const QFontMetrics fm(ToQFont(Font));
  const QRect box =
      fm.boundingRect(QRect(0, 0, width, kUnbounded), ToQtTextFlags(Format), ToQString(Str));
  const int64_t right = int64_t(Rect.x0) + box.width(), bottom = int64_t(Rect.y0) + box.height();
  if (right > INT32_MAX || bottom > INT32_MAX) return false;
  Rect.x1 = int32_t(right);
  Rect.y1 = int32_t(bottom);
  return true;
}

bool QtUITextLayer::RenderText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                               int32_t Width, int32_t Height,
                               std::vector<uint8_t>& Coverage) const {
  if (qGuiApp == nullptr || Font.Height <= 0 || Width <= 0 || Height <= 0 || !KnownFormat(Format))
    return false;
  // Only the alpha of the pen lands in an alpha image: the coverage.
  QImage image(Width, Height, QImage::Format_Alpha8);
  if (image.isNull()) return false;
  image.fill(0);
  const int flags = ToQtTextFlags(Format);
  const QRect box(0, 0, Width, Height);
  {
    QPainter p(&image);
    if (!p.isActive()) return false;
    p.setFont(ToQFont(Font));
    p.setPen(QColor(0, 0, 0, 255));
    const QString text = ToQString(Str);
    // Word-wrapped text wraps long lines instead of cutting them.
    const bool wraps = (Format & DT_WORDBREAK) != 0 && (Format & DT_SINGLELINE) == 0;
    if ((Format & DT_END_ELLIPSIS) != 0 && !wraps) {
      p.drawText(box, flags,
                 ElideLines(text, p.fontMetrics(), Width, (Format & DT_SINGLELINE) != 0,
                            flags & Qt::TextShowMnemonic));
    } else {
      p.drawText(box, flags, text);
    }
  }
  try {
    Coverage.resize(size_t(Width) * size_t(Height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int y = 0; y < Height; ++y)
    std::memcpy(Coverage.data() + size_t(y) * size_t(Width), image.constScanLine(y), size_t(Width));
  return true;
}

void InstallQtUITextLayer() {
  static QtUITextLayer layer;
  SetUITextLayer(&layer);
}
