/*
 * Keeps the program's unit initialisations as a fixed ordered table and drives start-up and
 * shut-down through the IStartupSteps interface, so the real window can run the sequence and a
 * test can record it. RunStartup calls the steps in one fixed order: units up, command line,
 * preferences loaded, main form and message loop, preferences saved, instance released, form
 * destroyed, units down. Only two table rows carry an init function; the rest record what their
 * unit sets up.
 */
#include "gui/mainwindow/mainStartup.h"

#include <cstdio>

#include "gui/lists/layerListIcons.h"
#include "gui/widgets/qrUIUnit.h"

namespace {

// These wrappers give the two start functions the plain bool() signature of the table's init
// pointer.
bool StartQrUI() { return StartQrUIUnit(); }
bool StartListIcons() { return StartLayerListIcons(); }

// The order field runs 1 to 58 in row order; a caller running init has to skip the nullptr rows.
const SUnitInitialisation kUnits[] = {
    {1, "Appearance", "the appearance manager", nullptr},
    {2, "PopBase", "the pop-up forms' shared bookkeeping", nullptr},
    {3, "MRUList", "the recent-file captions' measuring font", nullptr},
    {4, "blend tables", "the multiply and screen tables", nullptr},
    {5, "imaging", "the power and reciprocal tables", nullptr},
    {6, "penShp", "the nib presets' images", nullptr},
    {7, "pen", "its resource strings", nullptr},
    {8, "patObj", "the square root of 2", nullptr},
    {9, "ModCtrls", "the hidden capture edits", nullptr},
    {10, "QrGlyph", "the glyph manager", nullptr},
    {11, "QrUI", "the toolkit's shared images", &StartQrUI},
    {12, "QrLV", "the list views' icons", &StartListIcons},
    {13, "Lighting4", "the lighting defaults", nullptr},
    {14, "Filters4", "the cosine ramp", nullptr},
    {15, "BrightnessContrast4", "its last parameters", nullptr},
    {16, "ColorHalftone4", "its last parameters", nullptr},
    {17, "Custom4", "the custom kernel's defaults", nullptr},
    {18, "Difuse4", "its last parameters", nullptr},
    {19, "Emboss4", "its last parameters", nullptr},
    {20, "Gamma4", "its last parameters", nullptr},
    {21, "GradientMap4", "its last parameters", nullptr},
    {22, "HueSaturation4", "its last parameters", nullptr},
    {23, "Levels4", "its last parameters", nullptr},
    {24, "Mosaic4", "its last parameters", nullptr},
    {25, "Median4", "its last parameters", nullptr},
    {26, "MotionBlur4", "its last parameters", nullptr},
    {27, "Noise4", "its last parameters", nullptr},
    {28, "PolarCoordinates4", "its last parameters", nullptr},
    {29, "Posterize4", "its last parameters", nullptr},
    {30, "Rotate4", "its last parameters", nullptr},
    {31, "Scale4", "its last parameters", nullptr},
    {32, "SharpenCustom4", "its last parameters", nullptr},
    {33, "Threshold4", "its last parameters", nullptr},
    {34, "Tiles4", "its last parameters", nullptr},
    {35, "Clouds4", "its last parameters", nullptr},
    {36, "Wave4", "its last parameters", nullptr},
    {37, "GaussianBlur4", "its last parameters", nullptr},
    {38, "RadialBlur4", "its last parameters", nullptr},
    {39, "Twirl4", "its last parameters", nullptr},
    {40, "Floor4", "its last parameters and textures", nullptr},
    {41, "DlgPlasma", "its last parameters", nullptr},
    {42, "flt4", "no last filter to repeat", nullptr},
    {43, "ColorMask", "the colour-range defaults", nullptr},
    {44, "selectTransform", "the resampling weights", nullptr},
    {45, "evntMngr", "the event manager's messages", nullptr},
    {46, "shortCutType", "the command names", nullptr},
    {47, "shortCutManager", "the built-in key bindings", nullptr},
    {48, "modedef2", "its resource strings", nullptr},
    {49, "fontUty", "the grey table and the character-set names", nullptr},
    {50, "appPrf", "the preferences object", nullptr},
    {51, "clipboard", "the clipboard formats", nullptr},
    {52, "DrawWin", "the document windows' shared pens", nullptr},
    {53, "Layer", "its resource strings", nullptr},
    {54, "stdPaint", "the default pixel writers", nullptr},
    {55, "channel", "the signed product table", nullptr},
    {56, "modedef", "the query message", nullptr},
    {57, "DlgNew", "the new-image dialog's field positions", nullptr},
    {58, "last unit", "the square root of 2", nullptr},
};

}  // namespace

std::span<const SUnitInitialisation> UnitInitialisations() { return kUnits; }

int32_t RunStartup(IStartupSteps& ASteps) {
  ASteps.InitialiseUnits();
  // A positive answer means another instance took the files. The units are finalised and the
  // status is 1; no preferences are loaded or saved, and the mutex is not released.
  if (ASteps.ParseCommandLine() > 0) {
    // Handed over: no preferences, no window, nothing released.
    ASteps.FinaliseUnits();
    return 1;
  }
  int32_t code = 0;
  try {
    // When the preferences fail to load, no form is made and code stays 0, yet FinishApplication
    // still runs.
    if (ASteps.StartApplication()) {
      ASteps.CreateMainForm();
      code = ASteps.RunMessageLoop();
    }
    // A failed save is only reported on stderr; the exit status stays the message loop's.
    if (!ASteps.FinishApplication())
      std::fprintf(stderr, "quillorama: the preferences could not be saved\n");
  } catch (...) {
    // On an exception only the instance mutex is released before rethrowing; DestroyMainForm and
    // FinaliseUnits are skipped.
    ASteps.ReleaseInstanceMutex();
    throw;
  }
  // The normal path releases the instance at the same point as the exception path, before the form
  // is freed and the units are finalised.
  ASteps.ReleaseInstanceMutex();
  ASteps.DestroyMainForm();
  ASteps.FinaliseUnits();
  return code;
}
