// Old-style groups, link groups and clipping groups of the layer stack.
#include "main/layers/layer2.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>

#include "main/layers/layer2Detail.h"
#include "main/raster/cellBits.h"

using detail::layer2::BackupPerLayer;
using detail::layer2::ForEachEnclosingSet;
using detail::layer2::IsPassThrough;
using detail::layer2::IsRasterOrText;

// ---------------------------------------------------------------------------
// Old-style groups. The levels are read from the layers themselves (their
// low byte, as groupAry holds them); groupAry is refreshed whenever an
// operation reads it, so that it never answers with levels of an older order.

int32_t CLayerMngr::groupLevelAt(int32_t index) const {
  // Only the low byte of a layer's stored level counts, the same value initGroupAry puts in its
  // byte array. The queries below read levels through this helper, not through groupAry.
  return FItems[size_t(index)]->getGroupLevel() & 0xFF;
}

// With make false nothing is built: the call fails unless groupAry already exists. Otherwise the
// array is reallocated to one byte per current layer and refilled from the layers. Every query
// below returns its "not available" value (-1, 0 or false) when this fails.
bool CLayerMngr::initGroupAry(bool make) {
  if (!make && !DynArrayIsValid(groupAry)) return false;
  const int32_t n = getLayerCount();
  if (!DynArrayAlloc(groupAry, 1, n)) return false;
  auto* p = static_cast<uint8_t*>(groupAry.ptr);
  for (int32_t i = 0; i < n; ++i)
    p[i] = uint8_t(groupLevelAt(i));
  return true;
}

// Gives -1 when groupAry cannot be made, 0 for an empty stack, else the highest level of any
// layer.
int32_t CLayerMngr::getMaxGroupLevel(bool make) {
  if (!initGroupAry(make)) return -1;
  int32_t m = 0;
  for (int32_t i = 0; i < getLayerCount(); ++i)
    m = std::max(m, groupLevelAt(i));
  return m;
}

// Members are the unbroken run of layers directly above index with a strictly higher level. For
// levels 0,1,2,1,0 the layer at 0 has 3 members (it stops at the second 0), and the layer at 1 has
// 1 (it stops at the next 1).
int32_t CLayerMngr::countGroupMember(int32_t index, bool make) {
  if (!chkIndex(index) || !initGroupAry(make)) return -1;
  const int32_t level = groupLevelAt(index);
  int32_t i = index + 1;
  while (i < getLayerCount() && groupLevelAt(i) > level)
    ++i;
  return i - index - 1;
}

// Walks down to the nearest layer with a lower level, which is the parent. maxLevel collects the
// highest level from index down to just above the parent. For levels 0,1,2,1 and index 3 the
// result is 0 with maxLevel 2. A level-0 layer has no parent, so the result is -1.
int32_t CLayerMngr::findGroupParent(int32_t index, int32_t& maxLevel, bool make) {
  maxLevel = -1;
  if (!chkIndex(index) || !initGroupAry(make)) return -1;
  const int32_t level = groupLevelAt(index);
  maxLevel = level;
  for (int32_t i = index - 1; i >= 0; --i) {
    const int32_t l = groupLevelAt(i);
    if (l < level) return i;
    maxLevel = std::max(maxLevel, l);
  }
  return -1;
}

// Index 0 can never group in. The layer below must sit at the same or a deeper level, and the
// stack's deepest level must stay under kGroupInLevelLimit, so one more level stays in range.
bool CLayerMngr::canGroupIn(int32_t index, bool make) {
  if (index <= 0 || !chkIndex(index)) return false;
  const int32_t maxLevel = getMaxGroupLevel(make);
  return maxLevel >= 0 && maxLevel < kGroupInLevelLimit &&
         groupLevelAt(index - 1) >= groupLevelAt(index);
}

// Only a layer above level 0 can leave its group, and index 0 is refused.
bool CLayerMngr::canGroupOut(int32_t index, bool make) {
  if (index <= 0 || !chkIndex(index) || !initGroupAry(make)) return false;
  return groupLevelAt(index) > 0;
}

// The layer and all its members shift together, so the group keeps its inner shape.
// countGroupMember can pass make false because the check before it has already built groupAry.
bool CLayerMngr::doGroup(int32_t index, bool groupIn, bool make) {
  if (!(groupIn ? canGroupIn(index, make) : canGroupOut(index, make))) return false;
  const int32_t members = countGroupMember(index, false);
  for (int32_t i = index; i <= index + members; ++i)
    FItems[size_t(i)]->addGroupLevel(groupIn ? 1 : -1);
  (void)initGroupAry(false);
  return true;
}

// count is cut to the layers left above index, and the number actually changed is returned. With
// 10 layers, index 8 and count 5, only 2 change. Invalid input changes nothing and returns 0.
int32_t CLayerMngr::modifyGroup(int32_t index, int32_t count, int32_t delta, bool make) {
  if (!chkIndex(index) || count <= 0 || !initGroupAry(make)) return 0;
  count = std::min(count, getLayerCount() - index);
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->addGroupLevel(delta);
  (void)initGroupAry(false);
  return count;
}

// levels is indexed by absolute layer position, not by offset from index, so it must reach index +
// count. The 64-bit sums keep a huge count from wrapping. count 0 succeeds with no change, and
// groupAry is refreshed only if it already exists.
bool CLayerMngr::changeGroupLevel(std::span<const uint8_t> levels, int32_t index, int32_t count) {
  if (!chkIndex(index) || count < 0 || int64_t(index) + count > getLayerCount() ||
      int64_t(index) + count > int64_t(levels.size()))
    return false;
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->setGroupLevel(levels[size_t(i)]);
  if (DynArrayIsValid(groupAry)) (void)initGroupAry(false);
  return true;
}

// Climbs from parent to parent until one is visible. It returns -1 when no ancestor is visible or
// the layer has no parent.
int32_t CLayerMngr::findGroupVisibleParent(int32_t index, bool make) {
  int32_t maxLevel = 0;
  int32_t p = findGroupParent(index, maxLevel, make);
  while (p >= 0 && !FItems[size_t(p)]->Visible())
    p = findGroupParent(p, maxLevel, false);
  return p;
}

// True only when every ancestor up to one at level 0 is visible. A level-0 layer, or a chain that
// ends before reaching level 0, gives false.
bool CLayerMngr::isTopParentVis(int32_t index, bool make) {
  int32_t maxLevel = 0;
  int32_t p = findGroupParent(index, maxLevel, make);
  while (p >= 0) {
    if (!FItems[size_t(p)]->Visible()) return false;
    if (groupLevelAt(p) == 0) return true;
    p = findGroupParent(p, maxLevel, false);
  }
  return false;
}

// count must cover the whole group (the layer plus all its members), and dst is an insertion
// position from 0 to the layer count. A dst from src to src + count is refused. For src 2 and
// count 3, dst 0 to 1 or 6 and above is allowed.
bool CLayerMngr::canMoveLayers(int32_t dst, int32_t src, int32_t count, bool make) {
  if (!chkIndex(src) || dst < 0 || dst > getLayerCount()) return false;
  const int32_t members = countGroupMember(src, make);
  if (members < 0 || count != members + 1) return false;
  return dst < src || dst > src + count;
}

// The group's new level is read from the old order: 0 at the bottom, otherwise the level of the
// layer under dst, plus one when that layer has members. If that layer is at level 1 with members,
// the target is 2, so a group rooted at level 3 gets delta -1 on every layer.
int32_t CLayerMngr::moveLayers(int32_t dst, int32_t src, int32_t count) {
  if (!canMoveLayers(dst, src, count, true)) return -1;
  int32_t target = 0;
  if (dst > 0) target = groupLevelAt(dst - 1) + (countGroupMember(dst - 1, false) > 0 ? 1 : 0);
  const int32_t delta = target - groupLevelAt(src);
  for (int32_t i = src; i < src + count; ++i)
    FItems[size_t(i)]->addGroupLevel(delta);

  // Popping the group's layers and inserting them at dst keeps their order:
  // a rotation of the range between, which needs no memory and cannot fail.
  const auto b = FItems.begin();
  int32_t pos = 0;
  // Moving up rotates [src, dst) so the group ends just under dst. For src 1, count 2 and dst 5
  // the group lands at 3 and 4, and 3 is returned. Moving down rotates [dst, src + count) so the
  // group starts at dst.
  if (src < dst) {
    std::rotate(b + src, b + src + count, b + dst);
    pos = dst - count;
  } else {
    std::rotate(b + dst, b + src, b + src + count);
    pos = dst;
  }
  // The rotation changed the layers' positions, so renumberIndex runs and groupAry is rebuilt from
  // the new order.
  renumberIndex();
  (void)initGroupAry(false);
  return pos;
}

// Both layers must be raster or text. The upper layer must have no members (the layer above it is
// not deeper). The lower layer must be its sibling at the same level or its parent one level up.
// Index 0 has nothing below.
bool CLayerMngr::canBindBelow(int32_t index) const {
  if (index < 1 || index > getMaxIndex()) return false;
  const CLayerData& upper = *FItems[size_t(index)];
  const CLayerData& lower = *FItems[size_t(index - 1)];
  if (!IsRasterOrText(upper) || !IsRasterOrText(lower)) return false;
  const int32_t level = groupLevelAt(index);
  if (index + 1 < getLayerCount() && groupLevelAt(index + 1) > level) return false;
  const int32_t lowerLevel = groupLevelAt(index - 1);
  return lowerLevel == level || lowerLevel == level - 1;
}

// A raster layer answers for itself. A set's end marker is true when any raster layer strictly
// between its begin and end answers true, nested sets included. Other types, or an end without a
// begin, give false.
bool CLayerMngr::hasExtendSize(int32_t index) const {
  const CLayerData* L = getLayer(index);
  if (L == nullptr) return false;
  if (L->LayerType() == ltRaster) return L->hasExtendSize();
  if (L->LayerType() != ltSetEnd) return false;
  const int32_t b = pairIndex(index);
  for (int32_t i = b + 1; b >= 0 && i < index; ++i) {
    const CLayerData& M = *FItems[size_t(i)];
    if (M.LayerType() == ltRaster && M.hasExtendSize()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Links

bool CLayerMngr::setLinkIndex(int32_t index, int32_t n) {
  // Negative numbers are refused. 0 is accepted, and countLinkLayers treats 0 as "not linked".
  if (!chkIndex(index) || n < 0) return false;
  FItems[size_t(index)]->setLinkIndex(n);
  return true;
}

// If a already shares its number, b simply takes it and leaves its own group. Otherwise both get
// the smallest positive number no layer uses: with numbers {0,1,3} in use, that is 2.
bool CLayerMngr::linkLayer(int32_t a, int32_t b) {
  if (!chkIndex(a) || !chkIndex(b) || a == b) return false;
  CLayerData& A = *FItems[size_t(a)];
  if (isLinked(a)) {
    FItems[size_t(b)]->setLinkIndex(A.getLinkIndex());
    return true;
  }
  std::unordered_set<int32_t> used;
  for (const auto& L : FItems)
    used.insert(L->getLinkIndex());
  int32_t n = 1;
  while (used.count(n) != 0)
    ++n;
  A.setLinkIndex(n);
  FItems[size_t(b)]->setLinkIndex(n);
  return true;
}

// b leaves the group, and a is unlinked too when no other layer is left sharing its number, so no
// group of one remains.
bool CLayerMngr::unlinkLayer(int32_t a, int32_t b) {
  if (!isLinked(a, b)) return false;
  FItems[size_t(b)]->unlink();
  if (countLinkLayers(a) == 0) FItems[size_t(a)]->unlink();
  return true;
}

// Counts the other layers that share the number. It is 0 for an unlinked layer (number 0) or an
// invalid index.
int32_t CLayerMngr::countLinkLayers(int32_t index) const {
  if (!chkIndex(index)) return 0;
  const int32_t n = FItems[size_t(index)]->getLinkIndex();
  if (n == 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < getLayerCount(); ++i)
    if (i != index && FItems[size_t(i)]->getLinkIndex() == n) ++count;
  return count;
}

bool CLayerMngr::isLinked(int32_t index) const {
  return countLinkLayers(index) > 0;
}

bool CLayerMngr::isLinked(int32_t a, int32_t b) const {
  return chkIndex(a) && chkIndex(b) && a != b && isLinked(a) &&
         FItems[size_t(a)]->getLinkIndex() == FItems[size_t(b)]->getLinkIndex();
}

// One link number per layer, in stack order. It fails on an empty stack or when memory runs short.
bool CLayerMngr::makeAllLinkBackup(std::vector<int32_t>& ABuffer) const {
  return BackupPerLayer(FItems, ABuffer, [](const CLayerData& L) { return L.getLinkIndex(); });
}

namespace {

// The index and the link number are each kept in 16 bits.
LDATA LinkPair(int32_t index, int32_t link) {
  LDATA d{};
  d.w0 = uint16_t(index);
  d.w1 = uint16_t(link);
  return d;
}

}  // namespace

// Records the entries linkLayer(a, b) will change, before it runs: b always, b's only partner if
// b's leaving would strand it, and a when a is unlinked. The buffer holds 3 slots; changedCount
// tells how many are filled.
bool CLayerMngr::makeLinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                                std::vector<LDATA>& ABuffer) const {
  changedCount = 0;
  if (!chkIndex(a) || !chkIndex(b)) return false;
  try {
    ABuffer.assign(3, LDATA{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t linkB = FItems[size_t(b)]->getLinkIndex();
  ABuffer[size_t(changedCount++)] = LinkPair(b, linkB);
  // b leaves its group: a sole partner would be left linked to nothing.
  if (countLinkLayers(b) == 1) {
    for (int32_t i = 0; i < getLayerCount(); ++i) {
      if (i != b && FItems[size_t(i)]->getLinkIndex() == linkB) {
        ABuffer[size_t(changedCount++)] = LinkPair(i, linkB);
        break;
      }
    }
  }
  // An unlinked a receives a new number.
  if (!isLinked(a))
    ABuffer[size_t(changedCount++)] = LinkPair(a, FItems[size_t(a)]->getLinkIndex());
  return true;
}

// Mirrors unlinkLayer: b always, and a when b is its only partner, since a is then unlinked as
// well.
bool CLayerMngr::makeUnlinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                                  std::vector<LDATA>& ABuffer) const {
  changedCount = 0;
  if (!chkIndex(a) || !chkIndex(b)) return false;
  try {
    ABuffer.assign(2, LDATA{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  ABuffer[size_t(changedCount++)] = LinkPair(b, FItems[size_t(b)]->getLinkIndex());
  if (countLinkLayers(a) == 1)
    ABuffer[size_t(changedCount++)] = LinkPair(a, FItems[size_t(a)]->getLinkIndex());
  return true;
}

// Renumbers a list of layers that is about to be inserted. Each group inside the list gets a fresh
// number that the stack does not use. A layer whose number no other list entry shares gets 0. With
// list numbers [2,5,2] and stack numbers {0,1,2}, the two 2s become 3 and the 5 becomes 0.
void CLayerMngr::renumberLinkIndex(const CLayerList& ALayers) const {
  std::unordered_set<int32_t> used;
  for (const auto& L : FItems)
    used.insert(L->getLinkIndex());
  // Each group gets the next number no layer of this list uses, so that no
  // inserted group joins a group already in the stack.
  int32_t next = 1;
  auto skipUsed = [&] {
    while (used.count(next) != 0)
      ++next;
  };
  skipUsed();

  std::vector<bool> done(ALayers.size(), false);
  // Walks the list from its last entry down. The k-- > 0 form lets an unsigned index reach 0.
  for (size_t k = ALayers.size(); k-- > 0;) {
    CLayerData* L = ALayers[k].get();
    if (L == nullptr || done[k]) continue;
    const int32_t old = L->getLinkIndex();
    if (old == 0) continue;
    bool shared = false;
    for (size_t j = 0; j < ALayers.size(); ++j) {
      CLayerData* M = ALayers[j].get();
      if (j == k || done[j] || M == nullptr || M->getLinkIndex() != old) continue;
      M->setLinkIndex(next);
      done[j] = true;
      shared = true;
    }
    done[k] = true;
    if (shared) {
      L->setLinkIndex(next);
      ++next;
      skipUsed();
    } else {
      L->setLinkIndex(0);
    }
  }
}

// Decides whether index2 moves along with index1. Set markers are never index2, and a begin marker
// is never index1. index1 must be linked or be an end marker. The result is true when the two are
// linked, when index2 lies inside index1's set, or when some set enclosing index2 has an end
// marker linked to index1. The search stops at the first such set.
bool CLayerMngr::canMoveTogether(int32_t index1, int32_t index2) const {
  if (!chkIndex(index1) || !chkIndex(index2)) return false;
  const CLayerData& A = *FItems[size_t(index1)];
  const eLayerType t2 = FItems[size_t(index2)]->LayerType();
  if (A.LayerType() == ltSetBegin || t2 == ltSetBegin || t2 == ltSetEnd) return false;
  if (index1 == index2) return true;
  const bool aIsEnd = A.LayerType() == ltSetEnd;
  if (!aIsEnd && A.getLinkIndex() == 0) return false;
  if (isLinked(index1, index2)) return true;
  if (aIsEnd) {
    const int32_t b = pairIndex(index1);
    if (b >= 0 && index2 > b && index2 < index1) return true;
  }
  bool together = false;
  ForEachEnclosingSet(FItems, index2, [&](int32_t e) {
    together = isLinked(index1, e);
    return !together;
  });
  return together;
}

// ---------------------------------------------------------------------------
// Clipping groups

bool CLayerMngr::isClippedLayer(int32_t index) const {
  return chkIndex(index) && FItems[size_t(index)]->isClipped();
}

// True when the layer above is clipped to this one. A clipped end marker or a pass-through layer
// above does not count.
bool CLayerMngr::isClippingOfUpperLayer(int32_t index) const {
  if (!chkIndex(index) || !chkIndex(index + 1)) return false;
  const CLayerData& U = *FItems[size_t(index + 1)];
  return U.isClipped() && U.LayerType() != ltSetEnd && !IsPassThrough(U);
}

namespace {

// Calls f (first, last) for each member of the clipping group based at
// index: a single layer has first = last, a member set spans its begin to its
// end marker. Returns the number of layers the members cover.
template <class F>
int32_t ForEachClipMember(const CLayerMngr& m, const CLayerList& items, int32_t index, F f) {
  // The base must be unclipped, not pass-through and below the top layer. Members are the run of
  // clipped layers above it, which stops at the first unclipped layer, end marker or pass-through
  // layer. For base 2, a clipped raster at 3, a clipped set from 4 to 7 and an unclipped layer at
  // 8, f gets (3,3) and (4,7), and 5 is returned.
  const int32_t n = int32_t(items.size());
  if (index < 0 || index >= n - 1) return 0;
  const CLayerData& base = *items[size_t(index)];
  if (base.isClipped() || IsPassThrough(base)) return 0;
  int32_t i = index + 1;
  if (base.LayerType() == ltSetBegin) {
    // The set is the base: members start above its end marker.
    const int32_t e = m.indexOf(base.LayerSetPair());
    // A set whose end index is not above its begin is treated as having no members.
    if (e <= index) return 0;
    i = e + 1;
  }
  int32_t count = 0;
  while (i < n) {
    const CLayerData& L = *items[size_t(i)];
    if (!L.isClipped() || L.LayerType() == ltSetEnd || IsPassThrough(L)) break;
    int32_t last = i;
    if (L.LayerType() == ltSetBegin) {
      const int32_t e = m.indexOf(L.LayerSetPair());
      if (e <= i) break;
      last = e;
    }
    f(i, last);
    count += last - i + 1;
    i = last + 1;
  }
  return count;
}

}  // namespace

// The result counts covered layers, not members, so callers can skip past it as a span.
int32_t CLayerMngr::countClipMember(int32_t index) const {
  return ForEachClipMember(*this, FItems, index, [](int32_t, int32_t) {});
}

// Walks down over clipped layers, and a clipped set seen at its end marker is skipped whole to the
// layer below its begin. It stops at an unclipped layer, a clipped begin marker, a pass-through
// end or layer 0. An unclipped index returns itself. For 5 unclipped and 6, 7 clipped, 7 gives 5.
int32_t CLayerMngr::getClipParent(int32_t index) const {
  if (!chkIndex(index)) return -1;
  while (index > 0 && FItems[size_t(index)]->isClipped()) {
    const CLayerData& L = *FItems[size_t(index)];
    if (L.LayerType() == ltSetBegin) break;
    if (L.LayerType() == ltSetEnd) {
      if (IsPassThrough(L)) break;
      const int32_t b = pairIndex(index);
      // A clipped set at the bottom of the stack has nothing to clip to.
      if (b <= 0) break;
      index = b - 1;
      continue;
    }
    --index;
  }
  return index;
}

// Works from the base or from any member, since an unclipped base is its own parent. It needs a
// proper base with at least one member.
bool CLayerMngr::isClippingGroup(int32_t index) const {
  const int32_t p = getClipParent(index);
  const CLayerData* P = getLayer(p);
  return P != nullptr && !P->isClipped() && P->LayerType() != ltSetBegin && !IsPassThrough(*P) &&
         countClipMember(p) > 0;
}

// ChangeUnderLyrClip(false) is called on each member's first and last layer: both markers of a
// member set, or the same layer twice. It returns true even when there are no members.
bool CLayerMngr::releaseClipGroup(int32_t index) {
  const int32_t p = getClipParent(index);
  if (!chkIndex(p)) return false;
  ForEachClipMember(*this, FItems, p, [&](int32_t first, int32_t last) {
    FItems[size_t(first)]->ChangeUnderLyrClip(false);
    FItems[size_t(last)]->ChangeUnderLyrClip(false);
  });
  return true;
}
