/*
 * Builds the option panels of several drawing tools out of absolutely placed Qt widgets and relays
 * each user edit to one FOnChange callback keyed by control identity. The base class records every
 * numeric row in FRows and every other control in FControls, so the lookup methods can find them
 * later. Model and trackbar callbacks both go through ValueChange, which keeps the pair in step
 * and then calls Report. FValueUpdate stops re-entry and FLoading stops reports while initView
 * fills a frame. Subclasses create their controls in the constructor, and the base eventFilter
 * applies the key rules to those controls and to any child added later.
 */
#include "gui/toolwindow/optToolFrames.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <tuple>

#include "gui/lists/gradientListView.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/qrControl.h"
#include "main/shell/appProfile.h"
#include "main/system/virtualKeys.h"
#include "main/ui/appHooks.h"
#include "main/ui/qrType.h"

namespace detail {

// Converts a UTF-8 literal to a QString; every caption and hint in this file is passed through it.
QString Text(const char* AUtf8) { return QString::fromUtf8(AUtf8); }

// A hint of the form "short|long": the short part is the tool tip, the long
// one the status tip.
void SetHint(QWidget& AWidget, const char* AHint) {
  const QString hint = Text(AHint);
  AWidget.setToolTip(GetShortHint(hint));
  // Without a '|' the hint only sets the tool tip, and the status tip keeps whatever it had.
  if (hint.contains(u'|')) AWidget.setStatusTip(GetLongHint(hint));
}

// The grid of a value row: a labelled trackbar, the edit right of it and the
// unit after the edit; a row without trackbar has its caption at the left.
constexpr int kRowHeight = 18;
// The edit starts two pixels right of the trackbar (4 + 150 + 2 = 156), and the unit starts two
// pixels right of the edit (156 + 34 + 2 = 192).
constexpr int kTrackLeft = 4;
constexpr int kTrackWidth = 150;
constexpr int kEditLeft = 156;
constexpr int kEditWidth = 34;
constexpr int kUnitLeft = 192;
// A row without a trackbar puts its edit at 48, just right of a caption label the caller places at
// 8 with width 38. Its unit goes to 48 + 60 + 4 = 112.
constexpr int kPlainEditLeft = 48;
constexpr int kPlainEditWidth = 60;
constexpr int kCheckHeight = 17;

}  // namespace detail

using detail::Text;

// --- TFrameOptTool -----------------------------------------------------------

TFrameOptTool::TFrameOptTool(QWidget* AParent, int AWidth, int AHeight, bool AEnterSelf,
                             bool AClickSelf)
    : QFrame(AParent), FEnterSelf(AEnterSelf), FClickSelf(AClickSelf) {
  // Click focus lets the frame take the focus in moveParentFocus and after Enter. Filtering its
  // own events lets eventFilter see every child added to the frame.
  resize(AWidth, AHeight);
  setFocusPolicy(Qt::ClickFocus);
  installEventFilter(this);
}

TFrameOptTool::~TFrameOptTool() = default;

TFrameOptTool::TValueRow& TFrameOptTool::AddRow(TOptionSender AId, TNumMngr& AMngr,
                                                QWidget& AParent, int ATop, const char* ACaption,
                                                const char* AHint, const char* AUnit,
                                                const char* AFormat) {
  using namespace detail;
  // Rows live on the heap behind unique_ptr, so the reference r captured by the callbacks below
  // stays valid when FRows reallocates.
  auto row = std::make_unique<TValueRow>();
  row->Id = AId;
  row->Mngr = &AMngr;
  auto* edit = new TNumLabelEdit(&AParent);
  edit->SetFormatString(AFormat);
  edit->SetAssociate(&AMngr);
  if (AHint != nullptr) SetHint(*edit, AHint);
  int unitLeft = kUnitLeft;
  // A caption creates a labelled trackbar left of the edit; without one the edit sits at the plain
  // position and the unit follows it.
  if (ACaption != nullptr) {
    auto* track = new TLabeledGraphicTrackbar(&AParent);
    track->setGeometry(kTrackLeft, ATop, kTrackWidth, kRowHeight);
    track->SetCaption(Text(ACaption));
    if (AHint != nullptr) SetHint(*track, AHint);
    edit->setGeometry(kEditLeft, ATop, kEditWidth, kRowHeight);
    row->Track = track;
  } else {
    edit->setGeometry(kPlainEditLeft, ATop, kPlainEditWidth, kRowHeight);
    unitLeft = kPlainEditLeft + kPlainEditWidth + 4;
  }
  row->Edit = edit;
  // With no unit text, Unit stays null, so code that touches Unit must only do so for rows given
  // one.
  if (AUnit != nullptr) {
    row->Unit = new QLabel(Text(AUnit), &AParent);
    row->Unit->setGeometry(unitLeft, ATop, 16, kRowHeight);
  }
  TValueRow& r = *row;
  FRows.push_back(std::move(row));
  // Assigning OnChange replaces any earlier handler, so each model feeds only the row made last
  // for it. Both handlers funnel into ValueChange.
  AMngr.OnChange = [this, &r](TNumMngr&) { ValueChange(r, false); };
  if (r.Track != nullptr) r.Track->OnChange = [this, &r](QWidget&) { ValueChange(r, true); };
  return r;
}

TFrameOptTool::TValueRow& TFrameOptTool::AddTrackRow(TOptionSender AId, TNumMngr& AMngr,
                                                     TTrackbarBase& ATrack) {
  // Unlike AddRow, nothing is created or placed here; Edit and Unit stay null and the caller owns
  // the geometry of ATrack.
  auto row = std::make_unique<TValueRow>();
  row->Id = AId;
  row->Mngr = &AMngr;
  row->Track = &ATrack;
  TValueRow& r = *row;
  FRows.push_back(std::move(row));
  AMngr.OnChange = [this, &r](TNumMngr&) { ValueChange(r, false); };
  ATrack.OnChange = [this, &r](QWidget&) { ValueChange(r, true); };
  return r;
}

QCheckBox* TFrameOptTool::AddCheck(TOptionSender AId, QWidget& AParent, int ALeft, int ATop,
                                   int AWidth, const char* ACaption) {
  auto* check = new QCheckBox(Text(ACaption), &AParent);
  check->setGeometry(ALeft, ATop, AWidth, detail::kCheckHeight);
  // Watched so its key events reach eventFilter, where the space rule is applied.
  WatchKeys(*check);
  // toggled also fires on setChecked from code, which is why the fillers raise FLoading first.
  QObject::connect(check, &QCheckBox::toggled, this, [this, AId](bool) { Report(AId); });
  FControls.emplace_back(AId, check);
  return check;
}

QPushButton* TFrameOptTool::AddButton(TOptionSender AId, QWidget& AParent, int ALeft, int ATop,
                                      int AWidth, const char* ACaption) {
  auto* button = new QPushButton(Text(ACaption), &AParent);
  button->setGeometry(ALeft, ATop, AWidth, 22);
  // No signal is connected here; each frame connects clicked or released itself and chooses its
  // own guards.
  FControls.emplace_back(AId, button);
  return button;
}

QComboBox* TFrameOptTool::AddCombo(TOptionSender AId, QWidget& AParent, int ALeft, int ATop,
                                   int AWidth, std::initializer_list<const char*> AItems) {
  auto* combo = new QComboBox(&AParent);
  combo->setGeometry(ALeft, ATop, AWidth, 22);
  for (const char* item : AItems) combo->addItem(Text(item));
  // The first item is selected before the connect below, so construction reports nothing.
  combo->setCurrentIndex(0);
  QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, AId](int) { Report(AId); });
  FControls.emplace_back(AId, combo);
  return combo;
}

TQrGlyphButton* TFrameOptTool::AddGlyphButton(TOptionSender AId, QWidget& AParent, int ALeft,
                                              int ATop, int AGlyph, const char* AHint,
                                              int AGroup) {
  auto* button = new TQrGlyphButton(&AParent);
  button->SetGlyphType(TQrGlyphType(AGlyph));
  button->setGeometry(ALeft, ATop, 24, 24);
  detail::SetHint(*button, AHint);
  button->SetGroupIndex(AGroup);
  // Allowing all up lets a pressed button be released again, so Checked can read false for it.
  button->SetAllowAllUp(true);
  button->OnDown = [this, AId](TItemPicker&) { Report(AId); };
  FControls.emplace_back(AId, button);
  return button;
}

void TFrameOptTool::SyncTracks() {
  // Setting positions fires the trackbars' OnChange, but with FValueUpdate raised ValueChange
  // ignores those calls. Syncing therefore neither writes back to the models nor reports.
  const QScopedValueRollback update(FValueUpdate, true);
  for (const auto& row : FRows) {
    if (row->Track != nullptr) row->Track->SetPosition(row->Mngr->GetPosition());
  }
}

void TFrameOptTool::ValueChange(const TValueRow& ARow, bool AFromTrack) {
  // Re-entry guard. Example: dragging a trackbar calls ValueChange(row, true), and
  // Mngr->SetPosition then fires the model's OnChange. The nested ValueChange(row, false) returns
  // at once, so Report runs a single time.
  if (FValueUpdate) return;
  const QScopedValueRollback update(FValueUpdate, true);
  if (AFromTrack) {
    ARow.Mngr->SetPosition(ARow.Track->GetPosition());
    // The thumb shows where the value landed (a filtered or clamped one).
    ARow.Track->SetPosition(ARow.Mngr->GetPosition());
  } else if (ARow.Track != nullptr) {
    // A model change moves the trackbar only when the row has one.
    ARow.Track->SetPosition(ARow.Mngr->GetPosition());
  }
  Report(ARow.Id);
}

void TFrameOptTool::Report(TOptionSender AId) {
  // FLoading covers every path, so values set during initView still move trackbars through
  // ValueChange but are never reported. FOnChange may also be unset.
  if (FLoading) return;
  if (FOnChange) FOnChange(AId);
}

// Linear search that returns the first row with the identity.
const TFrameOptTool::TValueRow* TFrameOptTool::Row(TOptionSender AControl) const {
  for (const auto& row : FRows) {
    if (row->Id == AControl) return row.get();
  }
  return nullptr;
}

QCheckBox* TFrameOptTool::Check(TOptionSender AControl) const {
  for (const auto& [id, widget] : FControls) {
    // The first control with the identity decides. If it is of another kind, the cast yields
    // nullptr instead of searching further.
    if (id == AControl) return dynamic_cast<QCheckBox*>(widget);
  }
  return nullptr;
}

QComboBox* TFrameOptTool::Combo(TOptionSender AControl) const {
  for (const auto& [id, widget] : FControls) {
    if (id == AControl) return dynamic_cast<QComboBox*>(widget);
  }
  return nullptr;
}

QPushButton* TFrameOptTool::Button(TOptionSender AControl) const {
  for (const auto& [id, widget] : FControls) {
    if (id == AControl) return dynamic_cast<QPushButton*>(widget);
  }
  return nullptr;
}

TQrGlyphButton* TFrameOptTool::GlyphButton(TOptionSender AControl) const {
  for (const auto& [id, widget] : FControls) {
    if (id == AControl) return dynamic_cast<TQrGlyphButton*>(widget);
  }
  return nullptr;
}

// A missing row reads as 0.0, which cannot be told apart from a real zero.
double TFrameOptTool::Value(TOptionSender AControl) const {
  const TValueRow* row = Row(AControl);
  return row != nullptr ? row->Mngr->GetValue() : 0.0;
}

bool TFrameOptTool::Checked(TOptionSender AControl) const {
  // Check boxes are tried before glyph buttons; an identity that matches neither reads false.
  if (const QCheckBox* check = Check(AControl)) return check->isChecked();
  if (const TQrGlyphButton* button = GlyphButton(AControl)) return button->GetDown();
  return false;
}

int32_t TFrameOptTool::ItemIndex(TOptionSender AControl) const {
  // Without a combo box of that identity the result is 0, the same as the first item.
  if (const QComboBox* combo = Combo(AControl)) return combo->currentIndex();
  return 0;
}

void TFrameOptTool::moveParentFocus() {
  // Frames built with AClickSelf keep the focus themselves, but only while visible. The others
  // pass it to the parent widget, when there is one.
  if (FClickSelf) {
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* parent = parentWidget()) parent->setFocus(Qt::OtherFocusReason);
}

void TFrameOptTool::WatchKeys(QWidget& AWidget) { AWidget.installEventFilter(this); }

bool TFrameOptTool::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The in-place numeric edit joins the frame (or a group box of it) only
  // while it edits one of its values; it is watched from then on and
  // answered only while it lies inside the frame.
  if (AEvent->type() == QEvent::ChildAdded) {
    // A child added to the frame or to a watched group box is watched as well, so an edit created
    // later still gets the Enter and space rules. The ChildAdded event itself is never consumed.
    QObject* child = static_cast<QChildEvent*>(AEvent)->child();
    if (auto* widget = qobject_cast<QWidget*>(child)) WatchKeys(*widget);
    return false;
  }
  // Only key presses and releases of widgets inside this frame are handled; every other event
  // passes through.
  if (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(AWatched);
  if (widget == nullptr || !isAncestorOf(widget)) return false;
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  // Key events that IsCheckBoxSpaceKey accepts are consumed before any other key rule runs.
  if (IsCheckBoxSpaceKey(widget, AEvent)) return true;
  if (AEvent->type() == QEvent::KeyPress &&
      (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
    auto* edit = dynamic_cast<TCustomNumEdit*>(widget);
    // Enter in anything other than a numeric edit is left to that widget.
    if (edit == nullptr) return false;
    // The typed value is taken as by the in-place edit's own Enter (its
    // hooks accept it; merely leaving it would drop the typing), then the
    // focus leaves the edit.
    if (auto* capture = dynamic_cast<TCaptureNumEdit*>(edit); capture != nullptr && capture->Capturing()) {
      TAppMessage enter;
      enter.Kind = TAppMessageKind::KeyDown;
      enter.Key = kVkReturn;
      bool handled = false;
      // The synthetic KeyDown carrying kVkReturn is passed to the application hooks, and handled
      // is not read afterwards.
      ApplicationHooks().Message(enter, handled);
      // If the hooks did not end the capture, DoExit ends it here so the edit does not stay open.
      if (capture->Capturing()) capture->DoExit();
    }
    // Focus goes to the frame for AEnterSelf frames, otherwise to the parent, and back to the
    // frame when there is no parent.
    if (FEnterSelf) {
      setFocus(Qt::OtherFocusReason);
    } else if (QWidget* parent = parentWidget()) {
      parent->setFocus(Qt::OtherFocusReason);
    } else {
      setFocus(Qt::OtherFocusReason);
    }
    // Consumed, so the edit never receives this Enter itself.
    return true;
  }
  return false;
}

void TFrameOptTool::mousePressEvent(QMouseEvent* AEvent) {
  // The base handler runs first, then the focus leaves whichever control held it.
  QFrame::mousePressEvent(AEvent);
  moveParentFocus();
}

// --- TFrameOptFillFigure -----------------------------------------------------

namespace {

// The three rows of the fill-figure and selection frames, placed for a mode.
void ArrangeFigureRows(TFigureFrameKind AKind, int32_t AMode, QCheckBox& AFixRatio,
                       QCheckBox& ACenter, QCheckBox& AAntiAlias, bool& ALoading) {
  // FigureFrameRows decides, from the frame kind and the mode, where anti-aliasing goes and
  // whether the other two boxes show.
  const TFigureFrameRows rows = FigureFrameRows(AKind, AMode);
  switch (rows.AntiAlias) {
    case TFigureAntiAliasPlace::BelowCenter:
      // geometry().bottom() is the last pixel row, so +1 is the first row below the box and +6 the
      // gap. Example: a center box at top 52 with height 17 has bottom 68, which puts
      // anti-aliasing at 75, as in the fill-figure constructor. The selection frame's 56 gives 79.
      AAntiAlias.move(AAntiAlias.x(), ACenter.geometry().bottom() + 1 + 6);
      AAntiAlias.show();
      break;
    case TFigureAntiAliasPlace::FirstRow:
      AAntiAlias.move(AAntiAlias.x(), AFixRatio.y());
      AAntiAlias.show();
      break;
    case TFigureAntiAliasPlace::Hidden:
      AAntiAlias.hide();
      break;
  }
  // For modes the frame does not own, only anti-aliasing is placed; the other two boxes'
  // visibility and the stored settings are left alone.
  if (!rows.OwnMode) return;
  AFixRatio.setVisible(rows.ShowRatioAndCenter);
  ACenter.setVisible(rows.ShowRatioAndCenter);
  const TFigureSettings s = LoadFigureSettings(AKind, AppProfile());
  // ALoading is the frame's FLoading, so the toggled signals from the three setChecked calls are
  // not reported.
  const QScopedValueRollback loading(ALoading, true);
  AFixRatio.setChecked(s.AspectRock);
  ACenter.setChecked(s.Center);
  AAntiAlias.setChecked(s.AntiAlias);
}

void SetupDens(TNumMngr& AMngr) {
  (void)AMngr.SetValues(100, 1, 100);
  AMngr.SetValueDefault(100);
  AMngr.SetAmount(1);
}

}  // namespace

TFrameOptFillFigure::TFrameOptFillFigure(QWidget* AParent) : TFrameOptTool(AParent, 210, 104, false, false) {
  // The model is set up before AddRow, which only binds it. This row gets a trackbar, an edit and
  // a % unit.
  SetupDens(NumMngrDens);
  AddRow(TOptionSender::FillDens, NumMngrDens, *this, 6, "不透明度", "不透明度", "%", "%1.0f");
  chkFixRaito = AddCheck(TOptionSender::FillFixRatio, *this, 8, 32, 194, "縦横比固定");
  chkCenter = AddCheck(TOptionSender::FillCenter, *this, 8, 52, 194, "中央から作成");
  chkAntiAlias = AddCheck(TOptionSender::FillAntiAlias, *this, 8, 75, 194, "アンチエイリアス");
  // Puts the opacity trackbar at the model's starting position without reporting.
  SyncTracks();
}

void TFrameOptFillFigure::initView(int32_t AMode) {
  // Shares its arrangement with the selection frame; only the kind passed differs.
  ArrangeFigureRows(TFigureFrameKind::FillFigure, AMode, *chkFixRaito, *chkCenter, *chkAntiAlias,
                    FLoading);
}

// SetValue fires the model's OnChange, so the trackbar follows and, outside loading, the identity
// is reported.
void TFrameOptFillFigure::setToolDens(float AValue) { NumMngrDens.SetValue(AValue); }

// --- TFrameOptSeedFill -------------------------------------------------------

TFrameOptSeedFill::TFrameOptSeedFill(QWidget* AParent) : TFrameOptTool(AParent, 210, 93, false, false) {
  (void)NumMngrColorDiff.SetValues(0, 0, 255);
  // The colour-difference row gets neither hint nor unit, so its Unit stays null; initView only
  // touches the opacity row's Unit.
  NumMngrColorDiff.SetAmount(1);
  AddRow(TOptionSender::SeedColorDiff, NumMngrColorDiff, *this, 6, "色差の範囲", nullptr, nullptr,
         "%1.0f");
  SetupDens(NumMngrDens);
  AddRow(TOptionSender::SeedDens, NumMngrDens, *this, 28, "不透明度", nullptr, "%", "%1.0f");
  chkDispImage = AddCheck(TOptionSender::SeedDispImage, *this, 8, 51, 194, "表示画像");
  chkAntiAlias = AddCheck(TOptionSender::SeedAntiAlias, *this, 8, 71, 194, "アンチエイリアス");
  SyncTracks();
}

void TFrameOptSeedFill::initView(int32_t AMode) {
  // Modes the frame does not own change nothing here, not even the check boxes.
  const TSeedFillRows rows = SeedFillRows(AMode);
  if (!rows.OwnMode) return;
  // Both rows exist from the constructor and both have trackbars, so the lookups are dereferenced
  // without checks.
  const TValueRow& colorDiff = *Row(TOptionSender::SeedColorDiff);
  const TValueRow& dens = *Row(TOptionSender::SeedDens);
  dens.Track->setVisible(rows.ShowDens);
  dens.Edit->setVisible(rows.ShowDens);
  dens.Unit->setVisible(rows.ShowDens);
  // SeedFillPlaces derives the check box tops from whether opacity is shown and from the two
  // trackbar tops.
  const TSeedFillPlaces places = SeedFillPlaces(rows.ShowDens, colorDiff.Track->y(), dens.Track->y());
  chkDispImage->move(chkDispImage->x(), places.DispImageTop);
  chkAntiAlias->move(chkAntiAlias->x(), places.AntiAliasTop);
  // Which stored settings are read depends on rows.Wand.
  const TSeedFillSettings s = LoadSeedFillSettings(rows.Wand, AppProfile());
  const QScopedValueRollback loading(FLoading, true);
  // Under FLoading the colour-difference trackbar still follows through ValueChange, but nothing
  // is reported. Opacity is not loaded here.
  NumMngrColorDiff.SetValue(float(s.Limit));
  chkDispImage->setChecked(s.Target);
  chkAntiAlias->setChecked(s.AntiAlias);
}

void TFrameOptSeedFill::setToolDens(float AValue) { NumMngrDens.SetValue(AValue); }

// --- TFrameOptSelect ---------------------------------------------------------

TFrameOptSelect::TFrameOptSelect(QWidget* AParent) : TFrameOptTool(AParent, 210, 109, false, false) {
  btnExecute = AddButton(TOptionSender::SelectExecute, *this, 8, 6, 194, "選択範囲の位置を決定");
  btnExecute->setEnabled(false);
  // Release, not click, is reported, and only this connection reports it because AddButton
  // connects nothing.
  QObject::connect(btnExecute, &QPushButton::released, this,
                   [this] { Report(TOptionSender::SelectExecute); });
  chkFixRaito = AddCheck(TOptionSender::SelectFixRatio, *this, 8, 36, 194, "縦横比固定");
  chkCenter = AddCheck(TOptionSender::SelectCenter, *this, 8, 56, 194, "中央から作成");
  chkAntiAlias = AddCheck(TOptionSender::SelectAntiAlias, *this, 8, 79, 194, "アンチエイリアス");
}

void TFrameOptSelect::initView(int32_t AMode) {
  ArrangeFigureRows(TFigureFrameKind::Select, AMode, *chkFixRaito, *chkCenter, *chkAntiAlias,
                    FLoading);
}

// --- TFrameOptLayerMove ------------------------------------------------------

TFrameOptLayerMove::TFrameOptLayerMove(QWidget* AParent) : TFrameOptTool(AParent, 210, 85, false, false) {
  btnExecute = AddButton(TOptionSender::LayerMoveExecute, *this, 8, 6, 194, "レイヤーの位置を決定");
  btnExecute->setEnabled(false);
  QObject::connect(btnExecute, &QPushButton::released, this,
                   [this] { Report(TOptionSender::LayerMoveExecute); });
  CheckLayerMoveClickSelect = AddCheck(TOptionSender::LayerMoveClickSelect, *this, 8, 36, 198,
                                       "クリック位置のレイヤーを選択");
  detail::SetHint(*CheckLayerMoveClickSelect,
                  "クリックした位置のレイヤーを移動する|オン：クリックした位置のレイヤーを移動, "
                  "オフ：アクティブレイヤーを移動");
  // The caption at construction is the one for UseOldShortCut false; initView replaces it with the
  // caption for the stored setting.
  const TOptionCaption key = LayerMoveKeyCaption(false);
  CheckLayerMoveWithKey =
      AddCheck(TOptionSender::LayerMoveWithKey, *this, 8, 58, 198, key.Caption.data());
  CheckLayerMoveWithKey->setToolTip(QString::fromUtf8(key.Hint.data(), qsizetype(key.Hint.size())));
}

void TFrameOptLayerMove::initView() {
  const CAppProfile& p = AppProfile();
  {
    // Only the setChecked calls need FLoading; setting the text and tool tip below emits no
    // toggled.
    const QScopedValueRollback loading(FLoading, true);
    CheckLayerMoveWithKey->setChecked(p.layerMoveWithCtrlKey);
    CheckLayerMoveClickSelect->setChecked(p.layerMoveClickSelect);
  }
  const TOptionCaption key = LayerMoveKeyCaption(p.UseOldShortCut);
  CheckLayerMoveWithKey->setText(QString::fromUtf8(key.Caption.data(), qsizetype(key.Caption.size())));
  CheckLayerMoveWithKey->setToolTip(QString::fromUtf8(key.Hint.data(), qsizetype(key.Hint.size())));
}

// --- TFrameOptFreeTransform --------------------------------------------------

TFrameOptFreeTransform::TFrameOptFreeTransform(QWidget* AParent)
    : TFrameOptTool(AParent, 210, 340, false, true) {
  using detail::SetHint;
  // Each group box passes its ChildAdded events to the frame's filter, so edits later placed
  // inside a box are watched like direct children.
  auto* anchor = new QGroupBox(Text("基準点"), this);
  anchor->setGeometry(4, 2, 202, 66);
  anchor->installEventFilter(this);
  auto* scale = new QGroupBox(Text("拡大・縮小"), this);
  scale->setGeometry(4, 72, 202, 88);
  scale->installEventFilter(this);
  auto* rotate = new QGroupBox(Text("回転"), this);
  rotate->setGeometry(4, 164, 202, 112);
  rotate->installEventFilter(this);
  // A closing in-place edit hands the focus to the group box it lies in; a
  // group box that cannot hold the focus passes it on to its first child,
  // which is the closing edit itself: it would reopen and drop the value
  // just taken.
  for (QGroupBox* box : {anchor, scale, rotate})
    box->setFocusPolicy(Qt::ClickFocus);

  // Caption labels at 8 with width 38 end just before the plain edit position 48.
  auto caption = [](QWidget& AParent, const char* AText, int ATop) {
    auto* label = new QLabel(Text(AText), &AParent);
    label->setGeometry(8, ATop, 38, detail::kRowHeight);
  };
  // The anchor models get their range, centre and default only in initView, which knows the
  // object's size.
  NumMngrX.SetAmount(1);
  NumMngrY.SetAmount(1);
  caption(*anchor, "X", 18);
  TValueRow& x = AddRow(TOptionSender::TransX, NumMngrX, *anchor, 18, nullptr, "基準点のX座標", "px", "%1.1f");
  caption(*anchor, "Y", 40);
  TValueRow& y = AddRow(TOptionSender::TransY, NumMngrY, *anchor, 40, nullptr, "基準点のY座標", "px", "%1.1f");

  for (TNumMngr* m : {&NumMngrWidth, &NumMngrHeight}) {
    (void)m->SetValues(100, 0.1f, 1600);
    m->SetValueDefault(100);
    m->SetAmount(1);
    m->SetUseCenter(true);
    m->SetValueCenter(100);
  }
  caption(*scale, "幅", 18);
  TValueRow& w = AddRow(TOptionSender::TransWidth, NumMngrWidth, *scale, 18, nullptr, "幅の拡大率", "%", "%1.1f");
  caption(*scale, "高さ", 40);
  TValueRow& h = AddRow(TOptionSender::TransHeight, NumMngrHeight, *scale, 40, nullptr, "高さの拡大率", "%", "%1.1f");
  chkFix = AddCheck(TOptionSender::TransFix, *scale, 8, 64, 186, "縦横比を固定");
  // A click on the box moves the focus from it onto the frame, but only while the frame is
  // visible.
  QObject::connect(chkFix, &QCheckBox::clicked, this, [this] {
    if (isVisible()) setFocus(Qt::OtherFocusReason);
  });

  (void)NumMngrRot.SetValues(0, -180, 180);
  (void)NumMngrRot.SetWraps(nullptr, true, -180, 180);
  // Rotation starts at 0 in -180 .. 180, with wrap limits at the same two ends.
  NumMngrRot.SetAmount(1);
  tbrRot = new TGraphicTrackbar(rotate);
  tbrRot->setGeometry(10, 18, 56, 56);
  tbrRot->SetOrientation(gtClockWise);
  // While Shift was held at the last mouse event over the dial, each position the trackbar puts
  // out is replaced by SnapRotationPosition.
  tbrRot->OnOutFilter = [this](const QWidget&, float& APosition) {
    if (FRotShift) APosition = SnapRotationPosition(APosition);
  };
  // Filtered so eventFilter can record Shift and turn presses and releases into EditEnter and
  // EditExit.
  tbrRot->installEventFilter(this);
  // Built without a caption, so AddRow makes no trackbar and places the edit at 48 and the unit at
  // 112. Both are moved beside the dial, and the dial is attached by hand with its own OnChange
  // because AddRow bound none.
  TValueRow& rot = AddRow(TOptionSender::TransRot, NumMngrRot, *rotate, 36, nullptr, "回転角度", "°", "%1.1f");
  rot.Edit->move(76, 36);
  rot.Track = tbrRot;
  tbrRot->OnChange = [this, &rot](QWidget&) { ValueChange(rot, true); };
  SetHint(*tbrRot, "回転角度");
  rot.Unit->move(140, 36);

  (void)NumMngrPers.SetValues(100, 0, 100);
  NumMngrPers.SetValueDefault(100);
  NumMngrPers.SetAmount(1);
  tbrPers = new TLabeledGraphicTrackbar(rotate);
  tbrPers->setGeometry(10, 84, 182, detail::kRowHeight);
  tbrPers->SetCaption(Text("遠近感"));
  SetHint(*tbrPers, "遠近感");
  // Gets the same mouse filtering as the dial.
  tbrPers->installEventFilter(this);
  (void)AddTrackRow(TOptionSender::TransPers, NumMngrPers, *tbrPers);

  ButtonFlipLR = AddButton(TOptionSender::TransFlipLR, *this, 8, 282, 96, "左右反転");
  ButtonFlipTB = AddButton(TOptionSender::TransFlipTB, *this, 106, 282, 96, "上下反転");
  btnOk = AddButton(TOptionSender::TransOk, *this, 8, 310, 96, "適用");
  btnCancel = AddButton(TOptionSender::TransCancel, *this, 106, 310, 96, "キャンセル");
  // The flip buttons first pull the focus onto the frame, then report unless a value change or
  // initView is running.
  for (auto [button, id] : {std::pair{ButtonFlipLR, TOptionSender::TransFlipLR},
                            std::pair{ButtonFlipTB, TOptionSender::TransFlipTB}}) {
    QObject::connect(button, &QPushButton::clicked, this, [this, id = id] {
      setFocus(Qt::OtherFocusReason);
      if (!FValueUpdate && !FValueInit) Report(id);
    });
  }
  for (auto [button, id] : {std::pair{btnOk, TOptionSender::TransOk},
                            std::pair{btnCancel, TOptionSender::TransCancel}}) {
    // OK and Cancel report under the same guards but leave the focus where it is.
    QObject::connect(button, &QPushButton::clicked, this, [this, id = id] {
      if (!FValueUpdate && !FValueInit) Report(id);
    });
  }

  // The perspective row has no edit and so is not hooked here; its enter and exit notifications
  // come from eventFilter.
  for (TValueRow* row : {&x, &y, &w, &h, &rot}) {
    const TOptionSender id = row->Id;
    row->Edit->OnEditEnter = [this, id](TCustomNumLabelEdit&) { EditEnter(id); };
    row->Edit->OnEditExit = [this, id](TCustomNumLabelEdit&) { EditExit(id); };
  }
  SyncTracks();
  // The perspective trackbar starts at 1.0, whatever position SyncTracks gave it from the model.
  tbrPers->SetPosition(1.0f);
}

void TFrameOptFreeTransform::initView(int32_t AWidth, int32_t AHeight, float AY, float AX) {
  // With FValueInit raised, ValueChange returns at once, so model changes here neither move
  // trackbars nor report. FLoading also keeps the check box from reporting.
  const QScopedValueRollback init(FValueInit, true);
  const QScopedValueRollback loading(FLoading, true);
  // The parameters come in the order AY, AX; the tuples pair X with AWidth and AX, and Y with
  // AHeight and AY.
  for (auto [m, size, value] : {std::tuple{&NumMngrX, AWidth, AX}, std::tuple{&NumMngrY, AHeight, AY}}) {
    // TransformAnchorRange turns the object size into the minimum, maximum and centre of the
    // anchor.
    const TAnchorRange r = TransformAnchorRange(size);
    m->SetUseCenter(true);
    // The range is set first while keeping the current value, so the anchor value set last is
    // judged against the new range. The wrap limits follow the range only when SetValues returns
    // true.
    if (m->SetValues(m->GetValue(), r.Min, r.Max)) {
      m->SetWrapMin(r.Min);
      m->SetWrapMax(r.Max);
    }
    m->SetValueCenter(r.Center);
    m->SetValueDefault(r.Center);
    m->SetValue(value);
  }
  // Scale, the aspect lock and rotation go back to their neutral values for each new object.
  NumMngrWidth.SetValue(100);
  NumMngrHeight.SetValue(100);
  chkFix->setChecked(false);
  NumMngrRot.SetValue(0);
  {
    // The trackbars are synced by hand because ValueChange ignored the model changes above.
    // FValueUpdate keeps their OnChange from writing back.
    const QScopedValueRollback update(FValueUpdate, true);
    tbrRot->SetPosition(NumMngrRot.GetPosition());
    tbrPers->SetPosition(1.0f);
  }
}

void TFrameOptFreeTransform::ValueChange(const TValueRow& ARow, bool AFromTrack) {
  // FValueInit adds to the base guard while initView runs.
  if (FValueUpdate || FValueInit) return;
  // Perspective is one-way, unlike the base rule: the model takes the trackbar's position, and a
  // model change only reports.
  if (ARow.Id == TOptionSender::TransPers) {
    const QScopedValueRollback update(FValueUpdate, true);
    // The trackbar drives the value; the value never moves the trackbar.
    if (AFromTrack) NumMngrPers.SetPosition(tbrPers->GetPosition());
    Report(ARow.Id);
    return;
  }
  // Every other row keeps the base two-way sync.
  TFrameOptTool::ValueChange(ARow, AFromTrack);
}

void TFrameOptFreeTransform::EditEnter(TOptionSender AId) {
  // The listener hears first. The ratio is recorded only while the aspect box is ticked and only
  // for the width and height edits; other identities leave FFixedRatio unchanged.
  if (FOnEditEnter) FOnEditEnter(AId);
  if (!chkFix->isChecked()) return;
  if (AId == TOptionSender::TransWidth) {
    // FixedRatioFor is told which edit is starting and gets both current percentages.
    FFixedRatio = FixedRatioFor(TScaleEdit::Width, NumMngrWidth.GetValue(), NumMngrHeight.GetValue());
  } else if (AId == TOptionSender::TransHeight) {
    FFixedRatio = FixedRatioFor(TScaleEdit::Height, NumMngrWidth.GetValue(), NumMngrHeight.GetValue());
  }
}

void TFrameOptFreeTransform::EditExit(TOptionSender AId) {
  if (FOnEditExit) FOnEditExit(AId);
}

bool TFrameOptFreeTransform::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Mouse presses, releases and moves over the two trackbars are observed but never consumed.
  const bool rot = AWatched == tbrRot;
  if ((rot || AWatched == tbrPers) &&
      (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseButtonRelease ||
       AEvent->type() == QEvent::MouseMove)) {
    const auto* mouse = static_cast<QMouseEvent*>(AEvent);
    // Shift is sampled on every press, release and move over the dial, which feeds the snap in
    // OnOutFilter.
    if (rot) FRotShift = (mouse->modifiers() & Qt::ShiftModifier) != 0;
    const TOptionSender id = rot ? TOptionSender::TransRot : TOptionSender::TransPers;
    // button() is the button that caused the event and is NoButton for moves. Only left presses
    // and releases therefore produce the enter and exit notifications.
    if (mouse->button() == Qt::LeftButton) {
      if (AEvent->type() == QEvent::MouseButtonPress) EditEnter(id);
      if (AEvent->type() == QEvent::MouseButtonRelease) EditExit(id);
    }
    return false;
  }
  // Everything else, including the key rules, goes to the base filter.
  return TFrameOptTool::eventFilter(AWatched, AEvent);
}

// --- TFrameOptGradation ------------------------------------------------------

TFrameOptGradation::TFrameOptGradation(QWidget* AParent) : TFrameOptTool(AParent, 209, 147, true, true) {
  // The list is a child widget but is not registered in FControls, so no lookup or report covers
  // it.
  FDrpGrad = new TGradientListView(this);
  FDrpGrad->SetBounds(4, 4, 201, 36);
  FDrpGrad->SetListType(lvDropMulti);
  // Starts with the select and edit-dialog commands; setSupportEditDailog can change these bits
  // later.
  FDrpGrad->SetSupportCommand(TListViewCommandTypes((1u << lvcSelect) | (1u << lvcEditDialog)));
  cmbGrad = AddCombo(TOptionSender::GradType, *this, 4, 46, 100, {"線形", "放射系", "円形"});
  // The two glyph buttons get different group indexes, 1 and 2, and AddGlyphButton lets each be
  // released.
  FBtnReturn = AddGlyphButton(TOptionSender::GradReturn, *this, 110, 45, qgGradReturn,
                              "折り返して描画する", 1);
  FBtnInfinit = AddGlyphButton(TOptionSender::GradInfinit, *this, 136, 45, qgGradInfinity,
                               "無限に繰り返す", 2);
  (void)NumMngrRepeat.SetValues(1, 1, 100);
  // Repeat count: value 1 in 1 .. 100, default 1, centred at 10.
  NumMngrRepeat.SetValueDefault(1);
  NumMngrRepeat.SetAmount(1);
  NumMngrRepeat.SetUseCenter(true);
  NumMngrRepeat.SetValueCenter(10);
  AddRow(TOptionSender::GradRepeat, NumMngrRepeat, *this, 76, "繰り返し", "繰り返し回数", nullptr, "%1.0f");
  SetupDens(NumMngrDens);
  AddRow(TOptionSender::GradDens, NumMngrDens, *this, 98, "不透明度", nullptr, "%", "%1.0f");
  chkRemind = AddCheck(TOptionSender::GradRemind, *this, 8, 122, 194, "個別設定");
  detail::SetHint(*chkRemind, "個別に設定を適用する");
  SyncTracks();
}

TFrameOptGradation::~TFrameOptGradation() {
  // The list forgets the collection before either goes.
  (void)FDrpGrad->Detach();
}

void TFrameOptGradation::initView(const SGradAttr& AAttr, bool AAllowed) {
  // A hidden frame keeps its previous state, so the call has to be repeated once the frame is
  // shown.
  if (isHidden()) return;
  // GradationFrameState maps the attributes and AAllowed to the control states set below.
  const TGradationFrameState s = GradationFrameState(AAttr, AAllowed);
  // Every assignment below runs under FLoading; the repeat model still moves its trackbar.
  const QScopedValueRollback loading(FLoading, true);
  cmbGrad->setCurrentIndex(s.TypeIndex);
  FBtnReturn->SetDown(s.ReturnDown);
  FBtnInfinit->SetDown(s.InfinitDown);
  NumMngrRepeat.SetValue(float(s.RepeatCount));
  chkRemind->setEnabled(s.RemindEnabled);
  chkRemind->setChecked(s.RemindChecked);
}

void TFrameOptGradation::setToolDens(float AValue) { NumMngrDens.SetValue(AValue); }

void TFrameOptGradation::attachGrad(CGradMngr* AManager) { FDrpGrad->Attach(AManager); }

void TFrameOptGradation::setSupportEditDailog(int32_t ACommand, bool AEnable) {
  // Indices outside the bit width of TListViewCommandTypes are ignored; with a 32-bit type the
  // accepted range is 0 .. 31.
  if (ACommand < 0 || ACommand >= int32_t(8 * sizeof(TListViewCommandTypes))) return;
  TListViewCommandTypes commands = FDrpGrad->SupportCommand();
  const auto bit = TListViewCommandTypes(1u << ACommand);
  // Sets or clears one bit and leaves the others as they are; setting an already set bit changes
  // nothing.
  commands = AEnable ? TListViewCommandTypes(commands | bit) : TListViewCommandTypes(commands & ~bit);
  FDrpGrad->SetSupportCommand(commands);
}

void TFrameOptGradation::resizeEvent(QResizeEvent* AEvent) {
  TFrameOptTool::resizeEvent(AEvent);
  // The whole frame is repainted after every resize.
  update();
}

// --- TFrameOptGrabber --------------------------------------------------------

TFrameOptGrabber::TFrameOptGrabber(QWidget* AParent) : TFrameOptTool(AParent, 210, 64, false, false) {
  auto* label = new QLabel(Text("サイズ"), this);
  label->setGeometry(8, 8, 48, 18);
  cmbSize = AddCombo(TOptionSender::GrabberSize, *this, 60, 6, 80, {"小", "中", "大"});
  {
    // AddCombo already selected the first item; the middle one is chosen here under FLoading so
    // the change is not reported.
    const QScopedValueRollback loading(FLoading, true);
    cmbSize->setCurrentIndex(1);
  }
  chkDoubleClick = AddCheck(TOptionSender::GrabberDblClickReset, *this, 8, 36, 198,
                            "ダブルクリックで表示倍率をリセット");
}

void TFrameOptGrabber::initView(int32_t ASizeIndex, bool ADoubleClick) {
  const QScopedValueRollback loading(FLoading, true);
  // GrabberSizeItem maps the stored index to a combo item.
  cmbSize->setCurrentIndex(GrabberSizeItem(ASizeIndex));
  chkDoubleClick->setChecked(ADoubleClick);
}

// --- TFrameOptEyedropper -----------------------------------------------------

TFrameOptEyedropper::TFrameOptEyedropper(QWidget* AParent) : TFrameOptTool(AParent, 210, 56, false, false) {
  chkPickupWhileDragging = AddCheck(TOptionSender::EyedropperDrag, *this, 8, 8, 198,
                                    "ドラッグで色を取得する");
}

void TFrameOptEyedropper::initView(bool APickupWhileDragging) {
  // Filling under FLoading keeps the toggled signal from reporting.
  const QScopedValueRollback loading(FLoading, true);
  chkPickupWhileDragging->setChecked(APickupWhileDragging);
}
