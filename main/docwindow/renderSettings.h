// What a render run was asked for on the command line, and how a run ends.
#pragma once

#include <cstdint>
#include <string>

// The render run's settings, as the command line gave them. The output flags
// count when above 0.
struct SRenderSettings {
  bool RenderMode = false;
  bool ViewerMode = false;
  int32_t RenderOutBmp = -1;
  int32_t RenderOutJpeg = -1;
  int32_t RenderJpegQuality = 75;
  int32_t RenderOutPng = -1;
  int32_t RenderOutText = -1;
  // Empty: the played record's folder is taken when it opens.
  std::string RenderOutputDir;
};

// The result codes of a run.
inline constexpr int32_t kRenderDone = 8;
inline constexpr int32_t kRenderSaveFailed = 9;
inline constexpr int32_t kRenderError = 10;
inline constexpr int32_t kRenderProtected = 11;
