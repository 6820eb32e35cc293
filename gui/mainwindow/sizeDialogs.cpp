/*
 * Builds the canvas-size and resolution dialogs as Qt widgets over the size models.
 * TSizeDialogControls lays out the pixel and size groups that both forms share and binds their
 * edits and unit lists to the model. Each form adds its own check box and rows, and
 * TSizePositionControl draws the anchor cells and picks one on a click. The Execute functions
 * create a form, call Init before running it modally, and read the model's new values afterwards;
 * InstallSizeDialogs registers thin wrappers around them with SetSizeDialogs.
 */
#include "gui/mainwindow/sizeDialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <memory>

#include "gui/base/modalRunner.h"
#include "gui/base/qtText.h"
#include "main/docwindow/paperCommandHost.h"

namespace {

namespace L = sizeDialogLayout;

constexpr const char* kImageSizeCaption = "画像サイズ";
constexpr const char* kResolutionCaption = "画像解像度";
constexpr const char* kScalingCaption = "拡大縮小";

// The rows of a group differ only in height: row 1 of kRowEdit1 (y 18) lands at y 44.
QRect Row(const QRect& AFirst, int32_t ARow) { return AFirst.translated(0, ARow * L::kRowStep); }

// The edit shows and writes the given model number, and the format string sets how that number is
// shown.
TNumEdit* NewEdit(QWidget* AParent, TNumMngr& AModel, const char* AFormat) {
  auto* edit = new TNumEdit(AParent);
  edit->SetFormatString(AFormat);
  edit->SetAssociate(&AModel);
  return edit;
}

// Every list holds kSizeUnitListItems with the first item selected, so both sides start in the
// first unit.
QComboBox* NewUnitList(QWidget* AParent) {
  auto* list = new QComboBox(AParent);
  for (const char* item : kSizeUnitListItems) list->addItem(Utf8ToQString(item));
  list->setCurrentIndex(0);
  return list;
}

// Width is Right - Left, so a cell from 10 to 30 becomes 20 pixels wide at x 10.
QRect ToQRect(const TRect& ARect) {
  return QRect(ARect.Left, ARect.Top, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top);
}

}  // namespace

// ---------------------------------------------------------------------------

TSizePositionControl::TSizePositionControl(QWidget* AParent) : QWidget(AParent) {
  // The cells are laid out from the current size and worked out again on each resize, so clicks
  // and painting use the same rects.
  FPositionRect = SizePositionRects(width(), height());
}

void TSizePositionControl::SetPosition(TImageSizePosition AValue) {
  // The same value, or one beyond ispRightBottom, changes nothing and repaints nothing.
  if (AValue == FPosition || AValue > ispRightBottom) return;
  FPosition = AValue;
  // Both the parent and the control itself are repainted.
  if (parentWidget() != nullptr) parentWidget()->update();
  update();
}

void TSizePositionControl::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  FPositionRect = SizePositionRects(width(), height());
}

void TSizePositionControl::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter p(this);
  const QPalette& pal = palette();
  // The sunken edge round the client area, not filled.
  const QRect all = rect();
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(all.topLeft(), all.topRight());
  p.drawLine(all.topLeft(), all.bottomLeft());
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(all.bottomLeft(), all.bottomRight());
  p.drawLine(all.topRight(), all.bottomRight());
  for (size_t i = 0; i < FPositionRect.size(); ++i) {
    const QRect cell = ToQRect(FPositionRect[i]);
    // Cells with no area, as in a control too small for them, are not drawn.
    if (cell.isEmpty()) continue;
    // The cell index is compared with the enum's value, so FPositionRect is ordered like
    // TImageSizePosition.
    if (int32_t(i) == int32_t(FPosition)) {
      p.fillRect(cell, pal.color(QPalette::HighlightedText));
      p.setPen(pal.color(QPalette::Highlight));
      // Shrunk by one pixel so the outline's right and bottom lines stay inside the cell.
      p.drawRect(cell.adjusted(0, 0, -1, -1));
    } else {
      // Unpicked cells are raised, with light top and left and dark bottom and right, the reverse
      // of the frame.
      p.fillRect(cell, pal.color(QPalette::Button));
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(cell.topLeft(), cell.topRight());
      p.drawLine(cell.topLeft(), cell.bottomLeft());
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(cell.bottomLeft(), cell.bottomRight());
      p.drawLine(cell.topRight(), cell.bottomRight());
    }
  }
}

void TSizePositionControl::mousePressEvent(QMouseEvent* AEvent) {
  // Only a left press on an enabled control picks a cell; a press outside every cell gives a
  // negative index and is ignored.
  if (AEvent->button() != Qt::LeftButton || !isEnabled()) return;
  const QPoint at = AEvent->position().toPoint();
  const int32_t cell = SizePositionAt(FPositionRect, at.x(), at.y());
  if (cell < 0) return;
  SetPosition(TImageSizePosition(cell));
}

// ---------------------------------------------------------------------------

TSizeDialogControls::TSizeDialogControls(QWidget& AForm, TSizeDialogBase& AModel)
    : LblSizeCaption(new QLabel(Utf8ToQString("現在のサイズ"), &AForm)),
      LblSize(new QLabel(&AForm)),
      GroupPixel(new QGroupBox(Utf8ToQString("ピクセル"), &AForm)),
      LblPixelW(new QLabel(Utf8ToQString("幅(&W)"), GroupPixel)),
      EdtPixelW(NewEdit(GroupPixel, AModel.NumPixelW, "%1.0f")),
      LblPixelWUnit(new QLabel(Utf8ToQString("pixel"), GroupPixel)),
      LblPixelH(new QLabel(Utf8ToQString("高さ(&H)"), GroupPixel)),
      EdtPixelH(NewEdit(GroupPixel, AModel.NumPixelH, "%1.0f")),
      LblPixelHUnit(new QLabel(Utf8ToQString("pixel"), GroupPixel)),
      GroupSize(new QGroupBox(Utf8ToQString("画像サイズ"), &AForm)),
      LblWidth(new QLabel(Utf8ToQString("幅(&I)"), GroupSize)),
      EdtWidth(NewEdit(GroupSize, AModel.NumWidth, "%1.5g")),
      CmbWidth(NewUnitList(GroupSize)),
      LblHeight(new QLabel(Utf8ToQString("高さ(&E)"), GroupSize)),
      EdtHeight(NewEdit(GroupSize, AModel.NumHeight, "%1.5g")),
      CmbHeight(NewUnitList(GroupSize)) {
  // Group rects are in the form's coordinates and row rects in their group box's, so both groups
  // reuse the same row rects.
  LblSizeCaption->setGeometry(L::kLblSizeCaption);
  LblSize->setGeometry(L::kLblSize);
  GroupPixel->setGeometry(L::kGroupPixel);
  GroupSize->setGeometry(L::kGroupSize);
  LblPixelW->setGeometry(Row(L::kRowLabel1, 0));
  EdtPixelW->setGeometry(Row(L::kRowEdit1, 0));
  LblPixelWUnit->setGeometry(Row(L::kRowUnit1, 0));
  LblPixelH->setGeometry(Row(L::kRowLabel1, 1));
  EdtPixelH->setGeometry(Row(L::kRowEdit1, 1));
  LblPixelHUnit->setGeometry(Row(L::kRowUnit1, 1));
  LblWidth->setGeometry(Row(L::kRowLabel1, 0));
  EdtWidth->setGeometry(Row(L::kRowEdit1, 0));
  CmbWidth->setGeometry(Row(L::kRowUnit1, 0));
  LblHeight->setGeometry(Row(L::kRowLabel1, 1));
  EdtHeight->setGeometry(Row(L::kRowEdit1, 1));
  CmbHeight->setGeometry(Row(L::kRowUnit1, 1));
  // The buddies let each label's & mnemonic move focus to its edit.
  LblPixelW->setBuddy(EdtPixelW);
  LblPixelH->setBuddy(EdtPixelH);
  LblWidth->setBuddy(EdtWidth);
  LblHeight->setBuddy(EdtHeight);
  // A unit change goes straight to the model; the forms connect their own slots later, and Qt runs
  // those after these.
  QObject::connect(CmbWidth, &QComboBox::currentIndexChanged,
                   [&AModel](int AIndex) { AModel.SetWidthUnitIndex(AIndex); });
  QObject::connect(CmbHeight, &QComboBox::currentIndexChanged,
                   [&AModel](int AIndex) { AModel.SetHeightUnitIndex(AIndex); });
}

// ---------------------------------------------------------------------------

TFormImageSize::TFormImageSize(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      Controls(*this, Model),
      ChkRelation(new QCheckBox(Utf8ToQString("相対(&R)"), this)),
      BoxPosition(new QWidget(this)),
      FPosition(new TSizePositionControl(this)) {
  setWindowTitle(Utf8ToQString(kImageSizeCaption));
  resize(L::kImageSizeClient);
  ChkRelation->setGeometry(L::kChkRelation);
  ChkRelation->setChecked(false);
  BoxPosition->setGeometry(L::kBoxPosition);
  // The placeholder only marks a place: it stays hidden and the picker takes its geometry.
  BoxPosition->hide();
  // The picker takes the placeholder's place.
  FPosition->setGeometry(BoxPosition->geometry());
  // The model takes the relation before Refresh reads its caption.
  QObject::connect(ChkRelation, &QCheckBox::toggled, [this](bool AOn) {
    Model.SetRelation(AOn);
    Refresh();
  });
  // Each number's existing OnChange is kept and run first, so the model has reacted to the edit
  // before the group caption is read again.
  for (TNumMngr* m : {&Model.NumPixelW, &Model.NumPixelH, &Model.NumWidth, &Model.NumHeight}) {
    TNumMngr::TNotifyEvent inner = m->OnChange;
    m->OnChange = [this, inner](TNumMngr& ASender) {
      if (inner) inner(ASender);
      Refresh();
    };
  }
  // Connected after the controls' own handlers, so the new unit is already in the model when the
  // caption is rebuilt.
  QObject::connect(Controls.CmbWidth, &QComboBox::currentIndexChanged, [this](int) { Refresh(); });
  QObject::connect(Controls.CmbHeight, &QComboBox::currentIndexChanged, [this](int) { Refresh(); });
}

void TFormImageSize::Init(int32_t AWidth, int32_t AHeight, int32_t ADpi) {
  Model.Init(AWidth, AHeight, ADpi);
  // The current-size label shows the starting pixels, not the edited ones, and is set only here.
  Controls.LblSize->setText(QString::fromStdString(CurrentSizeText(AWidth, AHeight)));
  Refresh();
}

void TFormImageSize::Refresh() {
  // The pixel group's title is the only thing refreshed, and it comes from the model's current
  // state.
  Controls.GroupPixel->setTitle(QString::fromStdString(Model.PixelGroupCaption()));
}

// ---------------------------------------------------------------------------

TFormResolution::TFormResolution(QWidget* AOwner, int32_t AMode)
    : TDialogBaseForm(AOwner),
      Controls(*this, Model),
      ChkConstraint(new QCheckBox(Utf8ToQString("縦横比を固定(&C)"), this)),
      LblResolution(new QLabel(Utf8ToQString("解像度(&R)"), this)),
      EdtResolution(NewEdit(this, Model.NumResolution, "%1.0f")),
      LblResolutionUnit(new QLabel(Utf8ToQString("pixels/inch"), this)) {
  setWindowTitle(Utf8ToQString(kResolutionCaption));
  ChkConstraint->setGeometry(L::kChkConstraint);
  ChkConstraint->setChecked(true);
  LblResolution->setGeometry(L::kLblResolution);
  EdtResolution->setGeometry(L::kEdtResolution);
  LblResolutionUnit->setGeometry(L::kLblResolutionUnit);
  LblResolution->setBuddy(EdtResolution);
  QSize client = L::kResolutionClient;
  // Mode 1 hides the resolution row and takes its height off the client area: 240 - 28 gives 212.
  if (AMode == 1) {
    setWindowTitle(Utf8ToQString(kScalingCaption));
    LblResolution->hide();
    EdtResolution->hide();
    LblResolutionUnit->hide();
    client.setHeight(client.height() - L::kScalingShorter);
  }
  resize(client);
  QObject::connect(ChkConstraint, &QCheckBox::toggled, [this](bool AOn) { Model.SetConstraint(AOn); });
}

void TFormResolution::Init(int32_t AWidth, int32_t AHeight, int32_t ADpi) {
  Model.Init(AWidth, AHeight, ADpi);
  Controls.LblSize->setText(QString::fromStdString(CurrentSizeText(AWidth, AHeight)));
}

// ---------------------------------------------------------------------------

bool ExecuteImageSizeDialog(int32_t& AWidth, int32_t& AHeight, TImageSizePosition& APosition,
                            int32_t ADpi) {
  // No owner; the unique_ptr frees the form on every return.
  const auto form = std::make_unique<TFormImageSize>();
  form->Init(AWidth, AHeight, ADpi);
  if (form->ShowModal() != mrOk) return false;
  const int32_t w = form->Model.NewWidth();
  const int32_t h = form->Model.NewHeight();
  // OK with an unchanged size counts as a cancel, and the anchor is then not written.
  if (w == AWidth && h == AHeight) return false;
  AWidth = w;
  AHeight = h;
  APosition = form->FPosition->Position();
  return true;
}

bool ExecuteResolutionDialog(int32_t& AWidth, int32_t& AHeight, int32_t& ADpi, int32_t AMode) {
  const auto form = std::make_unique<TFormResolution>(nullptr, AMode);
  form->Init(AWidth, AHeight, ADpi);
  if (form->ShowModal() != mrOk) return false;
  const int32_t w = form->Model.NewWidth();
  const int32_t h = form->Model.NewHeight();
  const int32_t dpi = form->Model.NewDpi();
  // A change in any one of the three is enough to write all three back.
  if (w == AWidth && h == AHeight && dpi == ADpi) return false;
  AWidth = w;
  AHeight = h;
  ADpi = dpi;
  return true;
}

namespace {

bool ImageSizeProc(TImageSizeValue& AValue, int32_t ADpi) {
  // The anchor starts at the centre cell and is stored only when the dialog returns true.
  TImageSizePosition position = ispCenterMiddle;
  if (!ExecuteImageSizeDialog(AValue.Width, AValue.Height, position, ADpi)) return false;
  AValue.Anchor = int32_t(position);
  return true;
}

bool ResolutionProc(TResolutionValue& AValue) {
  // Always the full resolution dialog, mode 0.
  return ExecuteResolutionDialog(AValue.Width, AValue.Height, AValue.Dpi, 0);
}

}  // namespace

// The value SetSizeDialogs returns is dropped.
void InstallSizeDialogs() { (void)SetSizeDialogs(TSizeDialogProcs{&ImageSizeProc, &ResolutionProc}); }

// An empty TSizeDialogProcs replaces the installed procs.
void RemoveSizeDialogs() { (void)SetSizeDialogs(TSizeDialogProcs{}); }
