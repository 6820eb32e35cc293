/*
 * Builds the ruler rename dialog and the ruler property window with one option frame per ruler
 * kind, and installs both as the dialogs reached through the ruler dialog hooks. Each option frame
 * is a scroll area over a content widget of set size: BindNumber links a number model with its
 * track bar and edit both ways, and MakeColorCell puts a colour cell in a placeholder's place, and
 * both report edits through Changed to FOnChange. The property window picks a frame from the
 * ruler's type in initView, loads it, and only then sets FOnChange, so that every later edit is
 * written into the paper's active ruler as a live preview. ExecuteRulerOptionForm copies the
 * values into the given ruler on OK. InstallRulerDialogs and RemoveRulerDialogs keep a stack of
 * the hooks each install replaced.
 */
#include "gui/mainwindow/rulerDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "gui/base/qtText.h"
#include "gui/toolwindow/colorCell.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/rulerDialogHooks.h"
#include "main/docwindow/rulerState.h"

namespace rulerDialogs_cpp {

constexpr const char* kRulerNameCaption = "定規名の変更";
constexpr const char* kRulerOptionCaption = "定規のプロパティ";

// sBox fields map in x, y, w, h order.
QRect ToQRect(const sBox& ABox) {
  return QRect(ABox.x, ABox.y, ABox.w, ABox.h);
}

// The parent owns the new label, as it does the widgets from the helpers below.
QLabel* NewLabel(QWidget* AParent, std::string_view AText, const QRect& AAt) {
  auto* label = new QLabel(Utf8ToQString(AText), AParent);
  label->setGeometry(AAt);
  return label;
}

TGraphicTrackbar* NewTrack(QWidget* AParent, const QRect& AAt) {
  auto* track = new TGraphicTrackbar(AParent);
  track->setGeometry(AAt);
  return track;
}

TNumEdit* NewEdit(QWidget* AParent, const QRect& AAt) {
  auto* edit = new TNumEdit(AParent);
  edit->setGeometry(AAt);
  return edit;
}

// A placeholder the colour cell takes the place of.
QWidget* NewBox(QWidget* AParent, const QRect& AAt) {
  auto* box = new QWidget(AParent);
  box->setGeometry(AAt);
  return box;
}

}  // namespace rulerDialogs_cpp

namespace rdcHelpers = rulerDialogs_cpp;

// ---------------------------------------------------------------------------
// Rename dialog

TFormRulerName::TFormRulerName(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      LabelRulerName(rdcHelpers::NewLabel(this, "定規名(&N)", QRect(8, 12, 120, 14))),
      EditRulerName(new QLineEdit(this)) {
  setWindowTitle(Utf8ToQString(rdcHelpers::kRulerNameCaption));
  resize(317, 69);
  EditRulerName->setGeometry(8, 30, 193, 20);
  LabelRulerName->setBuddy(EditRulerName);
  // Tab goes from the name edit to OK.
  setTabOrder(EditRulerName, ButtonOK);
}

// ---------------------------------------------------------------------------
// What the frames share

TRulerOptionFrame::TRulerOptionFrame(QWidget* AParent)
    : QScrollArea(AParent), FContent(new QWidget) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The content keeps the size each frame sets for it, so taller content scrolls vertically and
  // wider content is cut off, as the horizontal bar is off.
  setWidgetResizable(false);
  setWidget(FContent);
  // The frame takes the focus when told to, never by Tab.
  setFocusPolicy(Qt::ClickFocus);
}

void TRulerOptionFrame::Changed(QObject* ASender) {
  // Nothing is reported while a frame loads values (FLoading) or before the window sets FOnChange.
  if (FLoading || !FOnChange) return;
  FOnChange(ASender);
}

// Links the number to its track and edit; AKeys makes Enter in the edit hand the focus to the
// frame's parent, and AExit moves the focus to the frame when the edit is left for another window.
void TRulerOptionFrame::BindNumber(TRulerOptionNumber& ANumber, TGraphicTrackbar* ATrack,
                                   TNumEdit* AEdit, bool AKeys, bool AExit) {
  TNumMngr& num = ANumber.Num;
  // Whole numbers only, no decimals.
  AEdit->SetFormatString("%1.0f");
  AEdit->SetAssociate(&num);
  ATrack->SetPosition(num.GetPosition());
  // FValueUpdate stops the two handlers feeding each other. An edit typed to 50 makes the model
  // move the track; the track's handler sees the flag and returns. A track drag sets the model
  // while the flag is up, so the model does not move the track back, yet still reports the change.
  // Both paths report the edit as sender.
  num.OnChange = [this, ATrack, AEdit](TNumMngr& AModel) {
    if (!FValueUpdate) {
      FValueUpdate = true;
      ATrack->SetPosition(AModel.GetPosition());
      FValueUpdate = false;
    }
    Changed(AEdit);
  };
  // Captures the model by reference; it lives in the frame's Values for the frame's life.
  ATrack->OnChange = [this, &num, ATrack](QWidget&) {
    if (FValueUpdate) return;
    FValueUpdate = true;
    num.SetPosition(ATrack->GetPosition());
    FValueUpdate = false;
  };
  if (AKeys) {
    FEnterEdits.push_back(AEdit);
    AEdit->installEventFilter(this);
  }
  if (AExit) {
    AEdit->OnExit = [this](TCustomEditEx&) {
      // The focus stays where Tab or a click took it inside the window; the
      // frame takes it only from an edit left for nothing else of the form.
      const QWidget* now = QApplication::focusWidget();
      if (now == nullptr || now->window() != window()) setFocus(Qt::OtherFocusReason);
    };
  }
}

TPickerColorCell* TRulerOptionFrame::MakeColorCell(QWidget* APlaceholder,
                                                   TColorPickerValue& AColor) {
  // The cell is a sibling of the placeholder with the same rectangle; the placeholder is hidden,
  // not deleted, so later layouts can still move it.
  auto* cell = new TPickerColorCell(APlaceholder->parentWidget());
  const QRect at = APlaceholder->geometry();
  cell->SetBounds(at.x(), at.y(), at.width(), at.height());
  APlaceholder->setVisible(false);
  cell->SetDrawInitialColor(false);
  // Writes the picked colour straight into the bound value, which must outlive the cell.
  cell->OnChange = [this, &AColor](TCustomColorCell& ACell) {
    AColor = ACell.GetSelectColor();
    Changed(&ACell);
  };
  return cell;
}

void TRulerOptionFrame::ShowColor(TPickerColorCell* ACell, const TColorPickerValue& AColor) {
  ACell->SetSelectColor(AColor);
}

void TRulerOptionFrame::FocusOnClick(QWidget* AWidget) {
  FClickFocus.push_back(AWidget);
  AWidget->installEventFilter(this);
}

void TRulerOptionFrame::moveParentFocus() {
  setFocus(Qt::MouseFocusReason);
}

bool TRulerOptionFrame::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const auto has = [AWatched](const std::vector<QObject*>& AList) {
    return std::find(AList.begin(), AList.end(), AWatched) != AList.end();
  };
  // Return or Enter in a registered edit moves the focus to the frame's parent and is eaten, so
  // the dialog's buttons never see it.
  if (AEvent->type() == QEvent::KeyPress && has(FEnterEdits)) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (QWidget* parent = parentWidget()) parent->setFocus(Qt::OtherFocusReason);
      AEvent->accept();
      return true;
    }
  }
  // A click on a registered widget takes the focus from the edits; the click itself still goes on.
  if (AEvent->type() == QEvent::MouseButtonPress && has(FClickFocus)) moveParentFocus();
  return QScrollArea::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// Parallel and radiant

TFrameOptLines::TFrameOptLines(QWidget* AParent, TRulerType AKind)
    : TRulerOptionFrame(AParent),
      Values(AKind),
      lblOpacity(rdcHelpers::NewLabel(FContent, "不透明度 ：", QRect(8, 12, 64, 14))),
      tbrOpacity(rdcHelpers::NewTrack(FContent, QRect(76, 12, 150, 12))),
      edtSpace(rdcHelpers::NewEdit(FContent, QRect(232, 8, 40, 20))),
      boxOpacity(rdcHelpers::NewBox(FContent, QRect(280, 8, 30, 20))),
      kbkSpace(rdcHelpers::NewLabel(FContent, "間隔 ：", QRect(8, 42, 64, 14))),
      tbrSpace(rdcHelpers::NewTrack(FContent, QRect(76, 42, 150, 12))),
      edtOpacity(rdcHelpers::NewEdit(FContent, QRect(232, 38, 40, 20))) {
  // Two rows 30 pixels apart, 320 x 66 in all.
  FContent->resize(320, 66);
  // The first row's edit, edtSpace, goes with the opacity number; the second row's edit,
  // edtOpacity, goes with the spacing.
  BindNumber(Values.numOpacity, tbrOpacity, edtSpace, true, true);
  BindNumber(Values.numSpace, tbrSpace, edtOpacity, true, true);
  // The colour cell takes boxOpacity's place at the end of the first row.
  FColorCell = MakeColorCell(boxOpacity, Values.Color);
}

void TFrameOptLines::initView(const TRulerData* ARuler) {
  LoadColorValues(Values, FColorCell, ARuler);
}

bool TFrameOptLines::getRulerOption(TRulerData* ARuler, bool& AModified) {
  return Values.getRulerOption(ARuler, AModified);
}

TFrameOptParallel::TFrameOptParallel(QWidget* AParent)
    : TFrameOptLines(AParent, typeRulerParallel) {
  // Clicks on the background and on both row labels take the focus off an edit.
  FocusOnClick(FContent);
  FocusOnClick(lblOpacity);
  FocusOnClick(kbkSpace);
}

TFrameOptRadiant::TFrameOptRadiant(QWidget* AParent)
    : TFrameOptLines(AParent, typeRulerRadiation),
      lblDeg(rdcHelpers::NewLabel(FContent, "°", QRect(276, 42, 12, 14))) {
  FocusOnClick(FContent);
}

// ---------------------------------------------------------------------------
// Circle

TFrameOptCircle::TFrameOptCircle(QWidget* AParent)
    : TRulerOptionFrame(AParent),
      lblOpacity(rdcHelpers::NewLabel(FContent, "不透明度 ：", QRect(8, 12, 64, 14))),
      tbrOpacity(rdcHelpers::NewTrack(FContent, QRect(76, 12, 150, 12))),
      edtOpacity(rdcHelpers::NewEdit(FContent, QRect(232, 8, 48, 20))),
      boxOpacity(rdcHelpers::NewBox(FContent, QRect(288, 8, 30, 20))),
      lblDiameterX(rdcHelpers::NewLabel(FContent, "直径1 ：", QRect(8, 42, 64, 14))),
      tbrDiameterX(rdcHelpers::NewTrack(FContent, QRect(76, 42, 150, 12))),
      edtDiameterX(rdcHelpers::NewEdit(FContent, QRect(232, 38, 48, 20))),
      lblDiameterXPx(rdcHelpers::NewLabel(FContent, "px", QRect(284, 42, 20, 14))),
      lblDiameterY(rdcHelpers::NewLabel(FContent, "直径 2 ：", QRect(8, 72, 64, 14))),
      tbrDiameterY(rdcHelpers::NewTrack(FContent, QRect(76, 72, 150, 12))),
      edtDiameterY(rdcHelpers::NewEdit(FContent, QRect(232, 68, 48, 20))),
      lblDiameterYPx(rdcHelpers::NewLabel(FContent, "px", QRect(284, 72, 20, 14))) {
  // Three rows 30 pixels apart with wider edits than the line frames.
  FContent->resize(326, 96);
  BindNumber(Values.numOpacity, tbrOpacity, edtOpacity, true, true);
  BindNumber(Values.numDiameterX, tbrDiameterX, edtDiameterX, true, true);
  BindNumber(Values.numDiameterY, tbrDiameterY, edtDiameterY, true, true);
  FColorCell = MakeColorCell(boxOpacity, Values.Color);
}

void TFrameOptCircle::initView(const TRulerData* ARuler) {
  LoadColorValues(Values, FColorCell, ARuler);
}

bool TFrameOptCircle::getRulerOption(TRulerData* ARuler, bool& AModified) {
  return Values.getRulerOption(ARuler, AModified);
}

// ---------------------------------------------------------------------------
// Perspective

namespace rulerDialogs_cpp {

// One caption per perspective row, indexed by the row's number.
constexpr std::array<const char*, kPersOptionRowCount> kPersRowCaptions = {
    "アイレベル ：", "消失点1 ：", "消失点2 ：", "消失点3 ：", "床 ：", "壁1 ：", "壁2 ：",
};

}  // namespace rulerDialogs_cpp

TFrameOptPers::TFrameOptPers(QWidget* AParent) : TRulerOptionFrame(AParent) {
  for (int32_t r = 0; r < kPersOptionRowCount; ++r) {
    const auto row = TPersOptionRow(r);
    // The row's place in the design layout; PlaceRows moves it afterwards.
    const TPersRowPlace at = PersDesignRowPlace(row);
    TPersRowControls& c = FRows[size_t(r)];
    TPersOptionRowValues& v = Values.Row(row);
    c.Label = rdcHelpers::NewLabel(FContent, rdcHelpers::kPersRowCaptions[size_t(r)],
                                   rdcHelpers::ToQRect(at.Label));
    c.Check = new QCheckBox(Utf8ToQString("表示"), FContent);
    c.Check->setGeometry(rdcHelpers::ToQRect(at.Check));
    c.OpacityLabel =
        rdcHelpers::NewLabel(FContent, "不透明度", rdcHelpers::ToQRect(at.OpacityLabel));
    c.Track = rdcHelpers::NewTrack(FContent, rdcHelpers::ToQRect(at.Track));
    c.Edit = rdcHelpers::NewEdit(FContent, rdcHelpers::ToQRect(at.Edit));
    c.ColorBox = rdcHelpers::NewBox(FContent, rdcHelpers::ToQRect(at.ColorBox));
    // The second vanishing point's edit has neither key nor exit handling;
    // no edit of this frame focuses it on exit.
    BindNumber(v.Opacity, c.Track, c.Edit, row != porVanish2, false);
    c.ColorCell = MakeColorCell(c.ColorBox, v.Color);
    QCheckBox* check = c.Check;
    // Stores the check in the row's values and reports it; the handler is also reached by
    // setChecked in initView.
    QObject::connect(check, &QCheckBox::toggled, this, [this, row, check](bool AOn) {
      Values.Row(row).Checked = AOn;
      Changed(check);
    });
    FocusOnClick(c.OpacityLabel);
    // The vanishing point rows' captions also take the focus off an edit when clicked.
    if (row >= porVanish1 && row <= porVanish3) FocusOnClick(c.Label);
  }
  PlaceRows();
}

// Rows not marked Shown are hidden and the rest placed by LayoutPersFrame, then the content is
// sized to the frame rectangle it returns.
void TFrameOptPers::PlaceRows() {
  std::array<bool, kPersOptionRowCount> shown{};
  for (int32_t r = 0; r < kPersOptionRowCount; ++r)
    shown[size_t(r)] = Values.Row(TPersOptionRow(r)).Shown;
  const TPersFrameLayout layout = LayoutPersFrame(shown);
  for (int32_t r = 0; r < kPersOptionRowCount; ++r) {
    const TPersRowPlace& at = layout.Rows[size_t(r)];
    TPersRowControls& c = FRows[size_t(r)];
    c.Label->setGeometry(rdcHelpers::ToQRect(at.Label));
    c.Check->setGeometry(rdcHelpers::ToQRect(at.Check));
    c.OpacityLabel->setGeometry(rdcHelpers::ToQRect(at.OpacityLabel));
    c.Track->setGeometry(rdcHelpers::ToQRect(at.Track));
    c.Edit->setGeometry(rdcHelpers::ToQRect(at.Edit));
    c.ColorBox->setGeometry(rdcHelpers::ToQRect(at.ColorBox));
    c.ColorCell->SetBounds(at.ColorBox.x, at.ColorBox.y, at.ColorBox.w, at.ColorBox.h);
    // The placeholder box is not in this list; it stays hidden since MakeColorCell hid it, and
    // only the cell is shown.
    for (QWidget* w : {static_cast<QWidget*>(c.Label), static_cast<QWidget*>(c.Check),
                       static_cast<QWidget*>(c.OpacityLabel), static_cast<QWidget*>(c.Track),
                       static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ColorCell)})
      w->setVisible(shown[size_t(r)]);
  }
  // Kept for the property window, which reads it through FrameRect to size itself.
  FFrameRect = layout.FFrameRect;
  FContent->resize(FFrameRect.x1 - FFrameRect.x0, FFrameRect.y1 - FFrameRect.y0);
}

void TFrameOptPers::initView(const TRulerData* ARuler) {
  // Loading calls setChecked and sets colours, whose handlers would otherwise report changes.
  FLoading = true;
  Values.initView(ARuler);
  for (int32_t r = 0; r < kPersOptionRowCount; ++r) {
    const TPersOptionRowValues& v = Values.Row(TPersOptionRow(r));
    // Hidden rows keep whatever their controls showed before.
    if (!v.Shown) continue;
    ShowColor(FRows[size_t(r)].ColorCell, v.Color);
    FRows[size_t(r)].Check->setChecked(v.Checked);
  }
  // After Values.initView, because the ruler decides which rows are shown.
  PlaceRows();
  FLoading = false;
}

bool TFrameOptPers::getRulerOption(TRulerData* ARuler, bool& AModified) {
  return Values.getRulerOption(ARuler, AModified);
}

// ---------------------------------------------------------------------------
// Property window

TFormRulerOption::TFormRulerOption(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      btnOK(ButtonOK),
      btnCancel(ButtonCancel),
      GroupBoxDisplay(new QGroupBox(Utf8ToQString("表示"), this)),
      GroupBoxGeneral(new QGroupBox(Utf8ToQString("一般"), this)),
      lblName(rdcHelpers::NewLabel(GroupBoxGeneral, "定規名 ：", QRect(8, 22, 60, 14))),
      edtName(new QLineEdit(GroupBoxGeneral)) {
  setWindowTitle(Utf8ToQString(rdcHelpers::kRulerOptionCaption));
  // Enter in the name or a frame's edit does not close the window.
  btnOK->setDefault(false);
  // A group box without focus of its own would hand it on to its first
  // control; the display box keeps what a frame's Enter gives it.
  GroupBoxDisplay->setFocusPolicy(Qt::ClickFocus);
  // The default design sizes, used until Layout fits the window to a frame.
  const TRulerOptionDesign design;
  GroupBoxDisplay->setGeometry(rdcHelpers::ToQRect(design.DisplayBox));
  GroupBoxGeneral->setGeometry(rdcHelpers::ToQRect(design.GeneralBox));
  btnOK->resize(design.OkWidth, btnOK->height());
  btnCancel->resize(design.OkWidth, btnCancel->height());
  edtName->setGeometry(72, 18, design.GeneralBox.w - 80, 20);
  // The window is the general box's bottom plus 35 pixels high.
  resize(design.WindowWidth, design.GeneralBox.y + design.GeneralBox.h + 35);
}

void TFormRulerOption::resizeEvent(QResizeEvent* AEvent) {
  TDialogBaseForm::resizeEvent(AEvent);
  // OK and Cancel stand 10 pixels from the right edge, 32 pixels apart, whatever the window width.
  const int x = width() - btnOK->width() - 10;
  btnOK->move(x, 8);
  btnCancel->move(x, 40);
}

void TFormRulerOption::Layout() {
  // Without a frame (a ruler of no known kind) the design stays.
  if (FFrame == nullptr) return;
  const QSize content = FFrame->Content()->size();
  // Passes whether the frame is the perspective one along with its frame rectangle and content
  // size.
  const TRulerOptionLayout l =
      LayoutRulerOptionWindow(TRulerOptionDesign{}, FFramePers != nullptr, FFrame->FrameRect(),
                              sSize{content.width(), content.height()});
  FFrame->setGeometry(rdcHelpers::ToQRect(l.Frame));
  GroupBoxDisplay->setGeometry(rdcHelpers::ToQRect(l.DisplayBox));
  GroupBoxGeneral->setGeometry(rdcHelpers::ToQRect(l.GeneralBox));
  // The name edit keeps at least 20 pixels of width however narrow the box comes out.
  edtName->setGeometry(72, 18, std::max(20, l.GeneralBox.w - 80), 20);
  resize(l.Window.x, l.Window.y);
}

void TFormRulerOption::initView(const TRulerData* ARuler) {
  // Only the first call builds a frame; later calls, and a null ruler, change nothing, not even
  // the name.
  if (ARuler == nullptr || FFrame != nullptr) return;
  switch (ARuler->FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree:
      FFrame = FFramePers = new TFrameOptPers(GroupBoxDisplay);
      break;
    case typeRulerParallel:
      FFrame = FFrameParallel = new TFrameOptParallel(GroupBoxDisplay);
      break;
    case typeRulerRadiation:
      FFrame = FFrameRadiant = new TFrameOptRadiant(GroupBoxDisplay);
      break;
    case typeRulerCircle:
      FFrame = FFrameCircle = new TFrameOptCircle(GroupBoxDisplay);
      break;
    // Rulers of any other type get no frame.
    default:
      break;
  }
  if (FFrame != nullptr) {
    FFrame->initView(ARuler);
    // Set after loading, so that loading shows no preview.
    FFrame->FOnChange = [this](QObject* ASender) { applyPreview(ASender); };
  }
  // Layout sizes the window to the frame just made.
  Layout();
  edtName->setText(Utf8ToQString(ARuler->FTitle));
}

void TFormRulerOption::applyPreview(QObject* /*ASender*/) {
  // Each change is written into the paper's active ruler at once, which is then redrawn.
  if (FDrawWindow == nullptr || FFrame == nullptr) return;
  TRulerData* ruler = activeRulerOf(FDrawWindow->paper());
  if (ruler == nullptr) return;
  // The modified flag is not needed for a preview.
  bool modified = false;
  (void)FFrame->getRulerOption(ruler, modified);
  // The window's overlay rebuild asks for the repaint itself; the composed
  // view reaches the screen with it, once per change.
  FDrawWindow->RebuildRulerImage();
  FDrawWindow->RedrawViewImage();
}

bool TFormRulerOption::getRulerOption(TRulerData* ARuler, bool& AModified) {
  // Cleared first, so a window without a frame reports no change.
  AModified = false;
  return FFrame != nullptr && FFrame->getRulerOption(ARuler, AModified);
}

// ---------------------------------------------------------------------------
// Entry points

bool ExecuteRulerNameForm(std::string& ATitle) {
  // The title is left as it was when the form cannot be made or is cancelled.
  const std::unique_ptr<TFormRulerName> form = MakeForm<TFormRulerName>();
  if (form == nullptr) return false;
  form->EditRulerName->setText(Utf8ToQString(ATitle));
  if (form->ShowModal() != mrOk) return false;
  // Written back as UTF-8.
  ATitle = form->EditRulerName->text().toStdString();
  return true;
}

bool ExecuteRulerOptionForm(TDrawWindow& AWindow, TRulerData* ARuler, std::string& ATitle,
                            bool& AModified) {
  AModified = false;
  if (ARuler == nullptr) return false;
  const std::unique_ptr<TFormRulerOption> form = MakeForm<TFormRulerOption>();
  if (form == nullptr) return false;
  // Set before initView, so the frame's edits have a window to preview in.
  form->setDrawWindow(&AWindow);
  form->initView(ARuler);
  if (form->ShowModal() != mrOk) return false;
  // Any standard exception while copying the results out returns false with AModified cleared;
  // ATitle is replaced only once the new text is in hand.
  try {
    bool modified = false;
    (void)form->getRulerOption(ARuler, modified);
    std::string title = form->edtName->text().toStdString();
    ATitle = std::move(title);
    AModified = modified;
  } catch (const std::exception&) {
    AModified = false;
    return false;
  }
  return true;
}

namespace rulerDialogs_cpp {
// A function-local static, made on first use.
std::vector<TRulerDialogHooks>& SavedRulerDialogHooks() {
  static std::vector<TRulerDialogHooks> saved;
  return saved;
}
}  // namespace rulerDialogs_cpp

// Each call keeps on the stack the hooks SetRulerDialogHooks hands back, so paired installs and
// removes nest, the last remove bringing back what was set before the first install.
void InstallRulerDialogs() {
  TRulerDialogHooks hooks;
  hooks.RulerName = [](std::string& ATitle) { return ExecuteRulerNameForm(ATitle); };
  hooks.RulerOption = [](TDrawWindow& AWindow, TRulerData& ARuler, std::string& ATitle,
                         bool& AModified) {
    return ExecuteRulerOptionForm(AWindow, &ARuler, ATitle, AModified);
  };
  rdcHelpers::SavedRulerDialogHooks().push_back(SetRulerDialogHooks(std::move(hooks)));
}

void RemoveRulerDialogs() {
  // A remove with no install before it does nothing.
  if (rdcHelpers::SavedRulerDialogHooks().empty()) return;
  (void)SetRulerDialogHooks(std::move(rdcHelpers::SavedRulerDialogHooks().back()));
  rdcHelpers::SavedRulerDialogHooks().pop_back();
}
