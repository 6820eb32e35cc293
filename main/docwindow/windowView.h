// What the document window tells the tool window's navigator about its
// document. The tool window installs itself here (the shell does it when it
// makes the tool window); the document window and its playback only know
// this interface.
#pragma once

#include <cstdint>

class TPaper;

// The tool window's navigator, as the document window reaches it.
class IToolWindowView {
 public:
  virtual ~IToolWindowView() = default;
  // The paper size of ADocument; false when the navigator does not show
  // that document (or has no navigator).
  virtual bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight) = 0;
};

// Installs the tool window (not owned; it must outlive its installation) and
// returns the one it replaces; nullptr uninstalls.
IToolWindowView* SetToolWindowView(IToolWindowView* AView);

// The navigator is told the document's size through the installed tool
// window; false while none is installed.
bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight);
