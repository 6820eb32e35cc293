// A made-up printer for the print dialog: one device of the given name with
// an A4 form at 600 dpi, in colour, whose setup dialog is never shown.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/forms/printDialog.h"

namespace testsupport {

class A4Printer : public IPrinter {
 public:
  explicit A4Printer(std::string AName) : FName(std::move(AName)) {}
  std::vector<std::string> PrinterNames() override { return {FName}; }
  bool ReadInfo(TPrinterInfo& AInfo) override {
    AInfo.DeviceName = FName;
    AInfo.FormName = "A4";
    AInfo.Physical = {4960, 7016};
    AInfo.Printable = {100, 120, 4760, 6776};
    AInfo.DPI = {600, 600};
    AInfo.Color = 2;
    return true;
  }
  bool SetupDialog(QWidget*) override { return false; }

 private:
  std::string FName;
};

}  // namespace testsupport
