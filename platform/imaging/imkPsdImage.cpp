/*
 * Answers every PSD request as unsupported, emptying both output blocks first.
 */
#include "platform/imaging/imkPsdImage.h"

ImkDllErr psdGetImage(const std::string& /*path*/, CImkBlock& image, CImkBlock& second) {
  image.reset();
  second.reset();
  return ImkFail(IMKDLLERR_NO_SUPPORT);
}
