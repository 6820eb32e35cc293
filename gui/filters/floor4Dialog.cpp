/*
 * Builds the floor dialog: nine number rows, the fog choice, three switches and two 256 x 256
 * textures held in FCurTex and FPreTex, which the stex pointers of FCurParam and FPreParam point
 * at. ReadControls turns the control values and each texture's source size into the parameter
 * bytes through FloorParamFromValues. SetTexture makes a texture from the layer under the
 * selection (LoadLastParams, ResetTexture) or from an image file (LoadTextureFile). On OK,
 * StoreLastParams keeps the values and the file-made textures in Floor4Last, and CopyResultTo
 * fills the command's record. PrepareFloorLastParams rebuilds a record from Floor4Last for the
 * repeat, making each texture that did not come from a file from the layer again.
 */
#include "gui/filters/floor4Dialog.h"

#include <QLabel>
#include <QString>
#include <algorithm>
#include <initializer_list>
#include <new>

#include "gui/filters/filterRowShapes.h"
#include "gui/forms/messageDlgs.h"
#include "main/files/imageFile.h"
#include "main/filters/floorReplay.h"
#include "main/imaging/imkDecodeLimits.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/presets/fileDialog.h"
#include "main/raster/imkit.h"
#include "main/shell/appProfile.h"
#include "main/ui/colorPickerValue.h"

namespace floor4_dialog {

// A kept file image for the repeat: 256 x 256, cleared.
std::unique_ptr<TMTC> MakeKeptTexture() {
  // The clear runs only when the image got its pixels; an image that did not is returned as it is.
  auto image = std::make_unique<TMTC>(kFloorTextureSide, kFloorTextureSide);
  if (image->isEnable()) image->PixelFill(0);
  return image;
}

// AImage made the size of ASource and a copy of it; false when that fails.
bool CopyImage(TMTC& AImage, const TMTC& ASource) {
  // The image is resized only when the sizes differ, so a 256 x 256 target that takes a 256 x 256
  // source is reused as it stands.
  if (AImage.Width() != ASource.Width() || AImage.Height() != ASource.Height()) {
    if (!AImage.Resize(ASource.Width(), ASource.Height())) return false;
  }
  return AImage.CopyFrom(ASource);
}

// The images of a floor record belong to its holder (the command), which
// hands them to be filled: they are its own, not constants.
TMTC* RecordTexture(SFltFloor& ARecord, int32_t AIndex) {
  // A null pointer is passed back unchanged; each caller treats it as a failure.
  return const_cast<TMTC*>(ARecord.stex[AIndex].tc);
}

// ARect of AImage scaled into the 256 x 256 texture ATexture.
bool ScaleIntoTexture(TMTC& ATexture, const TMTC& AImage, const sRect& ARect) {
  // A bad_alloc thrown by the resize or the scaler becomes a false answer for the caller.
  try {
    if (ATexture.Width() != kFloorTextureSide || ATexture.Height() != kFloorTextureSide) {
      if (!ATexture.Resize(kFloorTextureSide, kFloorTextureSide)) return false;
    }
    CScaleImageTMTC scaler(AImage, &ATexture);
    // sBox takes an origin and a size, so the corners become a width and a height: the rect
    // (10,20)-(110,70) gives the box 10, 20, 100, 50.
    const sBox src{{{ARect.x0, ARect.y0, ARect.x1 - ARect.x0, ARect.y1 - ARect.y0}}};
    const sBox dst{{{0, 0, kFloorTextureSide, kFloorTextureSide}}};
    return scaler.scale(src, dst);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ARect held inside AImage; false when nothing is left.
bool ClipToImage(const TMTC& AImage, sRect& ARect) {
  // Example: (-5,0)-(300,200) on a 256 x 256 image becomes (0,0)-(256,200).
  ARect.x0 = std::max(ARect.x0, 0);
  ARect.y0 = std::max(ARect.y0, 0);
  ARect.x1 = std::min(ARect.x1, AImage.Width());
  ARect.y1 = std::min(ARect.y1, AImage.Height());
  return ARect.x0 < ARect.x1 && ARect.y0 < ARect.y1;
}

int32_t DocumentResolution(const CFlt4Core& ACore) {
  // Without a flow image the resolution is 0.
  return ACore.FlowImage() != nullptr ? ACore.FlowImage()->ownerPaper().PaperDPI() : 0;
}

// A row whose value folds into -AWrap .. AWrap.
void FoldRow(TFilterNumRow& ARow, float AWrap) {
  (void)ARow.Num.SetWraps(nullptr, true, -AWrap, AWrap);
  // The trackbar is set to the model's folded position, so the two controls show the same value.
  ARow.Track->SetPosition(ARow.Num.GetPosition());
}

}  // namespace floor4_dialog

namespace fl4 = floor4_dialog;

// Both kept textures start as cleared 256 x 256 images with a full source size, so a repeat before
// any OK still has images to copy.
SFloor4Last::SFloor4Last() {
  for (size_t i = 0; i < 2; ++i) {
    texImage[i] = fl4::MakeKeptTexture();
    texSource[i] = sSize{kFloorTextureSide, kFloorTextureSide};
  }
}

// A function-local static: it is built on first use, lives until the program ends, and is never
// saved.
SFloor4Last& Floor4Last() {
  static SFloor4Last last;
  return last;
}

TFormFloor4::TFormFloor4(QWidget* AOwner)
    : TFormFilterPreview(AOwner),
      ChkI(new QCheckBox(QString::fromUtf8("無限遠(&N)"), this)),
      GrpFog(new QGroupBox(this)),
      RadC(new QRadioButton(QString::fromUtf8("色(&C)"), GrpFog)),
      RadT(new QRadioButton(QString::fromUtf8("透明(&T)"), GrpFog)),
      FCell(new TPickerColorCell(GrpFog)),
      ChkL(new QCheckBox(QString::fromUtf8("現在のレイヤ画像を残す(&L)"), this)),
      GrpT(new QGroupBox(this)),
      ChkR(new QCheckBox(QString::fromUtf8("天井(&R)"), GrpT)),
      Btn1(new QPushButton(QString::fromUtf8("参照(&B)..."), GrpT)),
      Btn2(new QPushButton(QString::fromUtf8("解除(&M)"), GrpT)),
      ChkF(new QCheckBox(QString::fromUtf8("床(&F)"), GrpT)),
      Btn3(new QPushButton(QString::fromUtf8("参照(&W)..."), GrpT)),
      Btn4(new QPushButton(QString::fromUtf8("解除(&V)"), GrpT)) {
  setWindowTitle(QString::fromUtf8("床"));
  resize(520, 444);
  InitFltFloor(FCurParam);
  InitFltFloor(FPreParam);
  // Each record's stex[i].tc points at the form's own texture. These pointers stay valid because
  // the arrays are members of the form and the form cannot be copied.
  for (size_t i = 0; i < 2; ++i) {
    (void)FCurTex[i].Resize(kFloorTextureSide, kFloorTextureSide);
    (void)FPreTex[i].Resize(kFloorTextureSide, kFloorTextureSide);
    FCurTex[i].PixelFill(0);
    FPreTex[i].PixelFill(0);
    FCurParam.stex[i].tc = &FCurTex[i];
    FPreParam.stex[i].tc = &FPreTex[i];
    FSourceSize[i] = sSize{kFloorTextureSide, kFloorTextureSide};
  }

  struct SRowLayout {
    TFilterNumRow* row;
    const char* caption;
    const char* unit;
    int32_t left, top, width;
    float min, max, value;
  };
  // The form's defaults are the values the program starts with.
  const SFloorDialogValues d;
  // X, Z, H and P are built from -999 to 999; FoldRow below narrows X and Z to ±50, H to ±180 and
  // P to ±90, so a typed value wraps into that range.
  const SRowLayout rows[] = {
      {&X, "&X", "", 16, 244, 208, -999, 999, float(d.x)},
      {&Y, "&Y", "", 16, 284, 208, -100, 100, float(d.y)},
      {&Z, "&Z", "", 16, 324, 208, -999, 999, float(d.z)},
      {&H, "角度(&H)", "", 16, 364, 208, -999, 999, float(d.angle)},
      {&P, "傾斜(&I)", "", 16, 404, 208, -999, 999, float(d.pitch)},
      {&S, "投影距離(&S)", "", 240, 244, 112, 0, 400, float(d.eye2scr)},
      {&E, "天井高(&E)", "", 240, 284, 112, 0, 400, float(d.skyheight)},
      {&D, "距離(&D)", "", 240, 324, 112, 0, 100, float(d.maxfar)},
      {&O, "不透明度(&O)", "", 240, 364, 112, 0, 100, float(d.alpha)},
  };
  for (const SRowLayout& layout : rows) {
    SetupFilterNumRow(*this, *layout.row, this, layout.caption, layout.unit, layout.left,
                      layout.top, layout.width, layout.min, layout.max, layout.value, 4);
    // This is tighter than the common layout. For the row at (16,244): the edit sits at x 82, the
    // unit at x 124 and the trackbar at y 266.
    PlaceFilterNumRow(*layout.row, layout.left, layout.top, 64, 40, 16, layout.width);
  }
  fl4::FoldRow(X, 50);
  fl4::FoldRow(Z, 50);
  fl4::FoldRow(H, 180);
  fl4::FoldRow(P, 90);

  ChkI->setGeometry(368, 8, 140, 20);
  ChkI->setChecked(d.drawfar);
  GrpFog->setGeometry(368, 32, 140, 72);
  RadC->setGeometry(8, 18, 64, 20);
  RadT->setGeometry(8, 44, 64, 20);
  FFogGroup.addButton(RadC, 0);
  FFogGroup.addButton(RadT, 1);
  (d.clear ? RadT : RadC)->setChecked(true);
  FCell->SetBounds(76, 18, 56, 20);
  FCell->SetDrawInitialColor(false);
  FCell->SetSelectColor(Color32ToPickerColor(MakeColor32(d.color.B, d.color.G, d.color.R, 255)));
  // The colour cell has no BindChange overload, so its change is routed to ValueChange by hand,
  // with the cell as the sender that SyncControl checks for.
  FCell->OnChange = [this](TCustomColorCell&) { ValueChange(FCell); };
  ChkL->setGeometry(368, 112, 148, 20);
  ChkL->setChecked(d.useOrgPic);
  GrpT->setGeometry(368, 140, 140, 124);
  ChkR->setGeometry(8, 18, 120, 20);
  Btn1->setGeometry(8, 40, 60, 22);
  Btn2->setGeometry(72, 40, 60, 22);
  ChkF->setGeometry(8, 68, 120, 20);
  Btn3->setGeometry(8, 90, 60, 22);
  Btn4->setGeometry(72, 90, 60, 22);
  ChkR->setChecked(d.texOn[0]);
  ChkF->setChecked(d.texOn[1]);
  // Texture buttons go through ValueChange like the switches; SyncControl then opens the file
  // dialog or resets the texture.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           ChkI, RadC, RadT, ChkL, ChkR, Btn1, Btn2, ChkF, Btn3, Btn4})
    BindChange(*button);
  UpdateFogColorEnabled();
  UpdateTextureButtons();
}

void TFormFloor4::UpdateFogColorEnabled() {
  FCell->setEnabled(RadC->isChecked());
}

void TFormFloor4::UpdateTextureButtons() {
  const bool roof = ChkR->isChecked();
  const bool floor = ChkF->isChecked();
  Btn1->setEnabled(roof);
  // Removing a texture is enabled only while that texture comes from a file.
  Btn2->setEnabled(roof && FRoofTex);
  Btn3->setEnabled(floor);
  Btn4->setEnabled(floor && FFloorTex);
  // One plane stays on: each switch can be cleared only while the other is on.
  ChkF->setEnabled(roof);
  ChkR->setEnabled(floor);
}

void TFormFloor4::StorePreParam(const void* AParam) {
  // The images are copied pixel by pixel into FPreTex, so FPreParam keeps pointing at its own
  // textures. The copy is skipped when the source is null or is already FPreTex, and a failed copy
  // is ignored.
  const auto& from = *static_cast<const SFltFloor*>(AParam);
  FPreParam.sfloor = from.sfloor;
  for (size_t i = 0; i < 2; ++i) {
    FPreParam.stex[i].dpi = from.stex[i].dpi;
    FPreParam.stex[i].path = from.stex[i].path;
    if (from.stex[i].tc != nullptr && from.stex[i].tc != &FPreTex[i])
      (void)fl4::CopyImage(FPreTex[i], *from.stex[i].tc);
  }
}

SFloorDialogValues TFormFloor4::Values() const {
  SFloorDialogValues v;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  v.x = FilterRoundNum(X.Num.GetValue());
  v.y = FilterRoundNum(Y.Num.GetValue());
  v.z = FilterRoundNum(Z.Num.GetValue());
  v.angle = FilterRoundNum(H.Num.GetValue());
  v.pitch = FilterRoundNum(P.Num.GetValue());
  v.eye2scr = FilterRoundNum(S.Num.GetValue());
  v.skyheight = FilterRoundNum(E.Num.GetValue());
  v.alpha = FilterRoundNum(O.Num.GetValue());
  v.maxfar = FilterRoundNum(D.Num.GetValue());
  // The alpha is fixed at 255, so the fog colour is always opaque.
  const TColor32 fog = PickerColorToColor32(FCell->GetSelectColor(), 255);
  v.color.B = fog.b;
  v.color.G = fog.g;
  v.color.R = fog.r;
  v.color.A = 255;
  v.clear = RadT->isChecked();
  v.drawfar = ChkI->isChecked();
  v.useOrgPic = ChkL->isChecked();
  v.texOn = {ChkR->isChecked(), ChkF->isChecked()};
  v.texFile = {FRoofTex, FFloorTex};
  return v;
}

void TFormFloor4::ReadControls() {
  // FSourceSize goes in with the values, so the parameter bytes describe each texture's source
  // size.
  FloorParamFromValues(Values(), FSourceSize, FCurParam.sfloor);
}

void TFormFloor4::LoadLastParams() {
  // The controls keep the form's defaults; only the textures (from the layer
  // under the selection) and the preview switch are loaded.
  if (FltMngr != nullptr && FltMngr->FlowImage() != nullptr) {
    const int32_t dpi = fl4::DocumentResolution(*FltMngr);
    // Both textures are made from the same selection rectangle; FRoofTex and FFloorTex stay false.
    for (int32_t i = 0; i < 2; ++i)
      (void)SetTexture(i, FltMngr->FlowImage()->Image(), std::u16string(), dpi,
                       FltMngr->MaskRect());
  }
  SetPreviewChecked(Floor4Last().preview);
}

bool TFormFloor4::SetTexture(int32_t AIndex, const TMTC& AImage, const std::u16string& APath,
                             int32_t AResolution, const sRect& ARect) {
  if (AIndex < 0 || AIndex > 1) return false;
  sRect rect = ARect;
  // Only the local copy is clipped; the caller's ARect is left as it was.
  if (!fl4::ClipToImage(AImage, rect)) return false;
  if (!fl4::ScaleIntoTexture(FCurTex[size_t(AIndex)], AImage, rect)) return false;
  FCurParam.stex[AIndex].dpi = AResolution;
  FCurParam.stex[AIndex].path = APath;
  // The source size comes from the clipped rectangle: (0,0)-(300,200) gives 300 x 200, although
  // the texture itself is 256 x 256.
  FSourceSize[size_t(AIndex)] = sSize{rect.x1 - rect.x0, rect.y1 - rect.y0};
  return true;
}

bool TFormFloor4::LoadTextureFile(int32_t AIndex, const std::string& APath) {
  int32_t dpi = 0;
  std::unique_ptr<TMTC> image = LoadImageFile(APath, &dpi);
  // The decoders' size limit keeps the source size within the record's 16
  // bits.
  static_assert(kImkMaxDecodeSide <= 0xFFFF);
  const QString path = QString::fromStdString(APath);
  // The path is stored in the record as UTF-16; the warning shows it as read.
  if (image == nullptr || !SetTexture(AIndex, *image, path.toStdU16String(), dpi,
                                      sRect{{{0, 0, image->Width(), image->Height()}}})) {
    ShowWarningBox(
        QString::fromUtf8("画像ファイルを開くことができませんでした\r    path = ") + path, this);
    return false;
  }
  (AIndex == 0 ? FRoofTex : FFloorTex) = true;
  UpdateTextureButtons();
  return true;
}

bool TFormFloor4::ResetTexture(int32_t AIndex) {
  if (FltMngr == nullptr || FltMngr->FlowImage() == nullptr) return false;
  const TFlowImage& flow = *FltMngr->FlowImage();
  if (flow.viewSize.x <= 0 || flow.viewSize.y <= 0) return false;
  // The area is the view's position and size: position (10,20) with size (100,50) gives
  // (10,20)-(110,70).
  const sRect area{{{flow.viewPos.x, flow.viewPos.y, flow.viewPos.x + flow.viewSize.x,
                     flow.viewPos.y + flow.viewSize.y}}};
  if (!SetTexture(AIndex, flow.Image(), std::u16string(), fl4::DocumentResolution(*FltMngr), area))
    return false;
  (AIndex == 0 ? FRoofTex : FFloorTex) = false;
  UpdateTextureButtons();
  return true;
}

bool TFormFloor4::BrowseTexture(int32_t AIndex) {
  std::string path;
  std::string folder = AppProfile().loadPath;
  // A cancelled file dialog answers false, so SyncControl returns kFilterUpdateNone and nothing is
  // recomputed.
  if (!ExecuteFileDialog(path, ofGeneralImagesR, std::string(), folder)) return false;
  return LoadTextureFile(AIndex, path);
}

int32_t TFormFloor4::SyncControl(const void* ASender) {
  // Every sender that is not a number row asks for kFilterUpdateNow; number rows ask for
  // kFilterUpdateLater through SyncFilterNumRows.
  if (ASender == RadC || ASender == RadT) {
    UpdateFogColorEnabled();
    return kFilterUpdateNow;
  }
  if (ASender == ChkR || ASender == ChkF) {
    UpdateTextureButtons();
    return kFilterUpdateNow;
  }
  if (ASender == FCell || ASender == ChkI || ASender == ChkL) return kFilterUpdateNow;
  if (ASender == Btn1 || ASender == Btn3)
    return BrowseTexture(ASender == Btn1 ? 0 : 1) ? kFilterUpdateNow : kFilterUpdateNone;
  if (ASender == Btn2 || ASender == Btn4)
    return ResetTexture(ASender == Btn2 ? 0 : 1) ? kFilterUpdateNow : kFilterUpdateNone;
  // An unknown sender falls through to kFilterUpdateNone.
  return SyncFilterNumRows(ASender, {&X, &Y, &Z, &H, &P, &S, &E, &D, &O});
}

void TFormFloor4::StoreLastParams() {
  SFloor4Last& last = Floor4Last();
  last.values = Values();
  for (size_t i = 0; i < 2; ++i) {
    // Only textures from files are kept; a texture made from the layer is made again from the
    // selection at the repeat.
    if (!last.values.texFile[i]) continue;
    // The copy is checked with isEnable; a copy without pixels clears the file switch.
    auto kept = std::make_unique<TMTC>(FCurTex[i]);
    if (!kept->isEnable()) {
      // Without its image the repeat makes this texture from the layer.
      last.values.texFile[i] = false;
      continue;
    }
    // The earlier kept image is replaced only by a copy that got its pixels.
    last.texImage[i] = std::move(kept);
    last.texSource[i] = FSourceSize[i];
  }
  last.preview = GetPreviewChecked();
}

bool TFormFloor4::CopyResultTo(SFltFloor& ARecord) const {
  ARecord.sfloor = FCurParam.sfloor;
  for (int32_t i = 0; i < 2; ++i) {
    // The answer is false at the first texture that cannot be filled; by then the parameter bytes
    // have already been written.
    TMTC* target = fl4::RecordTexture(ARecord, i);
    if (target == nullptr || !fl4::CopyImage(*target, FCurTex[size_t(i)])) return false;
    ARecord.stex[i].dpi = FCurParam.stex[i].dpi;
    ARecord.stex[i].path = FCurParam.stex[i].path;
  }
  return true;
}

bool RunFloorDialog(SFltFloor& AParam, CFlt4Core& ACore) {
  // The copy-out answers bool, so the dialog's result is false when CopyResultTo fails even after
  // OK.
  return ShowFilterForm<TFormFloor4>(
      ACore, [&AParam](TFormFloor4& AForm) { return AForm.CopyResultTo(AParam); });
}

bool PrepareFloorLastParams(SFltFloor& AParam, CFlt4Core& ACore) {
  const SFloor4Last& last = Floor4Last();
  SFloorDialogValues values = last.values;
  std::array<sSize, 2> source{};
  const int32_t dpi = fl4::DocumentResolution(ACore);
  for (int32_t i = 0; i < 2; ++i) {
    const size_t at = size_t(i);
    // Only the textures switched on are filled and described.
    values.texFile[at] = values.texOn[at] && values.texFile[at] && last.texImage[at] != nullptr;
    // A texture that is switched off keeps the record's image, and its source size stays zero.
    if (!values.texOn[at]) continue;
    TMTC* target = fl4::RecordTexture(AParam, i);
    if (target == nullptr) return false;
    AParam.stex[i].dpi = dpi;
    // The path is cleared: the repeat never reads the file again and uses the kept image instead.
    AParam.stex[i].path.clear();
    if (values.texFile[at]) {
      if (!fl4::CopyImage(*target, *last.texImage[at])) return false;
      source[at] = last.texSource[at];
    } else {
      // A texture made from the layer needs the flow image; without it the whole preparation
      // fails.
      if (ACore.FlowImage() == nullptr) return false;
      sRect rect = ACore.MaskRect();
      if (!fl4::ClipToImage(ACore.FlowImage()->Image(), rect) ||
          !fl4::ScaleIntoTexture(*target, ACore.FlowImage()->Image(), rect))
        return false;
      source[at] = sSize{rect.x1 - rect.x0, rect.y1 - rect.y0};
    }
  }
  // The record's bytes come from the remembered values, with the source sizes worked out above.
  FloorParamFromValues(values, source, AParam.sfloor);
  return true;
}
