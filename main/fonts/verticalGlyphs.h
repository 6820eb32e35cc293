// What vertical writing needs of a face beyond its outlines: which characters
// stand upright, and the glyphs that replace them in a vertical line, read
// from the face's glyph substitution table.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

// Characters of the wide and full-width classes of East Asian scripts
// (kana, ideographs, Hangul, CJK punctuation and symbols, full-width forms):
// they stand upright in a vertical line; every other character lies turned.
[[nodiscard]] bool IsFullWidthChar(char32_t ch);

// The single substitutions of the 'vrt2' and 'vert' features of a glyph
// substitution table (the bytes of the face's GSUB table), glyph to glyph,
// across all scripts and languages; 'vrt2' wins where both give one.
// Extension lookups are followed; other lookup types are passed over. A
// damaged table gives what was read before the damage, never reads past the
// bytes; a table that would take more than 2^20 steps in all (glyphs visited,
// subtables, lookup indices) gives what the first 2^20 read.
[[nodiscard]] std::unordered_map<uint16_t, uint16_t> VerticalSubstitutes(
    std::span<const uint8_t> gsub);
