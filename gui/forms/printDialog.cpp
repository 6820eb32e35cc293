/*
 * Backs the print dialog: printer access through IPrinter, and the dialog's form and preview.
 * Every printer query goes through Printer(), which is the interface installed by SetPrinter or
 * else a static TQtPrinter around a given QPrinter or one made on first use. TFormPrint binds its
 * number edits to TPrintLayout, and the layout's OnLayoutChanged callback re-enables controls and
 * redraws the copies. The preview has two surfaces: FImage, which DrawPage fills with the box and
 * the paper, and FWork, which DrawWork fills with the caller's copies. Composed blends the two for
 * the box's paintEvent. FUpdating stops the check boxes' handlers while the form sets the boxes
 * from the layout itself.
 */
#include "gui/forms/printDialog.h"

#include <QImage>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "gui/base/modalRunner.h"
#include "gui/base/qtText.h"

namespace {

namespace L = printDialogLayout;

constexpr TColor32 kPaperColor = Color32White;
constexpr TColor32 kPageBorder = Color32Black;
constexpr TColor32 kWorkFrame = Color32Gray;
constexpr TColor32 kBoxColor = MakeColor32(0xC0, 0xC0, 0xC0, 0xFF);
constexpr TColor32 kBevelLight = Color32White;
constexpr TColor32 kBevelDark = MakeColor32(0x80, 0x80, 0x80, 0xFF);

// Not owned; null makes Printer() fall back to QtPrinter().
IPrinter* gPrinter = nullptr;

// A function-local static, so the Qt printer is made on the first call and lives until the program
// exits.
TQtPrinter& QtPrinter() {
  static TQtPrinter printer;
  return printer;
}

// The cut counts UTF-16 units before the UTF-8 conversion, so 32 Japanese characters still give 96
// bytes.
std::string Cut32(const QString& AText) { return AText.left(32).toStdString(); }

// Clipped to the image, right and bottom exclusive: a rect {-5,-5,10,10} fills pixels 0 to 9 on
// each axis, and a rect off the image writes nothing.
void FillBox(TMemoryGraphic& AImage, const TRect& ARect, TColor32 AColor) {
  for (int32_t y = std::max(0, ARect.Top); y < std::min(AImage.Height(), ARect.Bottom); ++y)
    for (int32_t x = std::max(0, ARect.Left); x < std::min(AImage.Width(), ARect.Right); ++x)
      *AImage.Seek(x, y) = AColor;
}

// A one-pixel frame on the edge pixels of ARect.
void FrameBox(TMemoryGraphic& AImage, const TRect& ARect, TColor32 ATopLeft, TColor32 ABottomRight) {
  // Unlike FillBox this does not clip. Because the vertical pass runs second, the top-right corner
  // takes ABottomRight and the bottom-left corner takes ATopLeft.
  for (int32_t x = ARect.Left; x < ARect.Right; ++x) {
    AImage.SetPixel(x, ARect.Top, ATopLeft);
    AImage.SetPixel(x, ARect.Bottom - 1, ABottomRight);
  }
  for (int32_t y = ARect.Top; y < ARect.Bottom; ++y) {
    AImage.SetPixel(ARect.Left, y, ATopLeft);
    AImage.SetPixel(ARect.Right - 1, y, ABottomRight);
  }
}

// Each item is a UTF-8 C string; the list is owned by AParent as its Qt child.
QComboBox* NewList(QWidget* AParent, const auto& AItems) {
  auto* list = new QComboBox(AParent);
  for (const char* item : AItems) list->addItem(Utf8ToQString(item));
  return list;
}

// The edit is bound to ANum, and the label's buddy makes its & mnemonic focus the edit. Without
// AUnits, Units stays null, which PlaceRow and EnableRow both check.
TPrintNumberRow NewRow(QWidget* AParent, const char* ACaption, TNumMngr& ANum, bool AUnits,
                       const char* AFormat) {
  TPrintNumberRow row;
  row.Label = new QLabel(Utf8ToQString(ACaption), AParent);
  row.Edit = new TNumEdit(AParent);
  row.Edit->SetFormatString(AFormat);
  row.Edit->SetAssociate(&ANum);
  row.Label->setBuddy(row.Edit);
  if (AUnits) row.Units = NewList(AParent, kPrintUnitItems);
  return row;
}

void PlaceRow(TPrintNumberRow& ARow, int32_t AIndex) {
  // Rows from index 2 move down one extra step to leave room for the centre check box. Index 1
  // gives 26, index 2 gives 2*26+26 = 78, so row 2's label sits at 112, below ChkCenter at 86.
  const int32_t dy = AIndex * L::kRowStep + (AIndex >= 2 ? L::kSizeRowsShift : 0);
  ARow.Label->setGeometry(L::kLblRow.translated(0, dy));
  ARow.Edit->setGeometry(L::kEdtRow.translated(0, dy));
  if (ARow.Units != nullptr) ARow.Units->setGeometry(L::kCmbRow.translated(0, dy));
}

// Only the edit follows AOn; the label and unit list stay enabled, so units can still be changed.
void EnableRow(TPrintNumberRow& ARow, bool AOn) {
  ARow.Edit->setEnabled(AOn);
  // A disabled edit's label focuses its unit list instead.
  ARow.Label->setBuddy(AOn || ARow.Units == nullptr ? static_cast<QWidget*>(ARow.Edit)
                                                    : static_cast<QWidget*>(ARow.Units));
}

// The height is fixed at 14; most of these labels start empty and get their text from
// ShowImageInfo or ShowPrinterInfo.
QLabel* NewInfo(QWidget* AParent, int32_t X, int32_t Y, int32_t W, const char* AText = "") {
  auto* label = new QLabel(Utf8ToQString(AText), AParent);
  label->setGeometry(X, Y, W, 14);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------

TQtPrinter::TQtPrinter() = default;
// A given printer is not owned; FOwned stays null, which is how PrinterNames tells it from one
// made by Device().
TQtPrinter::TQtPrinter(QPrinter& APrinter) : FPrinter(&APrinter) {}
TQtPrinter::~TQtPrinter() = default;

// A made printer uses HighResolution, so the facts ReadInfo reports are in that printer's device
// pixels.
QPrinter& TQtPrinter::Device() {
  if (FPrinter == nullptr) {
    FOwned = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter = FOwned.get();
  }
  return *FPrinter;
}

std::vector<std::string> TQtPrinter::PrinterNames() {
  std::vector<std::string> names;
  if (FPrinter != nullptr && FOwned == nullptr) {
    // A printer given to us is the one there is.
    const QString name = FPrinter->printerName();
    names.push_back(name.isEmpty() ? std::string("PDF") : name.toStdString());
    return names;
  }
  // An empty list makes HasPrinter false, and every member below then returns false without
  // creating the device.
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  return names;
}

bool TQtPrinter::ReadInfo(TPrinterInfo& AInfo) {
  // The names are checked first so that no QPrinter is made when the system has none.
  if (PrinterNames().empty()) return false;
  QPrinter& p = Device();
  const QRectF paper = p.paperRect(QPrinter::DevicePixel);
  const QRectF page = p.pageRect(QPrinter::DevicePixel);
  // A paper rounding to under one device pixel on either side is taken as no usable printer.
  if (qRound(paper.width()) < 1 || qRound(paper.height()) < 1) return false;
  AInfo.Orientation =
      p.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  AInfo.Physical = {qRound(paper.width()), qRound(paper.height())};
  // The printable area is given as an offset from the paper's corner plus its size: paper at 0,0
  // and page at 100,120 sized 4760x6800 give {100,120,4760,6800}.
  AInfo.Printable = {qRound(page.left() - paper.left()), qRound(page.top() - paper.top()),
                     qRound(page.width()), qRound(page.height())};
  AInfo.DPI = {p.logicalDpiX(), p.logicalDpiY()};
  AInfo.DeviceName = Cut32(p.printerName().isEmpty() ? QStringLiteral("PDF") : p.printerName());
  AInfo.PortName = p.outputFileName().toStdString();
  AInfo.FormName = Cut32(p.pageLayout().pageSize().name());
  // 2 for colour and 1 for grayscale, the two values ShowPrinterInfo turns into text.
  AInfo.Color = p.colorMode() == QPrinter::Color ? 2 : 1;
  return true;
}

bool TQtPrinter::SetupDialog(QWidget* AOwner) {
  if (PrinterNames().empty()) return false;
  // The dialog edits Device() itself, so an accepted choice changes what ReadInfo reports next.
  QPageSetupDialog dialog(&Device(), AOwner);
  return ModalRunner().runModal(dialog) == QDialog::Accepted;
}

bool TQtPrinter::PrintDialog(QWidget* AOwner) {
  if (PrinterNames().empty()) return false;
  QPrintDialog dialog(&Device(), AOwner);
  return ModalRunner().runModal(dialog) == QDialog::Accepted;
}

bool TQtPrinter::BeginJob(QPainter& APainter) {
  if (PrinterNames().empty()) return false;
  QPrinter& p = Device();
  // When begin fails, the painter stays inactive and the job is refused.
  if (!APainter.begin(&p)) return false;
  // Qt paints from the printable area's corner unless the printer prints the
  // full page; the page is measured from its physical corner, as ReadInfo
  // tells it.
  if (!p.fullPage()) {
    const QRectF paper = p.paperRect(QPrinter::DevicePixel);
    const QRectF page = p.pageRect(QPrinter::DevicePixel);
    // Example: a page rect starting 100,120 device pixels into the paper moves the origin by
    // -100,-120, so painting at 0,0 lands on the paper's corner.
    APainter.translate(-qRound(page.left() - paper.left()), -qRound(page.top() - paper.top()));
  }
  return true;
}

bool TQtPrinter::EndJob(QPainter& APainter) {
  // A painter never begun, or already ended, counts as a failed job.
  if (!APainter.isActive()) return false;
  return APainter.end() && Device().printerState() != QPrinter::Error;
}

void TQtPrinter::AbortJob(QPainter& APainter) {
  // The painter is ended only if it is still active after the abort.
  if (APainter.isActive()) (void)Device().abort();
  if (APainter.isActive()) (void)APainter.end();
}

IPrinter& Printer() { return gPrinter != nullptr ? *gPrinter : QtPrinter(); }

IPrinter* SetPrinter(IPrinter* APrinter) {
  IPrinter* old = gPrinter;
  gPrinter = APrinter;
  return old;
}

// Builds the whole name list on each call.
bool HasPrinter() { return !Printer().PrinterNames().empty(); }
std::vector<std::string> PrinterList() { return Printer().PrinterNames(); }

bool GetPrinterInfo(TPrinterInfo& AInfo) {
  if (!HasPrinter()) return false;
  // Reads into a copy so AInfo stays untouched on failure, while fields ReadInfo does not set keep
  // the caller's values.
  TPrinterInfo info = AInfo;
  if (!Printer().ReadInfo(info)) return false;
  AInfo = info;
  return true;
}

bool ExecutePrinterSetupDialog() { return HasPrinter() && Printer().SetupDialog(nullptr); }

// ---------------------------------------------------------------------------

TPrintPreviewBox::TPrintPreviewBox(TFormPrint& AForm, QWidget* AParent)
    : QWidget(AParent), FForm(AForm) {}

void TPrintPreviewBox::paintEvent(QPaintEvent* /*AEvent*/) {
  // The whole page is composed again on each paint.
  QPainter p(this);
  p.drawImage(0, 0, FForm.Composed());
}

void TPrintPreviewBox::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return;
  const QPoint at = AEvent->position().toPoint();
  // Widget coordinates go straight to the layout, which starts a drag from them.
  FForm.FLayout.MouseDown(at.x(), at.y());
}

void TPrintPreviewBox::mouseMoveEvent(QMouseEvent* AEvent) {
  // Forwarded whatever the buttons, so the layout itself decides whether a drag is in progress;
  // its answer is not used here.
  const QPoint at = AEvent->position().toPoint();
  (void)FForm.FLayout.MouseMove(at.x(), at.y());
}

void TPrintPreviewBox::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) FForm.FLayout.MouseUp();
}

// ---------------------------------------------------------------------------

TFormPrint::TFormPrint(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      ChkAutoSize(new QCheckBox(Utf8ToQString("自動サイズ調整(&F)"), this)),
      RowX(NewRow(this, "左(&L)", FLayout.NumX, true, "%1.5g")),
      RowY(NewRow(this, "上(&O)", FLayout.NumY, true, "%1.5g")),
      ChkCenter(new QCheckBox(Utf8ToQString("中央に配置(&C)"), this)),
      RowW(NewRow(this, "幅(&W)", FLayout.NumW, true, "%1.5g")),
      RowH(NewRow(this, "高さ(&H)", FLayout.NumH, true, "%1.5g")),
      RowScale(NewRow(this, "比率(&S)", FLayout.NumScale, false, "%1.5g")),
      ChkRepeat(new QCheckBox(Utf8ToQString("繰返し(&R)"), this)),
      RowRepeatX(NewRow(this, "横(&Z)", FLayout.NumRepeatX, false, "%1.0f")),
      RowRepeatY(NewRow(this, "縦(&V)", FLayout.NumRepeatY, false, "%1.0f")),
      BoxPreview(new TPrintPreviewBox(*this, this)),
      PanelImage(new QWidget(this)),
      ChkImage(new QCheckBox(Utf8ToQString("画像の情報(&M)"), PanelImage)),
      LblImageW(NewInfo(PanelImage, 16, 16, 70)),
      CmbImageW(NewList(PanelImage, kImageUnitItems)),
      LblImageH(NewInfo(PanelImage, 176, 16, 70)),
      CmbImageH(NewList(PanelImage, kImageUnitItems)),
      LblImageDpi(NewInfo(PanelImage, 336, 16, 80)),
      PanelPrinter(new QWidget(this)),
      ChkPrinter(new QCheckBox(Utf8ToQString("プリンタの情報(&P)"), PanelPrinter)),
      LblPrinterName(NewInfo(PanelPrinter, 80, 18, 440)),
      LblFormName(NewInfo(PanelPrinter, 80, 34, 440)),
      LblPaperW(NewInfo(PanelPrinter, 16, 52, 70)),
      CmbPaperW(NewList(PanelPrinter, kPrintUnitItems)),
      LblPaperH(NewInfo(PanelPrinter, 176, 52, 70)),
      CmbPaperH(NewList(PanelPrinter, kPrintUnitItems)),
      LblHorzDpi(NewInfo(PanelPrinter, 80, 70, 100)),
      LblVertDpi(NewInfo(PanelPrinter, 272, 70, 100)),
      LblColor(NewInfo(PanelPrinter, 16, 86, 120)),
      LblOrientation(NewInfo(PanelPrinter, 176, 86, 120)),
      BtnSetup(new QPushButton(Utf8ToQString("用紙設定(&A)..."), this)),
      BtnEnd(new QPushButton(Utf8ToQString("設定終了(&D)"), this)),
      FImage(kPrintPreviewSize, kPrintPreviewSize),
      FWork(kPrintPreviewSize, kPrintPreviewSize, Color32Clear) {
  // The initializers ran in declaration order: the private TPrintLayoutHolder base precedes
  // TDialogBaseForm and the controls, so FLayout's numbers existed when NewRow bound the edits to
  // them.
  setWindowTitle(Utf8ToQString("印刷プレビュー"));
  ButtonOK->setText(Utf8ToQString("印刷"));
  ButtonCancel->setText(Utf8ToQString("キャンセル"));
  resize(L::kClientWidth, L::kClientHeight);

  BoxPreview->setGeometry(L::kBoxPreview);
  ChkAutoSize->setGeometry(L::kChkAutoSize);
  ChkCenter->setGeometry(L::kChkCenter);
  PlaceRow(RowX, 0);
  PlaceRow(RowY, 1);
  PlaceRow(RowW, 2);
  PlaceRow(RowH, 3);
  PlaceRow(RowScale, 4);
  // The scale row was made without units; its list is added here, and the second PlaceRow places
  // it now that Units is set.
  RowScale.Units = NewList(this, kScaleUnitItems);
  PlaceRow(RowScale, 4);
  ChkRepeat->setGeometry(L::kChkRepeat);
  // The repeat rows use their own rects, not PlaceRow, and have no unit list.
  RowRepeatX.Label->setGeometry(L::kLblRepeatX);
  RowRepeatX.Edit->setGeometry(L::kEdtRepeatX);
  RowRepeatY.Label->setGeometry(L::kLblRepeatY);
  RowRepeatY.Edit->setGeometry(L::kEdtRepeatY);
  (new QLabel(Utf8ToQString("回"), this))->setGeometry(L::kLblRepeatXUnit);
  (new QLabel(Utf8ToQString("回"), this))->setGeometry(L::kLblRepeatYUnit);
  BtnEnd->setGeometry(L::kBtnEnd);
  BtnSetup->setGeometry(L::kBtnSetup);

  // The information panels.
  ChkImage->setGeometry(0, 0, 200, L::kCollapsedHeight);
  CmbImageW->setGeometry(88, 14, 72, 18);
  CmbImageH->setGeometry(248, 14, 72, 18);
  ChkPrinter->setGeometry(0, 0, 200, L::kCollapsedHeight);
  NewInfo(PanelPrinter, 16, 18, 60, "プリンタ");
  NewInfo(PanelPrinter, 16, 34, 60, "サイズ");
  CmbPaperW->setGeometry(88, 50, 72, 18);
  CmbPaperH->setGeometry(248, 50, 72, 18);
  NewInfo(PanelPrinter, 16, 70, 60, "横解像度");
  NewInfo(PanelPrinter, 208, 70, 60, "縦解像度");
  for (QComboBox* list : {RowX.Units, RowY.Units, RowW.Units, RowH.Units, CmbPaperW, CmbPaperH})
    list->setCurrentIndex(pumm);
  CmbImageW->setCurrentIndex(3);
  CmbImageH->setCurrentIndex(3);
  RowScale.Units->setCurrentIndex(psuPercent);
  ChkAutoSize->setChecked(true);
  ChkCenter->setChecked(true);
  ChkRepeat->setChecked(false);
  ChkImage->setChecked(true);
  ChkPrinter->setChecked(true);
  // Sizes the form for the two panels, both checked at this point.
  PlacePanels();

  // The layout passes the quality DrawWork draws at: 1 while dragging, 4 otherwise.
  FLayout.OnLayoutChanged = [this](int32_t AQuality) {
    UpdateEnabled();
    DrawWork(AQuality);
  };
  connect(ChkAutoSize, &QCheckBox::toggled, this, [this](bool AOn) {
    // Prepare and UpdateEnabled set the boxes from the layout under FUpdating, so this handler
    // does not feed those values back into it.
    if (FUpdating) return;
    FLayout.SetAuto(AOn);
    UpdateEnabled();
  });
  connect(ChkCenter, &QCheckBox::toggled, this, [this](bool AOn) {
    if (FUpdating) return;
    FLayout.SetCenter(AOn);
    UpdateEnabled();
  });
  connect(ChkRepeat, &QCheckBox::toggled, this, [this](bool AOn) {
    if (FUpdating) return;
    FLayout.SetRepeat(AOn);
    UpdateEnabled();
  });
  // ARow is captured by reference; it is a member of this form, so it lives as long as the
  // connections do. A list index is taken directly as the unit, and -1 is ignored.
  auto unitList = [this](QComboBox* AList, TPrintNumberRow& ARow, void (TPrintLayout::*ASet)(TPrintUnit)) {
    connect(AList, &QComboBox::currentIndexChanged, this, [this, &ARow, ASet](int AIndex) {
      if (AIndex < 0) return;
      const auto unit = TPrintUnit(AIndex);
      ARow.Edit->SetFormatString(PrintEditFormat(unit));
      (FLayout.*ASet)(unit);
    });
  };
  unitList(RowX.Units, RowX, &TPrintLayout::SetXUnit);
  unitList(RowY.Units, RowY, &TPrintLayout::SetYUnit);
  unitList(RowW.Units, RowW, &TPrintLayout::SetWUnit);
  unitList(RowH.Units, RowH, &TPrintLayout::SetHUnit);
  connect(RowScale.Units, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (AIndex >= 0) FLayout.SetScaleUnit(TPrintScaleUnit(AIndex));
  });
  // These lists change only the label text, not the layout.
  for (QComboBox* list : {CmbImageW, CmbImageH})
    connect(list, &QComboBox::currentIndexChanged, this, [this](int) { ShowImageInfo(); });
  for (QComboBox* list : {CmbPaperW, CmbPaperH})
    connect(list, &QComboBox::currentIndexChanged, this, [this](int) { ShowPrinterInfo(); });
  connect(ChkImage, &QCheckBox::toggled, this, [this](bool) { PlacePanels(); });
  connect(ChkPrinter, &QCheckBox::toggled, this, [this](bool) { PlacePanels(); });
  // Both the modal result and the done code are mrPrintSetupEnd, so ExecutePrintDialog returns 8
  // and stores the layout as it does on print.
  connect(BtnEnd, &QPushButton::clicked, this, [this] {
    SetModalResult(mrPrintSetupEnd);
    done(mrPrintSetupEnd);
  });
  connect(BtnSetup, &QPushButton::clicked, this, [this] { SetupClick(); });
  UpdateEnabled();
}

bool TFormPrint::Prepare(const TPrintValue& AValue, int32_t AImageW, int32_t AImageH,
                         Single AImagePPI) {
  TPrinterInfo info;
  const bool printer = GetPrinterInfo(info);
  FUpdating = true;
  // Without a printer the layout is not prepared at all, because of the short-circuit.
  const bool ok = printer && FLayout.Prepare(AValue, AImageW, AImageH, AImagePPI, info);
  ChkRepeat->setChecked(FLayout.Repeat());
  ChkCenter->setChecked(FLayout.Center());
  ChkAutoSize->setChecked(FLayout.Auto());
  FUpdating = false;
  // The info labels and page are drawn even when preparing fails; DrawPage then draws only the
  // empty box.
  ShowImageInfo();
  ShowPrinterInfo();
  DrawPage();
  UpdateEnabled();
  // Only a prepared layout draws its copies, at full quality.
  if (ok) DrawWork(4);
  return ok;
}

void TFormPrint::UpdateEnabled() {
  FUpdating = true;
  // ChkCenter is set from the layout on every call, under FUpdating so its handler does not call
  // SetCenter again.
  ChkCenter->setChecked(FLayout.Center());
  FUpdating = false;
  ChkCenter->setEnabled(FLayout.CenterEnabled());
  EnableRow(RowX, FLayout.PositionEnabled());
  EnableRow(RowY, FLayout.PositionEnabled());
  EnableRow(RowW, FLayout.SizeEnabled());
  EnableRow(RowH, FLayout.SizeEnabled());
  EnableRow(RowScale, FLayout.SizeEnabled());
  RowRepeatX.Edit->setEnabled(FLayout.RepeatEnabled());
  RowRepeatY.Edit->setEnabled(FLayout.RepeatEnabled());
  RowRepeatX.Label->setEnabled(FLayout.RepeatEnabled());
  RowRepeatY.Label->setEnabled(FLayout.RepeatEnabled());
}

void TFormPrint::ShowImageInfo() {
  const sSize size = FLayout.ImageSize();
  const double ppi = FLayout.ImagePPI();
  auto side = [ppi](int32_t APixels, int AIndex) {
    // Index 0, or -1 when nothing is chosen, shows pixels. The `!(ppi >= 1)` test also catches
    // NaN, leaving the text empty.
    if (AIndex <= 0) return PrintInfoText(APixels, true);
    if (!(ppi >= 1)) return std::string();
    return PrintInfoText(DotsToUnit(APixels, TPrintUnit(AIndex), ppi), false);
  };
  LblImageW->setText(QString::fromStdString(side(size.x, CmbImageW->currentIndex())));
  LblImageH->setText(QString::fromStdString(side(size.y, CmbImageH->currentIndex())));
  // The resolution is truncated: 72.9 shows as 72 dpi.
  LblImageDpi->setText(QStringLiteral("%1 dpi").arg(int32_t(ppi)));
}

void TFormPrint::ShowPrinterInfo() {
  const TPrinterInfo& p = FLayout.PrinterInfo();
  LblPrinterName->setText(QString::fromStdString(p.DeviceName));
  LblFormName->setText(QString::fromStdString(p.FormName));
  auto side = [](int32_t ADots, int AIndex, int32_t ADpi) {
    // As for the image, except that each axis converts with its own printer DPI.
    if (AIndex <= 0) return PrintInfoText(ADots, true);
    if (ADpi < 1) return std::string();
    return PrintInfoText(DotsToUnit(ADots, TPrintUnit(AIndex), ADpi), false);
  };
  LblPaperW->setText(QString::fromStdString(side(p.Physical.x, CmbPaperW->currentIndex(), p.DPI.x)));
  LblPaperH->setText(QString::fromStdString(side(p.Physical.y, CmbPaperH->currentIndex(), p.DPI.y)));
  LblHorzDpi->setText(QStringLiteral("%1 dpi").arg(p.DPI.x));
  LblVertDpi->setText(QStringLiteral("%1 dpi").arg(p.DPI.y));
  // Only the colour values 1 and 2 have text; any other value leaves the label empty.
  LblColor->setText(p.Color == 1 ? Utf8ToQString("グレー") : p.Color == 2 ? Utf8ToQString("カラー") : QString());
  LblOrientation->setText(p.Orientation == poLandscape ? Utf8ToQString("横位置") : Utf8ToQString("縦位置"));
}

// Example: both panels collapsed give 448-(48-14)-(104-14) = 324; the image panel alone open gives
// 358. The printer panel starts at 288+imageH+4, so at 340 or 306.
void TFormPrint::PlacePanels() {
  const bool image = ChkImage->isChecked();
  const bool printer = ChkPrinter->isChecked();
  const int32_t imageH = image ? L::kImagePanelHeight : L::kCollapsedHeight;
  const int32_t printerH = printer ? L::kPrinterPanelHeight : L::kCollapsedHeight;
  PanelImage->setGeometry(8, L::kPanelTop, L::kPanelWidth, imageH);
  PanelPrinter->setGeometry(8, L::kPanelTop + imageH + L::kPanelGap, L::kPanelWidth, printerH);
  // Each panel's check box stays enabled so that a collapsed panel can be opened again.
  for (QObject* child : PanelImage->children())
    if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && w != ChkImage) w->setEnabled(image);
  for (QObject* child : PanelPrinter->children())
    if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && w != ChkPrinter)
      w->setEnabled(printer);
  const int32_t height = L::kClientHeight - (L::kImagePanelHeight - imageH) -
                         (L::kPrinterPanelHeight - printerH);
  resize(L::kClientWidth, height);
}

void TFormPrint::SetupClick() {
  TPrintValue saved;
  // Prepare rebuilds the layout from the new printer facts, so the current values are saved first.
  // A cancelled setup dialog changes nothing.
  const bool stored = FLayout.Store(saved);
  if (!ExecutePrinterSetupDialog()) return;
  const sSize size = FLayout.ImageSize();
  if (stored) (void)Prepare(saved, size.x, size.y, FLayout.ImagePPI());
}

void TFormPrint::DrawPage() {
  // The bevel uses the dark colour on top and left, the light one on bottom and right.
  FImage.SetSize(kPrintPreviewSize, kPrintPreviewSize);
  const TRect box{0, 0, kPrintPreviewSize, kPrintPreviewSize};
  FillBox(FImage, box, kBoxColor);
  FrameBox(FImage, box, kBevelDark, kBevelLight);
  if (!FLayout.Prepared()) {
    BoxPreview->update();
    return;
  }
  const TRect page = FLayout.PageRect();
  FillBox(FImage, page, kPaperColor);
  FrameBox(FImage, page, kPageBorder, kPageBorder);
  BoxPreview->update();
}

void TFormPrint::DrawWork(int32_t AQuality) {
  FWork.SetSize(kPrintPreviewSize, kPrintPreviewSize);
  // The surface is cleared first, so pixels outside the callback's drawing stay transparent for
  // Composed.
  FWork.Clear();
  if (!FLayout.Prepared()) return;
  const TRect r = FLayout.WorkRect();
  // The callback is optional; without it, only the opacity fill and the frame show.
  if (FOnDrawWork)
    FOnDrawWork(*this, FWork, r, TPoint{FLayout.RepeatX(), FLayout.RepeatY()}, AQuality);
  // The copies take the paper's opacity, whatever the callback left.
  for (int32_t y = std::max(0, r.Top); y < std::min(FWork.Height(), r.Bottom); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(FWork.Width(), r.Right); ++x)
      FWork.Seek(x, y)->a = kPaperColor.a;
  // The frame lies one pixel outside r, so it does not cover the copies.
  FrameBox(FWork, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, kWorkFrame, kWorkFrame);
  BoxPreview->update();
}

QImage TFormPrint::Composed() const {
  QImage out(kPrintPreviewSize, kPrintPreviewSize, QImage::Format_RGB32);
  const TRect inner = FLayout.InnerRect();
  // Until all three are prepared, the box shows FImage alone.
  const bool prepared = FLayout.Prepared() && FImage.GetPrepared() && FWork.GetPrepared();
  for (int32_t y = 0; y < kPrintPreviewSize; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int32_t x = 0; x < kPrintPreviewSize; ++x) {
      TColor32 c = FImage.GetPixelClamped(x, y);
      if (prepared) {
        // Inside InnerRect the colour is set to the paper's, keeping the old alpha.
        if (x >= inner.Left && x < inner.Right && y >= inner.Top && y < inner.Bottom) {
          c.b = kPaperColor.b;
          c.g = kPaperColor.g;
          c.r = kPaperColor.r;
        }
        const TColor32 w = *FWork.Seek(x, y);
        const int a = w.a;
        // Rounded blend by the work alpha: w=0, c=255, a=128 gives (0+255*127+127)/255 = 127.
        c.b = uint8_t((w.b * a + c.b * (255 - a) + 127) / 255);
        c.g = uint8_t((w.g * a + c.g * (255 - a) + 127) / 255);
        c.r = uint8_t((w.r * a + c.r * (255 - a) + 127) / 255);
      }
      row[x] = qRgb(c.r, c.g, c.b);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------

TModalResult ExecutePrintDialog(TPrintValue& AValue, int32_t AImageW, int32_t AImageH,
                                Single AImagePPI, TFormPrintDrawEvent AOnDraw, QWidget* AWindow) {
  // Without a printer no form is made; the unique_ptr then deletes the form on every return.
  if (!HasPrinter()) return mrCancel;
  const auto form = std::make_unique<TFormPrint>(AWindow);
  form->FOnDrawWork = std::move(AOnDraw);
  if (!form->Prepare(AValue, AImageW, AImageH, AImagePPI)) return mrCancel;
  const TModalResult result = form->ShowModal();
  // Any result other than print or setup end is reported as Cancel, and AValue is left untouched.
  if (result != mrOk && result != mrPrintSetupEnd) return mrCancel;
  (void)form->StoreValue(AValue);
  return result;
}
