/*
 * Implements the tone editor dialog: the manager's tone list beside controls that describe the
 * selected tone, either as a parametric pattern or as a pattern built from a picture. Selecting a
 * list item runs ListViewChange, which fills the controls from that tone and then calls
 * ValueChange once. ValueChange builds a new working tone from the controls into FToneObj and
 * shows it in the preview, and OK replaces the selected tone with it. FValueUpdate is raised
 * during every fill done by code, so the controls' change signals do not rebuild the tone halfway
 * through. A file-level function object keeps the active-window callback that InstallToneEditor
 * stores for each editor RunToneEditor opens.
 */
#include "gui/toolwindow/toneEditor.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QString>
#include <new>

#include "gui/lists/toneListView.h"
#include "gui/widgets/presetPreview.h"
#include "gui/widgets/qrControl.h"
#include "main/brush/toneMngr.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/warning.h"
#include "main/shell/appProfile.h"
#include "main/ui/appearance.h"

// The picture of an image pattern in a sunken frame: shadow above and left,
// highlight below and right, a window-frame line inside, grey-text fill, and
// the editor's surface over it while there is a picture.
class TToneShapeBox : public TQrGraphicControl {
 public:
  explicit TToneShapeBox(QWidget* AParent) : TQrGraphicControl(AParent) {}

  // The graphic control paints from FImage, which lives as long as the box.
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  void Compose(const TMemoryGraphic* ASurface) {
    const int32_t w = width(), h = height();
    // A failed SetSize is tolerated only if the image already has the wanted size; otherwise
    // nothing is drawn.
    if (!FImage.SetSize(w, h) && (FImage.Width() != w || FImage.Height() != h)) return;
    const sRect whole{0, 0, w, h};
    (void)FImage.FillRectangle(whole, SysColor32GrayText, BlendCopy, BlendCopy);
    (void)FImage.DrawRectangle(whole, 1, SysColor32BtnShadow, SysColor32BtnHighlight, BlendCopy,
                               BlendCopy);
    (void)FImage.DrawRectangle(sRect{1, 1, w - 1, h - 1}, 1, SysColor32WindowFrame, BlendCopy,
                               BlendCopy);
    // The surface goes in at (2, 2), inside the two 1 px frame lines. An unprepared or absent
    // surface leaves only the grey fill showing.
    if (ASurface != nullptr && ASurface->GetPrepared()) {
      (void)FImage.Copy(2, 2, ASurface->Width(), ASurface->Height(), ASurface->Seek(0, 0), 0, 0,
                        ASurface->Width(), ASurface->Height());
    }
    update();
  }

 private:
  TMemoryGraphic FImage;
};

namespace {

constexpr int kGroupLeft = 240;
constexpr int kGroupWidth = 352;
constexpr int kRowHeight = 20;
constexpr int kEditWidth = 56;

// The track bars map the value range linearly onto 0..1.
void FillNumber(TNumMngr& AModel, float AValue, float AMin, float AMax) {
  (void)AModel.SetValues(AValue, AMin, AMax);
  AModel.SetValueDefault(AValue);
  AModel.SetAmount(1);
}

QLabel* AddLabel(QWidget* AParent, const char* ACaption, int AX, int AY, int AWidth) {
  auto* label = new QLabel(QString::fromUtf8(ACaption), AParent);
  // Labels sit 3 px lower and 4 px shorter than a row, so their text lines up with the edit beside
  // them.
  label->setGeometry(AX, AY + 3, AWidth, kRowHeight - 4);
  return label;
}

std::string FileNameWithoutExtension(const std::string& APath) {
  // completeBaseName drops only the last extension; for example, "a.b.png" gives "a.b".
  return QFileInfo(QString::fromStdString(APath)).completeBaseName().toStdString();
}

// The item order is the pattern index, because ReadControls stores the combo box's index as
// Pattern.
const char* const kToneTypeItems[kTonePatTypeCount] = {
    "円(網点)", "円(単純)", "円(コサイン)", "線",           "線(X)",
    "線(Y)",    "スクエア", "クロス",       "ダイヤモンド", "菱形",
};

// Null until InstallToneEditor sets it; each editor takes a copy when constructed.
std::function<TDrawWindow*()> GActiveWindow;

}  // namespace

TFormToneEditor::TFormToneEditor(QWidget* AOwner, CToneMngr& AManager,
                                 std::function<TDrawWindow*()> AActiveWindow)
    : TFormPresetEditor(AOwner),
      GrpGeneral(new QGroupBox(QString::fromUtf8("一般"), this)),
      GrpPattern(new QGroupBox(QString::fromUtf8("パターン"), this)),
      GrpBitmap(new QGroupBox(QString::fromUtf8("ビットマップ"), this)),
      EdtName(new TCustomEditEx(GrpGeneral)),
      EdtScale(new TNumEdit(GrpGeneral)),
      EdtLeft(new TNumEdit(GrpGeneral)),
      EdtTop(new TNumEdit(GrpGeneral)),
      ChkInvert(new QCheckBox(QString::fromUtf8("色調反転(&I)"), GrpGeneral)),
      CmbType(new QComboBox(GrpPattern)),
      EdtLineWidth(new TNumEdit(GrpPattern)),
      EdtDegree(new TNumEdit(GrpPattern)),
      EdtDensity(new TNumEdit(GrpPattern)),
      EdtBlur(new TNumEdit(GrpPattern)),
      ChkAutoName(new QCheckBox(QString::fromUtf8("名前の自動生成(&U)"), GrpPattern)),
      BoxShape(new TToneShapeBox(GrpBitmap)),
      BtnShapeLoad(new QPushButton(QString::fromUtf8("読み込み(&I)..."), GrpBitmap)),
      BtnShapeCreate(new QPushButton(QString::fromUtf8("画像から作成(&E)"), GrpBitmap)),
      BtnShapeRemove(new QPushButton(QString::fromUtf8("取り込み解除(&R)"), GrpBitmap)),
      FTrkLineWidth(new TGraphicTrackbar(GrpPattern)),
      FTrkDensity(new TGraphicTrackbar(GrpPattern)),
      FTrkDegree(new TGraphicTrackbar(GrpPattern)),
      FTrkBlur(new TGraphicTrackbar(GrpPattern)),
      FToneMngr(AManager),
      FActiveWindow(std::move(AActiveWindow)) {
  setWindowTitle(QString::fromUtf8("トーンエディタ"));
  GrpGeneral->setGeometry(kGroupLeft, 8, kGroupWidth, 100);
  GrpPattern->setGeometry(kGroupLeft, 112, kGroupWidth, 160);
  GrpBitmap->setGeometry(kGroupLeft, 276, kGroupWidth, 136);

  // 一般
  AddLabel(GrpGeneral, "名前(&N)", 12, 20, 64)->setBuddy(EdtName);
  EdtName->setGeometry(80, 20, 256, kRowHeight);
  EdtName->setMaxLength(kToneEdNameMaxLength);
  AddLabel(GrpGeneral, "拡大(&S)", 12, 46, 48)->setBuddy(EdtScale);
  EdtScale->setGeometry(60, 46, 44, kRowHeight);
  AddLabel(GrpGeneral, "%", 106, 46, 16);
  AddLabel(GrpGeneral, "左(&L)", 128, 46, 32)->setBuddy(EdtLeft);
  EdtLeft->setGeometry(160, 46, 40, kRowHeight);
  AddLabel(GrpGeneral, "px", 202, 46, 20);
  AddLabel(GrpGeneral, "上(&T)", 228, 46, 32)->setBuddy(EdtTop);
  EdtTop->setGeometry(260, 46, 40, kRowHeight);
  AddLabel(GrpGeneral, "px", 302, 46, 20);
  ChkInvert->setGeometry(12, 72, 200, kRowHeight);

  // パターン
  AddLabel(GrpPattern, "種類(&Y)", 12, 18, 80)->setBuddy(CmbType);
  CmbType->setGeometry(96, 18, 160, kRowHeight + 2);
  for (const char* item : kToneTypeItems)
    CmbType->addItem(QString::fromUtf8(item));
  struct TRow {
    const char* Caption;
    const char* Unit;
    TNumEdit* Edit;
    TGraphicTrackbar* Track;
  };
  const TRow rows[] = {{"線間隔(&W)", "px", EdtLineWidth, FTrkLineWidth},
                       {"角度(&G)", "°", EdtDegree, FTrkDegree},
                       {"濃度(&D)", "%", EdtDensity, FTrkDensity},
                       {"ぼかし(&B)", "%", EdtBlur, FTrkBlur}};
  // The four rows start at y 42 and step by 24, so the auto-name check box lands at y 138.
  int y = 42;
  for (const TRow& row : rows) {
    AddLabel(GrpPattern, row.Caption, 12, y, 80)->setBuddy(row.Edit);
    row.Edit->setGeometry(96, y, kEditWidth, kRowHeight);
    AddLabel(GrpPattern, row.Unit, 156, y, 20);
    row.Track->setGeometry(180, y + 4, 160, 12);
    y += 24;
  }
  ChkAutoName->setGeometry(12, y, 240, kRowHeight);

  // ビットマップ
  BoxShape->setGeometry(12, 20, 152, 108);
  BtnShapeLoad->setGeometry(180, 20, 140, 24);
  BtnShapeCreate->setGeometry(180, 52, 140, 24);
  BtnShapeRemove->setGeometry(180, 84, 140, 24);

  // The ranges are set before the edits are associated, so each edit shows its model's range from
  // the start.
  FillNumber(NumScale, kToneEdScaleDefault, kToneEdScaleMin, kToneEdScaleMax);
  FillNumber(NumLeft, 0, 0, kToneEdOffsetMax);
  FillNumber(NumTop, 0, 0, kToneEdOffsetMax);
  FillNumber(NumLineWidth, kToneEdLineWidthDefault, kToneEdLineWidthMin, kToneEdLineWidthMax);
  FillNumber(NumDegree, kToneEdDegreeDefault, kToneEdDegreeMin, kToneEdDegreeMax);
  FillNumber(NumDensity, kToneEdDensityDefault, kToneEdDensityMin, kToneEdDensityMax);
  FillNumber(NumBlur, kToneEdBlurDefault, kToneEdBlurMin, kToneEdBlurMax);
  EdtLineWidth->SetFormatString("%1.4g");
  const std::pair<TNumEdit*, TNumMngr*> numbers[] = {
      {EdtScale, &NumScale},   {EdtLeft, &NumLeft},
      {EdtTop, &NumTop},       {EdtLineWidth, &NumLineWidth},
      {EdtDegree, &NumDegree}, {EdtDensity, &NumDensity},
      {EdtBlur, &NumBlur}};
  for (const auto& [edit, model] : numbers) {
    edit->SetAssociate(model);
    // A model's change reaches ValueChange with the model as sender, and ValueChange then moves
    // the matching track bar.
    model->OnChange = [this](TNumMngr& Sender) { ValueChange(&Sender); };
  }
  for (TGraphicTrackbar* track : {FTrkLineWidth, FTrkDensity, FTrkDegree, FTrkBlur}) {
    track->OnChange = [this](QWidget& Sender) { ValueChange(&Sender); };
  }
  EdtName->OnChange = [this](TCustomEditEx& Sender) { ValueChange(&Sender); };
  connect(ChkInvert, &QCheckBox::toggled, this, [this] { ValueChange(ChkInvert); });
  connect(ChkAutoName, &QCheckBox::toggled, this, [this] { ValueChange(ChkAutoName); });
  connect(CmbType, &QComboBox::currentIndexChanged, this, [this] { ValueChange(CmbType); });
  connect(BtnShapeLoad, &QPushButton::clicked, this, [this] { BtnShapeLoadClick(); });
  connect(BtnShapeCreate, &QPushButton::clicked, this, [this] { BtnShapeCreateClick(); });
  connect(BtnShapeRemove, &QPushButton::clicked, this, [this] { BtnShapeRemoveClick(); });
  connect(MenuSetRevert, &QAction::triggered, this, [this] { MenuSetLoadClick(false, false); });
  connect(MenuSetAppend, &QAction::triggered, this, [this] { MenuSetLoadClick(true, true); });
  connect(MenuSetOpen, &QAction::triggered, this, [this] { MenuSetLoadClick(false, true); });
  connect(MenuSetSave, &QAction::triggered, this, [this] { MenuSetSaveClick(); });

  // The construction itself fills the controls: nothing reacts until the
  // list has selected its tone.
  FValueUpdate = true;
  // Building a tone from the image needs an open document; this is checked only once, here.
  BtnShapeCreate->setEnabled(HasDocument());
  FTonePreview = new TTonePreview(this);
  FTonePreview->setGeometry(BoxPreview->geometry());
  // Gives the preview a tone to draw before the list selects one.
  SetWorkingTone(FToneMngr.createTone(ToneEditorStartAttr(), true, nullptr));
  FToneList = new TToneListView(this);
  FToneList->SetListType(lvListS);
  FToneList->SetSupportCommand(
      TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) | QrSetBit(lvcDrop)));
  FToneList->setGeometry(BoxListView->geometry());
  FToneList->Attach(&FToneMngr);
  FToneList->SetOnChange([this](TQrListView&) { ListViewChange(); });
  (void)FWorkTC.SetSize(BoxShape->width() - 4, BoxShape->height() - 4);
  ClearShapeSurface();
  CmbType->setCurrentIndex(0);
  // The models' change handlers were silenced, so the track bars are set from the models directly.
  for (const auto& [model, track] : {std::pair<TNumMngr*, TGraphicTrackbar*>{&NumBlur, FTrkBlur},
                                     {&NumDensity, FTrkDensity},
                                     {&NumDegree, FTrkDegree},
                                     {&NumLineWidth, FTrkLineWidth}}) {
    track->SetPosition(model->GetPosition());
  }
  // Lowered before SelectItem, so the list's change reaches ListViewChange and loads the selected
  // tone.
  FValueUpdate = false;
  (void)FToneList->SelectItem(FToneList->GetSelectIndex(), true);
  UpdateEnabling();
  UpdatePathLabel();
  // A freshly loaded tone has no edits, so there is nothing to apply yet.
  ButtonOK->setEnabled(false);
}

TFormToneEditor::~TFormToneEditor() {
  // FDestroying stops ListViewChange and ButtonOKClick, and FValueUpdate stops ValueChange, while
  // children are torn down.
  FDestroying = true;
  FValueUpdate = true;
  // The preview and the list are children and go after the working tone.
  FTonePreview->SetTone(nullptr);
  FToneList->SetOnChange(nullptr);
  (void)FToneList->Detach();
}

// ---- The editor base

TQrListView* TFormToneEditor::PresetListView() {
  return FToneList;
}

int32_t* TFormToneEditor::ListTypeSetting() {
  // Returns a pointer into the application profile, so the base reads and writes the setting in
  // place.
  return &AppProfile().EdtToneListType;
}

std::u16string TFormToneEditor::EditorSetPath() {
  return QString::fromStdString(FToneMngr.getLastPath()).toStdU16String();
}

bool TFormToneEditor::EditorSetModified() {
  return FToneMngr.isModified();
}

// ---- Values

TToneControls TFormToneEditor::ReadControls() const {
  TToneControls c;
  // An empty combo box gives -1, which is raised to 0.
  c.Pattern = std::max(CmbType->currentIndex(), 0);
  c.LineWidth = NumLineWidth.GetValue();
  c.Degree = NumDegree.GetValue();
  c.Density = NumDensity.GetValue();
  c.Blur = NumBlur.GetValue();
  c.AutoName = ChkAutoName->isChecked();
  c.Name = EdtName->text().toStdString();
  return c;
}

void TFormToneEditor::UpdateEnabling() {
  for (QWidget* control : {static_cast<QWidget*>(CmbType), static_cast<QWidget*>(EdtLineWidth),
                           static_cast<QWidget*>(EdtDegree), static_cast<QWidget*>(EdtDensity),
                           static_cast<QWidget*>(EdtBlur), static_cast<QWidget*>(ChkAutoName),
                           static_cast<QWidget*>(FTrkLineWidth), static_cast<QWidget*>(FTrkDegree),
                           static_cast<QWidget*>(FTrkDensity), static_cast<QWidget*>(FTrkBlur)}) {
    // Parametric controls work only for a parametric tone; a picture pattern offers the remove
    // button instead.
    control->setEnabled(FIsPat8Tone);
  }
  // The labels and units of the pattern rows follow their edits.
  for (QObject* child : GrpPattern->children()) {
    // This covers every label in the pattern group, the type label included.
    if (auto* label = qobject_cast<QLabel*>(child)) label->setEnabled(FIsPat8Tone);
  }
  BtnShapeRemove->setEnabled(!FIsPat8Tone);
}

void TFormToneEditor::SetWorkingTone(std::unique_ptr<CPat8> ATone) {
  // The preview switches to the new tone before the move assignment frees the old one, so it never
  // holds a freed tone.
  FTonePreview->SetTone(ATone.get());
  FToneObj = std::move(ATone);
}

void TFormToneEditor::ShowWorkingTone() {
  if (FToneObj == nullptr) return;
  // Scale and offset ranges depend on the working tone; the current values are set again within
  // the new ranges.
  const TToneViewRanges ranges = ToneViewRangesOf(*FToneObj);
  (void)NumScale.SetValues(NumScale.GetValue(), float(ranges.Scale.min), float(ranges.Scale.max));
  (void)NumLeft.SetValues(NumLeft.GetValue(), 0, float(ranges.Offset.x));
  (void)NumTop.SetValues(NumTop.GetValue(), 0, float(ranges.Offset.y));
  SetToneViewValues(*FToneObj, ChkInvert->isChecked(), NumLeft.GetValue(), NumTop.GetValue(),
                    NumScale.GetValue());
  // The same tone with new parameters: the preview draws it afresh.
  FTonePreview->SetTone(nullptr);
  FTonePreview->SetTone(FToneObj.get());
}

void TFormToneEditor::ValueChange(const void* Sender) {
  if (FValueUpdate) return;
  // The rollback restores FValueUpdate on every return path, the early ones below included.
  const QScopedValueRollback updating(FValueUpdate, true);

  const std::pair<TNumMngr*, TGraphicTrackbar*> tracked[] = {{&NumLineWidth, FTrkLineWidth},
                                                             {&NumDegree, FTrkDegree},
                                                             {&NumDensity, FTrkDensity},
                                                             {&NumBlur, FTrkBlur}};
  for (const auto& [model, track] : tracked) {
    // Whichever of the pair sent the change drives the other. A null sender syncs neither.
    if (Sender == model) track->SetPosition(model->GetPosition());
    if (Sender == track) model->SetPosition(track->GetPosition());
  }
  // Typing a name turns auto-naming off, so the next test keeps the typed name.
  if (Sender == EdtName) ChkAutoName->setChecked(false);
  if (ChkAutoName->isChecked())
    EdtName->setText(QString::fromStdString(ToneAutoName(ReadControls())));

  std::unique_ptr<CPat8> tone;
  if (FIsPat8Tone) {
    tone = MakeToneOfControls(FToneMngr, ReadControls());
  } else {
    // A picture pattern needs a valid channel at least 1 px wide. Otherwise the previous working
    // tone and OK state stay as they were.
    if (FToneCh.Width() < 1 || !CDibCore::IsValid(&FToneCh)) return;
    tone = MakePatternOfPicture(FToneMngr, FToneCh, EdtName->text().toStdString());
  }
  // Controls that make no tone leave none to apply until they make one.
  SetWorkingTone(std::move(tone));
  if (FToneObj == nullptr) {
    ButtonOK->setEnabled(false);
    return;
  }
  ShowWorkingTone();
  ButtonOK->setEnabled(true);
}

void TFormToneEditor::ListViewChange() {
  if (FValueUpdate || FDestroying) return;
  const CPat8* tone = FToneList->GetSelectItemRef();
  if (tone == nullptr) return;
  {
    const QScopedValueRollback updating(FValueUpdate, true);
    // A CPat8Tone is parametric; any other CPat8 is treated as a picture pattern.
    FIsPat8Tone = dynamic_cast<const CPat8Tone*>(tone) != nullptr;
    UpdateEnabling();
    const TToneControls controls = ToneControlsOf(*tone);
    ClearShapeSurface();
    if (FIsPat8Tone) {
      (void)FToneCh.Resize(0, 0);
    } else {
      // The pattern's own picture: the list's working copy is already
      // scaled by the zoom the scale control gives it once more.
      const TChannel& picture = tone->channel();
      // If the resize or the validity check fails, the picture is not copied, but DrawShape still
      // draws whatever FToneCh holds.
      if (FToneCh.Resize(picture.Width(), picture.Height()) && CDibCore::IsValid(&FToneCh)) {
        (void)picture.Blt(FToneCh, 0, 0);
      }
      DrawShape();
    }
    CmbType->setCurrentIndex(controls.Pattern);
    NumLineWidth.SetValue(controls.LineWidth);
    NumDensity.SetValue(controls.Density);
    NumDegree.SetValue(controls.Degree);
    NumBlur.SetValue(controls.Blur);
    EdtName->setText(QString::fromStdString(controls.Name));
    ChkAutoName->setChecked(controls.AutoName);
    for (const auto& [model, track] :
         {std::pair<TNumMngr*, TGraphicTrackbar*>{&NumLineWidth, FTrkLineWidth},
          {&NumDegree, FTrkDegree},
          {&NumDensity, FTrkDensity},
          {&NumBlur, FTrkBlur}}) {
      track->SetPosition(model->GetPosition());
    }
    // The negative flag is the tone's own as well, or Apply would flip it.
    ChkInvert->setChecked(tone->Fnega);
    // Zoom and offsets come from the tone itself, within the ranges that this tone allows.
    const TToneViewRanges ranges = ToneViewRangesOf(*tone);
    (void)NumScale.SetValues(float(tone->zoom), float(ranges.Scale.min), float(ranges.Scale.max));
    (void)NumLeft.SetValues(float(tone->ofs.x), 0, float(ranges.Offset.x));
    (void)NumTop.SetValues(float(tone->ofs.y), 0, float(ranges.Offset.y));
  }
  // Runs after the guard is released, with a null sender, so the working tone is rebuilt from the
  // filled controls without moving any track bar.
  ValueChange(nullptr);
  BoxShape->Compose(FIsPat8Tone ? nullptr : &FWorkTC);
  // ValueChange enables OK whenever it builds a tone, but selecting an item is not an edit.
  ButtonOK->setEnabled(false);
}

// ---- Apply

void TFormToneEditor::ButtonOKClick() {
  if (FDestroying) return;
  // The base handler runs even when there is no working tone to apply.
  TFormPresetEditor::ButtonOKClick();
  if (FToneObj == nullptr) return;
  // Replaces the tone at the list's selected index with the working tone.
  if (!ReplaceToneAt(FToneMngr, FToneList->GetSelectIndex(), *FToneObj)) {
    // Nothing changed: the edits stay to be applied again.
    ShowWarning("操作に失敗しました");
    ButtonOK->setEnabled(true);
    UpdatePathLabel();
    return;
  }
  // Marks the list modified and redraws its items so the new tone shows.
  FToneList->SetModified(true);
  FToneList->DrawItems();
  ButtonOK->setEnabled(false);
  UpdatePathLabel();
}

// ---- Pictures

void TFormToneEditor::ClearShapeSurface() {
  FWorkTC.SetColor(SysColor32BtnFace);
  (void)FWorkTC.Clear();
  BoxShape->Compose(nullptr);
}

void TFormToneEditor::DrawShape() {
  DrawTonePicture(FToneCh, FWorkTC);
  BoxShape->Compose(&FWorkTC);
}

bool TFormToneEditor::HasDocument() const {
  TDrawWindow* window = FActiveWindow ? FActiveWindow() : nullptr;
  return window != nullptr && window->paper() != nullptr;
}

bool TFormToneEditor::SetPictureTone(const TMTC& ASource, const std::string& AName) {
  // Refused during any fill by code. Every failing step below returns before a control changes, so
  // the editor keeps its previous tone.
  if (FValueUpdate) return false;
  const QScopedValueRollback updating(FValueUpdate, true);
  TChannel picture;
  if (!TonePictureOfImage(ASource, picture)) return false;
  std::unique_ptr<CPat8> pattern = MakePatternOfPicture(FToneMngr, picture, AName);
  if (pattern == nullptr) return false;
  if (!FToneCh.Resize(picture.Width(), picture.Height()) || !CDibCore::IsValid(&FToneCh) ||
      !picture.Blt(FToneCh, 0, 0)) {
    return false;
  }
  EdtName->setText(QString::fromStdString(AName));
  ClearShapeSurface();
  DrawShape();
  // A picture switches the editor into picture mode, disabling the parametric controls.
  FIsPat8Tone = false;
  UpdateEnabling();
  SetWorkingTone(std::move(pattern));
  // The working tone reflects the general group as every other one does.
  ShowWorkingTone();
  ButtonOK->setEnabled(true);
  return true;
}

void TFormToneEditor::BtnShapeLoadClick() {
  std::string path;
  if (!ChooseEditorPicture(path)) return;
  const std::unique_ptr<TMTC> image = LoadEditorPicture(path);
  if (image != nullptr) (void)SetPictureTone(*image, FileNameWithoutExtension(path));
}

void TFormToneEditor::BtnShapeCreateClick() {
  TDrawWindow* window = FActiveWindow ? FActiveWindow() : nullptr;
  if (window == nullptr || window->paper() == nullptr) return;
  // The merged image is brought up to date before its VRAM is copied. The merge thread is waited
  // for unless an event is playing.
  if (!window->isEventPlaying()) window->waitMergeThreadIdle();
  TPaper& paper = *window->paper();
  paper.UpdateMergedImage(0, nullptr);
  (void)SetPictureTone(paper.GetVRAM(), FileNameWithoutExtension(window->filePath));
}

void TFormToneEditor::BtnShapeRemoveClick() {
  if (FIsPat8Tone) return;
  FIsPat8Tone = true;
  (void)FToneCh.Resize(0, 0);
  ClearShapeSurface();
  UpdateEnabling();
  // If the box is already checked, toggled would not fire, so ValueChange is called directly.
  // Checking it otherwise fires toggled, and that calls ValueChange. Either way the tone is
  // rebuilt once, as a parametric tone with an automatic name.
  if (ChkAutoName->isChecked()) {
    ValueChange(ChkAutoName);
  } else {
    ChkAutoName->setChecked(true);
  }
}

// ---- Sets

void TFormToneEditor::MenuSetLoadClick(bool AAppend, bool AByDialog) {
  // Revert reloads the last path without a dialog and replaces the set. Open and Append use a
  // dialog, replacing or appending respectively.
  const bool loaded = AByDialog ? LoadToneMngrByDialog(FToneMngr, AAppend)
                                : LoadToneMngr(FToneMngr, FToneMngr.getLastPath(), false);
  ShowLoadedSet(loaded, AAppend);
}

void TFormToneEditor::MenuSetSaveClick() {
  (void)SaveToneMngrByDialog(FToneMngr);
  // Saving can change the set's path, so the path label is refreshed.
  UpdatePathLabel();
}

// ---- Entry

bool RunToneEditor(TToneListView& AListView) {
  CToneMngr* manager = AListView.Manager();
  if (manager == nullptr) return false;
  std::unique_ptr<TFormToneEditor> form;
  // Only bad_alloc during construction becomes false; any other exception propagates.
  try {
    form = std::make_unique<TFormToneEditor>(AListView.window(), *manager, GActiveWindow);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // True only when the dialog closes with OK.
  return form->ShowModal() == mrOk;
}

void InstallToneEditor(std::function<TDrawWindow*()> AActiveWindow) {
  // The callback is stored before the editor is registered, so the first RunToneEditor already has
  // it.
  GActiveWindow = std::move(AActiveWindow);
  (void)SetToneEditor(&RunToneEditor);
}

void UninstallToneEditor() {
  // SetToneEditor answers the editor it replaced; if that was some other editor, it is put back.
  const TToneEditorRun installed = SetToneEditor(nullptr);
  // Another editor installed over this one stays.
  if (installed != &RunToneEditor) (void)SetToneEditor(installed);
  GActiveWindow = nullptr;
}
