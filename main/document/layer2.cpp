/*
 * Implements CLayerMngr, which owns the layer stack FItems (index 0 at the bottom) and the active
 * index, together with helpers that build copy captions. Most operations that insert, remove or
 * reorder layers end with renumberIndex, so each layer's stored index matches its slot, and
 * indexOf relies on that as its fast path. Removals also call chkCurIndex to pull the active index
 * back into range. Layer sets are begin and end marker pairs linked through LayerSetPair, and
 * pairIndex checks each pair before any walk uses it. Old-style groups use per-layer levels
 * mirrored into groupAry, while links and clipping groups are worked out from per-layer link
 * numbers and clip flags.
 */
#include "main/document/layer2.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "main/document/previewLimits.h"
#include "main/document/undoUty.h"
#include "main/raster/cellBits.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rounding.h"
#include "main/raster/warning.h"

namespace {

constexpr std::string_view kMsgBadLayerIndex = "不正なレイヤーインデックスです";
constexpr std::string_view kMsgLayerInitFailed = "レイヤーの初期化に失敗しました";
constexpr std::string_view kMsgLayerAddFailed = "レイヤーの追加に失敗しました";
constexpr std::string_view kMsgUndoFailed =
    "アンドゥに失敗しました\rすべてのアンドゥはクリアされます";

constexpr std::string_view kDefaultCaptionWord = "レイヤー";
constexpr std::string_view kCopyWord = "コピー";

bool IsPassThrough(const CLayerData& L) {
  return L.Mode() == LM_PASSTHROUGH;
}

// Raster and text layers are the ones getVisibleCountEx counts and the only ones canBindBelow
// accepts.
bool IsRasterOrText(const CLayerData& L) {
  return L.LayerType() == ltRaster || L.LayerType() == ltText;
}

// Counters wrap as 32-bit numbers rather than overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
  // The addition is done on unsigned values, so WrapAdd(INT32_MAX, 1) yields INT32_MIN instead of
  // a signed overflow.
  return int32_t(uint32_t(a) + uint32_t(b));
}

// One value per layer, bottom up, into a new buffer; false for an empty list
// or when memory is short.
template <class T, class F>
bool BackupPerLayer(const CLayerList& items, std::vector<T>& buffer, F value) {
  // An empty list answers false before the buffer is touched, so the caller can tell an empty
  // stack from a filled backup.
  if (items.empty()) return false;
  try {
    buffer.assign(items.size(), T{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < items.size(); ++i)
    buffer[i] = value(*items[i]);
  return true;
}

// ---- Copy captions.

// One compiled pattern and the data of its last match. Patterns are compiled
// in UTF mode; a pattern that is not valid UTF-8 (a title read from a damaged
// file) is compiled byte-wise instead, where the same escaped text matches
// the same bytes.
class CaptionRegex {
 public:
  // PCRE2_MATCH_INVALID_UTF lets a UTF-mode pattern be run against subjects that are not valid
  // UTF-8 without the match failing outright. If both compiles fail, FCode stays null and every
  // search answers false.
  explicit CaptionRegex(const std::string& pattern) {
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    const auto* p = reinterpret_cast<PCRE2_SPTR>(pattern.data());
    FCode = pcre2_compile(p, pattern.size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &err, &errOffset,
                          nullptr);
    if (FCode == nullptr) FCode = pcre2_compile(p, pattern.size(), 0, &err, &errOffset, nullptr);
    // Match data sized from the pattern holds one offset pair per capture group, which group reads
    // back.
    if (FCode != nullptr) FMatch = pcre2_match_data_create_from_pattern(FCode, nullptr);
  }
  CaptionRegex(const CaptionRegex&) = delete;
  CaptionRegex& operator=(const CaptionRegex&) = delete;
  ~CaptionRegex() {
    pcre2_match_data_free(FMatch);
    pcre2_code_free(FCode);
  }

  // Searches the subject (not anchored); a subject that is not valid UTF-8
  // simply matches less.
  bool search(std::string_view subject) {
    // Only a view of the subject is kept, so the caller's text must outlive the group calls that
    // follow this search.
    FSubject = subject;
    // pcre2_match returns a positive count on a match; 0 would mean the offset vector was too
    // small, and negative values are no match or an error.
    FMatched = FCode != nullptr && FMatch != nullptr &&
               pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                           0, FMatch, nullptr) > 0;
    return FMatched;
  }

  // The text of a named group of the last match.
  [[nodiscard]] std::optional<std::string_view> group(const char* name) const {
    if (!FMatched) return std::nullopt;
    // A name the pattern does not define gives a negative number and therefore no text.
    const int n = pcre2_substring_number_from_name(FCode, reinterpret_cast<PCRE2_SPTR>(name));
    if (n < 0) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(FMatch);
    // Offsets 2n and 2n+1 of the ovector bound group n; PCRE2_UNSET marks a group that took no
    // part in the match.
    const PCRE2_SIZE s = ov[2 * n];
    const PCRE2_SIZE e = ov[2 * n + 1];
    if (s == PCRE2_UNSET || e < s) return std::nullopt;
    return FSubject.substr(s, e - s);
  }

 private:
  pcre2_code* FCode = nullptr;
  pcre2_match_data* FMatch = nullptr;
  std::string_view FSubject;
  bool FMatched = false;
};

// The text as a pattern that matches exactly that text: ASCII punctuation is
// escaped with a backslash, control characters spelled as \x{..}; letters,
// digits and every byte of a multi-byte character stand for themselves.
std::string EscapeForPattern(std::string_view text) {
  std::string out;
  // Most bytes grow to at most two characters; only control characters grow further, to six.
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto c = uint8_t(ch);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Bytes from 0x80 up are copied unchanged, so a multi-byte UTF-8 character stays intact, and
    // in byte-wise mode each such byte matches itself.
    if (alnum || c >= 0x80) {
      out.push_back(ch);
    } else if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x{";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      out.push_back('}');
    } else {
      out.push_back('\\');
      out.push_back(ch);
    }
  }
  return out;
}

// The code point starting the text and the number of bytes it takes; a byte
// that starts no valid sequence counts as one code point of its own value.
std::pair<uint32_t, size_t> DecodeUtf8(std::string_view s) {
  // s[0] is read unchecked: callers pass a non-empty view (Utf16Length loops while non-empty,
  // FirstUtf16Unit tests for empty first).
  const auto b0 = uint8_t(s[0]);
  size_t len = 0;
  uint32_t cp = 0;
  if (b0 < 0x80) return {b0, 1};
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return {b0, 1};
  }
  // A sequence cut off by the end of the text falls back to one code point for the lead byte
  // alone.
  if (s.size() < len) return {b0, 1};
  for (size_t i = 1; i < len; ++i) {
    const auto b = uint8_t(s[i]);
    if ((b & 0xC0) != 0x80) return {b0, 1};
    // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes (0x03 << 6) | 0x29
    // = 0xE9.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {cp, len};
}

// Titles are compared as the list view shows them, in UTF-16 code units.
size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  while (!s.empty()) {
    const auto [cp, len] = DecodeUtf8(s);
    // Code points from 0x10000 need a surrogate pair, two units; everything else, including
    // undecodable bytes, counts as one.
    n += cp >= 0x10000 ? 2 : 1;
    s.remove_prefix(len);
  }
  return n;
}

int32_t FirstUtf16Unit(std::string_view s) {
  if (s.empty()) return -1;
  const uint32_t cp = DecodeUtf8(s).first;
  // For a supplementary code point the high surrogate is returned: 0x1F600 gives 0xD800 + (0xF600
  // >> 10) = 0xD83D. -1 marks an empty text.
  return int32_t(cp >= 0x10000 ? 0xD800u + ((cp - 0x10000u) >> 10) : cp);
}

// The copy number of a group "value" ([1-9]\d*); numbers beyond 32 bits are
// left out, as no list holds that many copies.
std::optional<int32_t> ParseCopyNumber(std::string_view digits) {
  int64_t v = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // The bound is checked after every digit, so v stays within int64: "2147483647" is accepted,
    // "2147483648" is dropped. An empty string yields 0.
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return int32_t(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and access

CLayerMngr::CLayerMngr(int32_t capacity) : prevSize{kLayerListPreviewMax, kLayerListPreviewMax} {
  // A zero or negative capacity reserves nothing; the reserve only sets room and the list starts
  // empty.
  DynArrayInit(groupAry);
  if (capacity > 0) FItems.reserve(size_t(std::min(capacity, kLayerLimit)));
}

CLayerMngr::~CLayerMngr() {
  // Layers are freed before groupAry is released.
  deleteAll();
  DynArrayFree(groupAry);
}

void CLayerMngr::setPaperSize(int32_t w, int32_t h) {
  // wholeSize becomes the viewSize of later inserted layers and the size of new set markers;
  // layers already in the stack are not resized.
  wholeSize = sSize{w, h};
}

CLayerData* CLayerMngr::getLayer(int32_t index) const {
  return chkIndex(index) ? FItems[size_t(index)].get() : nullptr;
}

int32_t CLayerMngr::getTextLayerCount() const {
  return int32_t(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& L) { return L->isTextLayer(); }));
}

// An invalid index is ignored; the caller gets the unchanged active index back.
int32_t CLayerMngr::setCurIndex(int32_t index) {
  if (chkIndex(index)) FActiveIndex = index;
  return FActiveIndex;
}

void CLayerMngr::chkCurIndex() {
  // On an empty list this makes the active index -1, which the insert paths test for.
  const int32_t n = getLayerCount();
  if (FActiveIndex >= n) FActiveIndex = n - 1;
  // A begin marker is not left active: the active index moves up to its end marker, the row the
  // list view shows for the set.
  if (isType(FActiveIndex, ltSetBegin)) {
    const int32_t e = pairIndex(FActiveIndex);
    if (e >= 0) FActiveIndex = std::min(e, n - 1);
  }
}

void CLayerMngr::renumberIndex() {
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->__setIndex(int32_t(i));
}

int32_t CLayerMngr::index2id(int32_t index) const {
  return chkIndex(index) ? FItems[size_t(index)]->getUniqueID() : -1;
}

// Linear search by unique id; -1 when no layer carries it.
int32_t CLayerMngr::findLayer(int32_t id) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->getUniqueID() == id) return int32_t(i);
  return -1;
}

bool CLayerMngr::findLayer(int32_t id, int32_t& AIndex, CLayerData*& ALayer) const {
  AIndex = findLayer(id);
  // getLayer(-1) gives nullptr, so the result mirrors whether the id was found, and AIndex is -1
  // in that case.
  ALayer = getLayer(AIndex);
  return ALayer != nullptr;
}

int32_t CLayerMngr::indexOf(const CLayerData* ALayer) const {
  if (ALayer == nullptr) return -1;
  // The layer's own index is right whenever the list has been renumbered.
  const int32_t k = ALayer->getIndex();
  if (chkIndex(k) && FItems[size_t(k)].get() == ALayer) return k;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ALayer) return int32_t(i);
  return -1;
}

void CLayerMngr::updatePreviewAll() {
  for (auto& L : FItems)
    L->updatePreview();
}

bool CLayerMngr::resizeLayerPreview(int32_t index) {
  // Uses prevSize, which starts as kLayerListPreviewMax in both directions.
  return resizeLayerPreview(index, prevSize.x, prevSize.y);
}

bool CLayerMngr::resizeLayerPreview(int32_t index, int32_t w, int32_t h) {
  CLayerData* L = getLayer(index);
  return L != nullptr && L->resizePreview(w, h);
}

bool CLayerMngr::hasUndoMngr() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& L) { return L->hasUndo(); });
}

void CLayerMngr::freeUndoMngrAll() {
  for (auto& L : FItems)
    L->freeUndo();
}

uint64_t CLayerMngr::calcUndoMemSize() const {
  uint64_t n = 0;
  for (const auto& L : FItems)
    n += L->calcUndoMemSize();
  return n;
}

uint64_t CLayerMngr::calcMemSize() const {
  uint64_t n = 0;
  for (const auto& L : FItems)
    n += L->calcMemSize();
  return n;
}

bool CLayerMngr::isType(int32_t index, eLayerType t) const {
  return chkIndex(index) && FItems[size_t(index)]->LayerType() == t;
}

int32_t CLayerMngr::pairIndex(int32_t index) const {
  if (!chkIndex(index)) return -1;
  const CLayerData& L = *FItems[size_t(index)];
  // indexOf maps the partner pointer to its slot, -1 when the partner is null or not in this list.
  const int32_t k = indexOf(L.LayerSetPair());
  // A partner on the wrong side would send the walks below in circles; such
  // a marker is treated as unpaired.
  if (L.LayerType() == ltSetBegin) return k > index && isType(k, ltSetEnd) ? k : -1;
  if (L.LayerType() == ltSetEnd) return k >= 0 && k < index && isType(k, ltSetBegin) ? k : -1;
  // Layers of any other type have no pair.
  return -1;
}

// ---------------------------------------------------------------------------
// Insertion and removal

int32_t CLayerMngr::insertAt(int32_t index, std::unique_ptr<CLayerData> ALayer) {
  if (ALayer == nullptr) return -1;  // the stack holds no empty entries
  const int32_t n = getLayerCount();
  // Any index past the last slot, n included, appends, as does a negative one (the public
  // overloads reject those first). With 3 layers, index 1 inserts before the old layer 1 and
  // returns 1; index 7 appends and returns 3.
  if (index >= 0 && index <= n - 1) {
    FItems.insert(FItems.begin() + index, std::move(ALayer));
    return index;
  }
  FItems.push_back(std::move(ALayer));
  return n;
}

int32_t CLayerMngr::insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                                bool withUndo, uint8_t opacity, bool visible) {
  const int32_t pos = insertLayer(index, width, height, mode, ltRaster, withUndo, opacity, visible);
  if (pos < 0) return pos;
  // A layer put directly below a clipped member joins that clipping group.
  if (isClippingOfUpperLayer(pos)) FItems[size_t(pos)]->ChangeUnderLyrClip(true);
  return pos;
}

int32_t CLayerMngr::insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                                eLayerType layerType, bool withUndo, uint8_t opacity,
                                bool visible) {
  if (index < 0) {
    ShowWarning(kMsgBadLayerIndex);
    return -1;
  }
  try {
    // The index passed to the constructor is provisional; renumberIndex below sets the real slot.
    auto layer = std::make_unique<CLayerData>(index, withUndo);
    if (!layer->createLayer(width, height, mode, layerType)) {
      ShowWarning(kMsgLayerInitFailed);
      return -1;
    }
    CLayerData& L = *layer;
    // insertAt either takes the layer or, failing, frees it with the list
    // unchanged; nothing after it can fail.
    const int32_t pos = insertAt(index, std::move(layer));
    L.SetOpacity(opacity);
    L.SetVisible(visible);
    // The new layer's viewSize is the paper size from setPaperSize, not width x height.
    L.viewSize = wholeSize;
    // Only an empty stack changes the active index here; otherwise it keeps its number although
    // the layers above pos have moved up.
    if (FActiveIndex == -1) FActiveIndex = 0;
    renumberIndex();
    return pos;
  } catch (const std::exception&) {
    ShowWarning(kMsgLayerAddFailed);
    return -1;
  }
}

int32_t CLayerMngr::addLayer(int32_t width, int32_t height, TLayerMode mode, bool withUndo,
                             uint8_t opacity, bool visible) {
  // Inserting at the layer count appends, so the new layer goes to the top.
  return insertLayer(getLayerCount(), width, height, mode, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType,
                             bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(getLayerCount(), width, height, mode, layerType, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                               bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(index, width, height, mode, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                               eLayerType layerType, bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(index, width, height, mode, layerType, withUndo, opacity, visible);
}

int32_t CLayerMngr::insertLayer(int32_t index, std::unique_ptr<CLayerData>&& ALayer) {
  if (index < 0) {
    ShowWarning(kMsgBadLayerIndex);
    return -1;
  }
  // A null layer is refused silently, without a warning.
  if (ALayer == nullptr) return -1;
  try {
    // A failed reserve returns before ALayer is moved from, so the caller still owns the layer;
    // after it, insertAt cannot throw.
    FItems.reserve(FItems.size() + 1);
  } catch (const std::exception&) {
    ShowWarning(kMsgLayerAddFailed);
    return -1;
  }
  const int32_t pos = insertAt(index, std::move(ALayer));
  // The active index is -1 only while the list is empty.
  if (FActiveIndex == -1) FActiveIndex = 0;
  // chkCurIndex moves the active index up when its slot now holds a begin marker.
  chkCurIndex();
  renumberIndex();
  return pos;
}

std::unique_ptr<CLayerData> CLayerMngr::popAt(int32_t index) {
  // popAt neither renumbers nor checks the active index; removeAt and deleteLayer do both after
  // it.
  if (!chkIndex(index)) return nullptr;
  std::unique_ptr<CLayerData> L = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  return L;
}

std::unique_ptr<CLayerData> CLayerMngr::removeAt(int32_t index) {
  std::unique_ptr<CLayerData> L = popAt(index);
  chkCurIndex();
  renumberIndex();
  return L;
}

void CLayerMngr::deleteAt(int32_t index) {
  (void)popAt(index);
}

bool CLayerMngr::deleteLayer(int32_t index) {
  if (!chkIndex(index)) return false;
  deleteAt(index);
  chkCurIndex();
  renumberIndex();
  return true;
}

int32_t CLayerMngr::deleteAll() {
  // Returns how many layers there were; chkCurIndex then leaves the active index at -1.
  const int32_t n = getLayerCount();
  for (auto& L : FItems)
    L.reset();
  FItems.clear();
  chkCurIndex();
  return n;
}

std::unique_ptr<CLayerData> CLayerMngr::__replaceLayerData(int32_t index,
                                                           std::unique_ptr<CLayerData>&& ALayer) {
  // On a bad index or null replacement nothing is moved, so ALayer stays with the caller and
  // nullptr is returned; otherwise the displaced layer is handed back.
  if (!chkIndex(index) || ALayer == nullptr) return nullptr;
  std::unique_ptr<CLayerData> old = std::exchange(FItems[size_t(index)], std::move(ALayer));
  renumberIndex();
  return old;
}

bool CLayerMngr::swapLayer(int32_t index, CLayerList& AOther, int32_t otherIndex,
                           bool renumberOther) {
  // The other list is a plain CLayerList whose slots may be null, so a null target is refused and
  // null slots are skipped when renumbering it.
  if (!chkIndex(index) || otherIndex < 0 || size_t(otherIndex) >= AOther.size() ||
      AOther[size_t(otherIndex)] == nullptr)
    return false;
  std::swap(FItems[size_t(index)], AOther[size_t(otherIndex)]);
  renumberIndex();
  if (renumberOther)
    for (size_t i = 0; i < AOther.size(); ++i)
      if (AOther[i] != nullptr) AOther[i]->__setIndex(int32_t(i));
  return true;
}

bool CLayerMngr::swapLayer(int32_t index, CLayerMngr& AOther, int32_t otherIndex,
                           bool renumberOther) {
  if (&AOther == this) {
    // Within one manager both indices are checked against this list, and a single renumbering
    // covers both slots.
    if (!chkIndex(index) || !chkIndex(otherIndex)) return false;
    std::swap(FItems[size_t(index)], FItems[size_t(otherIndex)]);
    renumberIndex();
    return true;
  }
  return swapLayer(index, AOther.FItems, otherIndex, renumberOther);
}

bool CLayerMngr::copyLayer(int32_t dst, int32_t src) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  if (dst == src) return true;  // a layer is already a copy of itself
  // The result of CLayerData::copy is passed on unchanged.
  return FItems[size_t(dst)]->copy(*FItems[size_t(src)]);
}

int32_t CLayerMngr::moveLayer(int32_t dst, int32_t src) {
  // A bad source or dst == src gives -1. dst is then clamped, so dst 10 in a 4-layer stack moves
  // the layer to index 3.
  if (dst == src || !chkIndex(src)) return -1;
  dst = std::clamp(dst, 0, getMaxIndex());
  // Popping at src and inserting at dst is a rotation of the range between.
  const auto b = FItems.begin();
  // For src 1, dst 3 over A B C D, rotating [1,4) by one gives A C D B; for src 2, dst 0 the other
  // branch gives C A B D.
  if (src < dst)
    std::rotate(b + src, b + src + 1, b + dst + 1);
  else
    std::rotate(b + dst, b + src, b + src + 1);
  renumberIndex();
  return dst;
}

// ---------------------------------------------------------------------------
// Captions

std::string CLayerMngr::makeDefaultCaption(int32_t delta) const {
  // totalNum is read, not changed: with totalNum 4 and delta 1 the caption is the default word
  // followed by 5.
  return std::string(kDefaultCaptionWord) + std::to_string(WrapAdd(totalNum, delta));
}

bool CLayerMngr::setDefaultCaption(int32_t index, int32_t delta) {
  if (!chkIndex(index)) return false;
  // totalNum is advanced by delta first, and the layer is then named with the new value.
  totalNum = WrapAdd(totalNum, delta);
  FItems[size_t(index)]->title = makeDefaultCaption(0);
  return true;
}

bool CLayerMngr::copyCaption(int32_t dst, int32_t src) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  FItems[size_t(dst)]->title = FItems[size_t(src)]->title;
  return true;
}

std::string CLayerMngr::GetCopyCaption(int32_t index) const {
  const std::string word(kCopyWord);
  std::string base;
  // An empty stack leaves the base empty; otherwise index is clamped, so an out-of-range index
  // uses the bottom or the top layer.
  if (!FItems.empty()) {
    const std::string& title = FItems[size_t(std::clamp(index, 0, getMaxIndex()))]->title;
    base = title;
    // A copy of a copy is named after the original.
    CaptionRegex copyTitle("(?<layer>.*)( - " + word + ")$");
    CaptionRegex numberedCopyTitle("(?<layer>.*)( - " + word + ")(\\((?<value>[1-9]\\d*)\\))$");
    // The unnumbered pattern is tried first: "X - " plus the copy word gives base X, while a title
    // ending in "(3)" fails it and gives X through the numbered pattern.
    if (copyTitle.search(title)) {
      base = std::string(copyTitle.group("layer").value_or(std::string_view{}));
    } else if (numberedCopyTitle.search(title)) {
      base = std::string(numberedCopyTitle.group("layer").value_or(std::string_view{}));
    }
  }

  // The base is text: escaped, so that a title like "a(b" or "Cat.*" is
  // looked for as it is written.
  const std::string b = EscapeForPattern(base);
  CaptionRegex firstCopy(b + " - " + word + "$");
  CaptionRegex numberedCopy(b + " - " + word + "(\\((?<value>[1-9]\\d*)\\))$");
  const size_t baseLen = Utf16Length(base);
  const int32_t baseFirst = FirstUtf16Unit(base);

  std::vector<int32_t> used;
  bool haveFirst = false;
  for (const auto& L : FItems) {
    const std::string& t = L->title;
    // A cheap filter before any regex runs: a title shorter than the base in UTF-16 units, or with
    // a different first unit, cannot begin with the base. With an empty base, baseFirst is -1 and
    // nothing is skipped.
    if (baseFirst >= 0 && (Utf16Length(t) < baseLen || FirstUtf16Unit(t) != baseFirst)) continue;
    // Only the first unnumbered copy found is recorded; it stands for number 1.
    if (!haveFirst && firstCopy.search(t)) {
      haveFirst = true;
      used.push_back(1);
    }
    if (numberedCopy.search(t)) {
      const auto v = numberedCopy.group("value");
      if (v) {
        // Numbers too large for int32_t are left out of the used list.
        if (const auto n = ParseCopyNumber(*v)) used.push_back(*n);
      }
    }
  }
  // After sorting, the walk finds the smallest free number from 1: used {1,2,4} gives 3, {2,3}
  // gives 1, and a duplicate 1 is passed over because v < n only continues.
  std::sort(used.begin(), used.end());
  int32_t n = 1;
  for (const int32_t v : used) {
    if (v == n)
      ++n;
    else if (v > n)
      break;
  }
  // Number 1 is written without brackets, the form firstCopy recognises; later numbers get "(n)".
  if (n == 1) return base + " - " + word;
  return base + " - " + word + "(" + std::to_string(n) + ")";
}

// ---------------------------------------------------------------------------
// Nesting and the list view

int32_t CLayerMngr::getNestLevel(int32_t index) const {
  // Counts markers on the shorter side of index, from the top when it lies in the upper half and
  // from the bottom otherwise. For begin, raster, end at 0, 1 and 2, index 1 counts the begin
  // below it and gets level 1.
  if (!chkIndex(index)) return -1;
  const int32_t n = getLayerCount();
  int32_t level = 0;
  if (index > n / 2) {
    for (int32_t i = n - 1; i > index; --i) {
      const eLayerType t = FItems[size_t(i)]->LayerType();
      if (t == ltSetBegin) --level;
      if (t == ltSetEnd) ++level;
    }
    // A begin marker's own end marker lies above it and is no enclosing set.
    if (isType(index, ltSetBegin)) --level;
  } else {
    for (int32_t i = 0; i < index; ++i) {
      const eLayerType t = FItems[size_t(i)]->LayerType();
      if (t == ltSetBegin) ++level;
      if (t == ltSetEnd) --level;
    }
    // An end marker sits inside the set opened by its own begin marker below it, so that set is
    // taken off.
    if (isType(index, ltSetEnd)) --level;
  }
  return level;
}

int32_t CLayerMngr::getMaxNestLevel() const {
  // depth starts at -1 so a top-level set is depth 0 and its members level 1: rasters alone give
  // 0, and one set holding a raster gives 1.
  int32_t depth = -1;
  int32_t result = 0;
  for (const auto& L : FItems) {
    switch (L->LayerType()) {
      case ltSetBegin:
        ++depth;
        result = std::max(result, depth);
        break;
      case ltSetEnd:
        --depth;
        break;
      case ltRaster:
      case ltText:
        result = std::max(result, depth + 1);
        break;
      default:
        break;
    }
  }
  return result;
}

int32_t CLayerMngr::getParentSet(int32_t index) const {
  const int32_t n = getLayerCount();
  if (n == 0) return -1;
  // The index is clamped into the stack; the top layer and any layer at nest level 0 answer with
  // themselves.
  index = std::clamp(index, 0, n - 1);
  if (index == n - 1 || getNestLevel(index) == 0) return index;
  // A begin marker starts inside its own set: its end marker is not the
  // parent.
  int32_t sum = isType(index, ltSetBegin) ? -1 : 0;
  // Walking up, each begin marker opens a nested set to skip and each end marker closes one; the
  // first end marker that brings sum to 1 closes the enclosing set.
  for (int32_t i = index + 1; i < n; ++i) {
    const eLayerType t = FItems[size_t(i)]->LayerType();
    if (t == ltSetBegin) --sum;
    if (t == ltSetEnd && ++sum == 1) return i;
  }
  // The layer count when no end marker closes the set, as with unbalanced markers.
  return n;
}

int32_t CLayerMngr::getListviewableLayerCount() const {
  int32_t rows = 0;
  // Walks from the top down: begin markers make no row, every other layer makes one, and a
  // collapsed set's end marker jumps below its begin marker. E3 R2 R1 B0 give 1 row collapsed and
  // 3 expanded.
  int32_t i = getMaxIndex();
  while (i >= 0) {
    const CLayerData& L = *FItems[size_t(i)];
    if (L.LayerType() == ltSetBegin) {
      --i;
      continue;
    }
    ++rows;
    if (L.LayerType() == ltSetEnd && !L.IsExpand()) {
      const int32_t b = pairIndex(i);
      // An unpaired end marker just steps one layer down.
      i = b >= 0 ? b - 1 : i - 1;
    } else {
      --i;
    }
  }
  return rows;
}

// Walks the rows of the list view from the bottom of the stack: f (layer
// index, row) for each, until f returns false. Begin markers are no rows; a
// collapsed set shows only its end marker. Returns the number of rows walked.
template <class F>
int32_t CLayerMngr::forEachListviewRow(F f) const {
  const int32_t n = getLayerCount();
  int32_t rows = 0;
  int32_t i = 0;
  while (i < n) {
    if (FItems[size_t(i)]->LayerType() == ltSetBegin) {
      const int32_t e = pairIndex(i);
      // A collapsed set jumps straight to its end marker, which is then visited as the set's row;
      // an expanded or unpaired begin marker is stepped over.
      i = e >= 0 && !FItems[size_t(e)]->IsExpand() ? e : i + 1;
      continue;
    }
    if (!f(i, rows)) break;
    ++rows;
    ++i;
  }
  return rows;
}

int32_t CLayerMngr::ListviewIndex2LayerIndex(int32_t row) const {
  // A negative row gives 0; a row past the last one gives the layer count.
  if (row < 0) return 0;
  int32_t found = getLayerCount();
  forEachListviewRow([&](int32_t i, int32_t r) {
    if (r != row) return true;
    found = i;
    return false;
  });
  return found;
}

int32_t CLayerMngr::LayerIndex2ListviewIndex(int32_t index) const {
  if (!chkIndex(index)) return -1;
  int32_t found = -1;
  const int32_t rows = forEachListviewRow([&](int32_t i, int32_t r) {
    if (i != index) return true;
    found = r;
    return false;
  });
  // A begin marker or a layer of a collapsed set is no row.
  return found >= 0 ? found : rows;
}

namespace {

// Calls f (end marker index) for every set enclosing the layer at index, from
// the innermost outward, until f returns false.
template <class F>
void ForEachEnclosingSet(const CLayerList& items, int32_t index, F f) {
  // index must be valid. Nested begin markers raise depth, and an end marker met at depth 0 closes
  // a set that encloses index.
  const int32_t n = int32_t(items.size());
  // A begin marker starts inside its own set.
  int32_t depth = items[size_t(index)]->LayerType() == ltSetBegin ? 1 : 0;
  for (int32_t i = index + 1; i < n; ++i) {
    const eLayerType t = items[size_t(i)]->LayerType();
    if (t == ltSetBegin) {
      ++depth;
    } else if (t == ltSetEnd) {
      if (depth > 0) {
        --depth;
      } else if (!f(i)) {
        return;
      }
    }
  }
}

}  // namespace

TLayerSheetColorInfo CLayerMngr::GetParentLayersetSheetColorInfo(int32_t index) const {
  TLayerSheetColorInfo info;
  // A bad index returns default info; otherwise the info of the nearest enclosing set whose sheet
  // colour is set, or the default when there is none.
  if (!chkIndex(index)) return info;
  ForEachEnclosingSet(FItems, index, [&](int32_t e) {
    const CLayerData& L = *FItems[size_t(e)];
    if (L.SheetColor() == lscNone) return true;
    info = L.SheetColorInfo();
    return false;
  });
  return info;
}

bool CLayerMngr::isParentLayersetVisible(int32_t index) const {
  if (!chkIndex(index)) return false;
  bool visible = true;
  // Only the end markers of enclosing sets are consulted; the first hidden one stops the walk with
  // false, and no enclosing set gives true.
  ForEachEnclosingSet(FItems, index, [&](int32_t e) {
    visible = FItems[size_t(e)]->Visible();
    return visible;
  });
  return visible;
}

bool CLayerMngr::isLayerVisible(int32_t index) const {
  if (!chkIndex(index) || !FItems[size_t(index)]->Visible()) return false;
  // A clipped layer also needs its clip base, found through getClipParent, to be visible.
  if (FItems[size_t(index)]->isClipped()) {
    const CLayerData* parent = getLayer(getClipParent(index));
    if (parent != nullptr && !parent->Visible()) return false;
  }
  return isParentLayersetVisible(index);
}

// ---------------------------------------------------------------------------
// Visibility

int32_t CLayerMngr::getVisibleCount() const {
  return int32_t(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& L) { return L->Visible(); }));
}

int32_t CLayerMngr::getVisibleCountEx() const {
  // Counts visible raster and text layers; a hidden paired set, judged by its begin marker, is
  // skipped whole, from the begin marker to past its end marker.
  const int32_t n = getLayerCount();
  int32_t count = 0;
  int32_t i = 0;
  while (i < n) {
    const CLayerData& L = *FItems[size_t(i)];
    if (L.LayerType() == ltSetBegin) {
      const int32_t e = pairIndex(i);
      i = e >= 0 && !L.Visible() ? e + 1 : i + 1;
      continue;
    }
    if (IsRasterOrText(L) && L.Visible()) ++count;
    ++i;
  }
  return count;
}

bool CLayerMngr::makeVisBackup(std::vector<uint8_t>& ABuffer) const {
  // One byte per layer, bottom first: 1 visible, 0 hidden.
  return BackupPerLayer(FItems, ABuffer,
                        [](const CLayerData& L) { return uint8_t(L.Visible() ? 1 : 0); });
}

void CLayerMngr::SetLayerVisible(int32_t index, bool visible) {
  CLayerData* L = getLayer(index);
  if (L == nullptr) return;
  L->SetVisible(visible);
  // Either marker carries its partner along, so both markers of a set keep the same visibility.
  if (L->LayerSetPair() != nullptr) L->LayerSetPair()->SetVisible(visible);
}

bool CLayerMngr::visAll(bool visible) {
  if (FItems.empty()) return false;
  for (auto& L : FItems)
    L->SetVisible(visible);
  return true;
}

void CLayerMngr::flipSet(int32_t beginIndex, int32_t endIndex) {
  CLayerData& end = *FItems[size_t(endIndex)];
  if (!end.Visible()) {
    // A hidden set is shown as it was; its members keep their visibility.
    end.SetVisible(true);
    FItems[size_t(beginIndex)]->SetVisible(true);
    return;
  }
  // For a visible set, both markers stay as they are and only the members between are inverted;
  // nested sets follow the same rule recursively.
  int32_t i = beginIndex + 1;
  while (i < endIndex) {
    const int32_t e = isType(i, ltSetBegin) ? pairIndex(i) : -1;
    // A nested begin marker whose end lies inside this set is handled as a unit; an unpaired
    // marker is flipped like any plain layer.
    if (e >= 0 && e < endIndex) {
      flipSet(i, e);
      i = e + 1;
      continue;
    }
    CLayerData& L = *FItems[size_t(i)];
    L.SetVisible(!L.Visible());
    ++i;
  }
}

bool CLayerMngr::visFlip() {
  if (FItems.empty()) return false;
  const int32_t n = getLayerCount();
  int32_t i = 0;
  while (i < n) {
    // Top-level paired sets go through flipSet; every other layer, unpaired markers included, is
    // inverted.
    const int32_t e = isType(i, ltSetBegin) ? pairIndex(i) : -1;
    if (e >= 0) {
      flipSet(i, e);
      i = e + 1;
      continue;
    }
    CLayerData& L = *FItems[size_t(i)];
    L.SetVisible(!L.Visible());
    ++i;
  }
  return true;
}

bool CLayerMngr::visOnlyImpl(int32_t index, bool keepEndMarkers) {
  if (!chkIndex(index)) return false;
  const int32_t n = getLayerCount();
  int32_t i = 0;
  while (i < n) {
    CLayerData& L = *FItems[size_t(i)];
    const int32_t e = L.LayerType() == ltSetBegin ? pairIndex(i) : -1;
    if (e >= 0) {
      CLayerData& end = *FItems[size_t(e)];
      // When index is a marker, the whole set is shown and its contents are left untouched.
      if (index == i || index == e) {
        L.SetVisible(true);
        end.SetVisible(true);
        i = e + 1;
      } else if (index > i && index < e) {
        L.SetVisible(true);
        end.SetVisible(true);
        ++i;
      } else {
        // A set not holding index is hidden through its markers only; its members keep their
        // visibility.
        L.SetVisible(false);
        end.SetVisible(false);
        i = e + 1;
      }
      continue;
    }
    // The end marker of a set entered above is reached again here: visOnly hides it because i !=
    // index, while visOnlyEx leaves it shown.
    if (!(keepEndMarkers && L.LayerType() == ltSetEnd)) L.SetVisible(i == index);
    ++i;
  }
  return true;
}

bool CLayerMngr::visOnly(int32_t index) {
  return visOnlyImpl(index, false);
}

bool CLayerMngr::visOnlyEx(int32_t index) {
  return visOnlyImpl(index, true);
}

int32_t CLayerMngr::changeVis(int32_t index, int32_t count, bool visible) {
  if (!chkIndex(index) || count <= 0) return 0;
  // count is cut to the layers left: index 2 and count 10 in a 5-layer stack change 3 layers and
  // return 3.
  count = std::min(count, getLayerCount() - index);
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->SetVisible(visible);
  return count;
}

// ---------------------------------------------------------------------------
// Old-style groups. The levels are read from the layers themselves (their
// low byte, as groupAry holds them); groupAry is refreshed whenever an
// operation reads it, so that it never answers with levels of an older order.

int32_t CLayerMngr::groupLevelAt(int32_t index) const {
  // Only the low byte of the stored level counts.
  return FItems[size_t(index)]->getGroupLevel() & 0xFF;
}

bool CLayerMngr::initGroupAry(bool make) {
  // With make false the array is only refreshed when it already exists; make true allocates it if
  // needed.
  if (!make && !DynArrayIsValid(groupAry)) return false;
  const int32_t n = getLayerCount();
  if (!DynArrayAlloc(groupAry, 1, n)) return false;
  auto* p = static_cast<uint8_t*>(groupAry.ptr);
  for (int32_t i = 0; i < n; ++i)
    p[i] = uint8_t(groupLevelAt(i));
  return true;
}

int32_t CLayerMngr::getMaxGroupLevel(bool make) {
  // -1 when the array is missing and make is false, or when it cannot be allocated; otherwise the
  // highest level, 0 for an empty stack.
  if (!initGroupAry(make)) return -1;
  int32_t m = 0;
  for (int32_t i = 0; i < getLayerCount(); ++i)
    m = std::max(m, groupLevelAt(i));
  return m;
}

int32_t CLayerMngr::countGroupMember(int32_t index, bool make) {
  if (!chkIndex(index) || !initGroupAry(make)) return -1;
  const int32_t level = groupLevelAt(index);
  // Members are the run directly above index with a higher level: levels 0,1,2,1,0 give 3 members
  // for index 0 and 1 for index 1.
  int32_t i = index + 1;
  while (i < getLayerCount() && groupLevelAt(i) > level)
    ++i;
  return i - index - 1;
}

int32_t CLayerMngr::findGroupParent(int32_t index, int32_t& maxLevel, bool make) {
  // The parent is the nearest layer below with a lower level. maxLevel collects the highest level
  // from index down to it, or to the bottom, and is -1 for a bad index.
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

bool CLayerMngr::canGroupIn(int32_t index, bool make) {
  // Index 0 never groups in; the layer below must have at least the same level, and no layer may
  // already be at kGroupInLevelLimit.
  if (index <= 0 || !chkIndex(index)) return false;
  const int32_t maxLevel = getMaxGroupLevel(make);
  return maxLevel >= 0 && maxLevel < kGroupInLevelLimit &&
         groupLevelAt(index - 1) >= groupLevelAt(index);
}

bool CLayerMngr::canGroupOut(int32_t index, bool make) {
  if (index <= 0 || !chkIndex(index) || !initGroupAry(make)) return false;
  return groupLevelAt(index) > 0;
}

bool CLayerMngr::doGroup(int32_t index, bool groupIn, bool make) {
  if (!(groupIn ? canGroupIn(index, make) : canGroupOut(index, make))) return false;
  // canGroupIn and canGroupOut have just built or refreshed groupAry, so make is false. The layer
  // moves with all its members, index through index + members, by one level.
  const int32_t members = countGroupMember(index, false);
  for (int32_t i = index; i <= index + members; ++i)
    FItems[size_t(i)]->addGroupLevel(groupIn ? 1 : -1);
  (void)initGroupAry(false);
  return true;
}

int32_t CLayerMngr::modifyGroup(int32_t index, int32_t count, int32_t delta, bool make) {
  if (!chkIndex(index) || count <= 0 || !initGroupAry(make)) return 0;
  count = std::min(count, getLayerCount() - index);
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->addGroupLevel(delta);
  (void)initGroupAry(false);
  return count;
}

bool CLayerMngr::changeGroupLevel(std::span<const uint8_t> levels, int32_t index, int32_t count) {
  // levels is indexed by layer index, not from the start of the range: levels[i] goes to layer i,
  // so it must hold index + count entries. A count of 0 at a valid index is accepted and changes
  // nothing.
  if (!chkIndex(index) || count < 0 || int64_t(index) + count > getLayerCount() ||
      int64_t(index) + count > int64_t(levels.size()))
    return false;
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->setGroupLevel(levels[size_t(i)]);
  if (DynArrayIsValid(groupAry)) (void)initGroupAry(false);
  return true;
}

int32_t CLayerMngr::findGroupVisibleParent(int32_t index, bool make) {
  int32_t maxLevel = 0;
  // Climbs parent by parent to the nearest visible one; -1 when none is visible.
  int32_t p = findGroupParent(index, maxLevel, make);
  while (p >= 0 && !FItems[size_t(p)]->Visible())
    p = findGroupParent(p, maxLevel, false);
  return p;
}

bool CLayerMngr::isTopParentVis(int32_t index, bool make) {
  int32_t maxLevel = 0;
  // True only when every parent up to a level-0 one is visible; a layer without a parent, such as
  // a level-0 layer, gives false.
  int32_t p = findGroupParent(index, maxLevel, make);
  while (p >= 0) {
    if (!FItems[size_t(p)]->Visible()) return false;
    if (groupLevelAt(p) == 0) return true;
    p = findGroupParent(p, maxLevel, false);
  }
  return false;
}

bool CLayerMngr::canMoveLayers(int32_t dst, int32_t src, int32_t count, bool make) {
  if (!chkIndex(src) || dst < 0 || dst > getLayerCount()) return false;
  const int32_t members = countGroupMember(src, make);
  // count must be exactly the group at src, the layer and its members. dst must lie outside it and
  // may equal the layer count, meaning the top.
  if (members < 0 || count != members + 1) return false;
  return dst < src || dst > src + count;
}

int32_t CLayerMngr::moveLayers(int32_t dst, int32_t src, int32_t count) {
  if (!canMoveLayers(dst, src, count, true)) return -1;
  int32_t target = 0;
  // The group is relevelled to the level of the layer below dst, one deeper when that layer has
  // members. A level-1 layer with members below dst gives target 2, and dst 0 gives 0.
  if (dst > 0) target = groupLevelAt(dst - 1) + (countGroupMember(dst - 1, false) > 0 ? 1 : 0);
  const int32_t delta = target - groupLevelAt(src);
  for (int32_t i = src; i < src + count; ++i)
    FItems[size_t(i)]->addGroupLevel(delta);

  // Popping the group's layers and inserting them at dst keeps their order:
  // a rotation of the range between, which needs no memory and cannot fail.
  const auto b = FItems.begin();
  int32_t pos = 0;
  if (src < dst) {
    // For src 1, count 2, dst 5 over A B C D E, rotating [1,5) to start at D gives A D E B C, and
    // the group starts at dst - count = 3.
    std::rotate(b + src, b + src + count, b + dst);
    pos = dst - count;
  } else {
    std::rotate(b + dst, b + src, b + src + count);
    pos = dst;
  }
  renumberIndex();
  (void)initGroupAry(false);
  return pos;
}

bool CLayerMngr::canBindBelow(int32_t index) const {
  // Both layers must be raster or text, the upper one must have no group members above it, and the
  // lower one's level must be the same or one less.
  if (index < 1 || index > getMaxIndex()) return false;
  const CLayerData& upper = *FItems[size_t(index)];
  const CLayerData& lower = *FItems[size_t(index - 1)];
  if (!IsRasterOrText(upper) || !IsRasterOrText(lower)) return false;
  const int32_t level = groupLevelAt(index);
  if (index + 1 < getLayerCount() && groupLevelAt(index + 1) > level) return false;
  const int32_t lowerLevel = groupLevelAt(index - 1);
  return lowerLevel == level || lowerLevel == level - 1;
}

bool CLayerMngr::hasExtendSize(int32_t index) const {
  const CLayerData* L = getLayer(index);
  if (L == nullptr) return false;
  if (L->LayerType() == ltRaster) return L->hasExtendSize();
  if (L->LayerType() != ltSetEnd) return false;
  // For an end marker, any raster between its begin marker and itself counts. An unpaired end
  // marker gives b = -1, which stops the loop at once.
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
  // Negative numbers are refused; the number is stored as given.
  if (!chkIndex(index) || n < 0) return false;
  FItems[size_t(index)]->setLinkIndex(n);
  return true;
}

bool CLayerMngr::linkLayer(int32_t a, int32_t b) {
  if (!chkIndex(a) || !chkIndex(b) || a == b) return false;
  CLayerData& A = *FItems[size_t(a)];
  // When a already has a partner, b takes a's number and leaves any group it was in.
  if (isLinked(a)) {
    FItems[size_t(b)]->setLinkIndex(A.getLinkIndex());
    return true;
  }
  std::unordered_set<int32_t> used;
  for (const auto& L : FItems)
    used.insert(L->getLinkIndex());
  // Otherwise both get the smallest positive number no layer uses: numbers {0,1,3} in use give 2.
  // A number a holds without a partner is replaced.
  int32_t n = 1;
  while (used.count(n) != 0)
    ++n;
  A.setLinkIndex(n);
  FItems[size_t(b)]->setLinkIndex(n);
  return true;
}

bool CLayerMngr::unlinkLayer(int32_t a, int32_t b) {
  if (!isLinked(a, b)) return false;
  // b leaves first, so a is unlinked too when b was its last partner.
  FItems[size_t(b)]->unlink();
  if (countLinkLayers(a) == 0) FItems[size_t(a)]->unlink();
  return true;
}

int32_t CLayerMngr::countLinkLayers(int32_t index) const {
  if (!chkIndex(index)) return 0;
  const int32_t n = FItems[size_t(index)]->getLinkIndex();
  // Number 0 means not linked, so it counts no partners.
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
  // a must have a partner, and both must share its number.
  return chkIndex(a) && chkIndex(b) && a != b && isLinked(a) &&
         FItems[size_t(a)]->getLinkIndex() == FItems[size_t(b)]->getLinkIndex();
}

bool CLayerMngr::makeAllLinkBackup(std::vector<int32_t>& ABuffer) const {
  return BackupPerLayer(FItems, ABuffer, [](const CLayerData& L) { return L.getLinkIndex(); });
}

namespace {

LDATA LinkPair(int32_t index, int32_t link) {
  // The layer index and link number are stored as two 16-bit words.
  LDATA d{};
  d.w0 = uint16_t(index);
  d.w1 = uint16_t(link);
  return d;
}

}  // namespace

bool CLayerMngr::makeLinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                                std::vector<LDATA>& ABuffer) const {
  // Records each layer whose number linkLayer(a, b) may change, with its present number: b, b's
  // only partner, and a when a has none yet. That makes at most three entries, the size of the
  // buffer.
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

bool CLayerMngr::makeUnlinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                                  std::vector<LDATA>& ABuffer) const {
  // Mirrors unlinkLayer: b is always recorded, and a only when b is its only partner.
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

void CLayerMngr::renumberLinkIndex(const CLayerList& ALayers) const {
  // ALayers is a separate list whose numbers are remapped against the numbers already in this
  // stack. A layer whose number no other layer of ALayers shares becomes 0.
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
  // The walk runs from the top. With {0,1,2} in use and numbers 5, 5, 7 from the bottom, the lone
  // 7 becomes 0 and both 5s become 3. done keeps renumbered layers out of later groups whose old
  // number equals a new one.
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

bool CLayerMngr::canMoveTogether(int32_t index1, int32_t index2) const {
  if (!chkIndex(index1) || !chkIndex(index2)) return false;
  const CLayerData& A = *FItems[size_t(index1)];
  const eLayerType t2 = FItems[size_t(index2)]->LayerType();
  // A begin marker as index1, or any marker as index2, moves nothing; index2 equal to index1
  // always moves.
  if (A.LayerType() == ltSetBegin || t2 == ltSetBegin || t2 == ltSetEnd) return false;
  if (index1 == index2) return true;
  const bool aIsEnd = A.LayerType() == ltSetEnd;
  // A plain layer without a link number moves nothing else.
  if (!aIsEnd && A.getLinkIndex() == 0) return false;
  if (isLinked(index1, index2)) return true;
  if (aIsEnd) {
    const int32_t b = pairIndex(index1);
    // A layer inside the set whose end marker is index1 moves with it.
    if (b >= 0 && index2 > b && index2 < index1) return true;
  }
  bool together = false;
  // Otherwise index2 moves when an enclosing set's end marker is linked to index1; the innermost
  // linked one ends the walk.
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

bool CLayerMngr::isClippingOfUpperLayer(int32_t index) const {
  // Whether a layer at index would join the clipping group of the one above it: that layer must be
  // clipped, not an end marker and not pass-through.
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
  const int32_t n = int32_t(items.size());
  // The base must not be the top layer, clipped itself or pass-through; a base set whose end
  // marker is not above it has no members.
  if (index < 0 || index >= n - 1) return 0;
  const CLayerData& base = *items[size_t(index)];
  if (base.isClipped() || IsPassThrough(base)) return 0;
  int32_t i = index + 1;
  if (base.LayerType() == ltSetBegin) {
    // The set is the base: members start above its end marker.
    const int32_t e = m.indexOf(base.LayerSetPair());
    if (e <= index) return 0;
    i = e + 1;
  }
  int32_t count = 0;
  while (i < n) {
    const CLayerData& L = *items[size_t(i)];
    // Members are the unbroken run of clipped layers above the base; an unclipped layer, an end
    // marker or a pass-through layer ends it. A base at 0 with clipped rasters at 1 and 2 and an
    // unclipped layer at 3 gives f(1,1), f(2,2) and 2.
    if (!L.isClipped() || L.LayerType() == ltSetEnd || IsPassThrough(L)) break;
    int32_t last = i;
    if (L.LayerType() == ltSetBegin) {
      const int32_t e = m.indexOf(L.LayerSetPair());
      // A member set whose end marker is not above its begin marker stops the walk.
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

int32_t CLayerMngr::countClipMember(int32_t index) const {
  return ForEachClipMember(*this, FItems, index, [](int32_t, int32_t) {});
}

int32_t CLayerMngr::getClipParent(int32_t index) const {
  // Steps down through clipped layers to the first unclipped one, jumping a clipped set from its
  // end marker to below its begin marker. It stops at a begin marker, a pass-through end marker or
  // index 0, and an unclipped index returns itself.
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

bool CLayerMngr::isClippingGroup(int32_t index) const {
  const int32_t p = getClipParent(index);
  const CLayerData* P = getLayer(p);
  // The parent must be an unclipped, non-pass-through layer that is not a begin marker and has at
  // least one member.
  return P != nullptr && !P->isClipped() && P->LayerType() != ltSetBegin && !IsPassThrough(*P) &&
         countClipMember(p) > 0;
}

bool CLayerMngr::releaseClipGroup(int32_t index) {
  const int32_t p = getClipParent(index);
  if (!chkIndex(p)) return false;
  // Clears the clip flag of each member: both markers of a member set, or the same single layer
  // twice. True even when there were no members.
  ForEachClipMember(*this, FItems, p, [&](int32_t first, int32_t last) {
    FItems[size_t(first)]->ChangeUnderLyrClip(false);
    FItems[size_t(last)]->ChangeUnderLyrClip(false);
  });
  return true;
}

// ---------------------------------------------------------------------------
// Layer sets

int32_t CLayerMngr::InsertLayerSet(int32_t index, TLayerMode mode, const std::string& caption,
                                   bool visible) {
  if (index < 0) return -1;
  try {
    auto begin = std::make_unique<CLayerData>(index, false);
    auto end = std::make_unique<CLayerData>(index + 1, false);
    // createLayer keeps the mode to the 23 modes.
    if (!begin->createLayer(wholeSize.x, wholeSize.y, mode, ltSetBegin) ||
        !end->createLayer(wholeSize.x, wholeSize.y, mode, ltSetEnd)) {
      ShowWarning(kMsgLayerInitFailed);
      return -1;
    }
    // The markers point at each other; pairIndex later checks that the begin marker lies below its
    // end marker.
    begin->SetLayerSetPair(end.get());
    end->SetLayerSetPair(begin.get());
    begin->title = kSetBeginTitle;
    end->title = caption;
    // With room for both markers reserved, the two insertions cannot fail.
    FItems.reserve(FItems.size() + 2);
    CLayerData& B = *begin;
    CLayerData& E = *end;
    const int32_t b = insertAt(index, std::move(begin));
    // The end marker goes directly above the begin marker; an index past the top appends both, so
    // b is then the old count.
    const int32_t e = insertAt(b + 1, std::move(end));
    renumberIndex();
    B.SetVisible(visible);
    E.SetVisible(visible);
    // FTotalLayerset counts the sets ever inserted and wraps instead of overflowing.
    FTotalLayerset = WrapAdd(FTotalLayerset, 1);
    // The end marker's index is returned, the slot the list view shows for the set.
    return e;
  } catch (const std::exception&) {
    return -1;
  }
}

std::unique_ptr<CLayerList> CLayerMngr::ExtractLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return nullptr;
  const int32_t b = pairIndex(endIndex);
  if (b < 0) return nullptr;
  std::unique_ptr<CLayerList> out;
  // Reserving before anything moves means the push_backs below cannot throw halfway, so a shortage
  // leaves the stack unchanged.
  try {
    out = std::make_unique<CLayerList>();
    out->reserve(size_t(endIndex - b + 1));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The set's layers, begin to end marker inclusive, move out in stack order.
  for (int32_t i = b; i <= endIndex; ++i)
    out->push_back(std::move(FItems[size_t(i)]));
  FItems.erase(FItems.begin() + b, FItems.begin() + endIndex + 1);
  chkCurIndex();
  renumberIndex();
  return out;
}

bool CLayerMngr::DeleteLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return false;
  const int32_t b = pairIndex(endIndex);
  if (b < 0) return false;
  // Only a paired end marker is accepted; the set's layers are freed and their slots erased in one
  // step.
  for (int32_t i = b; i <= endIndex; ++i)
    FItems[size_t(i)].reset();
  FItems.erase(FItems.begin() + b, FItems.begin() + endIndex + 1);
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CLayerMngr::MoveLayerSet(int32_t endIndex, int32_t newIndex) {
  if (!isType(endIndex, ltSetEnd)) return false;
  const int32_t b = pairIndex(endIndex);
  // A newIndex inside the set is refused.
  if (b < 0 || (newIndex >= b && newIndex <= endIndex)) return false;
  // Moving the set's layers one by one to newIndex (clamped into the list)
  // keeps their order: a rotation of the range between.
  const auto it = FItems.begin();
  // For the set at 1..2 in A B C D E and newIndex 4, rotating [1,5) to start at D gives A D E B C.
  if (endIndex < newIndex) {
    const int32_t dst = std::min(newIndex, getMaxIndex());
    std::rotate(it + b, it + endIndex + 1, it + dst + 1);
  } else {
    const int32_t dst = std::max(newIndex, 0);
    std::rotate(it + dst, it + b, it + endIndex + 1);
  }
  renumberIndex();
  return true;
}

void CLayerMngr::ExpandLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return;
  CLayerData& E = *FItems[size_t(endIndex)];
  // Both markers flip together, so the set's two markers keep the same expanded state.
  E.ChangeExpand();
  if (E.LayerSetPair() != nullptr) E.LayerSetPair()->ChangeExpand();
}

bool CLayerMngr::CanMoveLayerset(int32_t dst, int32_t src) const {
  const int32_t n = getLayerCount();
  // dst may equal the layer count, meaning the top; the destination must lie outside the set.
  if (dst < 0 || dst > n || src < 0 || src > n || dst == src || !isType(src, ltSetEnd))
    return false;
  const int32_t b = pairIndex(src);
  return b >= 0 && (dst < b || dst > src);
}

bool CLayerMngr::CanDropIntoLayerset(int32_t dst, int32_t src) const {
  if (!chkIndex(dst) || !chkIndex(src) || dst == src || !isType(dst, ltSetEnd)) return false;
  // dst must be an end marker, the set to drop into. A plain layer can always drop into it, and an
  // unpaired end marker is accepted too.
  if (!isType(src, ltSetEnd)) return true;
  const int32_t b = pairIndex(src);
  // A set cannot drop into itself or into a set it contains.
  return b < 0 || dst < b || dst > src;
}

// ---------------------------------------------------------------------------
// Undo glue

bool CLayerMngr::doUndo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect,
                        udUpdateType& updateType) {
  return doUndoRedo(AUndoMngr, false, layerIndex, ARect, updateType);
}

bool CLayerMngr::doRedo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect,
                        udUpdateType& updateType) {
  return doUndoRedo(AUndoMngr, true, layerIndex, ARect, updateType);
}

bool CLayerMngr::doUndoRedo(CUndoMngrEx& AUndoMngr, bool redo, int32_t& layerIndex, TRect& ARect,
                            udUpdateType& updateType) {
  CUndoData* top = nullptr;
  // Peeks at the top record of the chosen history, finds its layer by unique id, then pops it.
  const bool haveTop = redo ? AUndoMngr.getTopRedo(top) : AUndoMngr.getTopUndo(top);
  if (!haveTop || top == nullptr) {
    // An empty history reports layerIndex -1 and updateType 0.
    layerIndex = -1;
    updateType = 0;
    return false;
  }
  updateType = top->getUpdateType();
  layerIndex = findLayer(top->getLayerID());
  CLayerData* layer = getLayer(layerIndex);
  // Only structural records can be restored without their layer.
  if (layer == nullptr && top->getDataType() != uddtComplex) {
    if (redo)
      AUndoMngr.popRedo();
    else
      AUndoMngr.popUndo();
    return false;
  }
  sBox box{};
  const bool ok =
      redo ? AUndoMngr.popRedo(layerIndex, layer, box) : AUndoMngr.popUndo(layerIndex, layer, box);
  if (ok) {
    // The box the record covered becomes ARect for the caller to refresh.
    ARect = BoxToTRect(box);
    return true;
  }
  if (!redo) {
    // The history no longer matches the document.
    ShowWarning(kMsgUndoFailed);
    // Only a failed undo warns and clears the whole history; a failed redo just answers false.
    AUndoMngr.cleanAll();
  }
  return false;
}
