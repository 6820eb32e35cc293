/*
 * Runs the colour-range selection dialog and the command around it. The form builds its widgets at
 * fixed positions, is bound to one layer of a draw window by SetParams, and leaves the selection
 * itself to FModel. Picks from the layer pane or the selection preview go to the model, and
 * PickDone then re-renders the preview and the swatch. Range edits pass through NumR and are
 * mirrored into the slider; the full re-render waits for the single-shot timer to outlast the
 * model's delay. The pick mode combines the checked radio button with the Shift and Ctrl state,
 * which an event filter on the children keeps current.
 */
#include "gui/toolwindow/colorMaskForm.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <memory>
#include <exception>
#include <functional>
#include <new>

#include "gui/widgets/programCursors.h"
#include "main/docwindow/colorRangeCommand.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "main/system/system.h"

namespace {

// Interface text in this file is written as UTF-8 literals.
QString Utf8(const char* AText) {
  return QString::fromUtf8(AText);
}

// A deep copy of a top-down image for Qt.
QImage ToQImage(const TMTC& AImage) {
  // A disabled or empty source gives a null image, which the paint handlers skip.
  if (!AImage.isEnable() || AImage.Width() <= 0 || AImage.Height() <= 0) return QImage();
  // Rows are read as Width * 4 bytes each, starting at the first pixel. This QImage constructor
  // wraps the buffer without owning it, and the source (the local picture in UpdatePreview) dies
  // after the call, hence the copy.
  return QImage(reinterpret_cast<const uchar*>(AImage.pixelAt(0, 0)), AImage.Width(),
                AImage.Height(), AImage.Width() * 4, QImage::Format_ARGB32)
      .copy();
}

// A widget that paints through a function and reports left presses.
class TPaintArea : public QWidget {
 public:
  // Used for PreviewS and PreviewC, which are stored as plain QWidget pointers and cast back to
  // set their handlers.
  explicit TPaintArea(QWidget* AOwner) : QWidget(AOwner) {}
  std::function<void(QPainter&)> OnPaint;
  std::function<void(int32_t, int32_t)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (OnPaint) OnPaint(p);
  }
  void mousePressEvent(QMouseEvent* Event) override {
    // Only left presses are reported, in widget coordinates truncated to whole pixels.
    if (Event->button() == Qt::LeftButton && OnMouseDown)
      OnMouseDown(int32_t(Event->position().x()), int32_t(Event->position().y()));
  }
};

// The program's cursor of a pick mode: the eyedroppers that pick anew, add
// or remove, the grab hand that pans.
const char* ColorMaskCursorName(TColorMaskCursor ACursor) {
  // Pick, and any value not listed, gets the plain eyedropper.
  switch (ACursor) {
    case TColorMaskCursor::PickPlus:
      return "CR_SPUITPLUS";
    case TColorMaskCursor::PickMinus:
      return "CR_SPUITMINUS";
    case TColorMaskCursor::Hand:
      return "CR_GRABBER";
    case TColorMaskCursor::Pick:
      break;
  }
  return "CR_SPUIT";
}

// The order of kStyles is the style index given to ComposePreview and saved in memory.style. The
// order of kModes is the radio index that RadioIndex returns, one entry per button of RadioM.
const char* const kStyles[] = {"グレースケール", "カラー(背景白)", "カラー(背景黒)"};
const char* const kModes[] = {"新規(&N)", "追加(&A)", "削除(&S)", "移動(&H)"};

}  // namespace

TFormColorMask::TFormColorMask(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      PreviewLayer1(new TPreviewLayer(this)),
      PreviewS(new TPaintArea(this)),
      LabelS(new QLabel(Utf8("表示(&D)"), this)),
      ComboBoxS(new QComboBox(this)),
      RadioGroupM(new QGroupBox(Utf8("モード"), this)),
      RadioM{},
      ButtonReset(new QPushButton(Utf8("初期値(&R)"), this)),
      GroupBoxC(new QGroupBox(this)),
      LabelC(new QLabel(Utf8("選択中の色"), GroupBoxC)),
      PreviewC(new TPaintArea(GroupBoxC)),
      LabelM(new QLabel(Utf8("モード"), GroupBoxC)),
      LabelV(new QLabel(Utf8(ColorMaskModeText(modeNomal)), GroupBoxC)),
      LabelR(new QLabel(Utf8("適用範囲(&G)"), GroupBoxC)),
      EditR(new TNumEdit(GroupBoxC)),
      TrackR(new TGraphicTrackbar(GroupBoxC)),
      Timer1(new QTimer(this)) {
  setWindowTitle(Utf8(kColorMaskCaption));
  resize(536, 325);
  PreviewLayer1->setGeometry(16, 8, 192, 244);
  PreviewS->setGeometry(224, 36, kColorMaskPreviewSide, kColorMaskPreviewSide);
  LabelS->setGeometry(224, 12, 56, 14);
  ComboBoxS->setGeometry(280, 8, 136, 22);
  for (const char* s : kStyles) ComboBoxS->addItem(Utf8(s));
  LabelS->setBuddy(ComboBoxS);
  RadioGroupM->setGeometry(432, 72, 96, 104);
  // Every radio button reports to the same handler, which recomputes the pick mode with the keys
  // already held.
  for (size_t i = 0; i < RadioM.size(); ++i) {
    RadioM[i] = new QRadioButton(Utf8(kModes[i]), RadioGroupM);
    RadioM[i]->setGeometry(8, 18 + int(i) * 20, 84, 18);
    QObject::connect(RadioM[i], &QRadioButton::clicked, this, [this] { RadioGroupMClick(); });
  }
  // The first mode is the starting one; RadioIndex also answers 0 when nothing is checked.
  RadioM[0]->setChecked(true);
  ButtonReset->setGeometry(432, 184, 88, 20);
  GroupBoxC->setGeometry(224, 236, 304, 80);
  LabelC->setGeometry(8, 16, 72, 14);
  PreviewC->setGeometry(84, 12, 20, 20);
  LabelM->setGeometry(120, 16, 40, 14);
  LabelV->setGeometry(164, 16, 60, 14);
  LabelR->setGeometry(8, 48, 76, 14);
  EditR->setGeometry(88, 44, 48, 20);
  TrackR->setGeometry(144, 48, 152, 12);
  LabelR->setBuddy(EditR);

  (void)NumR.SetValues(float(kColorMaskRangeDefault), float(kColorMaskRangeMin),
                       float(kColorMaskRangeMax));
  // The start value, bounds and default of the range all come from the kColorMaskRange constants,
  // and the result of SetValues is ignored.
  NumR.SetValueDefault(float(kColorMaskRangeDefault));
  NumR.SetAmount(1);
  NumR.SetUseCenter(false);
  EditR->SetFormatString("%1.0f");
  // The edit reads and writes through NumR, which owns the value and its bounds.
  EditR->SetAssociate(&NumR);
  NumR.OnChange = [this](TNumMngr&) { NumRChange(); };
  TrackR->OnChange = [this](QWidget&) { TrackRChange(); };
  // UpdateValue stops TrackRChange from writing the slider's position back into NumR while the
  // slider is being set from it.
  UpdateValue = true;
  TrackR->SetPosition(NumR.GetPosition());
  UpdateValue = false;

  // The timer is single shot, so Timer1Timer itself decides whether to start it again for the
  // delay still left.
  Timer1->setSingleShot(true);
  Timer1->setInterval(int(kColorMaskRerenderDelay));
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  auto* preview = static_cast<TPaintArea*>(PreviewS);
  // The preview draws the cached picture scaled into the model's preview box. PreviewSMouseDown
  // subtracts the same box origin.
  preview->OnPaint = [this](QPainter& p) {
    const sBox& b = FModel.PreviewBox();
    if (!FPreTC.isNull()) p.drawImage(QRect(b.x, b.y, b.w, b.h), FPreTC);
  };
  preview->OnMouseDown = [this](int32_t x, int32_t y) { PreviewSMouseDown(x, y); };
  // The swatch is a black 20 x 20 frame with the last picked colour stretched over its inner 18 x
  // 18.
  static_cast<TPaintArea*>(PreviewC)->OnPaint = [this](QPainter& p) {
    p.fillRect(QRect(0, 0, 20, 20), Qt::black);
    if (!FPicTC.isNull()) p.drawImage(QRect(1, 1, 18, 18), FPicTC);
  };
  PreviewLayer1->OnPaintBoxMouseDown = [this] { PaintBoxMouseDown(); };
  // Dragging the layer pane pans it only in move mode.
  PreviewLayer1->OnCanPan = [this] { return FModel.PickState().moveMode; };
  PreviewLayer1->OnTargetChange = [this] { ComboBox1Change(); };
  QObject::connect(ComboBoxS, &QComboBox::activated, this, [this](int) { ComboBoxSChange(); });
  QObject::connect(ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
  // With no keys held yet, this sets the first mode's label and cursor before the form is shown.
  UpdatePickState(false, false);
  // Only children that exist at this point are filtered, and the filter passes every event on.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

int32_t TFormColorMask::RadioIndex() const {
  for (size_t i = 0; i < RadioM.size(); ++i)
    if (RadioM[i]->isChecked()) return int32_t(i);
  return 0;
}

TColorMaskSource TFormColorMask::SetParams(TDrawWindow& AWindow, TFlowImage& AFlow,
                                           int32_t ALayerIndex) {
  FWindow = &AWindow;
  FLayerIndex = ALayerIndex;
  const TColorMaskMemory& memory = ColorMaskMemory();
  // The remembered source is set before Attach so that the pane opens on it.
  PreviewLayer1->SetTarget(memory.source);
  (void)PreviewLayer1->Attach(&AWindow, &AFlow, ALayerIndex);
  TPaper* paper = AWindow.paper();
  // Without a paper the pane stays attached, but nothing else is set up.
  if (paper == nullptr) return TColorMaskSource::NoLayer;
  // Target 1 selects the VRAM source. ComboBox1Change maps the model back to the target the same
  // way.
  const TColorMaskSource source =
      FModel.SetSource(*paper, ALayerIndex, PreviewLayer1->GetTarget() == 1);
  if (source != TColorMaskSource::Ok) return source;
  ShowSource();
  NumR.SetValue(float(memory.range));
  // A remembered style outside 0 to 2 falls back to 0.
  ComboBoxS->setCurrentIndex(memory.style >= 0 && memory.style <= 2 ? memory.style : 0);
  // Reset reads the range from NumR, so the range is set first.
  Reset();
  return TColorMaskSource::Ok;
}

void TFormColorMask::ReportSource(TColorMaskSource AWhy) {
  switch (AWhy) {
    case TColorMaskSource::NoMemory:
      TPaper::err_memHandler();
      break;
    case TColorMaskSource::EmptyBox:
      ShowWarning(kColorMaskNoSelection);
      break;
    case TColorMaskSource::NoLayer:  // the caller checked it; nothing to tell
    case TColorMaskSource::Ok:
      break;
  }
}

void TFormColorMask::ShowSource() {
  PreviewLayer1->DrawViewTC();
}

void TFormColorMask::Reset() {
  // A form that is not bound yet resets with a zero colour.
  const sBGRA draw = FWindow != nullptr ? ColorRangeDrawColor(*FWindow) : sBGRA{};
  // Stopping the timer keeps a delayed render from running after the reset.
  Timer1->stop();
  // The range is rounded to the nearest whole number: 12.6 becomes 13 and 12.4 becomes 12.
  FModel.Reset(draw, int32_t(NumR.GetValue() + 0.5f), RadioIndex());
  UpdatePickState(FShift, FCtrl);
  UpdatePreview();
}

void TFormColorMask::ButtonResetClick() {
  // Returns to the first mode and the default range, then resets the list.
  RadioM[0]->setChecked(true);
  NumR.SetValue(float(kColorMaskRangeDefault));
  Reset();
}

void TFormColorMask::RadioGroupMClick() {
  UpdatePickState(FShift, FCtrl);
}

void TFormColorMask::UpdatePickState(bool AShift, bool ACtrl) {
  // The keys are kept so that radio clicks and Reset reuse them.
  FShift = AShift;
  FCtrl = ACtrl;
  const TColorMaskPickState s = ColorMaskPickState(RadioIndex(), AShift, ACtrl);
  FModel.SetPickState(s);
  LabelV->setText(Utf8(ColorMaskModeText(s.mode)));
  // The cursor starts as the cross and LoadProgramCursor may replace it. Both pick surfaces get
  // the same cursor.
  QCursor cursor(Qt::CrossCursor);
  (void)LoadProgramCursor(ColorMaskCursorName(ColorMaskCursor(s)), cursor);
  PreviewS->setCursor(cursor);
  PreviewLayer1->PaintBox1->setCursor(cursor);
}

bool TFormColorMask::PreviewPickKey(const QKeyEvent& AEvent) {
  const int key = AEvent.key();
  if (key != Qt::Key_Shift && key != Qt::Key_Control) return false;
  const bool down = AEvent.type() == QEvent::KeyPress;
  const Qt::KeyboardModifiers m = AEvent.modifiers();
  // The event's modifiers may or may not count the key itself yet.
  const bool shift = key == Qt::Key_Shift ? down : m.testFlag(Qt::ShiftModifier);
  const bool ctrl = key == Qt::Key_Control ? down : m.testFlag(Qt::ControlModifier);
  UpdatePickState(shift, ctrl);
  return true;
}

bool TFormColorMask::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The form sees Shift and Ctrl before the focused control, which may keep
  // them (the range edit keeps the releases): the pick mode must follow the
  // keys wherever the focus is. The control still gets them.
  if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease)
    (void)PreviewPickKey(*static_cast<QKeyEvent*>(AEvent));
  return TDialogBaseForm::eventFilter(AWatched, AEvent);
}

void TFormColorMask::keyPressEvent(QKeyEvent* Event) {
  // Shift and Ctrl stop here; other keys go on to the base form.
  if (PreviewPickKey(*Event)) return;
  TDialogBaseForm::keyPressEvent(Event);
}

void TFormColorMask::keyReleaseEvent(QKeyEvent* Event) {
  if (PreviewPickKey(*Event)) return;
  TDialogBaseForm::keyReleaseEvent(Event);
}

void TFormColorMask::ComboBox1Change() {
  // Called when the pane's target changes. Without a bound paper nothing happens.
  if (FWindow == nullptr || FWindow->paper() == nullptr) return;
  const TColorMaskSource source =
      FModel.SetSource(*FWindow->paper(), FLayerIndex, PreviewLayer1->GetTarget() == 1);
  if (source != TColorMaskSource::Ok) {
    // The model kept its source: the choice goes back to it.
    PreviewLayer1->SetTarget(FModel.IsVRAM() ? 1 : 0);
    PreviewLayer1->DrawViewTC();
    ReportSource(source);
    return;
  }
  ShowSource();
  // A new source means everything is rendered again, not only what is due.
  FModel.RenderAll();
  UpdatePreview();
}

void TFormColorMask::ComboBoxSChange() {
  UpdatePreview();
}

void TFormColorMask::NumRChange() {
  UpdateValue = true;
  TrackR->SetPosition(NumR.GetPosition());
  UpdateValue = false;
  // Each change hands the model the new range with the current time and restarts the timer. The
  // full render therefore waits until the range has stayed still for the model's delay.
  FModel.SetRange(int32_t(NumR.GetValue() + 0.5f), platform::MillisecondClock());
  Timer1->start(int(kColorMaskRerenderDelay));
}

void TFormColorMask::TrackRChange() {
  // Ignores the slider's own echo while NumRChange moves it.
  if (UpdateValue) return;
  NumR.SetPosition(TrackR->GetPosition());
}

void TFormColorMask::Timer1Timer() {
  const uint32_t now = platform::MillisecondClock();
  // TimerTick returns true when the render ran, so the timer stops and the picture is shown. If
  // the render is still pending, the timer restarts for the remaining milliseconds; otherwise it
  // stops.
  if (FModel.TimerTick(now)) {
    Timer1->stop();
    UpdatePreview();
  } else if (FModel.Delay().Pending()) {
    Timer1->start(int(FModel.Delay().Remaining(now)));
  } else {
    Timer1->stop();
  }
}

void TFormColorMask::PaintBoxMouseDown() {
  // In move mode a press on the pane pans it and picks nothing.
  if (FModel.PickState().moveMode) return;
  // The press maps to a pixel of the span the pane shows; its alpha tells
  // whether anything was hit.
  TPoint pixel{};
  if (!PreviewLayer1->Geometry().SpanPixelAt(PreviewLayer1->LastX(), PreviewLayer1->LastY(),
                                             pixel))
    return;
  const TMTC& span = PreviewLayer1->SrcTC();
  // A pixel outside the source picture, or a disabled picture, picks nothing.
  if (!span.isEnable() || pixel.x >= span.Width() || pixel.y >= span.Height()) return;
  bool full = false;
  // A false answer from PickColor can mean nothing was picked or the list is full. A full list
  // still goes to PickDone, so the user is warned.
  if (!FModel.PickColor(*span.pixelAt(pixel.x, pixel.y), full) && !full) return;
  PickDone(full);
}

void TFormColorMask::PreviewSMouseDown(int32_t AX, int32_t AY) {
  const sBox& b = FModel.PreviewBox();
  bool full = false;
  (void)FModel.PickAt(AX - b.x, AY - b.y, full);
  // The PickAt result is ignored: PickDone runs either way, redrawing the preview or warning when
  // the list is full.
  PickDone(full);
}

void TFormColorMask::PickDone(bool AFull) {
  if (AFull) {
    // A full list only warns; the preview keeps its picture.
    ShowWarning(ColorMaskListFullText());
    return;
  }
  UpdatePreview();
}

void TFormColorMask::UpdatePreview() {
  FModel.UpdatePreview();
  TMTC pre;
  FModel.ComposePreview(ComboBoxS->currentIndex(), pre);
  FPreTC = ToQImage(pre);
  const TPickedColors& list = FModel.Colors();
  // With an empty list the swatch keeps its previous picture.
  if (list.Count() > 0) {
    const sBGRA c = list[list.Count() - 1].col;
    FPicTC = QImage(1, 1, QImage::Format_ARGB32);
    // qRgb makes the swatch pixel opaque, whatever alpha the picked colour has.
    FPicTC.setPixel(0, 0, qRgb(c.R, c.G, c.B));
  }
  PreviewS->update();
  PreviewC->update();
}

void TFormColorMask::GetParameter(SColorMask& AParam, const SPicCol*& AColors) const {
  // The colours point into the model, so they are valid only while the form lives.
  FModel.GetParameter(AParam, AColors);
}

void TFormColorMask::ButtonOKClick() {
  // The range, style and source are remembered before the base form handles OK.
  TColorMaskMemory& memory = ColorMaskMemory();
  memory.range = int32_t(NumR.GetValue() + 0.5f);
  memory.style = ComboBoxS->currentIndex();
  memory.source = PreviewLayer1->GetTarget();
  TDialogBaseForm::ButtonOKClick();
}

bool runSelectColorRange(TDrawWindow& AWindow, TFlowImage& AFlow, int32_t ALayer) {
  // Any answer other than Open refuses the command before a form is built.
  if (ColorRangeCommandStart(AWindow, ALayer) != TColorRangeStart::Open) return false;
  try {
    // The unique_ptr removes the form on every path, exceptions included. The colours are used in
    // the last step, while the form still lives.
    const auto form = std::make_unique<TFormColorMask>();
    const TColorMaskSource source = form->SetParams(AWindow, AFlow, ALayer);
    if (source != TColorMaskSource::Ok) {
      TFormColorMask::ReportSource(source);
      return false;
    }
    if (form->ShowModal() != mrOk) return false;
    SColorMask param{};
    const SPicCol* colors = nullptr;
    form->GetParameter(param, colors);
    return renderSelectColorRange(AWindow, AFlow, ALayer, true, colors, param, -1);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so it is caught first to get the memory message.
    TPaper::err_memHandler();
    return false;
  } catch (const std::exception&) {
    TPaper::err_stdHandler();
    return false;
  }
}
