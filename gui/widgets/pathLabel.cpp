/*
 * Shows a path caption (from PathLabelCaption, with the modified flag) as plain, single-line text.
 * text() always keeps the whole caption; only painting shortens it, through ShownText and
 * ElidePath, to the width of the contents rect. The label can therefore shrink below its text
 * without losing the file name.
 */
#include "gui/widgets/pathLabel.h"

#include <QPainter>
#include <QStyle>

#include "main/ui/pathLabelText.h"

TCustomPathLabel::TCustomPathLabel(QWidget* AParent) : QLabel(AParent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Ignored width, together with a minimumSizeHint of width 0, lets a layout make the label
  // narrower than its caption; paintEvent then elides.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TCustomPathLabel::SetPath(const QString& Value) {
  FPath = Value;
  // The caption is rebuilt from both FPath and FModified, so SetModified can reuse this call to
  // add or drop the mark.
  setText(QString::fromStdU16String(PathLabelCaption(FPath.toStdU16String(), FModified)));
}

void TCustomPathLabel::SetModified(bool Value) {
  if (Value == FModified) return;
  FModified = Value;
  SetPath(FPath);
}

QString TCustomPathLabel::ShownText() const {
  return ElidePath(fontMetrics(), text(), contentsRect().width());
}

QSize TCustomPathLabel::minimumSizeHint() const {
  return QSize(0, QLabel::minimumSizeHint().height());
}

void TCustomPathLabel::paintEvent(QPaintEvent* /*Event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

QString ElidePath(const QFontMetrics& Metrics, const QString& Text, int Width) {
  if (Metrics.horizontalAdvance(Text) <= Width) return Text;
  // Example: Width 100 and a name 40 wide leave room 60 for the folder part. With no separator
  // (nameStart 0), or room narrower than one ellipsis, the whole text is elided instead.
  const auto nameStart = qsizetype(PathFileNameStart(Text.toStdU16String()));
  const QString name = Text.mid(nameStart);
  const int room = Width - Metrics.horizontalAdvance(name);
  const QString ellipsis(QChar(0x2026));
  if (nameStart == 0 || room < Metrics.horizontalAdvance(ellipsis)) {
    return Metrics.elidedText(Text, Qt::ElideMiddle, Width);
  }
  return Metrics.elidedText(Text.left(nameStart), Qt::ElideMiddle, room) + name;
}
