/*
 * Builds the new-image dialog in code and keeps its controls in step with a TNewDocumentModel. The
 * user's edits reach the model through the signal lambdas set up in the constructor. The model's
 * OnChange calls ShowModel, which writes the model back into the controls while FShowing keeps the
 * signals that this writing fires from feeding the model again. The constructor seeds the model
 * from the profile's user presets and the clipboard picture's size, and the destructor writes the
 * presets back. ExecuteNewDocumentDialog runs the form modally and fills the caller's value only
 * on OK.
 */
#include "gui/mainwindow/formNew.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <memory>
#include <new>

#include "gui/base/qtText.h"
#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/mainForm.h"
#include "main/docwindow/clipboard.h"
#include "main/shell/appProfile.h"

namespace {

constexpr char kCaption[] = "新規作成";
// A unit combo's row index picks kUnits[index], while ShowModel selects row int(unit), so the two
// agree only as long as each unit's enum value equals its position here.
constexpr std::array<TUnitType, 4> kUnits = {utpixel, utinch, utcm, utmm};

// The size list's rows: a separator is a grey line across the middle; an
// entry shows its text on the left and, for the presets, its size on the
// right, each 4 pixels in.
class TSizeListDelegate final : public QStyledItemDelegate {
 public:
  TSizeListDelegate(const TNewDocumentModel& AModel, QObject* AParent)
      : QStyledItemDelegate(AParent), FModel(AModel) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    const QRect r = AOption.rect;
    const QPalette& pal = AOption.palette;
    TDocumentSizeType kind = dstCustom;
    // A row that maps to no size type is one of the blank separator items the constructor inserts;
    // it is drawn as a line only and never highlighted.
    if (!ListPosToDocumentSize(AIndex.row(), kind)) {
      APainter->fillRect(r, pal.color(QPalette::Base));
      APainter->setPen(pal.color(QPalette::Disabled, QPalette::Text));
      const int y = r.top() + r.height() / 2;
      APainter->drawLine(r.left() + 4, y, r.right() - 4, y);
      return;
    }
    const bool selected = (AOption.state & QStyle::State_Selected) != 0;
    APainter->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    APainter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect text = r.adjusted(4, 0, -4, 0);
    APainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       Utf8ToQString(DocumentSizeText(kind)));
    std::string size;
    if (IsUserDocumentSize(kind)) {
      // User presets are indexed from dstUser1, so dstUser1 reads UserSizes()[0] and the next user
      // type reads [1].
      const TDocumentSizeInfo& u = FModel.UserSizes()[size_t(kind - dstUser1)];
      size = DocumentSizeItemText(u.Width, u.Height, TUnitType(u.Unit));
    } else if (IsFixedDocumentSize(kind)) {
      const TFixedDocumentSize& p = FixedDocumentSize(kind);
      size = DocumentSizeItemText(p.Width, p.Height, p.Unit);
    }
    if (!size.empty())
      APainter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, Utf8ToQString(size));
  }

 private:
  // Read at paint time, so a changed preset shows on the next repaint without the list being
  // rebuilt.
  const TNewDocumentModel& FModel;
};

// Copies as many profile entries as the model's user-size array holds, starting from the first.
TNewDocumentModel::TUserSizes ProfileUserSizes() {
  TNewDocumentModel::TUserSizes users{};
  for (size_t i = 0; i < users.size(); ++i)
    users[i] = AppProfile().paperSizeTbl[i];
  return users;
}

void FillUnits(QComboBox& ABox) {
  for (TUnitType u : kUnits)
    ABox.addItem(Utf8ToQString(UnitName(u)));
}

}  // namespace

void TNewNameEdit::keyPressEvent(QKeyEvent* Event) {
  const QString t = Event->text();
  // Only a key that types exactly one UTF-16 unit is checked; accepting the event drops the
  // character. Longer text, such as composed input, passes through, and FileName strips it on OK.
  if (t.size() == 1 && IsForbiddenNameChar(char32_t(t.at(0).unicode()))) {
    Event->accept();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

// Every widget is created with the form or a group box as its Qt parent, which deletes it with the
// form.
TFormNew::TFormNew(const IClipboard& AClipboard, QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      Model(ProfileUserSizes()),
      StaticFileName(new QLabel(QStringLiteral("ファイル名(&N)"), this)),
      EdtFileName(new TNewNameEdit(this)),
      GrpSize(new QGroupBox(QStringLiteral("画像サイズ"), this)),
      StaticType(new QLabel(QStringLiteral("種類(&P)"), GrpSize)),
      CmbType(new QComboBox(GrpSize)),
      RadHorizontal(new QRadioButton(QStringLiteral("横位置(&L)"), GrpSize)),
      RadVertical(new QRadioButton(QStringLiteral("縦位置(&O)"), GrpSize)),
      StaticWidth(new QLabel(QStringLiteral("幅(&W)"), GrpSize)),
      EdtWidth(new TNumEdit(GrpSize)),
      CmbWidth(new QComboBox(GrpSize)),
      StaticHeight(new QLabel(QStringLiteral("高さ(&H)"), GrpSize)),
      EdtHeight(new TNumEdit(GrpSize)),
      CmbHeight(new QComboBox(GrpSize)),
      StaticResolution(new QLabel(QStringLiteral("解像度(&R)"), GrpSize)),
      EdtResolution(new TNumEdit(GrpSize)),
      StaticResolutionUnit(new QLabel(QStringLiteral("pixels/inch"), GrpSize)),
      GrpBackground(new QGroupBox(QStringLiteral("背景"), this)),
      RadWhite(new QRadioButton(QStringLiteral("白(&I)"), GrpBackground)),
      RadTransparent(new QRadioButton(QStringLiteral("透明(&T)"), GrpBackground)) {
  setWindowTitle(QString::fromUtf8(kCaption));
  resize(416, 280);

  StaticFileName->setGeometry(8, 12, 80, 14);
  EdtFileName->setGeometry(92, 8, 212, 21);
  StaticFileName->setBuddy(EdtFileName);

  GrpSize->setGeometry(8, 40, 296, 168);
  StaticType->setGeometry(12, 24, 60, 14);
  CmbType->setGeometry(76, 20, 208, 22);
  RadHorizontal->setGeometry(76, 48, 100, 18);
  RadVertical->setGeometry(180, 48, 100, 18);
  StaticWidth->setGeometry(12, 80, 60, 14);
  EdtWidth->setGeometry(76, 76, 88, 21);
  CmbWidth->setGeometry(168, 76, 72, 22);
  StaticHeight->setGeometry(12, 108, 60, 14);
  EdtHeight->setGeometry(76, 104, 88, 21);
  CmbHeight->setGeometry(168, 104, 72, 22);
  StaticResolution->setGeometry(12, 136, 60, 14);
  EdtResolution->setGeometry(76, 132, 88, 21);
  StaticResolutionUnit->setGeometry(168, 136, 88, 14);
  StaticType->setBuddy(CmbType);
  StaticWidth->setBuddy(EdtWidth);
  StaticHeight->setBuddy(EdtHeight);
  StaticResolution->setBuddy(EdtResolution);

  GrpBackground->setGeometry(8, 216, 296, 52);
  RadWhite->setGeometry(12, 24, 100, 18);
  RadTransparent->setGeometry(120, 24, 100, 18);

  // One item per size type, plus a blank item wherever the next list position is a separator. List
  // positions therefore run ahead of type values after each separator: if position 3 were a
  // separator, type 3 would sit at position 4. ListPos, SelectListPos and the delegate all work in
  // list positions.
  for (int32_t k = 0; k < kDocumentSizeTypeCount; ++k) {
    CmbType->addItem(Utf8ToQString(DocumentSizeText(TDocumentSizeType(k))));
    const bool groupEnd = k + 1 < kDocumentSizeTypeCount &&
                          IsDocumentSizeSeparator(DocumentSizeToListPos(TDocumentSizeType(k)) + 1);
    if (groupEnd) CmbType->addItem(QString());
  }
  CmbType->setMaxVisibleItems(16);
  // The delegate is parented to the combo and draws from the form's model.
  CmbType->setItemDelegate(new TSizeListDelegate(Model, CmbType));
  FillUnits(*CmbWidth);
  FillUnits(*CmbHeight);
  RadHorizontal->setChecked(true);
  RadWhite->setChecked(true);

  // The numeric edits are bound to the model's number fields; resolution always shows no decimals,
  // while width and height take their formats from the model in ShowModel.
  EdtWidth->SetAssociate(&Model.NumWidth);
  EdtHeight->SetAssociate(&Model.NumHeight);
  EdtResolution->SetAssociate(&Model.NumResolution);
  EdtResolution->SetFormatString("%1.0f");

  // Every model change redraws the whole form through ShowModel.
  Model.OnChange = [this] { ShowModel(); };
  CmbType->connect(CmbType, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    // ShowModel's setCurrentIndex emits this signal too; the FShowing check keeps the model from
    // being set back from its own display.
    if (!FShowing) Model.SelectListPos(AIndex);
  });
  CmbWidth->connect(CmbWidth, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    // Index -1 (no row selected) is ignored rather than used to read kUnits.
    if (!FShowing && AIndex >= 0) Model.SetWidthUnit(kUnits[size_t(AIndex)]);
  });
  CmbHeight->connect(CmbHeight, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FShowing && AIndex >= 0) Model.SetHeightUnit(kUnits[size_t(AIndex)]);
  });
  for (QRadioButton* b : {RadHorizontal, RadVertical}) {
    // clicked, unlike toggled, fires for the user's click only, not for ShowModel's setChecked.
    b->connect(b, &QRadioButton::clicked, this, [this, b] {
      if (!FShowing) Model.SetHorizontal(b == RadHorizontal);
    });
  }
  for (QRadioButton* b : {RadWhite, RadTransparent}) {
    b->connect(b, &QRadioButton::clicked, this, [this, b] {
      if (!FShowing) Model.SetTransparent(b == RadTransparent);
    });
  }

  bool hasClip = false;
  int32_t w = 0;
  int32_t h = 0;
  // The recorded clip box wins over the picture's own size. When both fail, or the clipboard holds
  // no DIB V5, hasClip stays false and the size stays 0 by 0.
  if (ClipboardHasDibV5(AClipboard)) {
    sBox box{};
    int32_t bits = 0;
    if (GetClipboardClipBox(AClipboard, box)) {
      hasClip = true;
      w = box.w;
      h = box.h;
    } else {
      hasClip = GetClipboardDibInfo(AClipboard, w, h, bits);
    }
  }
  // ShowModel is called directly so the controls show the started state whether or not Start fires
  // OnChange.
  Model.Start(hasClip, w, h);
  ShowModel();

  // ButtonOK comes from the base form; the chain runs top to bottom through the layout.
  setTabOrder(EdtFileName, CmbType);
  setTabOrder(CmbType, RadHorizontal);
  setTabOrder(RadHorizontal, EdtWidth);
  setTabOrder(EdtWidth, CmbWidth);
  setTabOrder(CmbWidth, EdtHeight);
  setTabOrder(EdtHeight, CmbHeight);
  setTabOrder(CmbHeight, EdtResolution);
  setTabOrder(EdtResolution, RadWhite);
  setTabOrder(RadWhite, ButtonOK);
  EdtFileName->setFocus(Qt::OtherFocusReason);
}

TFormNew::~TFormNew() {
  // Cleared first so that nothing calls ShowModel on a form that is being destroyed. The presets
  // are written back whatever the modal result.
  Model.OnChange = nullptr;
  const TNewDocumentModel::TUserSizes& users = Model.UserSizes();
  for (size_t i = 0; i < users.size(); ++i)
    AppProfile().paperSizeTbl[i] = users[i];
}

std::string TFormNew::FileName() const {
  // Removes the nine characters again, catching those that were pasted and so never passed through
  // keyPressEvent.
  return RemoveForbiddenNameChars(EdtFileName->text().toStdString());
}

void TFormNew::ShowModel() {
  // Guards against re-entry when a control change made here reaches the model and its OnChange.
  if (FShowing) return;
  FShowing = true;
  CmbType->setCurrentIndex(Model.ListPos());
  CmbWidth->setCurrentIndex(int(Model.WidthUnit()));
  CmbHeight->setCurrentIndex(int(Model.HeightUnit()));
  // A format set again would show the value anew under the user's typing.
  if (EdtWidth->FormatString() != Model.WidthFormat())
    EdtWidth->SetFormatString(Model.WidthFormat());
  if (EdtHeight->FormatString() != Model.HeightFormat())
    EdtHeight->SetFormatString(Model.HeightFormat());
  (Model.Horizontal() ? RadHorizontal : RadVertical)->setChecked(true);
  RadHorizontal->setEnabled(Model.OrientationEnabled());
  RadVertical->setEnabled(Model.OrientationEnabled());
  (Model.Transparent() ? RadTransparent : RadWhite)->setChecked(true);
  GrpSize->setTitle(Utf8ToQString(Model.GroupCaption()));
  // Repaints the combo so that the delegate's size text follows a changed user preset.
  CmbType->update();
  FShowing = false;
}

bool ExecuteNewDocumentDialog(TNewDocumentValue& AValue, const IClipboard& AClipboard) {
  const std::unique_ptr<TFormNew> form = MakeForm<TFormNew>(AClipboard);
  // A failed creation counts as a cancel and leaves AValue untouched.
  if (!form) return false;
  form->EdtFileName->setText(QString::fromStdString(AValue.Name));
  // On anything but OK, AValue keeps the caller's values, the name included.
  if (form->ShowModal() != mrOk) return false;
  AValue.Name = form->FileName();
  AValue.Width = form->Model.PixelWidth();
  AValue.Height = form->Model.PixelHeight();
  AValue.DPI = form->Model.Resolution();
  AValue.Transparent = form->RadTransparent->isChecked();
  return true;
}

TModalResult TMainForm::showNewImageDialog() {
  // The dispatch's answer becomes the modal result: true gives mrOk, false gives mrCancel.
  return FileDispatch().newDocumentDialog() ? mrOk : mrCancel;
}
