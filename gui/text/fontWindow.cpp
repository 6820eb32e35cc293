/*
 * Builds the font window's widget and the handle the document window holds. TFontWindowForm lays
 * out fixed controls, loads the saved font settings from the app profile, and fills the face and
 * character-set lists from the current font engine. Each control's handler stores its value in a
 * field, passes it to the target document window's text editor and asks that window to redraw.
 * setFonwWinInfo works in the other direction: it sets the controls from the editor while
 * FUpdateInfo is raised, so the handlers it triggers pass update off. FormClose writes the
 * settings back to the profile. TFontWindowHandle owns the form through a QPointer, forwards calls
 * to it and shares its FShowing flag with the form by pointer.
 */
#include "gui/text/fontWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <string_view>
#include <utility>

#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/pngLoad.h"
#include "main/fonts/fontEngine.h"
#include "main/paper/paperHost.h"
#include "main/shell/appProfile.h"
#include "main/text/fontWindowRules.h"

namespace {

// A text colour as the colour cell's value.
TColorPickerValue PickerColorOfText(sBGRA AColor) {
  // The alpha is forced to 255 whatever the text colour carries; the components go to MakeColor32
  // in B, G, R order.
  return Color32ToPickerColor(MakeColor32(AColor.B, AColor.G, AColor.R, 255));
}

// One entry of the included icon table: the name LoadFontWindowImage looks up, and the PNG bytes
// with their length.
struct TEmbeddedPng {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};

#include "fontWindowIconPngs.inc"

// Used both as the first size and as the fixed size, so the window cannot be resized.
constexpr int kClientWidth = 312;
constexpr int kClientHeight = 146;

// The face list tells when it opens: the composition ends before the user
// picks a face.
class TFaceComboBox final : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Runs just before the list opens; when it is empty, nothing extra happens.
  std::function<void()> OnDropDown;

  // The callback runs before the base class opens the popup, so the composition is closed before
  // the list appears.
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

// Group is the button's group index, and AllowAllUp false makes that group keep one button down; X
// and Y are the button's place in the window.
struct SButtonPlace {
  const char* Hint;
  const char* Resource;
  int32_t Group;
  bool AllowAllUp;
  int X;
  int Y;
};

// Bold, italic and vertical toggle on their own; the alignments are one
// group of which one is always down.
constexpr std::array<SButtonPlace, kFontButtonCount> kButtonPlaces{{
    {"太字", "Text_Bold", 1, true, 8, 72},
    {"斜体", "Text_Italic", 2, true, 30, 72},
    {"縦書き", "Text_Vert", 3, true, 52, 72},
    {"左揃え", "Text_Align_Left", 4, false, 84, 72},
    {"中央揃え", "Text_Align_Center", 4, false, 106, 72},
    {"右揃え", "Text_Align_Right", 4, false, 128, 72},
}};

// A linear search by name, where the first matching entry decides; false when no entry has the
// name, when decoding fails or when it yields an empty image.
bool LoadFontWindowImage(std::string_view AName, TPngImage& AImage) {
  for (const TEmbeddedPng& png : kFontWindowIconPngs) {
    if (AName != png.Name) continue;
    return LoadPngImage(png.Data, png.Size, AImage) == IMKDLLERR_NOTHING && !AImage.Empty();
  }
  return false;
}

// Every label is 16 px high; the parent takes ownership through Qt parenting.
QLabel* NewLabel(QWidget& AParent, const char* AText, int X, int Y, int W) {
  auto* label = new QLabel(QString::fromUtf8(AText), &AParent);
  label->setGeometry(X, Y, W, 16);
  return label;
}

// "%1.0f" shows whole numbers only; the edit is bound to its model here and unbound in the form's
// destructor.
TNumEdit* NewNumEdit(QWidget& AParent, TNumMngr& AModel, int X, int Y) {
  auto* edit = new TNumEdit(&AParent);
  edit->setGeometry(X, Y, 40, 21);
  edit->SetFormatString("%1.0f");
  edit->setMaxLength(16);
  edit->SetAssociate(&AModel);
  return edit;
}

// Face names match as the font families do, ignoring case.
int FindFace(const QComboBox& AList, const std::u16string& AFace) {
  // Returns the first matching index, or -1 when none matches; setCurrentIndex(-1) then clears the
  // selection.
  for (int i = 0; i < AList.count(); ++i)
    if (SameFaceName(AList.itemText(i).toStdU16String(), AFace)) return i;
  return -1;
}

// Only the alignment buttons reach this from StyleClick; any other button falls through to taLeft.
TTextAlignType AlignOf(TFontButton AButton) {
  switch (AButton) {
    case TFontButton::AlignCenter:
      return taCenter;
    case TFontButton::AlignRight:
      return taRight;
    default:
      return taLeft;
  }
}

// Any alignment other than centre and right selects the left button.
TFontButton ButtonOfAlign(TTextAlignType AAlign) {
  switch (AAlign) {
    case taCenter:
      return TFontButton::AlignCenter;
    case taRight:
      return TFontButton::AlignRight;
    default:
      return TFontButton::AlignLeft;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The form

TFontWindowForm::TFontWindowForm()
    : TBaseForm(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("文字入力"));
  // Typing goes on into the canvas while the window shows.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(kClientWidth, kClientHeight);
  setFixedSize(kClientWidth, kClientHeight);
  FUpdateInfo = false;
  // The controls must exist before LoadPreferences writes to their models and buttons, and the
  // face list must be filled after it because the list depends on the vertical button's state.
  CreateControls();
  LoadPreferences();
  FillFaceList();
  cmbBoxFaceName->setCurrentIndex(FindFace(*cmbBoxFaceName, FFaceName));
  // The handler runs here by hand because setCurrentIndex does not emit activated. With no target
  // yet, it only sets FFaceName and replaces the saved character set with the face's first one
  // (kDefaultCharset when the face lists none).
  cmbBoxFaceNameChange();
  // Built from the loaded settings, including the vertical state and the bold and italic buttons.
  FCurFont = std::make_unique<TFont>(
      FontWindowFont(FFaceName, FCharSet, FPointNum, Down(TFontButton::Vert), Styles()));
  // The check boxes stay hidden, but Styles still reads the first two.
  for (QCheckBox* box : FCheckBoxes) box->hide();
}

TFontWindowForm::~TFontWindowForm() {
  // The edits unbind from the models before the models go.
  for (TNumEdit* edit : {NumSize, NumKerning, NumLeading}) edit->SetAssociate(nullptr);
}

void TFontWindowForm::CreateControls() {
  LabelF = NewLabel(*this, "フォント", 8, 11, 46);
  auto* faces = new TFaceComboBox(this);
  faces->OnDropDown = [this] { cmbBoxFaceNameDropDown(); };
  cmbBoxFaceName = faces;
  cmbBoxFaceName->setGeometry(56, 8, 248, 22);
  // activated fires only when the user chooses an item, not on setCurrentIndex, so code that
  // changes the index calls cmbBoxFaceNameChange itself.
  connect(cmbBoxFaceName, &QComboBox::activated, this, [this](int) { cmbBoxFaceNameChange(); });

  SetupFontNumMngr(NumMngrSize, kFontSizeModel);
  SetupFontNumMngr(NumMngrKerning, kFontKerningModel);
  SetupFontNumMngr(NumMngrLeading, kFontLeadingModel);
  LabelS = NewLabel(*this, "サイズ", 8, 42, 40);
  NumSize = NewNumEdit(*this, NumMngrSize, 50, 38);
  Label1 = NewLabel(*this, "pt", 93, 42, 16);
  LabelP = NewLabel(*this, "字間", 112, 42, 32);
  NumKerning = NewNumEdit(*this, NumMngrKerning, 146, 38);
  Label2 = NewLabel(*this, "px", 189, 42, 16);
  LabelL = NewLabel(*this, "行間", 214, 42, 30);
  NumLeading = NewNumEdit(*this, NumMngrLeading, 246, 38);
  Label3 = NewLabel(*this, "px", 289, 42, 16);
  // Lets eventFilter end the IME composition when any of the three edits is clicked.
  for (TNumEdit* edit : {NumSize, NumKerning, NumLeading}) edit->installEventFilter(this);
  // Each model forwards its changes to its own handler; the handlers take no notice of the sender.
  NumMngrSize.OnChange = [this](TNumMngr&) { NumMngrSizeChange(); };
  NumMngrKerning.OnChange = [this](TNumMngr&) { NumMngrKerningChange(); };
  NumMngrLeading.OnChange = [this](TNumMngr&) { NumMngrLeadingChange(); };

  FColorCell = new TPickerColorCell(this);
  FColorCell->SetBounds(160, 68, 44, 44);
  FColorCell->SetDrawInitialColor(false);
  FColorCell->SetCallPickerDialog(true);
  FColorCell->OnChange = [this](TCustomColorCell&) { ColorCellChange(); };

  // TFontButton(i) relies on kButtonPlaces listing the buttons in the enum's order.
  for (size_t i = 0; i < kFontButtonCount; ++i) {
    const SButtonPlace& place = kButtonPlaces[i];
    auto* button = new TQrImageButton(this);
    button->setGeometry(place.X, place.Y, 20, 20);
    button->SetHint(QString::fromUtf8(place.Hint));
    TPngImage image;
    // When the icon is not found, the button stays without an image; SetImage's result is not
    // used.
    if (LoadFontWindowImage(place.Resource, image)) (void)button->SetImage(image);
    button->SetGroupIndex(place.Group);
    button->SetAllowAllUp(place.AllowAllUp);
    const auto which = TFontButton(i);
    button->OnClick = [this, which](TItemPicker&) { StyleClick(which); };
    FButtons[i] = button;
  }
  // Starts the alignment group with Left down, so one alignment is always down.
  FButtons[size_t(TFontButton::AlignLeft)]->SetDown(true);

  // Although hidden, this list still sets FCharSet through FillCharSetList and
  // cmbBoxCharSetChange.
  cmbBoxCharSet = new QComboBox(this);
  cmbBoxCharSet->setGeometry(56, 118, 96, 22);
  cmbBoxCharSet->hide();
  connect(cmbBoxCharSet, &QComboBox::activated, this, [this](int) { cmbBoxCharSetChange(); });

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setGeometry(228, 72, 76, 25);
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  ButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  ButtonCancel->setGeometry(228, 104, 76, 25);
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

  const std::array<const char*, 5> checks{"下線(&U)", "取消線(&S)", "アンチエイリアス(&A)",
                                          "縁取り(&?)", "袋文字(&?)"};
  for (size_t i = 0; i < checks.size(); ++i) {
    FCheckBoxes[i] = new QCheckBox(QString::fromUtf8(checks[i]), this);
    // Stacked 8 px apart from y 100: 100, 108, 116, 124 and 132; the constructor hides them all.
    FCheckBoxes[i]->setGeometry(8, 100 + int(i) * 8, 120, 18);
  }
}

void TFontWindowForm::LoadPreferences() {
  const CAppProfile& p = AppProfile();
  QPoint at = pos();
  // Each axis is taken from the profile only when it is positive; 0 or a negative value keeps the
  // widget's own position on that axis.
  if (p.fontDlgPos.x > 0) at.setX(p.fontDlgPos.x);
  if (p.fontDlgPos.y > 0) at.setY(p.fontDlgPos.y);
  move(at);
  SFontWindowPrefs prefs;
  prefs.Face = p.fontFace;
  prefs.Charset = p.fontCharset;
  prefs.Point = p.fontPoint;
  prefs.Spacing = p.fontSpacing;
  prefs.Leading = p.fontLeading;
  prefs.Bold = p.fontBold;
  prefs.Italic = p.fontItalic;
  // The raw profile values pass through FontWindowSettingsFromPrefs together with the current font
  // engine before the fields take them.
  const SFontWindowSettings s = FontWindowSettingsFromPrefs(CurrentFontEngine(), prefs);
  FCharSet = s.CharSet;
  FFaceName = s.FaceName;
  FPointNum = s.PointNum;
  FSpacing = s.Spacing;
  FLeading = s.Leading;
  NumMngrSize.SetValue(float(FPointNum));
  NumMngrKerning.SetValue(float(FSpacing));
  NumMngrLeading.SetValue(float(FLeading));
  FButtons[size_t(TFontButton::Bold)]->SetDown(s.Bold);
  FButtons[size_t(TFontButton::Italic)]->SetDown(s.Italic);
}

void TFontWindowForm::FormClose() {
  CAppProfile& p = AppProfile();
  // Records the position and size, then converts the settings back through
  // FontWindowPrefsFromSettings, mirroring LoadPreferences.
  p.fontDlgPos = TPoint{x(), y()};
  p.fontDlgSize = sSize{width(), height()};
  SFontWindowSettings s;
  s.FaceName = FFaceName;
  s.CharSet = FCharSet;
  s.PointNum = FPointNum;
  s.Spacing = FSpacing;
  s.Leading = FLeading;
  s.Bold = Down(TFontButton::Bold);
  s.Italic = Down(TFontButton::Italic);
  const SFontWindowPrefs prefs = FontWindowPrefsFromSettings(s);
  p.fontFace = prefs.Face;
  p.fontPoint = prefs.Point;
  p.fontSpacing = prefs.Spacing;
  p.fontLeading = prefs.Leading;
  p.fontCharset = prefs.Charset;
  p.fontBold = prefs.Bold;
  p.fontItalic = prefs.Italic;
  hide();
  // Tells the handle that the window is hidden, so its Close does nothing more; after Detach the
  // pointer is null and nothing is written.
  if (FShowingFlag != nullptr) *FShowingFlag = false;
}

void TFontWindowForm::FillFaceList() {
  cmbBoxFaceName->clear();
  // The faces offered depend on whether the vertical button is down when this runs.
  for (const std::u16string& face : FontWindowFaceNames(CurrentFontEngine(), Down(TFontButton::Vert)))
    cmbBoxFaceName->addItem(QString::fromStdU16String(face));
}

void TFontWindowForm::FillCharSetList() {
  cmbBoxCharSet->clear();
  for (const SFontCharsetEntry& entry : FontWindowCharsets(CurrentFontEngine(), FFaceName))
    cmbBoxCharSet->addItem(QString::fromStdU16String(entry.Name), int(entry.CharSet));
  // Selects the first entry, or -1 when the face has no character sets.
  cmbBoxCharSet->setCurrentIndex(cmbBoxCharSet->count() > 0 ? 0 : -1);
}

// ---------------------------------------------------------------------------
// The editor and the document window

TFontTextEditor* TFontWindowForm::Editor() const {
  // Null without a target window, or when that window returns no editor.
  return FTargetDW != nullptr ? FTargetDW->textEditor() : nullptr;
}

void TFontWindowForm::Redraw() const {
  if (FTargetDW != nullptr) FTargetDW->redrawEditedText();
}

bool TFontWindowForm::Down(TFontButton AButton) const {
  return FButtons[size_t(AButton)]->GetDown();
}

// The style bits combine; for example, bold and italic down give kFontStyleBold |
// kFontStyleItalic.
uint8_t TFontWindowForm::Styles() const {
  uint8_t style = 0;
  if (Down(TFontButton::Bold)) style |= kFontStyleBold;
  if (Down(TFontButton::Italic)) style |= kFontStyleItalic;
  if (FCheckBoxes[0]->isChecked()) style |= kFontStyleUnderline;
  if (FCheckBoxes[1]->isChecked()) style |= kFontStyleStrikeOut;
  return style;
}

void TFontWindowForm::setColor(const TColorPickerValue& AColor) {
  FColorCell->SetSelectColor(AColor);
}

void TFontWindowForm::initParam() {
  TFontTextEditor* editor = Editor();
  if (editor == nullptr) return;
  // Every push passes update on. The character set goes along with the face; vertical writing and
  // alignment are not pushed.
  editor->changeFaceName(FFaceName, FCharSet, true);
  editor->changeFontSize(FPointNum, true);
  editor->changeKerning(FSpacing, true);
  editor->changeLeading(FLeading, true);
  editor->changeItalic(Down(TFontButton::Italic), true);
  editor->changeBold(Down(TFontButton::Bold), true);
  const TColorPickerValue colour = FColorCell->GetSelectColor();
  editor->changeColor(FontColorComponent(colour.rgb[0]), FontColorComponent(colour.rgb[1]),
                      FontColorComponent(colour.rgb[2]), true);
}

void TFontWindowForm::setFonwWinInfo(const SFontWinInfo& AInfo) {
  // SReset puts FUpdateInfo back to false on every way out of this method, so Update() is false
  // only while it runs.
  FUpdateInfo = true;
  struct SReset {
    bool& flag;
    ~SReset() { flag = false; }
  } reset{FUpdateInfo};
  if (AInfo.faceName.empty()) {
    // An empty face clears the selection but leaves FFaceName as it was.
    cmbBoxFaceName->setCurrentIndex(-1);
  } else {
    // A face not installed here is not listed: the selection stays and the
    // editor keeps the text's face.
    const int index = FindFace(*cmbBoxFaceName, AInfo.faceName);
    // The handler runs only for a different index, so an unchanged face does not refill the
    // character-set list.
    if (index >= 0 && index != cmbBoxFaceName->currentIndex()) {
      cmbBoxFaceName->setCurrentIndex(index);
      cmbBoxFaceNameChange();
    }
  }
  // Each value is written only when it differs from what the model holds.
  if (float(AInfo.pointNum) != NumMngrSize.GetValue()) NumMngrSize.SetValue(float(AInfo.pointNum));
  if (float(AInfo.kerning) != NumMngrKerning.GetValue())
    NumMngrKerning.SetValue(float(AInfo.kerning));
  if (float(AInfo.leading) != NumMngrLeading.GetValue())
    NumMngrLeading.SetValue(float(AInfo.leading));
  if (Down(TFontButton::Italic) != AInfo.italic)
    FButtons[size_t(TFontButton::Italic)]->SetDown(AInfo.italic);
  if (Down(TFontButton::Bold) != AInfo.bold) FButtons[size_t(TFontButton::Bold)]->SetDown(AInfo.bold);
  if (Down(TFontButton::Vert) != AInfo.vert) FButtons[size_t(TFontButton::Vert)]->SetDown(AInfo.vert);
  // The alignment is set every time, with no comparison.
  FButtons[size_t(ButtonOfAlign(AInfo.align))]->SetDown(true);
  FColorCell->SetSelectColor(PickerColorOfText(AInfo.color));
}

std::unique_ptr<TFont> TFontWindowForm::getCurFont() const {
  // Unlike FCurFont, this font is always built with vertical off.
  return std::make_unique<TFont>(FontWindowFont(FFaceName, FCharSet, FPointNum, false, Styles()));
}

// ---------------------------------------------------------------------------
// The handlers

void TFontWindowForm::cmbBoxFaceNameChange() {
  // Nothing selected keeps the face: the editor never gets an empty one.
  if (cmbBoxFaceName->currentIndex() >= 0)
    FFaceName = cmbBoxFaceName->currentText().toStdU16String();
  // The character-set list follows FFaceName even when nothing is selected.
  FillCharSetList();
  cmbBoxCharSetChange();
  if (TFontTextEditor* editor = Editor()) {
    // While setFonwWinInfo runs, Update() is false, so the editor gets the change with update off.
    editor->changeFaceName(FFaceName, FCharSet, Update());
    Redraw();
  }
}

void TFontWindowForm::cmbBoxCharSetChange() {
  // An empty list or no selection gives kDefaultCharset; otherwise the value is the int stored
  // with the entry.
  FCharSet = cmbBoxCharSet->count() == 0 || cmbBoxCharSet->currentIndex() < 0
                 ? uint8_t(kDefaultCharset)
                 : uint8_t(cmbBoxCharSet->currentData().toInt());
  if (TFontTextEditor* editor = Editor()) {
    editor->changeCharset(FCharSet, Update());
    Redraw();
  }
}

void TFontWindowForm::NumMngrSizeChange() {
  // Unlike kerning and leading, the size is stored even without a target window.
  FPointNum = FontNumValue(NumMngrSize);
  if (TFontTextEditor* editor = Editor()) {
    editor->changeFontSize(FPointNum, Update());
    Redraw();
  }
}

void TFontWindowForm::NumMngrKerningChange() {
  // Without a target window, the kerning change is dropped and FSpacing keeps its old value.
  if (FTargetDW == nullptr) return;
  FSpacing = FontNumValue(NumMngrKerning);
  if (TFontTextEditor* editor = Editor()) {
    editor->changeKerning(FSpacing, Update());
    Redraw();
  }
}

void TFontWindowForm::NumMngrLeadingChange() {
  // Like kerning: without a target window, FLeading is left as it was.
  if (FTargetDW == nullptr) return;
  FLeading = FontNumValue(NumMngrLeading);
  if (TFontTextEditor* editor = Editor()) {
    editor->changeLeading(FLeading, Update());
    Redraw();
  }
}

void TFontWindowForm::ColorCellChange() {
  TFontTextEditor* editor = Editor();
  if (editor == nullptr) return;
  // The three picker channels go through FontColorComponent before the editor gets them.
  const TColorPickerValue colour = FColorCell->GetSelectColor();
  editor->changeColor(FontColorComponent(colour.rgb[0]), FontColorComponent(colour.rgb[1]),
                      FontColorComponent(colour.rgb[2]), Update());
  Redraw();
}

void TFontWindowForm::StyleClick(TFontButton AButton) {
  // The press has already put a toggle up or down, or an alignment down
  // and the others up.
  TFontTextEditor* editor = Editor();
  if (editor == nullptr) return;
  const bool down = Down(AButton);
  switch (AButton) {
    case TFontButton::Bold:
      editor->changeBold(down, Update());
      break;
    case TFontButton::Italic:
      editor->changeItalic(down, Update());
      break;
    case TFontButton::Vert:
      editor->changeVert(down, Update());
      // Editor() was non-null, so FTargetDW is set; the composition is closed and its font
      // switched to match the writing direction.
      FTargetDW->closeImeWindow();
      FTargetDW->changeImmCompositionFont(down);
      break;
    case TFontButton::AlignLeft:
    case TFontButton::AlignCenter:
    case TFontButton::AlignRight:
      editor->changeAlign(AlignOf(AButton), Update());
      break;
  }
  Redraw();
}

// Opening the face list ends any IME composition first.
void TFontWindowForm::cmbBoxFaceNameDropDown() { MouseDownToEndIme(); }

void TFontWindowForm::MouseDownToEndIme() {
  if (FTargetDW != nullptr) FTargetDW->closeImeWindow();
}

void TFontWindowForm::ButtonOKClick() { EndEdit(true); }

void TFontWindowForm::ButtonCancelClick() { EndEdit(false); }

// Ending the edit closes and drops this window's handle from inside the
// window's own handler; the handle then leaves the form to the event loop.
void TFontWindowForm::EndEdit(bool AIsComplete) {
  // The target is kept in a local because endTextEdit can drop the handle, whose Detach clears
  // FTargetDW.
  IDocumentWindow* target = FTargetDW;
  if (target == nullptr) return;
  // While FEnding is above zero, Ending() makes the handle's destructor use deleteLater, so this
  // object outlives the call it is inside.
  ++FEnding;
  target->endTextEdit(AIsComplete);
  --FEnding;
}

void TFontWindowForm::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    // Return and Enter act as OK and Escape as Cancel, whichever control has the focus; other keys
    // go to the base form.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Event->accept();
      ButtonOKClick();
      return;
    case Qt::Key_Escape:
      Event->accept();
      ButtonCancelClick();
      return;
    default:
      TBaseForm::keyPressEvent(Event);
  }
}

void TFontWindowForm::mousePressEvent(QMouseEvent* Event) {
  // A click on the window itself takes the focus before the base handling.
  setFocus(Qt::MouseFocusReason);
  TBaseForm::mousePressEvent(Event);
}

// Closed by the window system: the settings are kept and the window hides;
// the edit goes on, and the document window closes the window at its end.
void TFontWindowForm::closeEvent(QCloseEvent* Event) {
  FormClose();
  Event->accept();
}

bool TFontWindowForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress &&
      (Watched == NumSize || Watched == NumKerning || Watched == NumLeading))
    MouseDownToEndIme();
  // The base class's result is returned, so the press still reaches the edit after the composition
  // ends.
  return TBaseForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// The handle

TFontWindowHandle::TFontWindowHandle() : FForm(new TFontWindowForm()) {
  // The form writes the handle's FShowing through this pointer when FormClose hides it.
  FForm->SetShowingFlag(&FShowing);
}

TFontWindowHandle::~TFontWindowHandle() {
  // The QPointer is null once the form has been deleted elsewhere.
  if (FForm.isNull()) return;
  // Detach stops the form from reaching the document window or this handle's FShowing after the
  // handle is gone.
  FForm->Detach();
  FForm->hide();
  // Inside EndEdit the form's own handler is still on the stack, so deletion waits for the event
  // loop.
  if (FForm->Ending())
    FForm->deleteLater();
  else
    delete FForm.data();
}

void TFontWindowHandle::setDrawWindow(IDocumentWindow* AWindow) {
  if (!FForm.isNull()) FForm->setDrawWindow(AWindow);
}

void TFontWindowHandle::setColor(sBGRA AColor) {
  if (FForm.isNull()) return;
  FForm->setColor(PickerColorOfText(AColor));
}

void TFontWindowHandle::initParam() {
  if (!FForm.isNull()) FForm->initParam();
}

void TFontWindowHandle::setFonwWinInfo(const SFontWinInfo& AInfo) {
  if (!FForm.isNull()) FForm->setFonwWinInfo(AInfo);
}

void TFontWindowHandle::Show() {
  if (FForm.isNull()) return;
  FForm->show();
  FShowing = true;
}

void TFontWindowHandle::Close() {
  // Does nothing unless Show ran and no FormClose has cleared the flag since.
  if (FForm.isNull() || !FShowing) return;
  FForm->FormClose();
}

// The document window argument is not used; the target arrives later through setDrawWindow.
std::unique_ptr<TFontWindow2> MakeFontWindow(IDocumentWindow* /*AWindow*/) {
  return std::make_unique<TFontWindowHandle>();
}

void InstallFontWindow() { SetFontWindowFactory(&MakeFontWindow); }

void UninstallFontWindow() {
  // Clears the factory only if it is still this one, so another installed factory stays in place.
  if (FontWindowFactory() == &MakeFontWindow) SetFontWindowFactory(nullptr);
}
