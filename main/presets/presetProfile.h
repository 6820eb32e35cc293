// The preferences the preset collections read and write: which set files were
// loaded at start-up, where the preset folders are, and the gradation and
// colour settings the gradation collection shares with the tool window. The
// collections take one of these. The program's one preferences object (the
// application shell's CAppProfile) is one, and keeps it between runs.
#pragma once

#include <string>

#include "main/brush/gradation.h"
#include "main/raster/geomRecords.h"

struct TPresetProfile {
  // The set files loaded at start-up; empty for the default ones.
  std::string nibFile;
  std::string brushFile;
  std::string toneFile;
  std::string gradFile;

  // The user's preset folder (with a trailing '/'); empty for the default,
  // DefaultPresetPath.
  std::string presetPath;
  // The folder that holds the shipped default sets (with a trailing '/');
  // empty for the one fixed at build time, ShippedPresetPath.
  std::string shippedPath;
  // The program was installed: the default sets are copied from the folder
  // of shipped sets into the preset folder when missing.
  bool UseInstaller = true;

  // The common gradation attributes (gradType, gradMap, gradRep, gradRepCnt);
  // enbAttr is not a preference and stays false.
  SGradAttr gradAttr{false, gtLinear, gmNormal, grTimes, 1};

  // The current drawing colours, blue, green, red from the low byte up.
  Cardinal colorFG = 0x000000;
  Cardinal colorBG = 0xFFFFFF;
};
