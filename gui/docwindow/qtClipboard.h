// The document window's clipboard on Qt's (QClipboard). A set of formats is
// put as one QMimeData, each format a MIME type; the version-5 picture (or,
// without it, the 24-bit or 32-bit one) is also offered as image data, which
// the window system hands to other programs in their picture formats.
// Text is Qt's plain text. Main thread only; without a Qt application
// nothing is taken and nothing offered.
#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "gui/widgets/clipboardQt.h"
#include "main/docwindow/clipboard.h"

// Qt's MIME type of image data.
inline constexpr const char* kQtImageMime = "application/x-qt-image";

// The program's data with the picture as image data, made when first asked.
class TDocClipMimeData final : public TClipboardMimeData {
 public:
  // The block the picture is made from: a version-5 block, or a 24-bit or
  // 32-bit one.
  void SetPictureBlock(const QByteArray& ABlock, bool AVersion5);

  [[nodiscard]] QStringList formats() const override;
  [[nodiscard]] bool hasFormat(const QString& Format) const override;

 protected:
  QVariant retrieveData(const QString& Format, QMetaType Type) const override;

 private:
  QByteArray FPictureBlock;
  bool FVersion5 = false;
  mutable std::optional<QImage> FPicture;
};

class TQtClipboard final : public IClipboard {
 public:
  bool Put(TClipSet ASet) override;
  [[nodiscard]] bool Has(std::string_view AFormat) const override;
  [[nodiscard]] std::optional<TClipBytes> Get(std::string_view AFormat) const override;
  [[nodiscard]] SClipPicture GetPicture() const override;
};

// The picture of a block as a QImage with straight alpha; a null image for a
// block that reads as none.
[[nodiscard]] QImage ClipBlockToQImage(const QByteArray& ABlock, bool AVersion5);
// A QImage as 32-bit pixels with straight alpha; nullptr for a null image,
// a side above 10000 or no memory.
[[nodiscard]] std::unique_ptr<TMTC> QImageToImage(const QImage& AImage);
