// The font window ("文字入力"): the small always-on-top window beside a text
// edit. It shows the face, character set, size, kerning, leading, colour,
// bold, italic, vertical writing and alignment at the caret or of the
// selection, hands every change straight to the document's editor (one
// undo step each) and has the document window draw the text again; OK and
// キャンセル end the edit. Its last settings are kept in the preferences
// and become those of the next new text.
//
// The document window holds the window through TFontWindow2. The handle
// deletes the widget with it, except from inside the widget's OK or Cancel
// handler (ending the edit drops the handle there): then the widget goes
// once the event loop has left the handler.
#pragma once

#include <QMenu>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/widgets/baseForms.h"
#include "main/text/textEditor.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/numMngr.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TNumEdit;
class TPickerColorCell;
class TQrImageButton;

// The text pop-up menu: a pop-up menu that adds nothing to the default. The
// window keeps a slot for one that nothing fills.
class TTextPopupMenu : public QMenu {
 public:
  using QMenu::QMenu;
};

// The image buttons, in the window's order.
enum class TFontButton : uint8_t { Bold, Italic, Vert, AlignLeft, AlignCenter, AlignRight };
inline constexpr size_t kFontButtonCount = 6;

class TFontWindowForm final : public TBaseForm {
 public:
  // Loads the preferences and fills the face list from the font engine.
  TFontWindowForm();
  ~TFontWindowForm() override;
  TFontWindowForm(const TFontWindowForm&) = delete;
  TFontWindowForm& operator=(const TFontWindowForm&) = delete;

  // ---- What the document window calls (through TFontWindow2)
  void setDrawWindow(IDocumentWindow* AWindow) { FTargetDW = AWindow; }
  [[nodiscard]] IDocumentWindow* DrawWindow() const { return FTargetDW; }
  // The colour cell's selected colour (its change goes to the editor).
  void setColor(const TColorPickerValue& AColor);
  // The window's values pushed into the editor with update on: face,
  // size, kerning, leading, italic, bold, colour.
  void initParam();
  // Shows the editor's attributes; every handler it runs passes update off.
  void setFonwWinInfo(const SFontWinInfo& AInfo);
  // A new font of the face, size and styles (the caller owns it).
  [[nodiscard]] std::unique_ptr<TFont> getCurFont() const;
  // Saves the preferences and hides the window.
  void FormClose();
  // The flag that tells whether the window shows (the handle's FShowing);
  // nullptr: none.
  void SetShowingFlag(bool* AFlag) { FShowingFlag = AFlag; }
  // The handle that holds the window is gone: the window answers nobody.
  void Detach() {
    FTargetDW = nullptr;
    FShowingFlag = nullptr;
  }

  // The window is inside its OK or Cancel handler, ending the edit.
  [[nodiscard]] bool Ending() const { return FEnding > 0; }

  // ---- State, for the handle and the tests
  [[nodiscard]] const std::u16string& FaceName() const { return FFaceName; }
  [[nodiscard]] uint8_t CharSet() const { return FCharSet; }
  [[nodiscard]] int32_t PointNum() const { return FPointNum; }
  [[nodiscard]] int32_t Spacing() const { return FSpacing; }
  [[nodiscard]] int32_t Leading() const { return FLeading; }
  [[nodiscard]] const TFont& CurFont() const { return *FCurFont; }
  [[nodiscard]] bool UpdatingInfo() const { return FUpdateInfo; }
  [[nodiscard]] TTextPopupMenu* TextPopup() const { return FTextPopup; }

  [[nodiscard]] QComboBox& FaceList() const { return *cmbBoxFaceName; }
  [[nodiscard]] QComboBox& CharSetList() const { return *cmbBoxCharSet; }
  [[nodiscard]] TNumMngr& SizeModel() { return NumMngrSize; }
  [[nodiscard]] TNumMngr& KerningModel() { return NumMngrKerning; }
  [[nodiscard]] TNumMngr& LeadingModel() { return NumMngrLeading; }
  [[nodiscard]] TNumEdit& SizeEdit() const { return *NumSize; }
  [[nodiscard]] TNumEdit& KerningEdit() const { return *NumKerning; }
  [[nodiscard]] TNumEdit& LeadingEdit() const { return *NumLeading; }
  [[nodiscard]] TPickerColorCell& ColorCell() const { return *FColorCell; }
  [[nodiscard]] TQrImageButton& Button(TFontButton AButton) const {
    return *FButtons[size_t(AButton)];
  }
  [[nodiscard]] QPushButton& OKButton() const { return *ButtonOK; }
  [[nodiscard]] QPushButton& CancelButton() const { return *ButtonCancel; }
  [[nodiscard]] const std::array<QCheckBox*, 5>& HiddenCheckBoxes() const { return FCheckBoxes; }

  // ---- The handlers (the controls run them; public for the tests)
  void cmbBoxFaceNameChange();
  void cmbBoxCharSetChange();
  void cmbBoxFaceNameDropDown();
  void MouseDownToEndIme();
  void StyleClick(TFontButton AButton);
  void ColorCellChange();
  void ButtonOKClick();
  void ButtonCancelClick();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void CreateControls();
  void LoadPreferences();
  void FillFaceList();
  // The character-set list of the face; its first entry selected.
  void FillCharSetList();
  void EndEdit(bool AIsComplete);
  void NumMngrSizeChange();
  void NumMngrKerningChange();
  void NumMngrLeadingChange();
  // The target window's editor; nullptr without a target or an edit.
  [[nodiscard]] TFontTextEditor* Editor() const;
  [[nodiscard]] bool Update() const { return !FUpdateInfo; }
  void Redraw() const;
  [[nodiscard]] bool Down(TFontButton AButton) const;
  [[nodiscard]] uint8_t Styles() const;

  QLabel* LabelF = nullptr;
  QComboBox* cmbBoxFaceName = nullptr;
  QLabel* LabelS = nullptr;
  TNumEdit* NumSize = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LabelP = nullptr;
  TNumEdit* NumKerning = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* LabelL = nullptr;
  TNumEdit* NumLeading = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cmbBoxCharSet = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  // Underline, strike-out, anti-alias, border, outline: hidden.
  std::array<QCheckBox*, 5> FCheckBoxes{};

  TNumMngr NumMngrSize;
  TNumMngr NumMngrKerning;
  TNumMngr NumMngrLeading;

  IDocumentWindow* FTargetDW = nullptr;
  std::unique_ptr<TFont> FCurFont;
  std::u16string FFaceName;
  uint8_t FCharSet = 1;
  int32_t FPointNum = 1;
  int32_t FSpacing = 0;
  int32_t FLeading = 0;
  TPickerColorCell* FColorCell = nullptr;
  std::array<TQrImageButton*, kFontButtonCount> FButtons{};
  bool FUpdateInfo = false;
  TTextPopupMenu* FTextPopup = nullptr;
  bool* FShowingFlag = nullptr;
  int32_t FEnding = 0;
};

// What the document window holds: forwards to the form, and takes it along
// when it goes.
class TFontWindowHandle final : public TFontWindow2 {
 public:
  TFontWindowHandle();
  ~TFontWindowHandle() override;
  TFontWindowHandle(const TFontWindowHandle&) = delete;
  TFontWindowHandle& operator=(const TFontWindowHandle&) = delete;

  void setDrawWindow(IDocumentWindow* AWindow) override;
  void setColor(sBGRA AColor) override;
  void initParam() override;
  void setFonwWinInfo(const SFontWinInfo& AInfo) override;
  void Show() override;
  void Close() override;

  // nullptr once the window system has deleted the form.
  [[nodiscard]] TFontWindowForm* Form() const { return FForm.data(); }

 private:
  QPointer<TFontWindowForm> FForm;
};

// The factory the document windows make their font window with.
[[nodiscard]] std::unique_ptr<TFontWindow2> MakeFontWindow(IDocumentWindow* AWindow);
// Makes MakeFontWindow the font-window factory; the uninstall puts none.
void InstallFontWindow();
void UninstallFontWindow();
