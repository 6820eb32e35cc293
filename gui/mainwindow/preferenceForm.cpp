/*
 * Builds the preferences dialog in code and moves each preference between the shared profile and
 * its control. The constructor builds six page panels that share one rectangle, binds each number
 * model to its slider, fills the controls from the profile, shows the first page and sets the
 * dependent enabling. The profile is written only when OK runs SaveProfile; the factory button
 * changes the controls alone. FUpdateValue keeps a number and its slider from echoing each other,
 * and FPresetFolders carries the profile's preset folders from LoadProfile to SaveProfile.
 * ExecutePreferencesDialog shows the dialog modally through the main window, then hands the
 * preferences to the open windows.
 */
#include "gui/mainwindow/preferenceForm.h"

#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <memory>
#include <new>

#include "gui/base/qtText.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/preferenceDialog.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/paperHost.h"
#include "main/presets/presetSetFile.h"
#include "main/shell/appProfile.h"
#include "main/shell/preferenceRules.h"
#include "main/toolwindow/optionView.h"
#include "main/ui/color32.h"
#include "main/ui/colorPickerValue.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kCheckHeight = 18;
constexpr int kEditHeight = 20;
constexpr int kInnerLeft = 8;
// 400 for the 416-pixel page panel, which leaves an 8-pixel margin on each side.
constexpr int kInnerWidth = kPrefPageRect.width() - 16;

// Qt's parent owns the new box, so no caller deletes it; every check box is 18 pixels high.
QCheckBox* Check(QWidget* AParent, const char* ACaption, int ALeft, int ATop, int AWidth) {
  auto* box = new QCheckBox(Utf8ToQString(ACaption), AParent);
  box->setGeometry(ALeft, ATop, AWidth, kCheckHeight);
  return box;
}

// A group spans the full page width from x 0, so its children sit at kInnerLeft within it.
QGroupBox* Group(QWidget* AParent, const char* ACaption, int ATop, int AHeight) {
  auto* group = new QGroupBox(Utf8ToQString(ACaption), AParent);
  group->setGeometry(0, ATop, kPrefPageRect.width(), AHeight);
  return group;
}

// A number's model with its range, stepping by 1.
void FillNumber(TNumMngr& ANumber, const TPreferenceNumber& ARange) {
  (void)ANumber.SetValues(ARange.Init, ARange.Min, ARange.Max);
  ANumber.SetValueDefault(ARange.Init);
  ANumber.SetValueCenter(ARange.Init);
  // Whole steps match the "%1.0f" format that NumberRow gives every edit.
  ANumber.SetAmount(1);
  ANumber.SetUseCenter(false);
}

// A number's row at ATop of AParent: caption, edit and unit; with a slider
// (placeholder and slider over it) after the unit when ASlider.
TPrefNumberRow NumberRow(QWidget* AParent, TNumMngr& ANumber, const TPreferenceNumber& ARange,
                         const char* ACaption, const char* AUnit, int ATop, int ACaptionWidth,
                         bool ASlider) {
  // Value-initialised so Box and Track stay null without a slider; NumberChange and the
  // constructor test Track against null.
  TPrefNumberRow row{};
  row.Number = &ANumber;
  FillNumber(ANumber, ARange);
  // With a caption width of 120: the edit at 132, the unit at 192, and a slider box from 236 that
  // is 172 wide (8 + 400 - 236), ending at the inner right edge.
  const int editLeft = kInnerLeft + ACaptionWidth + 4;
  row.Caption = new QLabel(Utf8ToQString(ACaption), AParent);
  row.Caption->setGeometry(kInnerLeft, ATop + 3, ACaptionWidth, 16);
  row.Edit = new TNumEdit(AParent);
  row.Edit->setGeometry(editLeft, ATop, 56, kEditHeight);
  row.Edit->SetFormatString("%1.0f");
  row.Edit->SetAssociate(&ANumber);
  row.Caption->setBuddy(row.Edit);
  row.Unit = new QLabel(Utf8ToQString(AUnit), AParent);
  row.Unit->setGeometry(editLeft + 60, ATop + 3, 40, 16);
  if (ASlider) {
    row.Box = new QWidget(AParent);
    const int boxLeft = editLeft + 104;
    row.Box->setGeometry(boxLeft, ATop + 4, kInnerLeft + kInnerWidth - boxLeft, 12);
    row.Box->setVisible(false);
    // The slider takes the placeholder's parent and bounds.
    row.Track = new TGraphicTrackbar(row.Box->parentWidget());
    row.Track->setGeometry(row.Box->geometry());
  }
  return row;
}

// The preset fields, their kinds and folders, by group.
std::string& PresetField(CAppProfile& AProfile, int AGroup) {
  // Group order is brush, nib, swatch, gradation, tone; any other value, negatives included, lands
  // on the tone field.
  switch (AGroup) {
    case 0:
      return AProfile.brushFile;
    case 1:
      return AProfile.nibFile;
    case 2:
      return AProfile.palFile;
    case 3:
      return AProfile.gradFile;
    default:
      return AProfile.toneFile;
  }
}
// The folder variable of a group: pen sets (brushes and nibs share one),
// swatches, gradations, tones.
constexpr std::array<int, TFormPreference::kPresetGroups> kPresetFolderOf = {0, 0, 1, 2, 3};
// Indexed by folder, not by group: group 1 (nibs) maps through kPresetFolderOf to folder 0 and so
// to penPath, the same as brushes.
std::string& PresetFolder(CAppProfile& AProfile, int AFolder) {
  switch (AFolder) {
    case 0:
      return AProfile.penPath;
    case 1:
      return AProfile.palPath;
    case 2:
      return AProfile.gradPath;
    default:
      return AProfile.tonePath;
  }
}

// The caption of a preset group box and of its browse button, with their access keys.
struct TPresetGroupText {
  const char* Group;
  const char* Button;
};
// Indexed by group number, in the same order as PresetField.
constexpr std::array<TPresetGroupText, TFormPreference::kPresetGroups> kPresetGroupTexts = {{
    {"ブラシ設定(&B)", "参照(&R)..."},
    {"ペン先設定(&P)", "参照(&O)..."},
    {"色見本(&A)", "参照(&W)..."},
    {"グラデーション(&G)", "参照(&S)..."},
    {"トーン(&T)", "参照(&E)..."},
}};

// Qt reads and writes the std::string as UTF-8, both here and in ToPath.
QString FromPath(const std::string& APath) {
  return QString::fromStdString(APath);
}
std::string ToPath(const QLineEdit& AEdit) {
  return AEdit.text().toStdString();
}

}  // namespace

// Out-of-range groups are clamped rather than refused: -1 gives the pen-method kind and 7 the
// screen-tone kind.
TOpenFilterType PreferencePresetKind(int AGroup) {
  constexpr std::array<TOpenFilterType, TFormPreference::kPresetGroups> kinds = {
      ofPenMethodsR, ofPenShapesR, ofColorPalettesR, ofGradientsR, ofScreenTonesR};
  return kinds[size_t(std::clamp(AGroup, 0, TFormPreference::kPresetGroups - 1))];
}

// The order counts: the controls must exist before the models are bound, and the bindings must
// exist before the profile is loaded.
TFormPreference::TFormPreference(CAppProfile& AProfile, QWidget* AOwner)
    : TDialogBaseForm(AOwner), FProfile(AProfile) {
  setWindowTitle(Utf8ToQString(kPreferenceCaption));
  BuildPages();
  resize(kPrefClientRect.size());
  PlaceButtons();
  // The lambdas keep pointers to FRows elements; the array is a member, so those pointers stay
  // valid for the dialog's lifetime.
  for (TPrefNumberRow& row : FRows) {
    TPrefNumberRow* r = &row;
    row.Number->OnChange = [this, r](TNumMngr&) { NumberChange(*r); };
    if (row.Track != nullptr) row.Track->OnChange = [this, r](QWidget&) { TrackChange(*r); };
  }
  // Both combos start at item 0; LoadProfile then sets their real index.
  CmbMButtonProc->setCurrentIndex(0);
  CmbSaveAsQuit->setCurrentIndex(0);
  LoadProfile();
  // The explicit call hides the other five pages whether or not the row change emitted a signal.
  LstPage->setCurrentRow(0);
  LstPageClick(0);
  // Each slider takes the position of its loaded number, also where loading raised no change.
  for (TPrefNumberRow& row : FRows)
    NumberChange(row);
  // Setting a check to the state it already has emits no toggled signal, so the enabling is worked
  // out once here from the loaded state.
  UpdateDependents();
  // Tab order runs from the page list through OK and Cancel to the factory button.
  setTabOrder(LstPage, ButtonOK);
  setTabOrder(ButtonOK, ButtonCancel);
  setTabOrder(ButtonCancel, BtnInitialize);
}

TFormPreference::~TFormPreference() {
  // The edits unbind from the models before the models go.
  for (TPrefNumberRow& row : FRows) {
    // The model's callback would otherwise point into a dialog that is being destroyed.
    row.Number->OnChange = nullptr;
    row.Edit->SetAssociate(nullptr);
  }
}

// Creates every control with a fixed pixel geometry, puts each number row into FRows and wires
// each button to its handler.
void TFormPreference::BuildPages() {
  LstPage = new QListWidget(this);
  LstPage->setGeometry(kPrefPageListRect);
  // One item per page name; LstPageClick relies on an item's row being equal to its index in
  // FPages.
  for (const char* name : kPreferencePageNames) {
    auto* item = new QListWidgetItem(Utf8ToQString(name), LstPage);
    item->setSizeHint(QSize(kPrefPageListRect.width() - 4, 18));
  }
  // A row of -1 (no current item) shows no change of page.
  connect(LstPage, &QListWidget::currentRowChanged, this, [this](int ARow) {
    if (ARow >= 0) LstPageClick(ARow);
  });
  BtnInitialize = new QPushButton(Utf8ToQString("初期化(&I)"), this);
  BtnInitialize->setGeometry(kPrefInitializeRect);
  connect(BtnInitialize, &QPushButton::clicked, this, [this] { BtnInitializeClick(); });

  // All six panels share kPrefPageRect; LstPageClick keeps only one of them visible.
  for (size_t i = 0; i < FPages.size(); ++i) {
    FPages[i] = new QWidget(this);
    // Names GrpPage1 to GrpPage6, counting from 1.
    FPages[i]->setObjectName(QStringLiteral("GrpPage%1").arg(i + 1));
    FPages[i]->setGeometry(kPrefPageRect);
  }

  // ---- "ツール"
  {
    QGroupBox* g = Group(FPages[0], "ツール", 0, kPrefPageRect.height());
    ChkShortCut =
        Check(g, "旧バージョンのショートカットキーを設定する(&S)", kInnerLeft, 20, kInnerWidth);
    LblMButtonProc = new QLabel(Utf8ToQString("中ボタンの機能(&M)"), g);
    LblMButtonProc->setGeometry(kInnerLeft, 45, 120, 16);
    CmbMButtonProc = new QComboBox(g);
    CmbMButtonProc->setGeometry(132, 42, 160, 22);
    for (const char* item : kMiddleButtonItems)
      CmbMButtonProc->addItem(Utf8ToQString(item));
    LblMButtonProc->setBuddy(CmbMButtonProc);
    // The undo row sits at y 70 with a slider; FRows[0] must stay the undo row, because the edit
    // and track members are taken from it.
    FRows[0] = NumberRow(g, NumUndo, kUndoNumber, "アンドゥ回数(&N)", "回", 70, 120, true);
    EdtUndo = FRows[0].Edit;
    TrkUndo = FRows[0].Track;
    // Each pair names the member to be filled and its caption; the rows start at y 98 in 22-pixel
    // steps, so the ninth sits at 274.
    const std::array<std::pair<QCheckBox**, const char*>, 9> checks = {{
        {&ChkRightButton, "右クリックで色を拾う(&U)"},
        {&ChkUseGrabCtrl, "手のひらコントロールを使用する(&E)"},
        {&ChkToolFindNext, "グループ内のツールは Shift + ショートカットで切り替える(&H)"},
        {&ChkDrawToolAutoSave, "描画ツールの設定を自動的に保存する(&V)"},
        {&ChkAutoFreeHand, "描画ツールを変更したとき、フリーハンドに切り替える(&C)"},
        {&ChkExColor, "背景色を選択したとき、前景色と背景色を切り替える(&I)"},
        {&ChkGrabToolDblClk, "手のひらツールのダブルクリックで角度も変更(&G)"},
        {&ChkZoomToolDblClk, "ズームツールのダブルクリックで角度も変更(&A)"},
        {&ChkToolShift, "ツールシフトを有効にする(&O)"},
    }};
    for (size_t i = 0; i < checks.size(); ++i)
      *checks[i].first =
          Check(g, checks[i].second, kInnerLeft, 98 + int(i) * kRowHeight, kInnerWidth);
    // Caption width 240 and no slider, so this row's Track stays null and NumberChange ignores it.
    FRows[1] = NumberRow(g, NumToolShiftStartTime, kToolShiftTimeNumber,
                         "ツールシフトを有効にするキー押下時間（&P）", "ミリ秒", 300, 240, false);
    EdtToolShiftStartTime = FRows[1].Edit;
  }

  // ---- "パレット"
  {
    QGroupBox* g = Group(FPages[1], "パレット", 0, kPrefPageRect.height());
    ChkVerticalPopup = Check(g, "ポップアップスライダを縦表示(&O)", kInnerLeft, 20, kInnerWidth);
    ChkUseOldOptionView =
        Check(g, "旧バージョンのオプションウィンドウを使用する(&W)", kInnerLeft, 42, kInnerWidth);
  }

  // ---- "カーソル・グリッド"
  {
    QWidget* page = FPages[2];
    QGroupBox* draw = Group(page, "描画カーソル", 0, 100);
    RadDrawCursorS = new QRadioButton(Utf8ToQString("標準(&S)"), draw);
    RadDrawCursorS->setGeometry(kInnerLeft, 20, 120, kCheckHeight);
    RadDrawCursorP = new QRadioButton(Utf8ToQString("精細(&P)"), draw);
    RadDrawCursorP->setGeometry(136, 20, 120, kCheckHeight);
    // The defaults until LoadProfile picks the button that matches the profile.
    RadDrawCursorS->setChecked(true);
    EdtCursorPath = new QLineEdit(draw);
    EdtCursorPath->setGeometry(kInnerLeft, 44, 308, kEditHeight);
    BtnCursorPath = new QPushButton(Utf8ToQString("参照(&B)..."), draw);
    BtnCursorPath->setGeometry(320, 42, 80, 24);
    // Only the standard draw cursor enables the path edit and its browse button (see
    // UpdateDependents).
    connect(BtnCursorPath, &QPushButton::clicked, this, [this] { BtnPathClick(); });
    ChkBrushGhost = Check(draw, "ブラシサイズ(&R)", kInnerLeft, 72, 160);
    ChkGhostCenter = Check(draw, "中心にカーソルを表示(&C)", 176, 72, 184);

    // Placed 6 pixels below the 100-pixel draw-cursor group.
    QGroupBox* other = Group(page, "その他のカーソル", 106, 46);
    RadOtherCursorT = new QRadioButton(Utf8ToQString("標準(&T)"), other);
    RadOtherCursorT->setGeometry(kInnerLeft, 20, 120, kCheckHeight);
    RadOtherCursorE = new QRadioButton(Utf8ToQString("精細(&E)"), other);
    RadOtherCursorE->setGeometry(136, 20, 120, kCheckHeight);
    RadOtherCursorT->setChecked(true);

    QGroupBox* grid = Group(page, "グリッド", 158, 128);
    FRows[2] = NumberRow(grid, NumGridX, kGridSizeNumber, "幅(&W)", "px", 20, 80, true);
    EdtGridX = FRows[2].Edit;
    TrkGridX = FRows[2].Track;
    FRows[3] = NumberRow(grid, NumGridY, kGridSizeNumber, "高さ(&H)", "px", 46, 80, true);
    EdtGridY = FRows[3].Edit;
    TrkGridY = FRows[3].Track;
    auto* colorLabel = new QLabel(Utf8ToQString("色"), grid);
    colorLabel->setGeometry(kInnerLeft, 75, 80, 16);
    // A hidden placeholder that supplies the colour cell's bounds (92, 72, 56, 22) inside the grid
    // group.
    BoxGridColor = new QWidget(grid);
    BoxGridColor->setGeometry(92, 72, 56, 22);
    BoxGridColor->setVisible(false);
    CelGrid = new TPickerColorCell(BoxGridColor->parentWidget());
    const QRect cell = BoxGridColor->geometry();
    CelGrid->SetBounds(cell.x(), cell.y(), cell.width(), cell.height());
    // The opacity row below the colour, at y 100 of the 128-pixel grid group.
    FRows[4] =
        NumberRow(grid, NumGridOpaque, kGridOpacityNumber, "不透明度(&O)", "%", 100, 80, true);
    EdtGridOpaque = FRows[4].Edit;
    TrkGridOpaque = FRows[4].Track;
  }

  // ---- "キャンバス"
  {
    QGroupBox* g = Group(FPages[3], "キャンバス", 0, kPrefPageRect.height());
    // Each call to next hands out the current row and moves down 22, so the checks fall at 20, 42,
    // 64 and so on, 176 for the eighth.
    int y = 20;
    auto next = [&y](int ALeft) {
      const int top = y;
      y += kRowHeight;
      return std::pair{ALeft, top};
    };
    auto at = next(kInnerLeft);
    ChkDispFullPath =
        Check(g, "タイトルバーにフルパスを表示する(&S)", at.first, at.second, kInnerWidth);
    at = next(kInnerLeft);
    ChkDispScrollBar = Check(g, "スクロールバーを表示する(&H)", at.first, at.second, kInnerWidth);
    at = next(kInnerLeft);
    ChkUseAutoScroll =
        Check(g, "オートスクロールを有効にする(&U)", at.first, at.second, kInnerWidth);
    at = next(kInnerLeft);
    ChkForceDisp =
        Check(g, "表示の回転・拡大縮小をアジャストする(&C)", at.first, at.second, kInnerWidth);
    at = next(kInnerLeft);
    ChkAutoSize = Check(g, "画像サイズの変更後に表示をウィンドウに合わせる(&F)", at.first,
                        at.second, kInnerWidth);
    // Indented by 16 as sub-options of the auto-size check, which enables or disables them.
    at = next(kInnerLeft + 16);
    ChkAutoSizeOnlyZoomOut = Check(g, "縮小方向のみ(&O)", at.first, at.second, kInnerWidth - 16);
    at = next(kInnerLeft + 16);
    ChkAutoSizeOnlyEvent =
        Check(g, "イベント再生時のみ(&N)", at.first, at.second, kInnerWidth - 16);
    at = next(kInnerLeft);
    ChkPlayAntiOff =
        Check(g, "再生開始時にアンチエイリアスを切る(&D)", at.first, at.second, kInnerWidth);
  }

  // ---- "ファイル"
  {
    // The file page holds four fixed checks, 22 pixels apart.
    QGroupBox* g = Group(FPages[4], "ファイル", 0, kPrefPageRect.height());
    ChkUseDateFilename =
        Check(g, "新規作成時に年月日をファイル名にする(&A)", kInnerLeft, 20, kInnerWidth);
    ChkPriorityFilePath = Check(g, "「名前を付けて保存」ではファイルのパスを優先する(&E)",
                                kInnerLeft, 42, kInnerWidth);
    ChkImageIOOtherPath = Check(g, "「開く」「名前を付けて保存」で別々のパスを使用する(&I)",
                                kInnerLeft, 64, kInnerWidth);
    ChkSaveConfirm =
        Check(g, "ファイル保存時に確認ダイアログを表示する(&W)", kInnerLeft, 86, kInnerWidth);
  }

  // ---- "プリセット"
  {
    QWidget* page = FPages[5];
    // Groups are 52 apart and 48 high, so the fifth ends at 256, above the check at 266.
    for (int i = 0; i < kPresetGroups; ++i) {
      QGroupBox* g = Group(page, kPresetGroupTexts[size_t(i)].Group, i * 52, 48);
      GrpPreset[size_t(i)] = g;
      EdtPreset[size_t(i)] = new QLineEdit(g);
      EdtPreset[size_t(i)]->setGeometry(kInnerLeft, 20, 308, kEditHeight);
      BtnPreset[size_t(i)] = new QPushButton(Utf8ToQString(kPresetGroupTexts[size_t(i)].Button), g);
      BtnPreset[size_t(i)]->setGeometry(320, 18, 80, 24);
      // i is captured by value, so each button opens the browse of its own group.
      connect(BtnPreset[size_t(i)], &QPushButton::clicked, this, [this, i] { BtnPresetClick(i); });
    }
    ChkUseLastFile = Check(page, "終了時に使用しているファイルを起動ファイルにする(&F)", kInnerLeft,
                           266, kInnerWidth);
    LblSaveAsQuit = new QLabel(Utf8ToQString("終了時ファイルに変更があった場合(&I)"), page);
    LblSaveAsQuit->setGeometry(kInnerLeft, 295, 200, 16);
    CmbSaveAsQuit = new QComboBox(page);
    CmbSaveAsQuit->setGeometry(212, 292, 148, 22);
    for (const char* item : kPresetSaveAsQuitItems)
      CmbSaveAsQuit->addItem(Utf8ToQString(item));
    LblSaveAsQuit->setBuddy(CmbSaveAsQuit);
  }

  // The dependent enabling follows every change of its controls.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           RadDrawCursorS, RadDrawCursorP, ChkBrushGhost, ChkAutoSize, ChkUseLastFile})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateDependents(); });
}

// Keeps OK and Cancel at their fixed places whatever size the dialog is given.
void TFormPreference::resizeEvent(QResizeEvent* Event) {
  TDialogBaseForm::resizeEvent(Event);
  PlaceButtons();
}

// Cancel's left edge is 136 + 416 - 88 = 464 and OK's is 464 - 4 - 88 = 372, both at y 384 beside
// the factory button.
void TFormPreference::PlaceButtons() {
  const int top = kPrefInitializeRect.y();
  const int cancelLeft = kPrefPageRect.x() + kPrefPageRect.width() - kPrefButtonWidth;
  ButtonCancel->setGeometry(cancelLeft, top, kPrefButtonWidth, kPrefButtonHeight);
  ButtonOK->setGeometry(cancelLeft - kPrefButtonGap - kPrefButtonWidth, top, kPrefButtonWidth,
                        kPrefButtonHeight);
}

// Hidden pages are also disabled; an index outside 0 .. 5 leaves every page hidden.
void TFormPreference::LstPageClick(int AIndex) {
  for (size_t i = 0; i < FPages.size(); ++i) {
    const bool shown = int(i) == AIndex;
    FPages[i]->setVisible(shown);
    FPages[i]->setEnabled(shown);
  }
}

// Rows without a slider return at once; the flag stops the slider's own OnChange from writing back
// into the number.
void TFormPreference::NumberChange(TPrefNumberRow& ARow) {
  if (ARow.Track == nullptr || FUpdateValue) return;
  FUpdateValue = true;
  ARow.Track->SetPosition(ARow.Number->GetPosition());
  FUpdateValue = false;
}

// Mirror of NumberChange: the number takes the slider's position, and the flag keeps the change
// from bouncing back.
void TFormPreference::TrackChange(TPrefNumberRow& ARow) {
  if (FUpdateValue) return;
  FUpdateValue = true;
  ARow.Number->SetPosition(ARow.Track->GetPosition());
  FUpdateValue = false;
}

// Preset file edits are disabled while the last-used files are chosen as start-up files.
void TFormPreference::UpdateDependents() {
  const bool standard = RadDrawCursorS->isChecked();
  EdtCursorPath->setEnabled(standard);
  BtnCursorPath->setEnabled(standard);
  ChkGhostCenter->setEnabled(ChkBrushGhost->isChecked());
  ChkAutoSizeOnlyZoomOut->setEnabled(ChkAutoSize->isChecked());
  ChkAutoSizeOnlyEvent->setEnabled(ChkAutoSize->isChecked());
  for (QGroupBox* g : GrpPreset)
    g->setEnabled(!ChkUseLastFile->isChecked());
}

// Reads the profile into the controls; unlike SaveProfile it only reads the profile.
void TFormPreference::LoadProfile() {
  const CAppProfile& p = FProfile;
  ChkShortCut->setChecked(p.UseOldShortCut);
  // A stored index outside the items is pulled to the nearest end rather than left with no
  // selection.
  CmbMButtonProc->setCurrentIndex(
      std::clamp(p.mouseMBtnFunc, 0, int32_t(kMiddleButtonItems.size()) - 1));
  NumUndo.SetValue(float(p.undoMax));
  ChkRightButton->setChecked(p.UseRBtnPicker);
  ChkUseGrabCtrl->setChecked(p.UseGrabCtrl);
  // The check shows the opposite of ToolFindNext; SaveProfile inverts it back the same way.
  ChkToolFindNext->setChecked(!p.ToolFindNext);
  ChkDrawToolAutoSave->setChecked(p.DrawToolAutoSave);
  ChkAutoFreeHand->setChecked(p.AutoFreeHand);
  ChkExColor->setChecked(p.CellExchange);
  ChkGrabToolDblClk->setChecked(p.RotGrabDblClk);
  ChkZoomToolDblClk->setChecked(p.RotZoomDblClk);
  ChkToolShift->setChecked(p.UseToolShift);
  NumToolShiftStartTime.SetValue(float(p.ToolShiftStartTime));

  ChkVerticalPopup->setChecked(p.UseVertSlider);
  ChkUseOldOptionView->setChecked(p.UseOldOptionView);

  (p.DrawToolCursor == 1 ? RadDrawCursorP : RadDrawCursorS)->setChecked(true);
  EdtCursorPath->setText(FromPath(p.CursorFile));
  ChkBrushGhost->setChecked(p.BrushGhost);
  ChkGhostCenter->setChecked(p.ShowGhostCenter);
  (p.OtherToolCursor == 1 ? RadOtherCursorE : RadOtherCursorT)->setChecked(true);
  NumGridX.SetValue(float(p.gridSize.x));
  NumGridY.SetValue(float(p.gridSize.y));
  // Colour and opacity both come from the one GridColor value; SaveProfile combines them again.
  CelGrid->SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(p.GridColor)));
  NumGridOpaque.SetValue(GridOpacityOfColor(p.GridColor));

  ChkDispFullPath->setChecked(p.titleFullpath);
  ChkDispScrollBar->setChecked(p.showScrollBar);
  ChkUseAutoScroll->setChecked(p.useAutoScroll);
  ChkForceDisp->setChecked(p.ForceDispParam);
  // EnbAutoSize bits: 1 auto size, 2 only during event playback, 4 only when zooming out; a value
  // of 5 checks auto size and zoom-out-only.
  ChkAutoSize->setChecked((p.EnbAutoSize & 1u) != 0);
  ChkAutoSizeOnlyZoomOut->setChecked((p.EnbAutoSize & 4u) != 0);
  ChkAutoSizeOnlyEvent->setChecked((p.EnbAutoSize & 2u) != 0);
  ChkPlayAntiOff->setChecked(p.PlayAntiOff);

  ChkUseDateFilename->setChecked(p.UseDateFileName);
  // FileIODir bit 1 is path priority and bit 2 separate open and save paths.
  ChkPriorityFilePath->setChecked((p.FileIODir & 1u) != 0);
  ChkImageIOOtherPath->setChecked((p.FileIODir & 2u) != 0);
  // The check means the confirmation is shown, so it is the negation of silentFileIO.
  ChkSaveConfirm->setChecked(!p.silentFileIO);

  for (int i = 0; i < kPresetGroups; ++i)
    EdtPreset[size_t(i)]->setText(FromPath(PresetField(FProfile, i)));
  // Copies of the folders, so that browsing works on the dialog's copies until OK writes them
  // back.
  for (int f = 0; f < int(FPresetFolders.size()); ++f)
    FPresetFolders[size_t(f)] = PresetFolder(FProfile, f);
  ChkUseLastFile->setChecked(p.UseLastFile);
  CmbSaveAsQuit->setCurrentIndex(
      std::clamp(p.PresetSaveAsQuit, 0, int32_t(kPresetSaveAsQuitItems.size()) - 1));
}

// Writes every control into the profile; ButtonOKClick is its only caller shown.
void TFormPreference::SaveProfile() {
  CAppProfile& p = FProfile;
  p.UseOldShortCut = ChkShortCut->isChecked();
  // currentIndex is -1 when no item is current; it is stored as 0.
  p.mouseMBtnFunc = std::max(CmbMButtonProc->currentIndex(), 0);
  p.undoMax = PreferenceNumberToField(NumUndo.GetValue());
  p.UseRBtnPicker = ChkRightButton->isChecked();
  p.UseGrabCtrl = ChkUseGrabCtrl->isChecked();
  p.ToolFindNext = !ChkToolFindNext->isChecked();
  p.DrawToolAutoSave = ChkDrawToolAutoSave->isChecked();
  p.AutoFreeHand = ChkAutoFreeHand->isChecked();
  p.CellExchange = ChkExColor->isChecked();
  p.RotGrabDblClk = ChkGrabToolDblClk->isChecked();
  p.RotZoomDblClk = ChkZoomToolDblClk->isChecked();
  p.UseToolShift = ChkToolShift->isChecked();
  // A negative value is raised to 0 before the unsigned conversion.
  p.ToolShiftStartTime =
      uint32_t(std::max(PreferenceNumberToField(NumToolShiftStartTime.GetValue()), 0));

  p.UseVertSlider = ChkVerticalPopup->isChecked();
  p.UseOldOptionView = ChkUseOldOptionView->isChecked();

  p.DrawToolCursor = RadDrawCursorP->isChecked() ? 1 : 0;
  // The typed path is passed through PreferencePathToField with the cursor file kind.
  p.CursorFile = PreferencePathToField(ToPath(*EdtCursorPath), ofCursorR);
  p.BrushGhost = ChkBrushGhost->isChecked();
  p.ShowGhostCenter = ChkGhostCenter->isChecked();
  p.OtherToolCursor = RadOtherCursorE->isChecked() ? 1 : 0;
  p.gridSize.x = PreferenceNumberToField(NumGridX.GetValue());
  p.gridSize.y = PreferenceNumberToField(NumGridY.GetValue());
  // The picked colour, taken with 0 as its second argument, is combined with the opacity from the
  // number row.
  p.GridColor = GridColorOf(PickerColorToColor32(CelGrid->GetSelectColor(), 0).bgra(),
                            NumGridOpaque.GetValue());

  p.titleFullpath = ChkDispFullPath->isChecked();
  p.showScrollBar = ChkDispScrollBar->isChecked();
  p.useAutoScroll = ChkUseAutoScroll->isChecked();
  p.ForceDispParam = ChkForceDisp->isChecked();
  // EnbAutoSizeOf takes the event-only flag before the zoom-out-only flag, which is the reverse of
  // the order of their checks.
  p.EnbAutoSize = EnbAutoSizeOf(ChkAutoSize->isChecked(), ChkAutoSizeOnlyEvent->isChecked(),
                                ChkAutoSizeOnlyZoomOut->isChecked());
  p.PlayAntiOff = ChkPlayAntiOff->isChecked();

  p.UseDateFileName = ChkUseDateFilename->isChecked();
  p.FileIODir = FileIODirOf(ChkPriorityFilePath->isChecked(), ChkImageIOOtherPath->isChecked());
  p.silentFileIO = !ChkSaveConfirm->isChecked();

  for (int i = 0; i < kPresetGroups; ++i)
    PresetField(p, i) =
        PreferencePathToField(ToPath(*EdtPreset[size_t(i)]), PreferencePresetKind(i));
  // The folders are written back on OK whether or not a browse changed them.
  for (int f = 0; f < int(FPresetFolders.size()); ++f)
    PresetFolder(p, f) = FPresetFolders[size_t(f)];
  p.UseLastFile = ChkUseLastFile->isChecked();
  p.PresetSaveAsQuit = std::max(CmbSaveAsQuit->currentIndex(), 0);
}

// The base's handling comes first, then the profile is written; Cancel leaves the profile
// untouched.
void TFormPreference::ButtonOKClick() {
  TDialogBaseForm::ButtonOKClick();
  SaveProfile();
}

// Resets the controls only; the profile changes only if OK follows.
void TFormPreference::BtnInitializeClick() {
  ChkShortCut->setChecked(false);
  CmbMButtonProc->setCurrentIndex(kMiddleButtonInit);
  NumUndo.SetValue(kUndoNumber.Init);
  ChkRightButton->setChecked(true);
  ChkUseGrabCtrl->setChecked(true);
  ChkToolFindNext->setChecked(false);
  ChkDrawToolAutoSave->setChecked(true);
  ChkAutoFreeHand->setChecked(false);
  ChkExColor->setChecked(false);
  ChkGrabToolDblClk->setChecked(true);
  ChkZoomToolDblClk->setChecked(true);
  ChkToolShift->setChecked(true);
  NumToolShiftStartTime.SetValue(kToolShiftTimeNumber.Init);

  ChkVerticalPopup->setChecked(true);
  ChkUseOldOptionView->setChecked(false);

  RadDrawCursorS->setChecked(true);
  EdtCursorPath->clear();
  ChkBrushGhost->setChecked(true);
  ChkGhostCenter->setChecked(false);
  RadOtherCursorT->setChecked(true);
  NumGridX.SetValue(kGridSizeNumber.Init);
  NumGridY.SetValue(kGridSizeNumber.Init);
  CelGrid->SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(kGridColorInit)));

  ChkDispFullPath->setChecked(false);
  ChkDispScrollBar->setChecked(true);
  ChkUseAutoScroll->setChecked(true);
  ChkForceDisp->setChecked(false);
  ChkAutoSize->setChecked(false);
  ChkAutoSizeOnlyZoomOut->setChecked(false);
  ChkAutoSizeOnlyEvent->setChecked(false);
  ChkPlayAntiOff->setChecked(false);

  ChkUseDateFilename->setChecked(false);
  ChkPriorityFilePath->setChecked(true);
  ChkImageIOOtherPath->setChecked(false);
  ChkSaveConfirm->setChecked(false);

  for (QLineEdit* e : EdtPreset)
    e->clear();
  // Checking last-file use disables the preset groups again through the toggled connection.
  ChkUseLastFile->setChecked(true);
  CmbSaveAsQuit->setCurrentIndex(kPresetSaveAsQuitInit);
}

// FCursorFolder persists across clicks for as long as this dialog exists.
void TFormPreference::BtnPathClick() {
  const std::string typed = ToPath(*EdtCursorPath);
  // The folder of what is typed, when it names one; else where the last
  // browse ended.
  const std::string folder = FolderOf(typed);
  // An empty folder keeps the previous one, so a bare name or an empty edit starts where the last
  // browse did.
  if (!folder.empty()) FCursorFolder = folder;
  // The typed name is offered only when that very file is there.
  const std::string name =
      !typed.empty() && PresetFileExists(typed) ? PreferencePathName(typed) : std::string();
  std::string path;
  // The edit changes only when the file dialog reports success.
  if (ExecuteFileDialog(path, ofCursorR, name, FCursorFolder))
    EdtCursorPath->setText(FromPath(path));
}

// Groups outside 0 .. 4 are ignored; brushes and nibs share folder slot 0.
void TFormPreference::BtnPresetClick(int AGroup) {
  if (AGroup < 0 || AGroup >= kPresetGroups) return;
  std::string path;
  std::string& folder = FPresetFolders[size_t(kPresetFolderOf[size_t(AGroup)])];
  // The offered name is the profile's stored field, not the text currently in the edit.
  if (ExecuteFileDialog(path, PreferencePresetKind(AGroup), PresetField(FProfile, AGroup), folder))
    EdtPreset[size_t(AGroup)]->setText(FromPath(path));
}

// The return value comes from doShowModal; the windows are refreshed after every dialog that was
// actually shown.
int32_t ExecutePreferencesDialog(TDrawWindow* AWindow) {
  // Without the main window there is nothing to show the dialog through, so nothing else is done.
  auto* main = dynamic_cast<TMainForm*>(&GetAppShell());
  if (main == nullptr) return mrCancel;
  int32_t result = mrCancel;
  {
    // Scoped so the dialog is destroyed before the windows reload the preferences.
    const std::unique_ptr<TFormPreference> form = MakeForm<TFormPreference>(AppProfile());
    if (!form) return mrCancel;
    result = main->doShowModal(*form);
  }
  // Whatever was chosen, the windows read the preferences again.
  main->LoadPreferences();
  if (TToolForm* tool = main->Tool(); tool != nullptr) {
    tool->Options().View().setUseOldOptionView(AppProfile().UseOldOptionView);
    tool->SetCursorTable();
  }
  // The document windows keep the scroll-bar preference they were made
  // with; they all take the new one, which the active window shows now and
  // the others at their next layout.
  for (TDrawWindowWidget* widget : main->DocumentWindows())
    widget->SetShowScrollBar(AppProfile().showScrollBar);
  // The active document window applies its own preferences, such as the undo limit, last.
  if (AWindow != nullptr) AWindow->dispatchProfile();
  return result;
}
