/*
 * Moves the program's clipboard sets to and from Qt's clipboard. Put copies every format of a set
 * into one TDocClipMimeData under its MIME name and, when a version-5 or plain picture block is
 * present, gives that block to the mime data. The mime data turns the block into a QImage only
 * when a reader first asks for kQtImageMime, and keeps the result. Has and Get read a format back
 * as bytes, with kClipFormatText handled as Qt's plain text (UTF-8 on the way out). GetPicture
 * turns the clipboard's image data back into 32-bit pixels. Every entry point gives false, nothing
 * or an empty picture when no QGuiApplication runs.
 */
#include "gui/docwindow/qtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cstring>
#include <new>
#include <span>

#include "main/raster/tmtc.h"

namespace {

// Null when there is no application or it is only a QCoreApplication; QGuiApplication::clipboard
// needs a GUI application, so every caller checks for null before touching the board.
QClipboard* Board() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
             ? QGuiApplication::clipboard()
             : nullptr;
}

// A format name becomes its MIME type byte for byte as Latin-1, so the name and the MIME type are
// the same text.
QString Mime(std::string_view AFormat) {
  return QString::fromLatin1(AFormat.data(), qsizetype(AFormat.size()));
}

bool IsText(std::string_view AFormat) { return AFormat == kClipFormatText; }

}  // namespace

// ---- TDocClipMimeData

void TDocClipMimeData::SetPictureBlock(const QByteArray& ABlock, bool AVersion5) {
  FPictureBlock = ABlock;
  FVersion5 = AVersion5;
  // Drops any image made from the previous block, so the next retrieveData decodes the new one.
  FPicture.reset();
}

QStringList TDocClipMimeData::formats() const {
  QStringList list = TClipboardMimeData::formats();
  // The image type is listed only while a picture block is set, after the base class's own
  // formats.
  if (!FPictureBlock.isEmpty()) list.append(QString::fromLatin1(kQtImageMime));
  return list;
}

bool TDocClipMimeData::hasFormat(const QString& Format) const {
  if (!FPictureBlock.isEmpty() && Format == QLatin1String(kQtImageMime)) return true;
  return TClipboardMimeData::hasFormat(Format);
}

QVariant TDocClipMimeData::retrieveData(const QString& Format, QMetaType Type) const {
  if (Format == QLatin1String(kQtImageMime)) {
    if (FPictureBlock.isEmpty()) return {};
    // Decoded on the first request and cached in the mutable FPicture. A failed decode is cached
    // too, as a null image, so it is not retried until SetPictureBlock resets it.
    if (!FPicture) FPicture = ClipBlockToQImage(FPictureBlock, FVersion5);
    if (FPicture->isNull()) return {};
    return QVariant(*FPicture);
  }
  return TClipboardMimeData::retrieveData(Format, Type);
}

// ---- Conversions

QImage ClipBlockToQImage(const QByteArray& ABlock, bool AVersion5) {
  // The span only views the QByteArray's bytes; no copy is made before decoding.
  const std::span<const uint8_t> block(reinterpret_cast<const uint8_t*>(ABlock.constData()),
                                       size_t(ABlock.size()));
  const std::unique_ptr<TMTC> image = AVersion5 ? DibV5ToImage(block) : DibToImage(block, false);
  // A block that does not decode gives a null QImage, which readers treat as no picture.
  if (!CDibCore::IsValid(image.get())) return {};
  QImage out(image->Width(), image->Height(), QImage::Format_ARGB32);
  // Allocation can fail for very large sides, leaving the QImage null.
  if (out.isNull()) return {};
  // Format_ARGB32 is 0xAARRGGBB a pixel, the image's own layout.
  for (int32_t y = 0; y < image->Height(); ++y)
    std::memcpy(out.scanLine(y), image->pixelAt(0, y), size_t(image->Width()) * 4);
  return out;
}

std::unique_ptr<TMTC> QImageToImage(const QImage& AImage) {
  // Sides above kDibMaxSide are refused before any format conversion, so an oversized image is
  // never copied.
  if (AImage.isNull() || AImage.width() > kDibMaxSide || AImage.height() > kDibMaxSide)
    return nullptr;
  // Any incoming Qt format, premultiplied or indexed ones included, becomes ARGB32 with straight
  // alpha, the same 4 bytes a pixel as TMTC.
  const QImage argb = AImage.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return nullptr;
  auto image = std::make_unique<TMTC>(argb.width(), argb.height());
  // Construction can leave the TMTC invalid, for instance when memory runs out; that case gives
  // nullptr.
  if (!CDibCore::IsValid(image.get())) return nullptr;
  for (int32_t y = 0; y < argb.height(); ++y)
    std::memcpy(image->pixelAt(0, y), argb.constScanLine(y), size_t(argb.width()) * 4);
  return image;
}

// ---- TQtClipboard

bool TQtClipboard::Put(TClipSet ASet) {
  QClipboard* board = Board();
  if (board == nullptr) return false;
  // Plain new, because QClipboard takes ownership at setMimeData.
  auto* data = new TDocClipMimeData;
  for (const auto& [format, bytes] : ASet.Formats()) {
    const QByteArray block(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    data->SetData(Mime(format), block);
  }
  // The version-5 block wins when both are present. A set with neither offers only its raw formats
  // and no image data.
  if (const TClipBytes* v5 = ASet.Find(kClipFormatDibV5))
    data->SetPictureBlock(QByteArray(reinterpret_cast<const char*>(v5->data()), qsizetype(v5->size())), true);
  else if (const TClipBytes* dib = ASet.Find(kClipFormatDib))
    data->SetPictureBlock(QByteArray(reinterpret_cast<const char*>(dib->data()), qsizetype(dib->size())), false);
  board->setMimeData(data);  // the clipboard owns it from here
  // True only if the clipboard now reports this very object as its data.
  return board->mimeData() == data;
}

bool TQtClipboard::Has(std::string_view AFormat) const {
  QClipboard* board = Board();
  const QMimeData* mime = board != nullptr ? board->mimeData() : nullptr;
  if (mime == nullptr) return false;
  // Empty text counts as absent; other formats likewise need a non-empty payload, matching Get.
  if (IsText(AFormat)) return mime->hasText() && !mime->text().isEmpty();
  const QString format = Mime(AFormat);
  return mime->hasFormat(format) && !mime->data(format).isEmpty();
}

std::optional<TClipBytes> TQtClipboard::Get(std::string_view AFormat) const {
  QClipboard* board = Board();
  const QMimeData* mime = board != nullptr ? board->mimeData() : nullptr;
  if (mime == nullptr) return std::nullopt;
  QByteArray bytes;
  if (IsText(AFormat)) {
    if (!mime->hasText()) return std::nullopt;
    // Text comes back as UTF-8 bytes, not as a raw MIME payload.
    bytes = mime->text().toUtf8();
  } else {
    const QString format = Mime(AFormat);
    if (!mime->hasFormat(format)) return std::nullopt;
    bytes = mime->data(format);
  }
  if (bytes.isEmpty()) return std::nullopt;
  // Copying a very large payload can throw bad_alloc; that reads as nothing on the clipboard
  // instead of propagating.
  try {
    return TClipBytes(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

SClipPicture TQtClipboard::GetPicture() const {
  QClipboard* board = Board();
  const QMimeData* mime = board != nullptr ? board->mimeData() : nullptr;
  if (mime == nullptr || !mime->hasImage()) return {};
  const QImage picture = qvariant_cast<QImage>(mime->imageData());
  std::unique_ptr<TMTC> image = QImageToImage(picture);
  if (image == nullptr) return {};
  // The depth reported is the image's own as read, before the conversion to ARGB32.
  return SClipPicture{std::move(image), picture.depth()};
}
