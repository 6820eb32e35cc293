// The preferences as they were when made, put back at the end of the scope:
// a test that changes them (or a window that writes its layout into them)
// leaves the next test the program's own.
#pragma once

#include "main/shell/appProfile.h"

namespace testsupport {

struct ScopedAppProfile {
  CAppProfile saved = AppProfile();
  ~ScopedAppProfile() { AppProfile() = saved; }
};

}  // namespace testsupport
