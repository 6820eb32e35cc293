/*
 * Builds the frameless, always-on-top about box: a generated picture with the version over it, the
 * license text from the program folder and three memory-usage rows. The OK and Cancel buttons are
 * hidden. Return, Enter, Escape, a press outside the license text, or losing activation after the
 * first activation closes the box with mrOk. While the box is active it grabs the mouse so presses
 * outside the window also reach it. It drops the grab while the pointer is over the text, so the
 * text can be scrolled and selected.
 */
#include "gui/mainwindow/aboutForm.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <fstream>
#include <memory>
#include <new>

#include "gui/mainwindow/mainForm.h"
#include "main/shell/appProfile.h"

namespace {

constexpr char kCaption[] = "バージョン情報";
constexpr char kNotice[] = "Copyright (C) The Quillorama developers";
constexpr int kImageWidth = 382;
constexpr int kImageHeight = 320;

// The picture: a dusk sky over a paper-white hill with a round moon, drawn
// once into the form's surface.
void DrawIllustration(TMemoryGraphic& AImage) {
  // If the surface cannot be sized, it is left undrawn.
  if (!AImage.SetSize(kImageWidth, kImageHeight)) return;
  for (int32_t y = 0; y < kImageHeight; ++y) {
    PColor32 row = AImage.ScanLine(y);
    if (row == nullptr) return;
    // t runs from 0 at the top row to 1 at the bottom and shades the sky.
    const double t = double(y) / (kImageHeight - 1);
    for (int32_t x = 0; x < kImageWidth; ++x) {
      // The hill edge waves between rows 218 and 254; pixels below it take the hill colour.
      const double hill = 236 + 18 * std::sin(double(x) / 60.0);
      const double mx = x - 292.0;
      const double my = y - 84.0;
      TColor32 c;
      if (y > hill) {
        c = MakeColor32(236, 242, 246, 255);
      } else if (mx * mx + my * my < 34.0 * 34.0) {
        c = MakeColor32(200, 240, 252, 255);
      } else {
        // The top row of sky is 120, 60, 40 and the bottom row is 200, 150, 220.
        c = MakeColor32(uint8_t(120 + 80 * t), uint8_t(60 + 90 * t), uint8_t(40 + 180 * t), 255);
      }
      row[x] = c;
    }
  }
}

QLabel* MakeLabel(QWidget* AParent, const char* AText) {
  return new QLabel(QString::fromUtf8(AText), AParent);
}

}  // namespace

std::string ReadLicenseText(const std::string& AFolder) {
  // Opened in binary so line ends arrive unchanged and the loop below deals with them.
  std::ifstream in(AFolder + "/License.txt", std::ios::binary);
  if (!in) return {};
  std::string text;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // A CRLF file loses its carriage returns: "a\r\nb\r\n" becomes "a\nb", with no newline after
    // the last line. A missing file gives empty text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!first) text += '\n';
    text += line;
    first = false;
  }
  return text;
}

// Delegates with the current memory status; the other constructor takes a status so given values
// can be shown.
TFormAbout::TFormAbout(QWidget* AOwner) : TFormAbout(ReadMemoryStatus(), AOwner) {}

TFormAbout::TFormAbout(const TMemoryStatus& AStatus, QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      BoxImage(new TAboutImageBox(FImage, this)),
      LblVersion(new QLabel(this)),
      LblNotice(MakeLabel(this, kNotice)),
      MemoLicense(new QPlainTextEdit(this)),
      StaticPhys(MakeLabel(this, "物理メモリ(使用/総量)")),
      StaticVirtual(MakeLabel(this, "仮想メモリ(使用/総量)")),
      StaticPageFile(MakeLabel(this, "ページファイル(使用/総量)")),
      LblPhys(MakeLabel(this, "0 KB / 0 KB")),
      LblVirtual(MakeLabel(this, "0 KB / 0 KB")),
      LblPageFile(MakeLabel(this, "0 KB / 0 KB")) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  SetDialogMode(dmOK);
  // With both buttons hidden, the box closes only through keys, presses and deactivation.
  ButtonOK->hide();
  ButtonCancel->hide();
  setBackgroundRole(QPalette::Window);
  resize(382, 468);

  BoxImage->setGeometry(0, 0, kImageWidth, kImageHeight);
  LblVersion->setGeometry(16, 247, 350, 16);
  QFont version = LblVersion->font();
  // The version font grows by one unit in whichever measure it is set in, point size or pixel
  // size.
  if (version.pointSizeF() > 0) version.setPointSizeF(version.pointSizeF() + 1);
  else if (version.pixelSize() > 0) version.setPixelSize(version.pixelSize() + 1);
  version.setBold(true);
  LblVersion->setFont(version);
  LblVersion->setText(QString::fromUtf8(kMainFormShortName.data(),
                                        qsizetype(kMainFormShortName.size())) +
                      ' ' + QString::fromStdString(FormatProgramVersion()));
  LblNotice->setGeometry(16, 268, 350, 16);
  QFont notice = LblNotice->font();
  notice.setFamily(QStringLiteral("Tahoma"));
  LblNotice->setFont(notice);
  // Transparent backgrounds let the picture show through; both labels lie within its 320 rows.
  for (QLabel* label : {LblVersion, LblNotice}) label->setAttribute(Qt::WA_TranslucentBackground);

  MemoLicense->setGeometry(8, 326, 358, 76);
  MemoLicense->setReadOnly(true);
  MemoLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without focus the text box never takes keys, so Return and Escape reach keyPressEvent.
  MemoLicense->setFocusPolicy(Qt::NoFocus);
  MemoLicense->setPlainText(QString::fromStdString(ReadLicenseText(AppProfile().appPath)));

  // The rows are 18 pixels apart under the text box; the captions are right-aligned against the
  // values column at x 199.
  const int lines[3] = {408, 426, 444};
  QLabel* const statics[3] = {StaticPhys, StaticVirtual, StaticPageFile};
  QLabel* const values[3] = {LblPhys, LblVirtual, LblPageFile};
  for (int i = 0; i < 3; ++i) {
    statics[i]->setGeometry(16, lines[i], 167, 16);
    statics[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values[i]->setGeometry(199, lines[i], 167, 16);
  }
  LblPhys->setText(QString::fromStdString(FormatMemoryUsage(AStatus.TotalPhys, AStatus.AvailPhys)));
  LblVirtual->setText(
      QString::fromStdString(FormatMemoryUsage(AStatus.TotalVirtual, AStatus.AvailVirtual)));
  LblPageFile->setText(
      QString::fromStdString(FormatMemoryUsage(AStatus.TotalPageFile, AStatus.AvailPageFile)));

  DrawIllustration(FImage);
  // Mouse tracking delivers moves without a button held, which mouseMoveEvent needs to see the
  // pointer enter the text.
  setMouseTracking(true);
  // The filter watches the text box for Leave so the grab can be taken again.
  MemoLicense->installEventFilter(this);
}

// Releasing here, as in done and hideEvent, keeps the mouse from staying grabbed after the box is
// gone.
TFormAbout::~TFormAbout() { ReleaseGrab(); }

void TFormAbout::done(int AResult) {
  ReleaseGrab();
  TDialogBaseForm::done(AResult);
}

void TFormAbout::GrabOutsideText() {
  // No grab while hidden, inactive or already grabbing, and none while the pointer is over the
  // text, so the text stays usable.
  if (!isVisible() || !isActiveWindow() || QWidget::mouseGrabber() == this) return;
  if (MemoLicense->rect().contains(MemoLicense->mapFromGlobal(QCursor::pos()))) return;
  grabMouse();
}

void TFormAbout::ReleaseGrab() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void TFormAbout::CloseWithOK() {
  SetModalResult(mrOk);
  done(mrOk);
}

void TFormAbout::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    Event->accept();
    CloseWithOK();
    return;
  }
  // Every other key leaves the box open.
  Event->accept();
}

void TFormAbout::mousePressEvent(QMouseEvent* Event) {
  Event->accept();
  // Under the grab, presses outside the window arrive here too and close the box; only presses on
  // the text keep it open.
  if (!MemoLicense->geometry().contains(Event->position().toPoint())) CloseWithOK();
}

void TFormAbout::mouseMoveEvent(QMouseEvent* Event) {
  TDialogBaseForm::mouseMoveEvent(Event);
  if (QWidget::mouseGrabber() == this &&
      MemoLicense->geometry().contains(Event->position().toPoint()))
    ReleaseGrab();
}

bool TFormAbout::eventFilter(QObject* AWatched, QEvent* Event) {
  if (AWatched == MemoLicense && Event->type() == QEvent::Leave) GrabOutsideText();
  return TDialogBaseForm::eventFilter(AWatched, Event);
}

void TFormAbout::hideEvent(QHideEvent* Event) {
  ReleaseGrab();
  TDialogBaseForm::hideEvent(Event);
}

void TFormAbout::changeEvent(QEvent* Event) {
  TDialogBaseForm::changeEvent(Event);
  if (Event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    // FActivated stops a deactivation before the first activation from closing the box.
    FActivated = true;
    GrabOutsideText();
  } else if (FActivated) {
    ReleaseGrab();
    CloseWithOK();
  }
}

bool ExecuteAboutBox() {
  std::unique_ptr<TFormAbout> form;
  try {
    form = std::make_unique<TFormAbout>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  // True only when the modal result is mrOk.
  return form->ShowModal() == mrOk;
}
