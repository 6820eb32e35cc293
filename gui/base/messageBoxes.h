// The message boxes of the program: one request (kind, caption, text, the
// buttons offered) answered by the modal result of the button chosen. The Qt
// service shows a QMessageBox through the modal runner; tests install a
// scripted service that records the requests and gives prepared answers.
#pragma once

#include <QString>
#include <cstdint>

#include "main/ui/modalResult.h"

class QWidget;

enum class TMessageBoxKind : uint8_t { Information, Warning, Error, Confirmation };

// The buttons a box offers, as a set.
enum TMessageBoxButton : uint32_t {
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbAbort = 1u << 2,
  mbRetry = 1u << 3,
  mbIgnore = 1u << 4,
  mbYes = 1u << 5,
  mbNo = 1u << 6,
};

struct TMessageBoxRequest {
  TMessageBoxKind Kind = TMessageBoxKind::Information;
  QString Caption;
  QString Text;
  uint32_t Buttons = mbOK;
  // The button Enter presses, as its result; mrNone leaves the choice to the
  // service.
  TModalResult Default = mrNone;
  // The window the box belongs to and is centred on; none centres it on the
  // screen.
  QWidget* Owner = nullptr;
  // The captions of the Yes and No buttons; empty keeps the standard ones.
  QString YesText;
  QString NoText;
};

class TMessageBoxService {
 public:
  virtual ~TMessageBoxService() = default;
  // The result of the button chosen; closing the box without one answers
  // Cancel when it is offered, else No when offered, else the first button.
  virtual TModalResult Show(const TMessageBoxRequest& Request) = 0;
};

// The installed service, or the Qt one.
[[nodiscard]] TMessageBoxService& MessageBoxes();
// Installs a service (nullptr restores the Qt one) and returns the one it
// replaces, nullptr for the Qt one. The service must outlive its installation.
TMessageBoxService* SetMessageBoxService(TMessageBoxService* Service);
