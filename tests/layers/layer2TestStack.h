// The layer stack fixture of the layer2 tests: a stack built from a line of
// tokens and dumped as indented text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "main/layers/layer2.h"

inline constexpr int32_t kPaper = 8;

// A stack built from a line of tokens, bottom first:
//   "A"   a raster layer titled A          "{S"  the begin of a set titled S
//   "}"   the end of the innermost set
// with suffixes on a layer or on "{S" (for the whole set):
//   "^" clipped   "-" hidden   "!" pass-through   "+" collapsed (sets)
//   "#n" link number n   "@n" old-style group level n
class LayerStack : public ::testing::Test {
 protected:
  LayerStack() : m(24) { m.setPaperSize(kPaper, kPaper); }

  struct Flags {
    std::string title;
    bool clipped = false, hidden = false, passThrough = false, collapsed = false;
    int32_t link = 0, group = 0;
  };

  static Flags parse(std::string_view tok) {
    Flags f;
    size_t i = 0;
    while (i < tok.size() && std::string_view("^-!+#@").find(tok[i]) == std::string_view::npos)
      f.title.push_back(tok[i++]);
    while (i < tok.size()) {
      const char c = tok[i++];
      auto number = [&] {
        int32_t n = 0;
        while (i < tok.size() && tok[i] >= '0' && tok[i] <= '9')
          n = n * 10 + (tok[i++] - '0');
        return n;
      };
      if (c == '^') f.clipped = true;
      if (c == '-') f.hidden = true;
      if (c == '!') f.passThrough = true;
      if (c == '+') f.collapsed = true;
      if (c == '#') f.link = number();
      if (c == '@') f.group = number();
    }
    return f;
  }

  static void apply(CLayerData& L, const Flags& f) {
    if (f.passThrough) L.SetMode(LM_PASSTHROUGH);
    if (f.clipped) L.ChangeUnderLyrClip(true);
    if (f.hidden) L.SetVisible(false);
    if (f.collapsed) {
      L.ChangeExpand();
      L.LayerSetPair()->ChangeExpand();
    }
    L.setLinkIndex(f.link);
    L.setGroupLevel(f.group);
  }

  void build(std::string_view tokens) {
    std::istringstream in{std::string(tokens)};
    std::string tok;
    std::vector<int32_t> ends;  // end markers of the open sets
    auto where = [&] { return ends.empty() ? m.getLayerCount() : ends.back(); };
    while (in >> tok) {
      if (tok == "}") {
        ASSERT_FALSE(ends.empty());
        ends.pop_back();
      } else if (tok[0] == '{') {
        const Flags f = parse(std::string_view(tok).substr(1));
        const int32_t e = m.InsertLayerSet(where(), LM_STD, f.title, true);
        ASSERT_GE(e, 1);
        for (int32_t& k : ends)
          k += 2;
        apply(*m.getLayer(e), f);
        ends.push_back(e);
      } else {
        const Flags f = parse(tok);
        // The typed form does not join clipping groups by itself.
        const int32_t p =
            m.insertLayer(where(), kPaper, kPaper, LM_STD, ltRaster, false, 255, true);
        ASSERT_GE(p, 0);
        for (int32_t& k : ends)
          k += 1;
        m.getLayer(p)->title = f.title;
        apply(*m.getLayer(p), f);
      }
    }
    ASSERT_TRUE(ends.empty());
  }

  // The stack from the top down, one layer a line, indented by nest level;
  // begin markers show as "<S" with their set's title.
  std::string dump() const {
    std::string out;
    for (int32_t i = m.getMaxIndex(); i >= 0; --i) {
      const CLayerData& L = *m.getLayer(i);
      out += std::string(size_t(2 * m.getNestLevel(i)), ' ');
      if (L.LayerType() == ltSetBegin) {
        EXPECT_EQ(L.title, "</Layer Set>");
        out += "<" + L.LayerSetPair()->title;
      } else {
        out += (L.LayerType() == ltSetEnd ? ">" : "") + L.title;
      }
      if (L.isClipped()) out += "^";
      if (!L.Visible()) out += "-";
      if (L.Mode() == LM_PASSTHROUGH) out += "!";
      if (L.LayerType() == ltSetEnd && !L.IsExpand()) out += "+";
      if (L.getLinkIndex() != 0) out += "#" + std::to_string(L.getLinkIndex());
      if (L.getGroupLevel() != 0) out += "@" + std::to_string(L.getGroupLevel());
      out += "\n";
      EXPECT_EQ(L.getIndex(), i);
    }
    return out;
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& L : m)
      t.push_back(L->title);
    return t;
  }

  CLayerMngr m;
};
