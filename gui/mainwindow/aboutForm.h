// The About box: a borderless pop-up on top of everything with the
// program's picture, name and version, a notice of its maker, the text of
// "License.txt" beside the program and the machine's memory use. Enter or
// Esc, a press anywhere but on the text, or another window taking the
// activation closes it with OK. A missing or unreadable "License.txt"
// leaves the text empty; the box opens all the same.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <string>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/qrControl.h"
#include "main/shell/aboutInfo.h"
#include "main/ui/memoryGraphic.h"

// The picture's paint box: shows the form's picture at its top-left.
class TAboutImageBox : public TQrGraphicControl {
 public:
  TAboutImageBox(const TMemoryGraphic& AImage, QWidget* AParent)
      : TQrGraphicControl(AParent), FImage(AImage) {}
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

 private:
  const TMemoryGraphic& FImage;
};

class TFormAbout : public TDialogBaseForm {
 public:
  // The memory figures are those of AStatus.
  explicit TFormAbout(const TMemoryStatus& AStatus, QWidget* AOwner = nullptr);
  // The figures of this machine.
  explicit TFormAbout(QWidget* AOwner = nullptr);
  ~TFormAbout() override;

  void done(int AResult) override;

  // The picture: 382 x 320, drawn when the form is made.
  TMemoryGraphic FImage;
  TAboutImageBox* const BoxImage;
  QLabel* const LblVersion;
  QLabel* const LblNotice;
  QPlainTextEdit* const MemoLicense;
  QLabel* const StaticPhys;
  QLabel* const StaticVirtual;
  QLabel* const StaticPageFile;
  QLabel* const LblPhys;
  QLabel* const LblVirtual;
  QLabel* const LblPageFile;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* AWatched, QEvent* Event) override;

 private:
  void CloseWithOK();
  // While the box is the active window it holds the mouse, so that a press
  // anywhere outside it reaches it and closes it; the licence text takes the
  // mouse back while the pointer is over it, to scroll and select.
  void GrabOutsideText();
  void ReleaseGrab();
  bool FActivated = false;
};

// The lines of "License.txt" in AFolder (the program's folder) as one text;
// empty when the file cannot be read.
[[nodiscard]] std::string ReadLicenseText(const std::string& AFolder);

// Shows the box modally and frees it: true when it closed with OK, false
// when it cannot be made.
bool ExecuteAboutBox();
