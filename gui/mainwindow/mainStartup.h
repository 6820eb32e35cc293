// The program's start and end around the main window, as an explicit order:
// the unit initialisations (a table, run in its order), the command line's
// single-instance question, the preferences loaded once, the main window
// and its message loop, the preferences saved once, the instance released,
// the main window freed and the units finalised. No Qt in this header: the
// steps are an interface, which the window run implements and tests record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// One unit of the program whose initialisation sets something up, in run
// order. init is nullptr where this program makes the unit's tables or
// objects on first use instead (what each sets up is the what text).
struct SUnitInitialisation {
  int32_t order;
  std::string_view unit;
  std::string_view what;
  bool (*init)();
};
[[nodiscard]] std::span<const SUnitInitialisation> UnitInitialisations();

class IStartupSteps {
 public:
  virtual ~IStartupSteps() = default;
  // The units' initialisations, in the table's order.
  virtual void InitialiseUnits() = 0;
  // The single-instance question: above 0, the files went to a running
  // instance and the program ends at once; 0, -1 and -2 start normally.
  virtual int32_t ParseCommandLine() = 0;
  // The preferences loaded; false: no main window.
  virtual bool StartApplication() = 0;
  virtual void CreateMainForm() = 0;
  // Runs until the main window has closed; the run's exit status.
  virtual int32_t RunMessageLoop() = 0;
  // The preferences saved.
  virtual bool FinishApplication() = 0;
  virtual void ReleaseInstanceMutex() = 0;
  // The main window freed (its FormDestroy), then the units finalised.
  virtual void DestroyMainForm() = 0;
  virtual void FinaliseUnits() = 0;
};

// The start-up and shut-down in their order; the exit status: 1 after a
// hand-over, else the message loop's. An exception on the way still
// releases the instance, then goes on.
int32_t RunStartup(IStartupSteps& ASteps);
