/*
 * Builds the brush and nib editor dialog on the preset editor. Three frames (general brush
 * settings, nib and stroke correction) each wrap a model: their controls write into it and call
 * Changed, and the form points each frame's FOnChange at FrameChanged. FrameChanged rebuilds the
 * working TPaintParam, refreshes the previews and enables OK. ChangeEditorType picks the mode:
 * brush mode shows tabs over all three frames with a pen-method list, and nib mode shows only the
 * nib frame with a nib list. FValueUpdate flags in the frames and the form keep updates made by
 * code from counting as user edits. The entry functions install TBrushEditors, which opens one
 * modal form for each create or edit request.
 */
#include "gui/toolwindow/brushEditor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <algorithm>
#include <new>

#include "gui/lists/penEditors.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/widgets/airMapControl.h"
#include "gui/widgets/graphicTabControl.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/presetPreview.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "main/brush/brushPreview.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/penPresets.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/shell/appProfile.h"

namespace {

// The profile buttons' places from the group's left.
constexpr int32_t kProfileSlots[6] = {124, 160, 196, 232, 268, 304};

QString U8(const char* AText) {
  return QString::fromUtf8(AText);
}

// Gives a null image for a null, invalid or empty source. Each pixel keeps its low 24 bits and is
// made opaque; for example, 0x80112233 becomes 0xFF112233.
QImage ImageOfMTC(const TMTC* AImage) {
  if (AImage == nullptr || !CDibCore::IsValid(AImage) || AImage->Width() <= 0 ||
      AImage->Height() <= 0) {
    return {};
  }
  QImage out(AImage->Width(), AImage->Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < AImage->Height(); ++y) {
    const sBGRA* row = AImage->pixelAt(0, y);
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int32_t x = 0; x < AImage->Width(); ++x) dst[x] = 0xFF000000u | (row[x].all & 0xFFFFFFu);
  }
  return out;
}

// Copied row by row because a QImage scan line can be padded; a width of 30 gives 32-byte lines,
// while Luma rows are exactly Size.x bytes long.
QImage ImageOfPicture(const TNibPicture& APicture) {
  if (APicture.empty()) return {};
  QImage out(APicture.Size.x, APicture.Size.y, QImage::Format_Grayscale8);
  for (int32_t y = 0; y < APicture.Size.y; ++y) {
    std::copy_n(APicture.Luma.data() + size_t(y) * size_t(APicture.Size.x), APicture.Size.x,
                out.scanLine(y));
  }
  return out;
}

// A profile curve as a button icon: the preview's columns, bottom up.
QIcon ProfileIcon(TPaintAirMap AKind, const QColor& AInk) {
  // Each column is drawn from the bottom row up to its count; a count of 10 draws from y 25 to y
  // 16, and a count of 0 draws nothing.
  constexpr int32_t kSide = 26;
  std::vector<int32_t> counts;
  AirMapPreviewColumns(kSide, kSide, AKind, 0.0f, 0.0f, counts);
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(AInk);
  // The loop stops at whichever is shorter, the icon's width or the column list.
  for (int32_t x = 0; x < kSide && x < int32_t(counts.size()); ++x) {
    if (counts[size_t(x)] > 0) painter.drawLine(x, kSide - 1, x, kSide - counts[size_t(x)]);
  }
  painter.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// ---- Picture box ----

TEditorPictureBox::TEditorPictureBox(QWidget* AParent) : QWidget(AParent) {}

void TEditorPictureBox::SetImage(const QImage& AImage) {
  FImage = AImage;
  // update() schedules a repaint with the new image.
  update();
}

void TEditorPictureBox::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  const QPalette& pal = palette();
  const int w = width();
  const int h = height();
  // Shadow on the top and left edges and light on the right and bottom edges give a sunken frame.
  p.setPen(pal.color(QPalette::Shadow));
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(w - 1, 0, w - 1, h - 1);
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.setPen(pal.color(QPalette::WindowText));
  p.drawRect(1, 1, w - 3, h - 3);
  const QRect inner(2, 2, w - 4, h - 4);
  p.fillRect(inner, pal.color(QPalette::Disabled, QPalette::Text));
  if (FImage.isNull() || inner.width() < 1 || inner.height() < 1) return;
  // The image is scaled to fit with its aspect ratio kept and then centred. In a 40 px box the
  // inner area is 36 by 36, so a 100 by 50 image becomes 36 by 18, drawn at y 2 + 9 = 11.
  const QSize fitted = FImage.size().scaled(inner.size(), Qt::KeepAspectRatio);
  const QRect target(inner.x() + (inner.width() - fitted.width()) / 2,
                     inner.y() + (inner.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
  p.drawImage(target, FImage);
}

// ---- Rows and frame base ----

void TEditorNumRow::SetEnabled(bool AValue) const {
  for (QWidget* w : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Edit),
                     static_cast<QWidget*>(Unit), static_cast<QWidget*>(Track)}) {
    // Null members are skipped, so a row without a unit or a track can still be switched.
    if (w != nullptr) w->setEnabled(AValue);
  }
}

TEditorFrameBase::TEditorFrameBase(QWidget* AParent) : QFrame(AParent) {
  resize(352, 384);
}

TEditorNumRow TEditorFrameBase::AddRow(QWidget* AParent, int32_t ATop, const char* ACaption,
                                       const char* AUnit, TNumMngr& AModel,
                                       const std::string& AFormat) {
  TEditorNumRow row;
  row.Label = new QLabel(U8(ACaption), AParent);
  row.Label->setGeometry(8, ATop, 96, 18);
  row.Edit = new TNumEdit(AParent);
  row.Edit->setGeometry(104, ATop, 56, 20);
  row.Edit->SetFormatString(AFormat);
  row.Edit->SetAssociate(&AModel);
  row.Label->setBuddy(row.Edit);
  row.Unit = new QLabel(U8(AUnit), AParent);
  row.Unit->setGeometry(164, ATop, 24, 18);
  row.Track = new TGraphicTrackbar(AParent);
  row.Track->setGeometry(192, ATop + 2, 140, 16);
  TGraphicTrackbar* track = row.Track;
  TNumMngr* model = &AModel;
  // The number moves its slider and the slider sets its number; the guard
  // keeps a slider position that maps back to another value from writing it.
  auto moving = std::make_shared<bool>(false);
  // This replaces any earlier OnChange on the model; the nib editor later replaces it for radius
  // and scale and wraps it for flat and add.
  AModel.OnChange = [this, track, model, moving](TNumMngr&) {
    *moving = true;
    track->SetPosition(model->GetPosition());
    *moving = false;
    Changed();
  };
  track->OnChange = [model, moving, track](QWidget&) {
    if (!*moving) model->SetPosition(track->GetPosition());
  };
  // Puts the slider at the model's current position before any change arrives.
  track->SetPosition(AModel.GetPosition());
  return row;
}

// ---- General brush settings ----

TFramePenMtdEditor::TFramePenMtdEditor(QWidget* AParent) : TEditorFrameBase(AParent) {
  auto* general = new QGroupBox(U8("一般"), this);
  general->setGeometry(0, 0, 352, 120);
  auto* nameLabel = new QLabel(U8("名前(&N)"), general);
  nameLabel->setGeometry(8, 20, 96, 18);
  EdtName = new QLineEdit(general);
  EdtName->setGeometry(104, 20, 160, 20);
  nameLabel->setBuddy(EdtName);
  auto* typeLabel = new QLabel(U8("種類(&T)"), general);
  typeLabel->setGeometry(8, 46, 96, 18);
  PMCmbType = new QComboBox(general);
  PMCmbType->setGeometry(104, 46, 160, 22);
  typeLabel->setBuddy(PMCmbType);
  auto* iconLabel = new QLabel(U8("アイコン"), general);
  iconLabel->setGeometry(8, 76, 64, 18);
  IconBox = new TEditorPictureBox(general);
  IconBox->setGeometry(104, 74, 40, 40);
  BtnIconLoad = new QPushButton(U8("読み込み(&I)..."), general);
  BtnIconLoad->setGeometry(152, 74, 92, 20);
  BtnIconRemove = new QPushButton(U8("取り込み解除(&R)"), general);
  BtnIconRemove->setGeometry(248, 74, 96, 20);

  auto* brush = new QGroupBox(U8("ブラシ"), this);
  brush->setGeometry(0, 124, 352, 140);
  RowDensity = AddRow(brush, 20, "濃度(&O)", "%", Model.NumDensity, "%1.0f");
  RowSpace = AddRow(brush, 44, "間隔(&S)", "%", Model.NumSpace, "%1.0f");
  RowEffect1 = AddRow(brush, 68, "効果1(&1)", "", Model.NumEffect1, "%1.0f");
  RowEffect2 = AddRow(brush, 92, "効果2(&2)", "", Model.NumEffect2, "%1.0f");
  RowEffect3 = AddRow(brush, 116, "効果3(&3)", "", Model.NumEffect3, "%1.0f");

  auto* pressure = new QGroupBox(U8("筆圧"), this);
  pressure->setGeometry(0, 268, 352, 112);
  RowGamma.Label = new QLabel(U8("ガンマ(&G)"), pressure);
  RowGamma.Label->setGeometry(8, 20, 96, 18);
  RowGamma.Edit = new TNumEdit(pressure);
  RowGamma.Edit->setGeometry(104, 20, 56, 20);
  RowGamma.Edit->SetFormatString("%1.2f");
  RowGamma.Edit->SetAssociate(&Model.NumGamma);
  RowGamma.Label->setBuddy(RowGamma.Edit);
  PrsGamma = new TPressureGamma(pressure);
  PrsGamma->SetBounds(260, 16, 84, 84);
  // Each side writes the other only when the gamma differs, which stops the gauge and the model
  // from feeding each other forever.
  PrsGamma->SetGamma(Model.NumGamma.GetValue());
  Model.NumGamma.OnChange = [this](TNumMngr&) {
    if (PrsGamma->GetGamma() != Model.NumGamma.GetValue()) {
      PrsGamma->SetGamma(Model.NumGamma.GetValue());
    }
    Changed();
  };
  PrsGamma->OnChange = [this](TPressureGamma&) {
    if (PrsGamma->GetGamma() != Model.NumGamma.GetValue()) {
      Model.NumGamma.SetValue(PrsGamma->GetGamma());
    }
  };
  ChkPrsDensity = new QCheckBox(U8("濃度変化有効(&P)"), pressure);
  ChkPrsDensity->setGeometry(8, 50, 200, 20);
  ChkPrsRadius = new QCheckBox(U8("サイズ変化有効(&Z)"), pressure);
  ChkPrsRadius->setGeometry(8, 76, 200, 20);

  // textEdited fires only on typing, so setText in SetPaintParam does not write the name back.
  connect(EdtName, &QLineEdit::textEdited, this, [this](const QString& AText) {
    Model.Name = AText.toStdU16String();
    Changed();
  });
  // clear, addItem and setCurrentIndex in SetPaintParam all emit this signal, so FValueUpdate
  // keeps them from overwriting TypeIndex.
  connect(PMCmbType, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (FValueUpdate) return;
    Model.TypeIndex = AIndex;
    UpdateModeControls();
    Changed();
  });
  // toggled also fires on setChecked, and this handler has no FValueUpdate check, so
  // SetPaintParam's setChecked passes through it as well.
  connect(ChkPrsDensity, &QCheckBox::toggled, this, [this](bool AOn) {
    Model.PrsDensity = AOn;
    Changed();
  });
  connect(ChkPrsRadius, &QCheckBox::toggled, this, [this](bool AOn) {
    Model.PrsRadius = AOn;
    Changed();
  });
  connect(BtnIconLoad, &QPushButton::clicked, this, [this] {
    std::string path;
    // A cancelled choice leaves the icon alone, and a failed load is ignored here.
    if (ChooseEditorPicture(path)) (void)LoadIconFile(path);
  });
  connect(BtnIconRemove, &QPushButton::clicked, this, [this] { RemoveIcon(); });
  // Sets the enabled states and the icon for the model's starting values.
  UpdateModeControls();
}

TFramePenMtdEditor::~TFramePenMtdEditor() = default;

bool TFramePenMtdEditor::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  FValueUpdate = true;
  (void)Model.SetPaintParam(AParam);
  PMCmbType->clear();
  // Which items the type list offers depends on the model's PaintLevel; the index is set only
  // after the list is filled.
  for (const std::string& item : PenMtdTypeItems(Model.PaintLevel)) {
    PMCmbType->addItem(QString::fromStdString(item));
  }
  PMCmbType->setCurrentIndex(Model.TypeIndex);
  EdtName->setText(QString::fromStdU16String(Model.Name));
  ChkPrsDensity->setChecked(Model.PrsDensity);
  ChkPrsRadius->setChecked(Model.PrsRadius);
  PrsGamma->SetGamma(Model.NumGamma.GetValue());
  UpdateModeControls();
  FValueUpdate = false;
  return true;
}

bool TFramePenMtdEditor::GetPaintParam(TPaintParam* AParam, const TPaintParam* ABase) const {
  // Delegates to the model and passes ABase along.
  return Model.GetPaintParam(AParam, ABase);
}

void TFramePenMtdEditor::UpdateModeControls() {
  const TPenMtdControls c = Model.Controls();
  RowSpace.SetEnabled(c.Space);
  const TEditorNumRow* effects[] = {&RowEffect1, &RowEffect2, &RowEffect3};
  for (size_t i = 0; i < 3; ++i) {
    // The effect rows change caption and enabled state with the mode the model reports.
    effects[i]->Label->setText(QString::fromStdString(c.EffectCaption[i]));
    effects[i]->SetEnabled(c.Effect[i]);
  }
  BtnIconRemove->setEnabled(c.IconRemove);
  ShowIcon();
}

void TFramePenMtdEditor::ShowIcon() {
  IconBox->SetImage(ImageOfMTC(Model.ShownIcon()));
}

bool TFramePenMtdEditor::LoadIconFile(const std::string& APath) {
  const std::unique_ptr<TMTC> image = LoadEditorPicture(APath);
  // A file that fails to load, or an icon the model rejects, leaves the model unchanged and
  // returns false.
  if (image == nullptr || !Model.LoadIcon(*image)) return false;
  UpdateModeControls();
  Changed();
  return true;
}

void TFramePenMtdEditor::RemoveIcon() {
  Model.RemoveIcon();
  UpdateModeControls();
  Changed();
}

// ---- Nib ----

TFramePenNibEditor::TFramePenNibEditor(QWidget* AParent) : TEditorFrameBase(AParent) {
  auto* shape = new QGroupBox(U8("形状"), this);
  shape->setGeometry(0, 0, 352, 112);
  RowRadius = AddRow(shape, 20, "半径(&R)", "px", Model.NumRadius, "%1.1f");
  // Placed at the same top as the radius row; ShowControls shows only one of the two.
  RowScale = AddRow(shape, 20, "半径(&R)", "%", Model.NumScale, "%1.0f");
  RowMinRad = AddRow(shape, 44, "最小半径(&M)", "%", Model.NumMinRad, "%1.0f");
  RowAspect = AddRow(shape, 68, "扁平率(&O)", "%", Model.NumAspect, "%1.0f");
  RowDegree = AddRow(shape, 88, "角度(&N)", "°", Model.NumDegree, "%1.0f");
  RowDegree.Track->SetOrientation(gtClockWise);
  RowDegree.Track->SetAlignRot(gtRight);
  RowDegree.Track->setGeometry(300, 76, 32, 32);
  // One slider for radius and scale; it bends on the radius.
  RowScale.Track->hide();
  // Both rows now refer to the radius slider, so RowScale's track calls act on the shared slider,
  // while the scale row's own slider stays hidden.
  RowScale.Track = RowRadius.Track;
  // The radius uses a nonlinear slider mapping through these filters; in scale mode positions pass
  // through unchanged.
  RowRadius.Track->OnInFilter = [this](const QWidget&, float& APosition) {
    if (!Model.Controls().ShowScale) APosition = NibRadiusTrackPosition(APosition);
  };
  RowRadius.Track->OnOutFilter = [this](const QWidget&, float& APosition) {
    if (!Model.Controls().ShowScale) APosition = NibRadiusValuePosition(APosition);
  };
  TGraphicTrackbar* radiusTrack = RowRadius.Track;
  radiusTrack->OnChange = [this, radiusTrack](QWidget&) {
    // FTrackUpdate marks a position set by code, which must not write back into a model.
    if (FTrackUpdate) return;
    TNumMngr& model = Model.Controls().ShowScale ? Model.NumScale : Model.NumRadius;
    model.SetPosition(radiusTrack->GetPosition());
  };
  for (TNumMngr* model : {&Model.NumRadius, &Model.NumScale}) {
    const bool scale = model == &Model.NumScale;
    // Only the model currently shown moves the shared slider; both models still report Changed.
    model->OnChange = [this, model, radiusTrack, scale](TNumMngr&) {
      if (scale == Model.Controls().ShowScale) {
        FTrackUpdate = true;
        radiusTrack->SetPosition(model->GetPosition());
        FTrackUpdate = false;
      }
      Changed();
    };
  }

  auto* profile = new QGroupBox(U8("濃度分布"), this);
  profile->setGeometry(0, 116, 352, 168);
  AirMap = new TAirMapControl(profile);
  AirMap->setGeometry(16, 20, 92, 92);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (size_t i = 0; i < ProfileButtons.size(); ++i) {
    ProfileButtons[i] = new QToolButton(profile);
    ProfileButtons[i]->setGeometry(kProfileSlots[i], 20, 32, 32);
    ProfileButtons[i]->setCheckable(true);
    group->addButton(ProfileButtons[i]);
    connect(ProfileButtons[i], &QToolButton::clicked, this, [this, i] { ProfileClicked(i); });
  }
  RowFlat = AddRow(profile, 116, "平坦(&F)", "%", Model.NumFlat, "%1.0f");
  RowAdd = AddRow(profile, 140, "底上げ(&B)", "%", Model.NumAdd, "%1.0f");
  // The handler set by AddRow is kept and called last, so its slider and Changed still run. The
  // air map gets the percentages as fractions, for example 50 becomes 0.5.
  for (TNumMngr* model : {&Model.NumFlat, &Model.NumAdd}) {
    auto previous = model->OnChange;
    model->OnChange = [this, previous](TNumMngr& Sender) {
      if (!FTrackUpdate) {
        FTrackUpdate = true;
        AirMap->SetParams(Model.AirMap, Model.NumFlat.GetValue() / 100,
                          Model.NumAdd.GetValue() / 100);
        FTrackUpdate = false;
      }
      previous(Sender);
    };
  }
  // The slot's buttons and these percentages are kept in step with the control by AirMapChanged.
  AirMap->OnChange = [this](TAirMapControl&) { AirMapChanged(); };

  auto* bitmap = new QGroupBox(U8("ビットマップ"), this);
  bitmap->setGeometry(0, 288, 352, 92);
  ChkAntiAlias = new QCheckBox(U8("アンチエイリアス有効(&T)"), bitmap);
  ChkAntiAlias->setGeometry(8, 18, 200, 20);
  ShapeBox = new TEditorPictureBox(bitmap);
  ShapeBox->setGeometry(8, 40, 48, 48);
  BtnShapeLoad = new QPushButton(U8("読み込み(&I)..."), bitmap);
  BtnShapeLoad->setGeometry(64, 42, 92, 20);
  BtnShapeCreate = new QPushButton(U8("画像から作成(&S)"), bitmap);
  BtnShapeCreate->setGeometry(160, 42, 96, 20);
  BtnShapeRemove = new QPushButton(U8("取り込み解除(&E)"), bitmap);
  BtnShapeRemove->setGeometry(260, 42, 88, 20);

  connect(ChkAntiAlias, &QCheckBox::toggled, this, [this](bool AOn) {
    // Toggles made while values load, or while the box is disabled, do not touch the model.
    if (FValueUpdate || !ChkAntiAlias->isEnabled()) return;
    Model.AntiAlias = AOn;
    Changed();
  });
  connect(BtnShapeLoad, &QPushButton::clicked, this, [this] {
    std::string path;
    if (ChooseEditorPicture(path)) (void)LoadShapeFile(path);
  });
  connect(BtnShapeCreate, &QPushButton::clicked, this, [this] {
    // With no picture source, or a source that gives no image, the click does nothing.
    const TMTC* image = FPictureSource ? FPictureSource() : nullptr;
    if (image != nullptr) (void)TakePicture(*image);
  });
  connect(BtnShapeRemove, &QPushButton::clicked, this, [this] { RemovePicture(); });
  // Starts from a fresh pmPencil5 parameter so the controls have a valid state before anything is
  // selected.
  const TPaintParam fresh(pmPencil5);
  (void)SetPaintParam(&fresh);
}

bool TFramePenNibEditor::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  FValueUpdate = true;
  // Whether a picture is available is set before the model reads the parameter, so its controls
  // can take it into account.
  Model.CanCreate = FPictureSource && FPictureSource() != nullptr;
  (void)Model.SetPaintParam(AParam);
  ShowControls();
  ShowShape();
  FValueUpdate = false;
  return true;
}

bool TFramePenNibEditor::GetPaintParam(TPaintParam* AParam) const {
  return Model.GetPaintParam(AParam);
}

void TFramePenNibEditor::UpdateControls(const TPaintParam& AParam) {
  // The previous flag is restored rather than cleared, so a caller that already raised it stays
  // guarded.
  const bool updating = FValueUpdate;
  FValueUpdate = true;
  Model.CanCreate = FPictureSource && FPictureSource() != nullptr;
  (void)Model.UpdateControls(AParam);
  ShowControls();
  FValueUpdate = updating;
}

void TFramePenNibEditor::ShowControls() {
  const TPenNibControls& c = Model.Controls();
  const bool scale = c.ShowScale;
  for (QWidget* w : {static_cast<QWidget*>(RowRadius.Edit), static_cast<QWidget*>(RowRadius.Unit)}) {
    w->setVisible(!scale);
  }
  RowRadius.Label->setVisible(!scale);
  RowScale.Label->setVisible(scale);
  RowScale.Edit->setVisible(scale);
  RowScale.Unit->setVisible(scale);
  // The shared slider belongs to RowRadius, so in scale mode the radius row is enabled to keep the
  // slider usable; the scale label and edit are always enabled.
  RowRadius.SetEnabled(scale || c.Radius);
  RowScale.Label->setEnabled(true);
  RowScale.Edit->setEnabled(true);
  // Raised while the slider and air map are set, so their change handlers do not write back into
  // the models.
  FTrackUpdate = true;
  RowRadius.Track->SetPosition(scale ? Model.NumScale.GetPosition() : Model.NumRadius.GetPosition());
  AirMap->SetParams(Model.AirMap, Model.NumFlat.GetValue() / 100, Model.NumAdd.GetValue() / 100);
  AirMap->SetAirMapType(c.Family);
  FTrackUpdate = false;
  RowMinRad.SetEnabled(c.MinRadius);
  RowAspect.SetEnabled(c.Aspect);
  RowDegree.SetEnabled(c.Rotation);
  RowFlat.SetEnabled(c.Flat);
  RowAdd.SetEnabled(c.Add);
  // The air map is disabled when the mode offers no profile buttons.
  AirMap->setEnabled(!c.Buttons.empty());
  const QColor ink = palette().color(QPalette::WindowText);
  for (size_t i = 0; i < ProfileButtons.size(); ++i) {
    QToolButton* button = ProfileButtons[i];
    // Slots beyond the offered profiles are hidden; a shown one is checked when its profile is the
    // model's current one.
    const bool shown = i < c.Buttons.size();
    button->setVisible(shown);
    if (!shown) continue;
    button->setIcon(ProfileIcon(c.Buttons[i], ink));
    button->setChecked(c.Buttons[i] == Model.AirMap);
  }
  BtnShapeLoad->setEnabled(c.Load);
  BtnShapeCreate->setEnabled(c.Create);
  BtnShapeRemove->setEnabled(c.Remove);
  ChkAntiAlias->setEnabled(c.AntiAlias);
  ChkAntiAlias->setChecked(Model.AntiAlias);
}

void TFramePenNibEditor::ShowShape() {
  ShapeBox->SetImage(ImageOfPicture(Model.Picture));
}

void TFramePenNibEditor::ProfileClicked(size_t ASlot) {
  const TPenNibControls& c = Model.Controls();
  // Clicks on a slot the mode does not offer are ignored.
  if (ASlot >= c.Buttons.size()) return;
  Model.AirMap = c.Buttons[ASlot];
  FTrackUpdate = true;
  // FTrackUpdate keeps the control's own change callback from running AirMapChanged again.
  AirMap->SetAirMap(Model.AirMap);
  FTrackUpdate = false;
  Changed();
}

void TFramePenNibEditor::AirMapChanged() {
  if (FTrackUpdate) return;
  Model.AirMap = AirMap->GetAirMap();
  FTrackUpdate = true;
  // Converts the control's fractions to percentages, for example 0.25 to 25. FTrackUpdate stops
  // the flat and add wrappers from pushing the values back to the control; the AddRow handlers
  // still run.
  Model.NumFlat.SetValue(AirMap->GetFlat() * 100);
  Model.NumAdd.SetValue(AirMap->GetAdd() * 100);
  FTrackUpdate = false;
  const TPenNibControls& c = Model.Controls();
  for (size_t i = 0; i < c.Buttons.size() && i < ProfileButtons.size(); ++i) {
    ProfileButtons[i]->setChecked(c.Buttons[i] == Model.AirMap);
  }
  Changed();
}

bool TFramePenNibEditor::LoadShapeFile(const std::string& APath) {
  const std::unique_ptr<TMTC> image = LoadEditorPicture(APath);
  return image != nullptr && TakePicture(*image);
}

bool TFramePenNibEditor::TakePicture(const TMTC& AImage) {
  TNibPicture picture;
  // Without memory for the picture the nib stays as it was.
  if (!NibPictureFromImage(AImage, picture)) return false;
  // Raised while ShowControls resets the anti-alias box, so its toggled handler leaves the model
  // alone; Changed runs once the flag is down again.
  FValueUpdate = true;
  Model.SetPicture(std::move(picture));
  ShowControls();
  ShowShape();
  FValueUpdate = false;
  Changed();
  return true;
}

void TFramePenNibEditor::RemovePicture() {
  FValueUpdate = true;
  Model.RemovePicture();
  ShowControls();
  ShowShape();
  FValueUpdate = false;
  Changed();
}

// ---- Stroke correction ----

TFrameStrokeOpt::TFrameStrokeOpt(QWidget* AParent) : TEditorFrameBase(AParent) {
  auto* group = new QGroupBox(U8("補正"), this);
  group->setGeometry(0, 0, 352, 80);
  RowSmoothLevel = AddRow(group, 20, "手ぶれ補正(&S)", "", Model.NumSmoothLevel, "%1.0f");
  CheckInterpolate = new QCheckBox(U8("曲線補間(&I)"), group);
  CheckInterpolate->setGeometry(8, 48, 200, 20);
  connect(CheckInterpolate, &QCheckBox::toggled, this, [this](bool AOn) {
    Model.Interpolate = AOn;
    Changed();
  });
}

bool TFrameStrokeOpt::SetPaintParam(const TPaintParam* AParam) {
  if (AParam == nullptr) return false;
  FValueUpdate = true;
  (void)Model.SetPaintParam(AParam);
  CheckInterpolate->setChecked(Model.Interpolate);
  FValueUpdate = false;
  return true;
}

bool TFrameStrokeOpt::GetPaintParam(TPaintParam* AParam) const {
  return Model.GetPaintParam(AParam);
}

void TFrameStrokeOpt::UpdateControls(TPaintLevel ALevel) {
  Model.UpdateControls(ALevel);
  // Both controls are enabled or disabled together, following what the model says for the level.
  RowSmoothLevel.SetEnabled(Model.Enabled);
  CheckInterpolate->setEnabled(Model.Enabled);
}

// ---- The editor ----

TFormBrushEditor::TFormBrushEditor(CPenMethodMngr* APenMtdMngr, CPenShapeMngr* APenNibMngr,
                                   const TPaintParam& AWorking, TStroke* AStroke,
                                   const CPenShapeObj* AWorkingNib, QWidget* AOwner)
    : TFormPresetEditor(AOwner),
      BoxTab(new QWidget(this)),
      GrpPenMtd(new TFramePenMtdEditor(this)),
      GrpPenNib(new TFramePenNibEditor(this)),
      GrpStrokeOpt(new TFrameStrokeOpt(this)),
      FPenMtdMngr(APenMtdMngr),
      FPenNibMngr(APenNibMngr),
      FStroke(AStroke),
      FPaintParam(std::make_unique<TPaintParam>(AWorking)),
      FBrushParam(std::make_unique<TPaintParam>(AWorking)) {
  setWindowTitle(U8("ブラシエディタ"));
  BoxTab->setGeometry(240, 8, 352, 19);
  // BoxTab is only a placeholder: its geometry places FTab and sets the top the nib frame
  // stretches to.
  BoxTab->hide();
  for (QFrame* frame : {static_cast<QFrame*>(GrpPenMtd), static_cast<QFrame*>(GrpPenNib),
                        static_cast<QFrame*>(GrpStrokeOpt)}) {
    // All three frames take the same place, and only one is visible at a time.
    frame->setGeometry(240, 32, 352, 384);
  }
  GrpPenNib->hide();
  GrpStrokeOpt->hide();
  if (AWorkingNib != nullptr) {
    try {
      // If memory runs out, there is no working nib copy and the nib list gets no alias.
      FWorkingNib = std::make_unique<CPenShapeObj>();
      (void)FWorkingNib->copy(*AWorkingNib);
    } catch (const std::bad_alloc&) {
      FWorkingNib.reset();
    }
  }
  FPenNibPreview = std::make_unique<TPenNibPreview>(this);
  // Both previews cover BoxPreview; ChangeEditorType shows the one that fits the mode.
  FPenNibPreview->setGeometry(BoxPreview->geometry());
  FStrokePreview = std::make_unique<TBrushStrokePreview>(this);
  FStrokePreview->setGeometry(BoxPreview->geometry());
  for (TEditorFrameBase* frame : {static_cast<TEditorFrameBase*>(GrpPenMtd),
                                  static_cast<TEditorFrameBase*>(GrpPenNib),
                                  static_cast<TEditorFrameBase*>(GrpStrokeOpt)}) {
    frame->FOnChange = [this] { FrameChanged(); };
  }
  // The three load actions share one handler, which tells them apart by the action passed in.
  connect(MenuSetRevert, &QAction::triggered, this, [this] { MenuSetLoadClick(MenuSetRevert); });
  connect(MenuSetAppend, &QAction::triggered, this, [this] { MenuSetLoadClick(MenuSetAppend); });
  connect(MenuSetOpen, &QAction::triggered, this, [this] { MenuSetLoadClick(MenuSetOpen); });
  connect(MenuSetSave, &QAction::triggered, this, [this] { MenuSetSaveClick(); });
}

TFormBrushEditor::~TFormBrushEditor() {
  for (TEditorFrameBase* frame : {static_cast<TEditorFrameBase*>(GrpPenMtd),
                                  static_cast<TEditorFrameBase*>(GrpPenNib),
                                  static_cast<TEditorFrameBase*>(GrpStrokeOpt)}) {
    // The frames are Qt children and outlive this destructor's body, so their callbacks into the
    // form are cut first.
    frame->FOnChange = nullptr;
  }
  if (FPenMtdList != nullptr) (void)FPenMtdList->Detach();
  if (FPenNibList != nullptr) (void)FPenNibList->Detach();
}

void TFormBrushEditor::ChangeEditorType(TBrushEditorType AType) {
  // Asking for the current type changes nothing.
  if (uint8_t(AType) == FEditorType) return;
  if (FPenMtdList != nullptr) {
    // The callback is cleared before detaching, so tearing down the old list does not run the
    // selection handlers.
    FPenMtdList->SetOnChange(nullptr);
    (void)FPenMtdList->Detach();
    FPenMtdList.reset();
  }
  if (FPenNibList != nullptr) {
    FPenNibList->SetOnChange(nullptr);
    (void)FPenNibList->Detach();
    FPenNibList.reset();
  }
  FTab.reset();
  FEditorType = uint8_t(AType);
  const TListViewCommandTypes commands =
      TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) | QrSetBit(lvcDrop));
  const QRect listRect = BoxListView->geometry();
  if (NibMode()) {
    setWindowTitle(U8("ペン先エディタ"));
    GrpPenMtd->hide();
    GrpStrokeOpt->hide();
    GrpPenNib->show();
    const QRect g = GrpPenNib->geometry();
    // Without tabs, the nib frame grows up to BoxTab's top; a bottom of 415 and a tab top of 8
    // give y 8 and height 408.
    GrpPenNib->setGeometry(g.x(), BoxTab->y(), g.width(), g.bottom() + 1 - BoxTab->y());
    FPenNibPreview->show();
    FStrokePreview->hide();
    // Every nib parameter in the context of the newest pencil: radius up to
    // 500 and the six profiles.
    (void)FPaintParam->SetDefaultParam(pmPencil5);
    FPenNibList = std::make_unique<TPenNibListView>(this);
    FPenNibList->SetBounds(listRect.x(), listRect.y(), listRect.width(), listRect.height());
    FPenNibList->SetListType(lvListM);
    FPenNibList->SetSupportCommand(commands);
    FPenNibList->Attach(FPenNibMngr);
    if (FWorkingNib != nullptr) FPenNibList->SetAlias(*FWorkingNib, false);
    FPenNibList->SetOnChange([this](TQrListView&) { NibSelected(); });
    FPenNibList->show();
    // Reselects the current item so the editor starts from it.
    FPenNibList->SelectItem(FPenNibList->SelectIndex(), true);
  } else {
    setWindowTitle(U8("ブラシエディタ"));
    FTab = std::make_unique<TCustomGraphicTabControl>(this);
    FTab->setGeometry(BoxTab->geometry());
    FTab->AddTab(U8("ブラシ設定"));
    FTab->AddTab(U8("ペン先設定"));
    FTab->AddTab(U8("ストロークオプション"));
    FTab->SetActiveIndex(0);
    // Switching tabs only changes which frame shows; it changes no values.
    FTab->OnChange = [this](QWidget&) { TabChanged(); };
    FTab->show();
    GrpPenMtd->show();
    GrpPenNib->hide();
    GrpStrokeOpt->hide();
    FPenNibPreview->hide();
    FStrokePreview->show();
    FPenMtdList = std::make_unique<TPenMethodListView>(this);
    FPenMtdList->SetBounds(listRect.x(), listRect.y(), listRect.width(), listRect.height());
    FPenMtdList->SetListType(lvListS);
    FPenMtdList->SetSupportCommand(commands);
    FPenMtdList->ShowAllMethods(true);
    FPenMtdList->Attach(FPenMtdMngr, FStroke);
    FPenMtdList->SetOnChange([this](TQrListView&) { BrushSelected(); });
    FPenMtdList->show();
    FPenMtdList->SelectItem(FPenMtdList->SelectIndex(), true);
  }
  UpdatePathLabel();
}

void TFormBrushEditor::TabChanged() {
  if (FTab == nullptr) return;
  const int32_t active = FTab->GetActiveIndex();
  GrpPenMtd->setVisible(active == 0);
  GrpPenNib->setVisible(active == 1);
  GrpStrokeOpt->setVisible(active == 2);
}

void TFormBrushEditor::BrushSelected() {
  if (FValueUpdate || FPenMtdList == nullptr) return;
  FValueUpdate = true;
  (void)CopyPaintParam(*FPaintParam, FPenMtdList->AliasPaintParam());
  (void)CopyPaintParam(*FBrushParam, *FPaintParam);
  (void)GrpPenMtd->SetPaintParam(FPaintParam.get());
  // The type can be changed only on an item that the list allows to be deleted.
  GrpPenMtd->PMCmbType->setEnabled(FPenMtdList->CanDeleteItem(FPenMtdList->SelectIndex()));
  // The nib controls are set for the new parameter before it is loaded into them.
  GrpPenNib->UpdateControls(*FPaintParam);
  (void)GrpPenNib->SetPaintParam(FPaintParam.get());
  FStrokePreview->SetPaintParam(*FPaintParam);
  GrpStrokeOpt->UpdateControls(FPaintParam->FPaintLevel);
  (void)GrpStrokeOpt->SetPaintParam(FPaintParam.get());
  // A freshly selected brush has no unapplied edits, so OK stays disabled.
  ButtonOK->setEnabled(false);
  FValueUpdate = false;
}

void TFormBrushEditor::NibSelected() {
  if (FValueUpdate || FPenNibList == nullptr) return;
  FValueUpdate = true;
  const CPenShapeObj* nib = FPenNibList->GetSelectItemRef();
  // With no selected nib, the working parameter keeps its previous nib values.
  if (nib != nullptr) (void)FPaintParam->Read(*nib);
  (void)GrpPenNib->SetPaintParam(FPaintParam.get());
  TShapeImageParam shape;
  FPaintParam->GetShapeImageParam(shape);
  FPenNibPreview->SetShapeImageParam(shape);
  ButtonOK->setEnabled(false);
  FValueUpdate = false;
}

void TFormBrushEditor::FrameChanged() {
  // Ignored while values load, and before any mode is chosen.
  if (FValueUpdate || FEditorType == kBrushEditorTypeNone) return;
  FValueUpdate = true;
  if (NibMode()) {
    (void)RebuildNibParam(*FPaintParam, GrpPenNib->Model);
  } else {
    (void)RebuildBrushParam(*FPaintParam, *FBrushParam, GrpPenMtd->Model, GrpPenNib->Model,
                            GrpStrokeOpt->Model);
    // A new brush type can change the paint level, so the nib and stroke enabling is refreshed
    // after the rebuild.
    GrpPenNib->UpdateControls(*FPaintParam);
    GrpStrokeOpt->UpdateControls(FPaintParam->FPaintLevel);
  }
  TShapeImageParam shape;
  FPaintParam->GetShapeImageParam(shape);
  FPenNibPreview->SetShapeImageParam(shape);
  FStrokePreview->SetPaintParam(*FPaintParam);
  ButtonOK->setEnabled(true);
  FValueUpdate = false;
}

void TFormBrushEditor::ButtonOKClick() {
  TFormPresetEditor::ButtonOKClick();
  FValueUpdate = true;
  if (NibMode()) {
    CPenShapeObj* nib = FPenNibList != nullptr ? FPenNibList->GetSelectItemRef() : nullptr;
    // The manager is marked modified and the list redrawn only when the write succeeds.
    if (nib != nullptr && FPenNibMngr != nullptr && FPaintParam->Write(nib)) {
      FPenNibMngr->SetModified(true);
      FPenNibList->DrawItems();
    }
    LblPath->SetModified(EditorSetModified());
  } else if (FPenMtdList != nullptr) {
    (void)CopyPaintParam(FPenMtdList->AliasPaintParam(), *FPaintParam);
    (void)FPenMtdList->SaveAlias();
    // What was applied is the brush's own from now on.
    (void)CopyPaintParam(*FBrushParam, *FPaintParam);
    FPenMtdList->DrawItems();
    LblPath->SetModified(EditorSetModified());
  }
  FValueUpdate = false;
  ButtonOK->setEnabled(false);
}

void TFormBrushEditor::MenuSetLoadClick(QAction* ASender) {
  const bool append = ASender == MenuSetAppend;
  const bool revert = ASender == MenuSetRevert;
  const std::string last = Utf16ToUtf8(EditorSetPath());
  bool loaded = false;
  if (NibMode()) {
    if (FPenNibMngr == nullptr) return;
    // Revert reloads the last path without a dialog; open and append ask for a file, and append
    // adds to the set.
    loaded = revert ? LoadPenShapeMngr(*FPenNibMngr, last, false)
                    : LoadPenShapeMngrByDialog(*FPenNibMngr, append);
  } else {
    if (FPenMtdMngr == nullptr) return;
    loaded = revert ? LoadPenMethodMngr(*FPenMtdMngr, last, false)
                    : LoadPenMethodMngrByDialog(*FPenMtdMngr, append);
  }
  ShowLoadedSet(loaded, append);
}

void TFormBrushEditor::MenuSetSaveClick() {
  if (NibMode()) {
    if (FPenNibMngr != nullptr) (void)SavePenShapeMngrByDialog(*FPenNibMngr);
  } else if (FPenMtdMngr != nullptr) {
    (void)SavePenMethodMngrByDialog(*FPenMtdMngr);
  }
  // Saving can change the path and the modified state, so the label is refreshed whatever the
  // result.
  UpdatePathLabel();
}

TQrListView* TFormBrushEditor::PresetListView() {
  if (NibMode()) return FPenNibList.get();
  return FPenMtdList.get();
}

int32_t* TFormBrushEditor::ListTypeSetting() {
  // The list layout is stored separately for each mode in the profile.
  return NibMode() ? &AppProfile().EdtPenNibListType : &AppProfile().EdtBrushListType;
}

std::u16string TFormBrushEditor::EditorSetPath() {
  if (NibMode()) return FPenNibMngr != nullptr ? FPenNibMngr->getLastPath() : std::u16string();
  return FPenMtdMngr != nullptr ? FPenMtdMngr->getLastPath() : std::u16string();
}

bool TFormBrushEditor::EditorSetModified() {
  if (NibMode()) return FPenNibMngr != nullptr && FPenNibMngr->isModified();
  return FPenMtdMngr != nullptr && FPenMtdMngr->isModified();
}

// ---- Entry functions ----

namespace {

// Set by InstallBrushEditors and handed to each nib frame when an editor opens.
TBrushEditorPictureSource gPictureSource;

bool RunBrushEditor(TFormBrushEditor& AForm, TBrushEditorType AType) {
  // The source is set before ChangeEditorType, so the first selection already knows whether a
  // picture can be created.
  AForm.GrpPenNib->SetPictureSource(gPictureSource);
  AForm.ChangeEditorType(AType);
  return AForm.ShowModal() == mrOk;
}

class TBrushEditors final : public IPenEditors {
 public:
  bool CreatePenMethod(TPenMethodListView& AView) override {
    const int32_t c = AView.ItemCount();
    const int32_t s = AView.SelectIndex();
    // Duplicates the selected item to the end of the list before editing it.
    if (!AView.CanDuplicateItem(c, AView, s) || !AView.DuplicateItem(c, s, true)) return false;
    return EditPenMethod(AView);
  }
  bool EditPenMethod(TPenMethodListView& AView) override {
    if (AView.Manager() == nullptr) return false;
    // A brush editor gets no nib manager and no working nib.
    TFormBrushEditor form(AView.Manager(), nullptr, AView.AliasPaintParam(), AView.Stroke(),
                          nullptr, AView.window());
    return RunBrushEditor(form, beEditPenMtd);
  }
  bool CreatePenNib(TPenNibListView& AView, const CPenShapeObj* ANib) override {
    if (ANib != nullptr) {
      std::unique_ptr<CPenShapeObj> copy;
      try {
        copy = std::make_unique<CPenShapeObj>();
      } catch (const std::bad_alloc&) {
        return false;
      }
      // A given nib is copied and appended; otherwise the selected nib is duplicated.
      if (!copy->copy(*ANib) || !AView.AppendItem(copy, true)) return false;
    } else {
      const int32_t c = AView.ItemCount();
      const int32_t s = AView.SelectIndex();
      if (!AView.DuplicateItem(c, s, true)) return false;
    }
    return EditPenNib(AView);
  }
  bool EditPenNib(TPenNibListView& AView) override {
    if (AView.Manager() == nullptr) return false;
    // The nib is edited in the context of a fresh pmPencil5 parameter.
    const TPaintParam start(pmPencil5);
    TFormBrushEditor form(nullptr, AView.Manager(), start, nullptr, &AView.AliasRef(),
                          AView.window());
    return RunBrushEditor(form, beEditPenNib);
  }
};

TBrushEditors gBrushEditors;

}  // namespace

void InstallBrushEditors(TBrushEditorPictureSource ASource) {
  gPictureSource = std::move(ASource);
  (void)SetPenEditors(&gBrushEditors);
}

void UninstallBrushEditors() {
  // The pen editors are cleared only if they are still these; the picture source is cleared in
  // every case.
  if (PenEditors() == &gBrushEditors) (void)SetPenEditors(nullptr);
  gPictureSource = nullptr;
}
