#include "gui/widgets/progressDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>
#include <new>
#include <optional>

#include "gui/base/ttcQt.h"
#include "main/ui/progress.h"

namespace {

QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height) {
  auto* label = new QLabel(parent);
  label->setGeometry(left, top, width, height);
  label->setFixedSize(width, height);
  label->setWordWrap(false);
  return label;
}

}  // namespace

// A single border with a title and no buttons on it: the operation ends the
// window, not the user.
TProgressDlg::TProgressDlg()
    : TBaseForm(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setFixedSize(ClientWidth, ClientHeight);

  Label1 = MakeLabel(this, 16, 12, 240, 13);
  Label2 = MakeLabel(this, 16, 36, 240, 13);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(16, 60, 205, 15);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  // The percent has a label of its own beside the bar.
  ProgressBar1->setTextVisible(false);
  Label3 = MakeLabel(this, 224, 61, 32, 13);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label3->setText(QStringLiteral("100%"));
}

void TProgressDlg::setCaptions(const QString& t, const QString& s0, const QString& s1) {
  setCaption(t);
  setMsg1(s0);
  setMsg2(s1);
}

void TProgressDlg::setCaption(const QString& t) {
  QString title = t;
  if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
  if (title.isEmpty()) title = QStringLiteral("Quillorama");
  setWindowTitle(title);
  repaint();
}

void TProgressDlg::setMsg1(const QString& t) {
  Label1->setText(t);
  repaint();
}

void TProgressDlg::setMsg2(const QString& t) {
  Label2->setText(t);
  repaint();
}

bool TProgressDlg::start(QWidget* owner, int32_t stp, int32_t val, bool AShowTop) {
  ownerForm = owner;
  reset(stp, val);
  if (AShowTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PlaceOverOwner();
  show();
  repaint();
  return true;
}

int32_t TProgressDlg::reset(int32_t stp, int32_t val) {
  steps = ProgressSteps(stp);
  return setStep(val);
}

int32_t TProgressDlg::setStep(int32_t v) {
  value = v;
  const int32_t percent = ProgressPercent(value, steps);
  ProgressBar1->setValue(percent);
  Label3->setText(QString::number(percent) + QLatin1Char('%'));
  repaint();
  return percent;
}

int32_t TProgressDlg::incStep(int32_t d) { return setStep(ProgressAdvance(value, d)); }

int32_t TProgressDlg::getPercent() const { return ProgressBar1->value(); }

void TProgressDlg::setMsg1(TProgressDlg* dlg, const QString& t) {
  if (dlg) dlg->setMsg1(t);
}

void TProgressDlg::setMsg2(TProgressDlg* dlg, const QString& t) {
  if (dlg) dlg->setMsg2(t);
}

int32_t TProgressDlg::reset(TProgressDlg* dlg, int32_t stp, int32_t val) {
  return dlg ? dlg->reset(stp, val) : 0;
}

int32_t TProgressDlg::setStep(TProgressDlg* dlg, int32_t v) { return dlg ? dlg->setStep(v) : 0; }

int32_t TProgressDlg::incStep(TProgressDlg* dlg, int32_t d) { return dlg ? dlg->incStep(d) : 0; }

// Placed by ProgressDlgRect, and kept above the owner by the window system:
// the dialog has no Qt parent, since its caller owns it and may free it after
// the owner.
void TProgressDlg::PlaceOverOwner() {
  // The native window first: it knows the frame that the window system adds
  // (where it tells before showing), and it can name its owner.
  winId();
  QWidget* owner = ownerForm ? ownerForm->window() : nullptr;
  std::optional<sRect> ownerRect;
  if (owner) ownerRect = ToSRect(owner->frameGeometry());
  const QSize frame = frameGeometry().size();
  const sRect r =
      ProgressDlgRect(ownerRect ? &*ownerRect : nullptr, frame.width(), frame.height());
  move(r.x0, r.y0);
  if (owner && owner->windowHandle() && windowHandle()) {
    windowHandle()->setTransientParent(owner->windowHandle());
  }
}

std::unique_ptr<TProgressDlg> ShowProgressDlg(QWidget* AOwner, int32_t Steps, const QString& Msg1,
                                              const QString& Msg2, bool ShowTop) {
  try {
    auto dlg = std::make_unique<TProgressDlg>();
    dlg->setCaptions(QString(), Msg1, Msg2);
    dlg->start(AOwner, Steps, 0, ShowTop);
    return dlg;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
