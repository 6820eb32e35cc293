#include "gui/toolwindow/previewLayer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QString>

namespace {

// The paint box: the picture centred on the button face, in a one-pixel frame.
class TPreviewPaintBox : public QWidget {
 public:
  TPreviewPaintBox(TPreviewLayer& AOwner, const QImage& APicture, const sBox& APlace)
      : QWidget(&AOwner), FOwner(AOwner), FPicture(APicture), FPlace(APlace) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (FPicture.isNull()) return;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(FPlace.x - 1, FPlace.y - 1, FPlace.w + 1, FPlace.h + 1);
    p.drawImage(QRect(FPlace.x, FPlace.y, FPlace.w, FPlace.h), FPicture);
  }
  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton) return;
    FOwner.FLastX = int32_t(Event->position().x());
    FOwner.FLastY = int32_t(Event->position().y());
    if (FOwner.OnPaintBoxMouseDown) FOwner.OnPaintBoxMouseDown();
  }

 private:
  TPreviewLayer& FOwner;
  const QImage& FPicture;
  const sBox& FPlace;
};

}  // namespace

TPreviewLayer::TPreviewLayer(QWidget* AOwner)
    : QWidget(AOwner),
      ComboBox1(new QComboBox(this)),
      Label2(new QLabel(QString::fromUtf8("対象(&T)"), this)),
      PaintBox1(new TPreviewPaintBox(*this, FPicture, FPlace)) {
  resize(192, 244);
  ComboBox1->addItem(QString::fromUtf8("アクティブレイヤ"));
  ComboBox1->addItem(QString::fromUtf8("表示画像"));
  ComboBox1->setGeometry(72, 0, 120, 22);
  ComboBox1->setCurrentIndex(0);
  Label2->setGeometry(0, 4, 68, 14);
  Label2->setBuddy(ComboBox1);
  PaintBox1->setGeometry(0, 28, 192, 192);
  QObject::connect(ComboBox1, &QComboBox::activated, this, [this](int) {
    DrawViewTC();
    if (OnTargetChange) OnTargetChange();
  });
}

bool TPreviewLayer::Attach(TDrawWindow* /*AWindow*/, TFlowImage* /*AFlow*/,
                           int32_t /*ALayerIndex*/) {
  return false;
}

void TPreviewLayer::SetTarget(int32_t AValue) {
  ComboBox1->setCurrentIndex(AValue == 1 ? 1 : 0);
}

void TPreviewLayer::SetPicture(const QImage& APicture, const sBox& APlace) {
  FPicture = APicture;
  FPlace = APlace;
  DrawViewTC();
}

void TPreviewLayer::DrawViewTC() {
  PaintBox1->update();
}
