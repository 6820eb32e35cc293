// "床": the floor filter's dialog, with a preview pane. Besides the camera,
// fog and plane switches it holds the two 256 x 256 textures (texture 0 for
// the ceiling, texture 1 for the floor), each made from the layer under the
// selection or loaded from an image file. RunFloorDialog and
// PrepareFloorLastParams are declared in filterDialogs.h.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/toolwindow/colorCell.h"
#include "main/filters/floorDialogValues.h"
#include "main/raster/tmtc.h"

class TFormFloor4 : public TFormFilterPreview {
 public:
  explicit TFormFloor4(QWidget* AOwner = nullptr);

  // "&X", "&Z": -999 to 999 folded into -50 to 50; "&Y": -100 to 100;
  // "角度(&H)" folded into -180 to 180; "傾斜(&I)" folded into -90 to 90;
  // "投影距離(&S)", "天井高(&E)": 0 to 400; "距離(&D)", "不透明度(&O)": 0 to 100.
  TFilterNumRow X, Y, Z, H, P, S, E, D, O;
  // "無限遠(&N)".
  QCheckBox* const ChkI;
  // The fog goes toward the colour of FCell ("色(&C)") or to transparency
  // ("透明(&T)").
  QGroupBox* const GrpFog;
  QRadioButton* const RadC;
  QRadioButton* const RadT;
  TPickerColorCell* const FCell;
  // "現在のレイヤ画像を残す(&L)".
  QCheckBox* const ChkL;
  // The textures: "天井(&R)" with "参照(&B)..." and "解除(&M)", "床(&F)" with
  // "参照(&W)..." and "解除(&V)". The two switches are never both off.
  QGroupBox* const GrpT;
  QCheckBox* const ChkR;
  QPushButton* const Btn1;
  QPushButton* const Btn2;
  QCheckBox* const ChkF;
  QPushButton* const Btn3;
  QPushButton* const Btn4;

  // The record the controls give; its textures are FCurTex.
  SFltFloor FCurParam{};
  SFltFloor FPreParam{};
  // Texture 0 / 1 comes from a file.
  bool FRoofTex = false;
  bool FFloorTex = false;

  void* CurParamPtr() override { return &FCurParam; }
  void* PreParamPtr() override { return &FPreParam; }
  [[nodiscard]] int32_t ParamSize() const override { return kFltFloorSize; }
  // The 63 parameter bytes and both textures with resolution and path.
  void StorePreParam(const void* AParam) override;
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;
  // Textures are not compared: every change recomputes.
  [[nodiscard]] bool NeedsUpdate() override { return true; }

  // The rectangle ARect of AImage scaled over the whole of texture AIndex,
  // with the resolution and path; ARect's size becomes the texture's source
  // size. False, the texture as it was, when ARect leaves nothing of the
  // image or the scaling fails.
  bool SetTexture(int32_t AIndex, const TMTC& AImage, const std::u16string& APath,
                  int32_t AResolution, const sRect& ARect);
  // The image file at APath (UTF-8) into texture AIndex: the whole picture,
  // its resolution and path, and the file switch on. A file that cannot be
  // read is warned with its path and changes nothing (false).
  bool LoadTextureFile(int32_t AIndex, const std::string& APath);
  // Texture AIndex made again from the document's area of the flow image
  // and its file switch off; false, nothing changed, when that area is empty.
  bool ResetTexture(int32_t AIndex);
  // The values the controls show, rounded as the record takes them.
  [[nodiscard]] SFloorDialogValues Values() const;
  // The source size of texture AIndex.
  [[nodiscard]] sSize TextureSourceSize(int32_t AIndex) const { return FSourceSize[size_t(AIndex)]; }
  [[nodiscard]] const TMTC& CurTexture(int32_t AIndex) const { return FCurTex[size_t(AIndex)]; }

  // The OK result into ARecord: the parameter bytes, and the textures copied
  // into the images ARecord holds with their resolutions and paths. False when
  // ARecord holds no image to fill or a copy fails.
  bool CopyResultTo(SFltFloor& ARecord) const;

 protected:
  void StoreLastParams() override;

 private:
  // Btn1 / Btn3: the open dialog, then the file into texture AIndex.
  bool BrowseTexture(int32_t AIndex);
  void UpdateTextureButtons();
  void UpdateFogColorEnabled();

  std::array<TMTC, 2> FCurTex;
  std::array<TMTC, 2> FPreTex;
  std::array<sSize, 2> FSourceSize{};
  QButtonGroup FFogGroup;
};

// The values of the last confirmed floor, for its repeat: the dialog's values
// (their defaults at start), the file images kept for the textures that came
// from files (256 x 256 at start, source size 256 x 256), the preview switch
// (on).
struct SFloor4Last {
  SFloor4Last();
  SFloorDialogValues values;
  std::array<std::unique_ptr<TMTC>, 2> texImage;
  std::array<sSize, 2> texSource{};
  bool preview = true;
};
[[nodiscard]] SFloor4Last& Floor4Last();
