// The brush and nib editor: a preset editor over the brush collection (brush
// mode: the general, nib and stroke frames under a tab strip, a sample
// stroke as preview) or the nib collection (nib mode: the nib frame alone,
// the nib as preview). The frames show the selected item; every edit
// rebuilds the editor's working copy and enables Apply, which writes it
// into the selected item. Selecting another item or closing drops what was
// not applied.
//
// The lists open it through the entry functions of gui/lists/penEditors.h,
// which InstallBrushEditors makes reach this editor.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "gui/toolwindow/presetEditor.h"
#include "main/toolwindow/brushEditorRules.h"

class CPenMethodMngr;
class CPenShapeMngr;
class CPenShapeObj;
class TBrushStrokePreview;
class TCustomGraphicTabControl;
class TGraphicTrackbar;
class TMTC;
class TNumEdit;
class TNumMngr;
class TPenMethodListView;
class TPenNibListView;
class TPenNibPreview;
class TPressureGamma;
class TAirMapControl;
class TStroke;

// The picture a "create from picture" takes: the active document's merged
// image, nullptr while no document window with a document is active.
using TBrushEditorPictureSource = std::function<const TMTC*()>;

// Makes the lists' brush and nib editor calls open TFormBrushEditor. The
// tool window's construction calls it once; ASource feeds the nib frame's
// create button (without one the button stays disabled).
void InstallBrushEditors(TBrushEditorPictureSource ASource = {});
// Removes them again (the calls answer false).
void UninstallBrushEditors();

// The shape box of the nib frame and the icon box of the general frame: a
// sunken frame over the grey-text colour with the picture fitted inside.
class TEditorPictureBox : public QWidget {
 public:
  explicit TEditorPictureBox(QWidget* AParent = nullptr);
  // A null image shows the empty box.
  void SetImage(const QImage& AImage);
  [[nodiscard]] const QImage& Image() const { return FImage; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QImage FImage;
};

// One number of a frame: label, edit, unit and slider bound to a model.
struct TEditorNumRow {
  QLabel* Label = nullptr;
  TNumEdit* Edit = nullptr;
  QLabel* Unit = nullptr;
  TGraphicTrackbar* Track = nullptr;
  void SetEnabled(bool AValue) const;
};

class TEditorFrameBase : public QFrame {
 public:
  using TNotify = std::function<void()>;
  explicit TEditorFrameBase(QWidget* AParent);
  // After every handled edit.
  TNotify FOnChange;

 protected:
  void Changed() const {
    if (!FValueUpdate && FOnChange) FOnChange();
  }
  // A row at Top: label at 8, edit at ALeftEdit, unit, slider from 200.
  TEditorNumRow AddRow(QWidget* AParent, int32_t ATop, const char* ACaption, const char* AUnit,
                       TNumMngr& AModel, const std::string& AFormat);
  bool FValueUpdate = false;
};

// General brush settings.
class TFramePenMtdEditor : public TEditorFrameBase {
 public:
  explicit TFramePenMtdEditor(QWidget* AParent = nullptr);
  ~TFramePenMtdEditor() override;

  TPenMtdEditorModel Model;
  QLineEdit* EdtName = nullptr;
  QComboBox* PMCmbType = nullptr;
  TEditorPictureBox* IconBox = nullptr;
  QPushButton* BtnIconLoad = nullptr;
  QPushButton* BtnIconRemove = nullptr;
  TEditorNumRow RowDensity, RowSpace, RowEffect1, RowEffect2, RowEffect3, RowGamma;
  TPressureGamma* PrsGamma = nullptr;
  QCheckBox* ChkPrsDensity = nullptr;
  QCheckBox* ChkPrsRadius = nullptr;

  bool SetPaintParam(const TPaintParam* AParam);
  bool GetPaintParam(TPaintParam* AParam, const TPaintParam* ABase) const;
  // The icon from an image file; a warning when it cannot be read.
  bool LoadIconFile(const std::string& APath);
  void RemoveIcon();

 private:
  void UpdateModeControls();
  void ShowIcon();
};

// Nib shape, density profile and bitmap nib.
class TFramePenNibEditor : public TEditorFrameBase {
 public:
  explicit TFramePenNibEditor(QWidget* AParent = nullptr);

  TPenNibEditorModel Model;
  TEditorNumRow RowRadius, RowScale, RowMinRad, RowAspect, RowDegree, RowFlat, RowAdd;
  TAirMapControl* AirMap = nullptr;
  std::array<QToolButton*, 6> ProfileButtons{};
  QCheckBox* ChkAntiAlias = nullptr;
  TEditorPictureBox* ShapeBox = nullptr;
  QPushButton* BtnShapeLoad = nullptr;
  QPushButton* BtnShapeCreate = nullptr;
  QPushButton* BtnShapeRemove = nullptr;

  bool SetPaintParam(const TPaintParam* AParam);
  bool GetPaintParam(TPaintParam* AParam) const;
  void UpdateControls(const TPaintParam& AParam);
  // The nib picture from an image file, resp. from an image.
  bool LoadShapeFile(const std::string& APath);
  bool TakePicture(const TMTC& AImage);
  void RemovePicture();
  void SetPictureSource(TBrushEditorPictureSource ASource) { FPictureSource = std::move(ASource); }

 private:
  void ShowControls();
  void ShowShape();
  void ProfileClicked(size_t ASlot);
  void AirMapChanged();

  TBrushEditorPictureSource FPictureSource;
  bool FTrackUpdate = false;
};

// Stroke correction.
class TFrameStrokeOpt : public TEditorFrameBase {
 public:
  explicit TFrameStrokeOpt(QWidget* AParent = nullptr);

  TStrokeOptModel Model;
  TEditorNumRow RowSmoothLevel;
  QCheckBox* CheckInterpolate = nullptr;

  bool SetPaintParam(const TPaintParam* AParam);
  bool GetPaintParam(TPaintParam* AParam) const;
  void UpdateControls(TPaintLevel ALevel);
};

class TFormBrushEditor : public TFormPresetEditor {
 public:
  // The collections (either may be nullptr when its mode is not used), the
  // brush list's working copy the editor starts from, the stroke state the
  // brush list draws with and the working nib of the nib list.
  TFormBrushEditor(CPenMethodMngr* APenMtdMngr, CPenShapeMngr* APenNibMngr,
                   const TPaintParam& AWorking, TStroke* AStroke,
                   const CPenShapeObj* AWorkingNib, QWidget* AOwner = nullptr);
  ~TFormBrushEditor() override;

  void ChangeEditorType(TBrushEditorType AType);
  [[nodiscard]] uint8_t EditorType() const { return FEditorType; }

  QWidget* const BoxTab;
  TFramePenMtdEditor* const GrpPenMtd;
  TFramePenNibEditor* const GrpPenNib;
  TFrameStrokeOpt* const GrpStrokeOpt;

  [[nodiscard]] TPenMethodListView* PenMtdList() const { return FPenMtdList.get(); }
  [[nodiscard]] TPenNibListView* PenNibList() const { return FPenNibList.get(); }
  [[nodiscard]] TCustomGraphicTabControl* Tab() const { return FTab.get(); }
  [[nodiscard]] const TPaintParam& PaintParam() const { return *FPaintParam; }
  [[nodiscard]] TPenNibPreview* PenNibPreview() const { return FPenNibPreview.get(); }
  [[nodiscard]] TBrushStrokePreview* StrokePreview() const { return FStrokePreview.get(); }

  void MenuSetLoadClick(QAction* ASender);
  void MenuSetSaveClick();

 protected:
  [[nodiscard]] TQrListView* PresetListView() override;
  [[nodiscard]] int32_t* ListTypeSetting() override;
  [[nodiscard]] std::u16string EditorSetPath() override;
  [[nodiscard]] bool EditorSetModified() override;
  void ButtonOKClick() override;

 private:
  void BrushSelected();
  void NibSelected();
  void FrameChanged();
  void TabChanged();
  [[nodiscard]] bool NibMode() const { return FEditorType == beEditPenNib || FEditorType == beCreatePenNib; }

  CPenMethodMngr* FPenMtdMngr;
  CPenShapeMngr* FPenNibMngr;
  TStroke* FStroke;
  std::unique_ptr<CPenShapeObj> FWorkingNib;
  std::unique_ptr<TPenMethodListView> FPenMtdList;
  std::unique_ptr<TPenNibListView> FPenNibList;
  std::unique_ptr<TPaintParam> FPaintParam;
  // The selected brush as loaded: what an edit keeps while its type stays.
  std::unique_ptr<TPaintParam> FBrushParam;
  std::unique_ptr<TPenNibPreview> FPenNibPreview;
  std::unique_ptr<TBrushStrokePreview> FStrokePreview;
  std::unique_ptr<TCustomGraphicTabControl> FTab;
  uint8_t FEditorType = kBrushEditorTypeNone;
  bool FValueUpdate = false;
};
