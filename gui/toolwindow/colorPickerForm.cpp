/*
 * Builds the colour-picker dialog: a picker, a colour cell, a kind list, nine space radio buttons
 * with numeric fields, a hexadecimal code field and a slider-colour check box. Colour changes from
 * the picker and the cell reach FFields.ColorChange tagged with their source, and the code field's
 * text goes to FFields.SetHexText; FFields is built over the form itself. A kind change replaces
 * FColorPicker, so BindPicker and ShowPickerKind follow it. ShowColorPickerDialog seeds the cell
 * and picker, runs the dialog modally and returns the cell's selected colour on OK.
 */
#include "gui/toolwindow/colorPickerForm.h"

#include <QKeyEvent>
#include <QString>

#include "main/toolwindow/colorPicker.h"
#include "main/ui/modalResult.h"

namespace {

// The places the picker and the cell take on the dialog.
constexpr QRect kPickerPlace(11, 5, 284, 266);
constexpr QRect kCellPlace(312, 8, 56, 56);
// The x both dialog buttons are moved to in the constructor.
constexpr int kButtonLeft = 384;

// The kinds the items of the kind list choose.
constexpr int32_t kKindOfItem[3] = {kColorPickerKindArea, kColorPickerKindTriangle,
                                    kColorPickerKindCircle};

// The code field: typed characters pass only as hexadecimal digits or
// backspace. Keys that type nothing (arrows, Delete) and the dialog's own keys
// work as ever; a paste is not typed and goes in whole.
class TColorHexEdit : public TCustomEditEx {
 public:
  using TCustomEditEx::TCustomEditEx;

 protected:
  // The listed keys skip the filter and go straight to the edit; every other key is filtered by
  // its typed text.
  void keyPressEvent(QKeyEvent* Event) override {
    switch (Event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Delete:
        TCustomEditEx::keyPressEvent(Event);
        return;
      default:
        break;
    }
    const QString text = Event->text();
    // Only the first character of the typed text is tested; empty text, as for arrow keys, passes
    // through.
    if (!text.isEmpty() && !IsColorHexKey(text.at(0).unicode())) {
      Event->accept();  // dropped
      return;
    }
    TCustomEditEx::keyPressEvent(Event);
  }
};

// The caption keeps its & mnemonic; x and y place the radio button, and its label sits kLabelGap
// to the right.
struct TRadioPlace {
  const char* caption;
  int x;
  int y;
};

// In the order of the spaces: R, G, B, H, S, V, U, A, L.
constexpr TRadioPlace kRadioPlaces[9] = {
    {"&R", 312, 202}, {"&G", 312, 226},    {"&B", 312, 250},    {"&H", 312, 118}, {"&S", 312, 142},
    {"&V", 312, 166}, {"H(&U)", 392, 118}, {"S(&A)", 392, 142}, {"&L", 392, 166},
};

constexpr int kRadioSide = 16;
constexpr int kLabelGap = 18;
constexpr int kEditWidth = 32;
constexpr int kEditHeight = 21;

// The format string shows whole numbers, with no decimals.
TNumEdit* MakeNumEdit(QWidget* AParent, int X, int Y) {
  auto* edit = new TNumEdit(AParent);
  edit->setGeometry(X, Y, kEditWidth, kEditHeight);
  edit->SetFormatString("%1.0f");
  return edit;
}

}  // namespace

TColorPickerForm::TColorPickerForm(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      LabelK(new QLabel(QString::fromUtf8("種類(&K)"), this)),
      ComboBoxK(new QComboBox(this)),
      RadioButtons{},
      RadioLabels{},
      EditH(MakeNumEdit(this, 344, 116)),
      EditS(MakeNumEdit(this, 344, 140)),
      EditV(MakeNumEdit(this, 344, 164)),
      EditU(MakeNumEdit(this, 440, 116)),
      EditA(MakeNumEdit(this, 440, 140)),
      EditL(MakeNumEdit(this, 440, 166)),
      EditR(MakeNumEdit(this, 344, 200)),
      EditG(MakeNumEdit(this, 344, 224)),
      EditB(MakeNumEdit(this, 344, 248)),
      LabelSharp(new QLabel(QStringLiteral("#"), this)),
      EditSharp(new TColorHexEdit(this)),
      CheckBoxC(new QCheckBox(QString::fromUtf8("スライダの色を変える(&D)"), this)),
      FFields(*this) {
  setWindowTitle(QString::fromUtf8("カラーピッカー"));
  resize(488, 300);
  // The base keeps its buttons at the right edge once a resize reaches it,
  // which a dialog not yet shown has not had.
  ButtonOK->move(kButtonLeft, ButtonOK->y());
  ButtonCancel->move(kButtonLeft, ButtonCancel->y());

  // The dialog starts with an area picker, matching item 0 of the kind list.
  FColorPicker = new TColorPicker(this);
  FColorPicker->SetBounds(kPickerPlace.x(), kPickerPlace.y(), kPickerPlace.width(),
                          kPickerPlace.height());
  BindPicker();

  FColorCell = new TPickerColorCell(this);
  FColorCell->SetBounds(kCellPlace.x(), kCellPlace.y(), kCellPlace.width(), kCellPlace.height());
  FColorCell->SetDrawInitialColor(true);
  FColorCell->SetCallPickerDialog(false);
  // Cell edits are reported with the Cell source so the shared fields can tell them from picker
  // changes.
  FColorCell->OnChange = [this](TCustomColorCell&) {
    FFields.ColorChange(TColorDialogSource::Cell);
  };
  // Only the point is passed on; button and modifiers are ignored.
  FColorCell->OnMouseDown = [this](TCustomColorCell&, Qt::MouseButton, Qt::KeyboardModifiers, int X,
                                   int Y) { CellMouseDown(X, Y); };

  LabelK->move(312, 84);
  LabelK->setBuddy(ComboBoxK);
  ComboBoxK->setGeometry(352, 80, 120, 21);
  ComboBoxK->addItem(QString::fromUtf8("エリアとスライダ"));
  ComboBoxK->addItem(QString::fromUtf8("色相環とエリア"));
  ComboBoxK->addItem(QString::fromUtf8("色相環とスライダ"));
  ComboBoxK->setCurrentIndex(0);

  // Index i is both the position in kRadioPlaces and the space the button stands for, which
  // RadioButtonClick relies on.
  for (int i = 0; i < 9; ++i) {
    const TRadioPlace& place = kRadioPlaces[i];
    auto* radio = new QRadioButton(this);
    radio->setGeometry(place.x, place.y, kRadioSide, kRadioSide);
    auto* label = new QLabel(QString::fromUtf8(place.caption), this);
    label->move(place.x + kLabelGap, place.y);
    label->setBuddy(radio);
    RadioButtons[size_t(i)] = radio;
    RadioLabels[size_t(i)] = label;
  }
  // Checked before the toggled handlers are connected, so no RadioButtonClick runs here.
  RadioButtons[cpHSV]->setChecked(true);

  // Edits and managers are paired by position; this order differs from the radio order.
  TNumEdit* const edits[9] = {EditH, EditS, EditV, EditU, EditA, EditL, EditR, EditG, EditB};
  TNumMngr* const fields[9] = {&FFields.NumH, &FFields.NumS, &FFields.NumV,
                               &FFields.NumU, &FFields.NumA, &FFields.NumL,
                               &FFields.NumR, &FFields.NumG, &FFields.NumB};
  for (int i = 0; i < 9; ++i)
    edits[i]->SetAssociate(fields[i]);

  LabelSharp->move(316, 276);
  EditSharp->setGeometry(330, 274, 46, kEditHeight);
  // Six characters: one two-digit hexadecimal code per channel.
  EditSharp->setMaxLength(6);
  EditSharp->SetAlignment(TAlignment::taRightJustify);
  EditSharp->setText(QStringLiteral("000000"));

  CheckBoxC->move(16, 276);
  CheckBoxC->adjustSize();
  CheckBoxC->setChecked(true);

  // The handlers go on last: building the controls reports nothing.
  connect(ComboBoxK, &QComboBox::currentIndexChanged, this, [this] { ComboBoxKChange(); });
  // toggled fires for the button being unchecked too; only the newly checked one acts.
  for (int i = 0; i < 9; ++i) {
    connect(RadioButtons[size_t(i)], &QRadioButton::toggled, this, [this, i](bool AChecked) {
      if (AChecked) RadioButtonClick(static_cast<TColorPickerSpace>(i));
    });
  }
  connect(CheckBoxC, &QCheckBox::toggled, this, [this] { CheckBoxCClick(); });
  // This fires for every text change, including the setText in ShowHexText.
  connect(EditSharp, &QLineEdit::textChanged, this,
          [this](const QString& AText) { FFields.SetHexText(AText.toStdString()); });
  // Brings radio states and the check box in line with the picker's actual space and kind.
  ShowPickerKind();
}

TColorPickerForm::~TColorPickerForm() {
  // The children go after the fields: nothing they report may reach them.
  disconnect(EditSharp, nullptr, this, nullptr);
  // Guarded because FColorPicker is a replaceable pointer; FColorCell is used unchecked.
  if (FColorPicker != nullptr) FColorPicker->OnChange = nullptr;
  FColorCell->OnChange = nullptr;
  FColorCell->OnMouseDown = nullptr;
}

// Needed after construction and after each kind change, since the replacement picker is a new
// object.
void TColorPickerForm::BindPicker() {
  FColorPicker->OnChange = [this](TCustomColorPicker&) {
    FFields.ColorChange(TColorDialogSource::Picker);
  };
}

// The cpLHS bound keeps the space a valid index into the nine buttons. Checking a button can run
// RadioButtonClick, which only reapplies the current space.
void TColorPickerForm::ShowPickerKind() {
  const TColorPickerSpace type = FColorPicker->GetColorSpace();
  if (type <= cpLHS) RadioButtons[type]->setChecked(true);
  const TColorPickerSpaces spaces = FColorPicker->GetSupportSpaces();
  for (int i = 0; i < 9; ++i) {
    RadioButtons[size_t(i)]->setEnabled(
        ColorPickerSpaceIn(spaces, static_cast<TColorPickerSpace>(i)));
  }
  // The ring picker ignores the slider-colour option, so the check box is greyed out for it.
  CheckBoxC->setEnabled(FColorPicker->GetPickerKind() != kColorPickerKindTriangle);
}

// An item outside 0..2, such as -1 for an empty list, changes nothing. Each item remembers its own
// space in FColorSpaces, so item 1 gives the triangle kind in the space last chosen for it.
void TColorPickerForm::ComboBoxKChange() {
  const int item = ComboBoxK->currentIndex();
  if (item < 0 || item > 2) return;
  (void)ChangeColorPickerKind(FColorPicker, kKindOfItem[item], FColorSpaces[size_t(item)]);
  BindPicker();
  ShowPickerKind();
}

void TColorPickerForm::RadioButtonClick(TColorPickerSpace ASpace) {
  // Disabled spaces are ignored even if a toggle arrives for them.
  if (!ColorPickerSpaceIn(FColorPicker->GetSupportSpaces(), ASpace)) return;
  const int item = ComboBoxK->currentIndex();
  if (item < 0 || item > 2) return;
  FColorSpaces[size_t(item)] = ASpace;
  FColorPicker->SetColorSpace(ASpace);
}

void TColorPickerForm::CheckBoxCClick() {
  FColorPicker->SetSliderColorChange(CheckBoxC->isChecked());
}

// Only a press on the cell's initial-colour part counts; a nonzero IsEqualPickerColor result makes
// the picker take the initial colour, and its OnChange then updates the fields.
void TColorPickerForm::CellMouseDown(int X, int Y) {
  if (FColorCell->GetPartFromPoint(QPoint(X, Y)) != pccInitialColor) return;
  const TColorPickerValue initial = FColorCell->GetInitialColor();
  if (IsEqualPickerColor(FColorPicker->GetColors(), initial) != 0) {
    FColorPicker->SetColors(initial);
  }
}

TColorPickerValue TColorPickerForm::GetPickerColors() const {
  return FColorPicker->GetColors();
}

void TColorPickerForm::SetPickerColors(const TColorPickerValue& AValue) {
  FColorPicker->SetColors(AValue);
}

TColorManager& TColorPickerForm::PickerManager() {
  // The dialog's picker always holds a manager: only a kind change moves
  // it, and that hands it to the new picker at once.
  return *FColorPicker->GetManager();
}

// A false result, an empty picture, is ignored.
void TColorPickerForm::RebuildPicker() {
  (void)FColorPicker->RebuildImage();
}

TColorPickerValue TColorPickerForm::GetCellColor() const {
  return FColorCell->GetSelectColor();
}

void TColorPickerForm::SetCellColor(const TColorPickerValue& AValue) {
  FColorCell->SetSelectColor(AValue);
}

void TColorPickerForm::InvalidatePicker() {
  FColorPicker->Paint();
}

// setText also raises textChanged, so the text goes back through FFields.SetHexText.
void TColorPickerForm::ShowHexText(const std::string& AText) {
  EditSharp->setText(QString::fromStdString(AText));
}

// On cancel AColor is left as given; on OK it takes the cell's selected colour, not the picker's.
bool ShowColorPickerDialog(TColorPickerValue& AColor) {
  TColorPickerForm form;
  form.ColorCell()->SetInitialColor(AColor);
  form.ColorCell()->SetSelectColor(AColor);
  form.ColorPicker()->SetColors(AColor);
  if (form.ShowModal() != mrOk) return false;
  AColor = form.ColorCell()->GetSelectColor();
  return true;
}
