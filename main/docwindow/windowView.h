// What the document window tells the tool window's navigator about its
// document. The tool window installs itself here (the shell does it when it
// makes the tool window); the document window and its playback only know
// this interface.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class TMTC;
class TPaper;
class TPaperView;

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

// The tool window's view grabber control as the document windows reach it:
// one control, laid over the window the tool window shows (its parent) and
// composited into that window's view image, since it never paints itself.
// Client pixels of the view's window.
class IToolWindowGrabber {
 public:
  virtual ~IToolWindowGrabber() = default;
  [[nodiscard]] virtual bool Visible() const = 0;
  // Hidden; or shown with its centre at ACentre (its left and top the
  // centre less half its width and height, truncated) when it lies on
  // AView's window, false otherwise.
  virtual bool Show(const TPaperView& AView, bool AShow, const TPoint& ACentre) = 0;
  // Centred in AViewport ((viewport - size) / 2, truncated toward zero) when
  // it lies on AView's window.
  virtual bool Center(const TPaperView& AView, const sSize& AViewport) = 0;
  // Its picture composited onto AVRAM at its place when it is visible, lies
  // on AView's window and that window is the one the tool window shows.
  virtual bool PaintTo(const TPaperView& AView, TMTC& AVRAM) = 0;
  // Its place on its window repainted while it is visible.
  virtual bool Redraw() = 0;
  // AView's window goes away: a control on it is hidden and taken off it.
  virtual bool Release(const TPaperView& AView) = 0;
};

// Installs the tool window's grabber control (not owned; it must outlive
// its installation) and returns the one it replaces; nullptr uninstalls.
IToolWindowGrabber* SetToolWindowGrabber(IToolWindowGrabber* AGrabber);

// The installed control centred in the viewport of AView's window after a
// resize, redrawn, and released by a window going away; false while none
// is installed or it is not on that window.
bool CenterGrabberControl(const TPaperView& AView, const sSize& AViewport);
bool RedrawGrabberControl();
bool ReleaseGrabberControl(const TPaperView& AView);
