// The print dialog (TFormPrint, "印刷プレビュー") and the printer query. The
// dialog prints nothing: it edits a document window's TPrintValue over the
// headless rules of main/ui/printLayout.h and draws its page preview through
// the caller's callback. Everything it learns of printers goes through one
// interface, IPrinter, which tests replace.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/numEdit.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/modalResult.h"
#include "main/ui/printLayout.h"

class QPainter;
class QPrinter;

// The printers of the system. The Qt one reads the default printer through
// Qt Print Support.
class IPrinter {
 public:
  virtual ~IPrinter() = default;
  // The names of the installed printers.
  [[nodiscard]] virtual std::vector<std::string> PrinterNames() = 0;
  // The current printer's facts (Copies not filled); false without a printer.
  virtual bool ReadInfo(TPrinterInfo& AInfo) = 0;
  // The printer setup dialog; true on OK.
  virtual bool SetupDialog(QWidget* AOwner) = 0;

  // ---- Printing on the current printer. A printer that offers none of it
  // answers as one that was cancelled or refused.
  // The standard print dialog; true when the user chose to print.
  virtual bool PrintDialog(QWidget* /*AOwner*/) { return false; }
  // A job begun on APainter, which then paints the page in device pixels
  // from its physical corner; false (APainter inactive) when refused.
  virtual bool BeginJob(QPainter& /*APainter*/) { return false; }
  // The job of APainter finished; false when it failed.
  virtual bool EndJob(QPainter& /*APainter*/) { return false; }
  // The job of APainter given up (and APainter ended).
  virtual void AbortJob(QPainter& /*APainter*/) {}
};

// The printer of Qt Print Support: the system's default printer, or the
// given one (a PDF printer, say), which then counts as installed.
class TQtPrinter : public IPrinter {
 public:
  TQtPrinter();
  explicit TQtPrinter(QPrinter& APrinter);
  ~TQtPrinter() override;
  TQtPrinter(const TQtPrinter&) = delete;
  TQtPrinter& operator=(const TQtPrinter&) = delete;

  std::vector<std::string> PrinterNames() override;
  bool ReadInfo(TPrinterInfo& AInfo) override;
  bool SetupDialog(QWidget* AOwner) override;
  bool PrintDialog(QWidget* AOwner) override;
  bool BeginJob(QPainter& APainter) override;
  bool EndJob(QPainter& APainter) override;
  void AbortJob(QPainter& APainter) override;
  // The QPrinter the facts come from, made on first use.
  QPrinter& Device();

 private:
  std::unique_ptr<QPrinter> FOwned;
  QPrinter* FPrinter = nullptr;
};

// The installed interface, or the Qt one.
[[nodiscard]] IPrinter& Printer();
// Installs APrinter (nullptr goes back to the Qt one) and returns the one it
// replaces, nullptr for the Qt one. It must outlive its installation.
IPrinter* SetPrinter(IPrinter* APrinter);

// True when the system lists at least one printer.
[[nodiscard]] bool HasPrinter();
// The installed printers' names.
[[nodiscard]] std::vector<std::string> PrinterList();
// The current printer's facts; false (AInfo untouched) without a printer.
bool GetPrinterInfo(TPrinterInfo& AInfo);
// The printer setup dialog; true on OK.
[[nodiscard]] bool ExecutePrinterSetupDialog();

class TFormPrint;
// Draws the copies into AImage (a surface of the preview's size): ARect is
// the rectangle of all copies on it, ARepeat the copies across (x) and down
// (y), AQuality the samples per preview pixel along each axis (1 while
// dragging, 4 otherwise).
using TFormPrintDrawEvent = std::function<void(TFormPrint& Sender, TMemoryGraphic& AImage,
                                               const TRect& ARect, TPoint ARepeat,
                                               int32_t AQuality)>;

// The places of the dialog's controls in its client area.
namespace printDialogLayout {
inline constexpr int32_t kClientWidth = 560;
inline constexpr QRect kBoxPreview{8, 8, 248, 248};
inline constexpr QRect kChkAutoSize{264, 8, 150, 18};
// The number rows: label, edit, unit list; one row every kRowStep.
inline constexpr QRect kLblRow{264, 34, 56, 14};
inline constexpr QRect kEdtRow{322, 32, 64, 20};
inline constexpr QRect kCmbRow{390, 32, 64, 20};
inline constexpr int32_t kRowStep = 26;
// Rows: 0 left, 1 top, then the centre box, 2 width, 3 height, 4 scale.
inline constexpr QRect kChkCenter{264, 86, 150, 18};
inline constexpr int32_t kSizeRowsShift = 26;
inline constexpr QRect kChkRepeat{8, 262, 90, 18};
inline constexpr QRect kLblRepeatX{100, 264, 40, 14};
inline constexpr QRect kEdtRepeatX{140, 262, 40, 20};
inline constexpr QRect kLblRepeatXUnit{182, 264, 20, 14};
inline constexpr QRect kLblRepeatY{264, 264, 40, 14};
inline constexpr QRect kEdtRepeatY{304, 262, 40, 20};
inline constexpr QRect kLblRepeatYUnit{346, 264, 20, 14};
inline constexpr QRect kBtnEnd{456, 72, 88, 20};
inline constexpr QRect kBtnSetup{456, 104, 88, 20};
// The two information panels, stacked from kPanelTop; a panel collapses to
// its check box.
inline constexpr int32_t kPanelTop = 288;
inline constexpr int32_t kPanelGap = 4;
inline constexpr int32_t kImagePanelHeight = 48;
inline constexpr int32_t kPrinterPanelHeight = 104;
inline constexpr int32_t kCollapsedHeight = 14;
inline constexpr int32_t kPanelWidth = 544;
// The client heights with both panels, without the printer's, without the
// image's, without either.
inline constexpr int32_t kClientHeight = 448;
}  // namespace printDialogLayout

// The preview box: the page with the copies, grabbed and dragged.
class TPrintPreviewBox : public QWidget {
 public:
  TPrintPreviewBox(TFormPrint& AForm, QWidget* AParent);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  TFormPrint& FForm;
};

// One number of the dialog: its label, edit and (for most) unit list.
struct TPrintNumberRow {
  QLabel* Label = nullptr;
  TNumEdit* Edit = nullptr;
  QComboBox* Units = nullptr;
};

// The layout lives before the controls bound to it and after them.
struct TPrintLayoutHolder {
  TPrintLayout FLayout;
};

class TFormPrint : private TPrintLayoutHolder, public TDialogBaseForm {
 public:
  explicit TFormPrint(QWidget* AOwner = nullptr);
  TFormPrint(const TFormPrint&) = delete;
  TFormPrint& operator=(const TFormPrint&) = delete;

  // Reads the printer and lays AValue out for the document; false when the
  // document is empty, its resolution below 1 or there is no printer.
  bool Prepare(const TPrintValue& AValue, int32_t AImageW, int32_t AImageH, Single AImagePPI);
  // The layout into AValue; false (untouched) when unprepared.
  bool StoreValue(TPrintValue& AValue) const { return FLayout.Store(AValue); }

  [[nodiscard]] TPrintLayout& Layout() { return FLayout; }
  [[nodiscard]] const TMemoryGraphic& ImageSurface() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& WorkSurface() const { return FWork; }
  // The page composed as the box shows it.
  [[nodiscard]] QImage Composed() const;

  TFormPrintDrawEvent FOnDrawWork;

  QCheckBox* const ChkAutoSize;
  TPrintNumberRow RowX, RowY;
  QCheckBox* const ChkCenter;
  TPrintNumberRow RowW, RowH, RowScale;
  QCheckBox* const ChkRepeat;
  TPrintNumberRow RowRepeatX, RowRepeatY;
  TPrintPreviewBox* const BoxPreview;
  QWidget* const PanelImage;
  QCheckBox* const ChkImage;
  QLabel* const LblImageW;
  QComboBox* const CmbImageW;
  QLabel* const LblImageH;
  QComboBox* const CmbImageH;
  QLabel* const LblImageDpi;
  QWidget* const PanelPrinter;
  QCheckBox* const ChkPrinter;
  QLabel* const LblPrinterName;
  QLabel* const LblFormName;
  QLabel* const LblPaperW;
  QComboBox* const CmbPaperW;
  QLabel* const LblPaperH;
  QComboBox* const CmbPaperH;
  QLabel* const LblHorzDpi;
  QLabel* const LblVertDpi;
  QLabel* const LblColor;
  QLabel* const LblOrientation;
  QPushButton* const BtnSetup;
  QPushButton* const BtnEnd;

 private:
  friend class TPrintPreviewBox;
  void DrawPage();
  void DrawWork(int32_t AQuality);
  void UpdateEnabled();
  void ShowImageInfo();
  void ShowPrinterInfo();
  void PlacePanels();
  void SetupClick();

  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  bool FUpdating = false;
};

// The print dialog on the current printer: 2 at once without a printer or
// when the layout cannot be prepared; else the dialog's result, 1 for
// "印刷", 8 for "設定終了(&D)" (both store the layout into AValue) and 2
// for Cancel (AValue untouched).
[[nodiscard]] TModalResult ExecutePrintDialog(TPrintValue& AValue, int32_t AImageW,
                                              int32_t AImageH, Single AImagePPI,
                                              TFormPrintDrawEvent AOnDraw,
                                              QWidget* AWindow = nullptr);

// The result of "設定終了(&D)".
inline constexpr TModalResult mrPrintSetupEnd = 8;
