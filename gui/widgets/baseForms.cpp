#include "gui/widgets/baseForms.h"

#include <QFont>

#include "gui/base/ttcQt.h"

TUIFont ApplyUIFont(QWidget& form) {
  TUIFont font;
  font.Name = u"MS UI Gothic";
  font.Height = 12;
  font.Charset = SHIFTJIS_CHARSET;
  // The design's character set is kept; only the face and its height change.
  (void)SelectUIFont(font, font.Charset);
  form.setFont(ToQFont(font));
  return font;
}

TBaseForm::TBaseForm(QWidget* AOwner, Qt::WindowFlags Flags) : QWidget(AOwner, Flags) {
  resize(192, 77);
  FUIFont = ApplyUIFont(*this);
}
