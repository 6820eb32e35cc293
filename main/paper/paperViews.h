// The images that show a document and what the window's merge thread shares
// with the document's own thread: the five view levels, the preview, the
// scratch images composites work in, and the event that tells the document
// the merge thread is idle.
//
// Threads. The document's thread makes, resizes and frees every image here,
// and only while it holds the document's change lock (TPaper::lockForChange)
// after the merge thread went idle, so a composite never reads an image half
// replaced. The merge thread (and the document's thread) composite into the
// view levels and the scratch images while holding the document's lock
// shared; the scratch images of one level are used by one composite at a
// time (the level's lock), different levels run side by side; they are made
// (MakeScratch) by the first composite of their level that needs them, under
// that lock, so a document without sets and clipping groups never has them.
// The reduced view levels (1 and up) are brought up to date by the first
// reader after a composite was asked of them (TPaper::GetMergedImage): a
// composite asked of a reduced level only widens the level's pending box,
// and a reduced level made at a new size is cleared to the transparent
// colour by its first reader. The pending boxes and the clear flags belong
// to the level's lock. The preview is
// the document's thread's alone. The idle event is signalled by the merge
// thread; the document's thread waits on it before replacing images. The
// stop flag the document keeps beside this part (TPaper::SetStopMergeFlag)
// may be set from any thread and is read by running composites.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/system/manualResetEvent.h"

// Level 0 and the four reduced view levels.
inline constexpr int32_t kPaperViewLevelCount = 5;

struct TPaperViews {
  // A 1 x 1 display image, an empty preview and empty view and scratch
  // images at every level; no idle event. Throws std::bad_alloc when an
  // image object cannot be made.
  TPaperViews();
  TPaperViews(const TPaperViews&) = delete;
  TPaperViews& operator=(const TPaperViews&) = delete;
  ~TPaperViews();

  // The view of level ALevel; nullptr for a level outside
  // 0..kPaperViewLevelCount - 1.
  [[nodiscard]] TTC* MergedImage(int32_t ALevel) const;
  // Puts the given view and scratch images in place of the present ones
  // (which the arrays receive); FTmpClippingImage follows. The scratch images
  // take their view's size when they are made. The reduced levels given are
  // uncleared, with nothing pending.
  void Swap(std::array<std::unique_ptr<TTC>, kPaperViewLevelCount>& AViews,
            std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount>& AClipping,
            std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount>& ASets);
  // Makes the scratch images of level ALevel asked for (the clipping image,
  // the set image) at that level's size, every pixel kTransparentColor,
  // unless they have it already. False, the one that failed left empty, when
  // their memory cannot be had (or the level is outside
  // 0..kPaperViewLevelCount - 1). The caller holds the level's lock.
  [[nodiscard]] bool MakeScratch(int32_t ALevel, bool AClipping = true, bool ASet = true);
  // Widens the pending box of reduced level ALevel by ABox (clipped to the
  // level by the caller). The caller holds the level's lock.
  void AddPending(int32_t ALevel, const sBox& ABox);
  // Hands out (and forgets) the pending box of reduced level ALevel; false
  // when nothing is pending. An uncleared level is cleared first, unless the
  // box covers all of it: then AUncleared is set, and the caller, whose
  // composite of the box writes every pixel, clears the level only when its
  // composite did not run. The caller holds the level's lock.
  [[nodiscard]] bool TakePending(int32_t ALevel, sBox& ABox, bool& AUncleared);
  // Every pixel of level ALevel kTransparentColor.
  void ClearLevel(int32_t ALevel);
  // Every image freed, the event last.
  void Free();

  std::unique_ptr<TTC> m_vram;
  // Level k is the paper halved k times, rounded up; level 0 is the display image.
  std::array<std::unique_ptr<TTC>, kPaperViewLevelCount> FMergedImageList;
  std::unique_ptr<TMTC> m_preview;
  // Scratch images, one per view level, for composing layer sets and
  // clipping groups; FTmpClippingImage is the clipping list's level 0.
  std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount> FTmpMergeImageList;
  TMTC* FTmpClippingImage = nullptr;
  std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount> FTmpClippingImageList;
  // The part of each reduced level a composite was asked of and its reader
  // has yet to make (w or h 0: none); level 0 never has one.
  std::array<sBox, kPaperViewLevelCount> FPendingBoxes{};
  // The reduced levels made at a new size and not yet cleared.
  std::array<bool, kPaperViewLevelCount> FUncleared{};
  // Signalled while the window's merge thread is idle.
  std::unique_ptr<platform::ManualResetEvent> FThreadUpdateEvent;
};
