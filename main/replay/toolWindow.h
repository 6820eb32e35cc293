// What the event player hands to the application's tool window while a
// record plays. The tool window sits above the players, so it is reached
// through the interface the shell installs; without one nothing is shown.
#pragma once

class CGradeMapObj;
class CPenShapeObj;
struct SPenRenderAttr;
struct SStrokeParam;

// The tool window as the players see it.
class IReplayToolWindow {
 public:
  virtual ~IReplayToolWindow() = default;
  // Shows the replayed brush of the newer engines: density map, nib, render
  // attributes, stroke parameters and the stroke's gradation and tone
  // switches. Whether the brush could be read and shown.
  virtual bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                             const SPenRenderAttr& AAttr, const SStrokeParam& AParam,
                             bool AUseGrad, bool AUseTone) = 0;
};

// Installs the tool window (not owned; it must outlive its installation, or
// be replaced first) and returns the one it replaces; nullptr uninstalls.
IReplayToolWindow* SetReplayToolWindow(IReplayToolWindow* AToolWindow);

// Forwards to the installed tool window; false, nothing shown, while none is
// installed.
bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                   const SPenRenderAttr& AAttr, const SStrokeParam& AParam, bool AUseGrad,
                   bool AUseTone);
