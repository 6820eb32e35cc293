// The progress window of long operations on files, masks, events and
// filters: a title, two message lines, a bar and its percent, advanced step
// by step by the operation itself. It is modeless and runs no event loop of
// its own: every change repaints it at once, and callers that want the rest
// of the program to stay responsive let pending events run between steps.
//
// The caller owns the dialog and frees it when the operation ends, also on
// failure. An operation may go on without a dialog: the static forms of
// setMsg1, setMsg2, reset, setStep and incStep take the dialog as a pointer
// and do nothing (answering 0) when it is missing.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "gui/widgets/baseForms.h"

class QLabel;
class QProgressBar;

class TProgressDlg : public TBaseForm {
 public:
  // The client area's size; the parts lie at fixed places inside it.
  static constexpr int ClientWidth = 272;
  static constexpr int ClientHeight = 88;

  TProgressDlg();

  // Title t, first line s0, second line s1.
  void setCaptions(const QString& t, const QString& s0, const QString& s1);
  // The window title; an empty t gives the application's name.
  void setCaption(const QString& t);
  void setMsg1(const QString& t);
  void setMsg2(const QString& t);

  // Remembers the owner (the form the window is centred on; may be missing),
  // resets the count to stp steps at val, keeps the window above all others
  // when AShowTop, and shows it. True.
  bool start(QWidget* owner, int32_t stp, int32_t val, bool AShowTop);
  // stp steps (at least 1), then setStep(val); answers the percent.
  int32_t reset(int32_t stp, int32_t val);
  // The current step is v; the bar and the percent label show v as a
  // percent of the steps (0 to 100; see ProgressPercent). Answers it.
  int32_t setStep(int32_t v);
  // setStep(current step + d).
  int32_t incStep(int32_t d);
  // The bar's position.
  [[nodiscard]] int32_t getPercent() const;

  // The same for a dialog that may be missing: nothing, and 0, without one.
  static void setMsg1(TProgressDlg* dlg, const QString& t);
  static void setMsg2(TProgressDlg* dlg, const QString& t);
  static int32_t reset(TProgressDlg* dlg, int32_t stp, int32_t val);
  static int32_t setStep(TProgressDlg* dlg, int32_t v);
  static int32_t incStep(TProgressDlg* dlg, int32_t d);

  [[nodiscard]] QWidget* GetOwnerForm() const { return ownerForm; }
  [[nodiscard]] int32_t GetSteps() const { return steps; }
  [[nodiscard]] int32_t GetValue() const { return value; }

  QLabel* Label1;              // first message line
  QLabel* Label2;              // second message line
  QProgressBar* ProgressBar1;  // 0..100
  QLabel* Label3;              // the percent, right-aligned

 private:
  void PlaceOverOwner();

  QPointer<QWidget> ownerForm;
  int32_t steps = 1;
  int32_t value = 0;
};

// Makes and shows a progress window over AOwner (which may be missing) with
// the application's name as title, the two lines and Steps steps at 0, kept
// above all other windows when ShowTop. Missing when memory ran out while
// making it; the operation then goes on without a display.
[[nodiscard]] std::unique_ptr<TProgressDlg> ShowProgressDlg(QWidget* AOwner, int32_t Steps,
                                                            const QString& Msg1,
                                                            const QString& Msg2, bool ShowTop);
