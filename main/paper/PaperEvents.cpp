/*
 * Reports failed event operations as warnings, loads and starts the playback of a recorded event
 * file, and copies one mip level of the active mask into a channel. StartEventPlaying turns the
 * result of LoadEventFile into its own return codes before it asks the event manager to start
 * playing. CopyActiveMask moves the mask's viewPos by the offset for the length of one copy and
 * then puts it back.
 */
#include <string>

#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rounding.h"
#include "main/raster/vch.h"
#include "main/raster/warning.h"

// ---------------------------------------------------------------------------
// The warnings of failed event operations

void TPaper::err_memHandler() {
  // Used for out-of-memory failures; unlike err_stdHandler it takes no message.
  ShowWarning("メモリ不足のため実行できませんでした");
}

void TPaper::err_stdHandler(const char* AMessage) {
  ShowWarning("例外発生のため実行できません");
  if (AMessage != nullptr) ShowWarning(AMessage);
}

// ---------------------------------------------------------------------------
// Playback

int32_t TPaper::StartEventPlaying(std::string_view APath) {
  // Without an event manager the call answers 2 before any file is read.
  if (eventMngr == nullptr) return 2;
  // Only a fully loaded file goes on to startPlaying; every load result other than the three named
  // ones also answers 2.
  switch (LoadEventFile(APath, *eventMngr)) {
    case kEventFileLoaded:
      break;
    case kEventFileUnsupportedVersion:
      return 4;
    case kEventFileBadBlock:
      return 7;
    default:
      return 2;
  }
  const eEvStartStat result = eventMngr->startPlaying();
  // The lock mode follows the file's protection flag only when playing starts; otherwise
  // m_lockedMode keeps its value and the start status is returned as it came.
  if (result == ersOK) m_lockedMode = eventMngr->fileProtected;
  return result;
}

// ---------------------------------------------------------------------------
// The active mask for the window's marching ants

bool TPaper::CopyActiveMask(TChannel& AChannel, int32_t ALevel, const sBox* ABox,
                            int32_t AOffsetX, int32_t AOffsetY, bool AFlag) const {
  CMaskData* mask = getActiveMaskData();
  if (mask == nullptr) return false;
  const CBlockVCH* level = mask->GetMipmap(ALevel);
  if (level == nullptr) return false;
  // The level's origin is derived from viewPos, so the offset moves it too;
  // viewPos is put back before returning whatever the copy did.
  const TPoint saved = mask->viewPos;
  mask->viewPos.x = detail::WrapAdd(saved.x, AOffsetX);
  mask->viewPos.y = detail::WrapAdd(saved.y, AOffsetY);
  bool copied;
  if (ABox != nullptr) {
    TPoint dpos{ABox->x, ABox->y};
    sBox box = *ABox;
    // The source area is the box moved by the level's view origin, while dpos keeps the
    // destination at the box's own corner in the channel.
    SBoxOffset(box, mask->getViewX(ALevel), mask->getViewY(ALevel));
    copied = level->copyTo(AChannel, dpos, box, !AFlag);
  } else {
    copied = level->copyTo(AChannel, 0, 0, !AFlag);
  }
  mask->viewPos = saved;
  return copied;
}
