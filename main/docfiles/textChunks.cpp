#include "main/docfiles/textChunks.h"

TFileResult WriteTextChunk(TStream& /*stream*/, const CLayerData& /*layer*/) {
  return FileFail(frVersion);
}

TFileResult ReadTextChunk(TStream& /*stream*/, CLayerData& /*layer*/, TPaper& /*paper*/) {
  return FileFail(frVersion);
}
