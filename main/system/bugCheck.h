// "A bug with a way out": a condition that only a programming error can make
// true, where the caller still has a safe recovery (refuse the call, return
// false, keep the document as it was).
//
//   if (QR_BUG_IF(index >= count)) return false;
//
// Release builds evaluate the condition and take the recovery path. Debug
// builds also report it to the bug handler first; the default handler prints
// the condition and its place and aborts, so the bug is seen where it was
// born. Tests that exercise the recovery path on purpose install a handler
// that only counts (SetBugHandler), and then the recovery runs in debug too.
//
// Bad input (a damaged file, packet or record) is not a bug: it returns the
// operation's own error code and never goes through this macro.
#pragma once

namespace platform {

using BugHandler = void (*)(const char* condition, const char* file, int line);

// Returns the handler it replaces; nullptr restores the aborting default.
BugHandler SetBugHandler(BugHandler handler);
void ReportBug(const char* condition, const char* file, int line);

}  // namespace platform

#ifdef NDEBUG
#define QR_BUG_IF(cond) (static_cast<bool>(cond))
#else
#define QR_BUG_IF(cond) \
  ((cond) ? (::platform::ReportBug(#cond, __FILE__, __LINE__), true) : false)
#endif
