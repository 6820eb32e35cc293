// The tone editor: the tool window's screen-tone collection in a list on the
// left, the selected tone's values on the right ("一般", "パターン",
// "ビットマップ") and its preview below the list. Every change rebuilds a
// working tone from the controls; "適用(&A)" puts a copy of it in place of
// the selected tone, at the same index. Selecting another tone or closing
// drops a working tone not applied. The value rules are headless
// (main/toolwindow/toneEditorRules.h).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/toolwindow/presetEditor.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/tone.h"
#include "main/raster/channel.h"
#include "main/toolwindow/toneEditorRules.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/numMngr.h"

class CToneMngr;
class TDrawWindow;
class TMTC;
class TTonePreview;
class TToneListView;
class TToneShapeBox;

enum TToneEditorType : uint8_t { teCreateTone, teEditTone };

class TFormToneEditor : public TFormPresetEditor {
 public:
  // The editor on AManager (not owned; it must outlive the editor), at its
  // current tone. AActiveWindow gives the active document window for the
  // create button (none: the button stays disabled).
  TFormToneEditor(QWidget* AOwner, CToneMngr& AManager,
                  std::function<TDrawWindow*()> AActiveWindow = nullptr);
  ~TFormToneEditor() override;

  QGroupBox* const GrpGeneral;
  QGroupBox* const GrpPattern;
  QGroupBox* const GrpBitmap;
  TCustomEditEx* const EdtName;
  TNumEdit* const EdtScale;
  TNumEdit* const EdtLeft;
  TNumEdit* const EdtTop;
  QCheckBox* const ChkInvert;
  QComboBox* const CmbType;
  TNumEdit* const EdtLineWidth;
  TNumEdit* const EdtDegree;
  TNumEdit* const EdtDensity;
  TNumEdit* const EdtBlur;
  QCheckBox* const ChkAutoName;
  TToneShapeBox* const BoxShape;
  QPushButton* const BtnShapeLoad;
  QPushButton* const BtnShapeCreate;
  QPushButton* const BtnShapeRemove;
  TGraphicTrackbar* const FTrkLineWidth;
  TGraphicTrackbar* const FTrkDensity;
  TGraphicTrackbar* const FTrkDegree;
  TGraphicTrackbar* const FTrkBlur;

  TNumMngr NumScale;
  TNumMngr NumLeft;
  TNumMngr NumTop;
  TNumMngr NumLineWidth;
  TNumMngr NumDegree;
  TNumMngr NumDensity;
  TNumMngr NumBlur;

  // ---- State (read by the tests)
  [[nodiscard]] TToneListView* ToneList() const { return FToneList; }
  [[nodiscard]] TTonePreview* TonePreview() const { return FTonePreview; }
  // The working tone; nullptr while the controls make none.
  [[nodiscard]] const CPat8* WorkingTone() const { return FToneObj.get(); }
  [[nodiscard]] bool IsPat8Tone() const { return FIsPat8Tone; }
  [[nodiscard]] const TChannel& ShapePicture() const { return FToneCh; }
  [[nodiscard]] const TMemoryGraphic& ShapeSurface() const { return FWorkTC; }
  [[nodiscard]] TToneEditorType EditorType() const { return FEditorType; }

  // ---- Handlers
  // Any control changed (Sender: the control or its value model).
  void ValueChange(const void* Sender);
  // The list selected a tone.
  void ListViewChange();
  void BtnShapeLoadClick();
  void BtnShapeCreateClick();
  void BtnShapeRemoveClick();
  // Revert (AAppend false, from the last path), append (true) or replace
  // (false, by the dialog).
  void MenuSetLoadClick(bool AAppend, bool AByDialog);
  void MenuSetSaveClick();
  // The picture as the working tone's image pattern named AName; false,
  // nothing changed, when the collection makes no pattern of it.
  bool SetPictureTone(const TMTC& ASource, const std::string& AName);

 protected:
  [[nodiscard]] TQrListView* PresetListView() override;
  [[nodiscard]] int32_t* ListTypeSetting() override;
  [[nodiscard]] std::u16string EditorSetPath() override;
  [[nodiscard]] bool EditorSetModified() override;
  void ButtonOKClick() override;

 private:
  // The pattern controls as they stand.
  [[nodiscard]] TToneControls ReadControls() const;
  // The controls of a generated tone enabled only for one; remove only for
  // an image pattern.
  void UpdateEnabling();
  // The general group's ranges from the working tone, keeping the values,
  // then its values on the working tone; the preview shows it.
  void ShowWorkingTone();
  // The working tone replaced (nullptr: none); the preview follows first.
  void SetWorkingTone(std::unique_ptr<CPat8> ATone);
  void ClearShapeSurface();
  void DrawShape();
  [[nodiscard]] bool HasDocument() const;

  CToneMngr& FToneMngr;
  std::function<TDrawWindow*()> FActiveWindow;
  TToneListView* FToneList = nullptr;
  TTonePreview* FTonePreview = nullptr;
  std::unique_ptr<CPat8> FToneObj;
  TChannel FToneCh;
  TMemoryGraphic FWorkTC;
  TToneEditorType FEditorType = teEditTone;
  bool FIsPat8Tone = true;
  bool FValueUpdate = false;
  bool FDestroying = false;
};

// The tone lists' editor (gui/lists/toneListView.h SetToneEditor): the tool
// window's construction calls this once; AActiveWindow gives the active
// document window the create button takes its picture from.
void InstallToneEditor(std::function<TDrawWindow*()> AActiveWindow);
// Undoes InstallToneEditor.
void UninstallToneEditor();
// The installed editor's run: the editor on the list's collection, true
// when it closed with 1; false for a list without a collection.
bool RunToneEditor(TToneListView& AListView);
