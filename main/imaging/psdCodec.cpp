// The blend-key table and PackBits, shared by the PSD reader and writer.
#include <algorithm>
#include <cstring>

#include "main/imaging/psdCodec.h"

namespace {

struct SKeyOfMode {
  TLayerMode mode;
  TPsdKey key;
};

// Every mode has its nearest key; the keys without a mode of ours read as
// LM_STD. Add reads as the format's linear dodge, the negative subtract as
// its linear burn.
constexpr SKeyOfMode kKeyTable[] = {
    {LM_STD, {'n', 'o', 'r', 'm'}},        {LM_MUL, {'m', 'u', 'l', ' '}},
    {LM_ADD, {'l', 'd', 'd', 'g'}},        {LM_SUB, {'f', 's', 'u', 'b'}},
    {LM_SCR, {'s', 'c', 'r', 'n'}},        {LM_OVLY, {'o', 'v', 'e', 'r'}},
    {LM_HARDLIGHT, {'h', 'L', 'i', 't'}},  {LM_SOFTLIGHT, {'s', 'L', 'i', 't'}},
    {LM_DIF, {'d', 'i', 'f', 'f'}},        {LM_EXCLUSION, {'s', 'm', 'u', 'd'}},
    {LM_DARK, {'d', 'a', 'r', 'k'}},       {LM_LIGHT, {'l', 'i', 't', 'e'}},
    {LM_BURN, {'i', 'd', 'i', 'v'}},       {LM_DODGE, {'d', 'i', 'v', ' '}},
    {LM_HUE, {'h', 'u', 'e', ' '}},        {LM_SATURATION, {'s', 'a', 't', ' '}},
    {LM_COLOR, {'c', 'o', 'l', 'r'}},      {LM_LUMINOSITY, {'l', 'u', 'm', ' '}},
    {LM_SUBNEG, {'l', 'b', 'r', 'n'}},     {LM_LINEARLIGHT, {'l', 'L', 'i', 't'}},
    {LM_VIVIDLIGHT, {'v', 'L', 'i', 't'}}, {LM_PINLIGHT, {'p', 'L', 'i', 't'}},
    {LM_PASSTHROUGH, {'p', 'a', 's', 's'}},
};

}  // namespace

TPsdKey PsdKeyOfMode(TLayerMode mode) {
  for (const SKeyOfMode& e : kKeyTable)
    if (e.mode == mode) return e.key;
  return kKeyTable[0].key;
}

TLayerMode PsdModeOfKey(const TPsdKey& key) {
  for (const SKeyOfMode& e : kKeyTable)
    if (e.key == key) return e.mode;
  return LM_STD;
}

// A run of 2 or more equal bytes becomes a repeat (257 - n, byte); other
// bytes go into literals (n - 1, bytes); neither is longer than 128. A pair
// inside literals is kept literal, which codes no longer and keeps runs few.
size_t PsdPackBitsEncodeRow(const uint8_t* row, size_t width, std::vector<uint8_t>& out) {
  const size_t before = out.size();
  size_t i = 0;
  while (i < width) {
    size_t run = 1;
    while (i + run < width && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3 || (run == 2 && (i + 2 >= width))) {
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // Literal: up to the next run of three or 128 bytes.
    size_t n = 0;
    while (i + n < width && n < 128) {
      if (i + n + 2 < width && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2]) break;
      ++n;
    }
    out.push_back(uint8_t(n - 1));
    out.insert(out.end(), row + i, row + i + n);
    i += n;
  }
  return out.size() - before;
}

bool PsdPackBitsDecodeRow(std::span<const uint8_t> in, uint8_t* row, size_t width) {
  size_t pos = 0;
  size_t done = 0;
  while (done < width) {
    if (pos >= in.size()) return false;
    const auto c = int8_t(in[pos++]);
    if (c >= 0) {
      const size_t n = size_t(c) + 1;
      if (n > width - done || n > in.size() - pos) return false;
      std::memcpy(row + done, in.data() + pos, n);
      pos += n;
      done += n;
    } else if (c != -128) {
      const size_t n = size_t(1 - c);
      if (n > width - done || pos >= in.size()) return false;
      std::memset(row + done, in[pos++], n);
      done += n;
    }
  }
  return true;
}
