// The font window's six button pictures of 20 x 20 pixels with alpha: draws
// them into PNG files of resources/ui, and turns those files into the table
// the program is built with.
//
//   fontWindowIcons draw DIR          draws the six files anew into DIR
//   fontWindowIcons embed OUT DIR     the files' bytes as a C++ table in OUT,
//                                     after checking that each decodes to
//                                     what draw gives (the build runs this)
//
// The pictures: a bold "B", a slanted "I", a down arrow under a bar for
// vertical writing, and four lines set left, centred and right for the
// alignments. Dark ink on a clear ground; every pixel is sampled 8 x 8
// times, the last shape that covers a sample giving its colour.
#include <algorithm>
#include <cstdint>

#include "resources/ui/iconTool.h"

namespace {

using icontool::Inside;
using icontool::Picture;
using icontool::Rgba;
using icontool::Stroke;
using icontool::Triangle;

constexpr int kSide = 20;
constexpr Rgba kInk{40, 40, 40, 255};

// The right half of a ring about (cx, cy), from x = cx on.
Inside Bowl(float cx, float cy, float r, float w) {
  return [=](float x, float y) {
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return x >= cx && d2 < r * r && d2 >= (r - w) * (r - w);
  };
}

// Four lines, the first and third long, set left (0), centred (1) or right (2).
void Lines(Picture& P, int align) {
  for (int i = 0; i < 4; ++i) {
    const float len = (i % 2 == 0) ? 14.0f : 8.0f;
    const float y = 4.5f + 4.0f * float(i);
    const float x0 = align == 0 ? 3.0f : align == 1 ? 10.0f - len / 2 : 17.0f - len;
    P.Paint(Stroke(x0, y, x0 + len, y, 1.6f), kInk);
  }
}

void Draw(Picture& P, int kind) {
  switch (kind) {
    case 0:  // bold
      P.Paint(Stroke(6, 3.5f, 6, 16.5f, 3.2f), kInk);
      P.Paint(Stroke(6, 3.5f, 10.5f, 3.5f, 3.2f), kInk);
      P.Paint(Stroke(6, 9.7f, 11, 9.7f, 3.0f), kInk);
      P.Paint(Stroke(6, 16.5f, 11.5f, 16.5f, 3.2f), kInk);
      P.Paint(Bowl(10.5f, 6.6f, 4.7f, 3.0f), kInk);
      P.Paint(Bowl(11.2f, 13.1f, 5.0f, 3.2f), kInk);
      break;
    case 1:  // italic
      P.Paint(Stroke(12.5f, 3.5f, 8.0f, 16.5f, 2.2f), kInk);
      P.Paint(Stroke(9.5f, 3.5f, 15.5f, 3.5f, 1.6f), kInk);
      P.Paint(Stroke(5.0f, 16.5f, 11.0f, 16.5f, 1.6f), kInk);
      break;
    case 2:  // vertical writing
      P.Paint(Stroke(5, 3, 15, 3, 1.8f), kInk);
      P.Paint(Stroke(10, 3, 10, 13, 1.8f), kInk);
      P.Paint(Triangle(5.5f, 12, 14.5f, 12, 10, 18), kInk);
      break;
    default:
      Lines(P, kind - 3);
      break;
  }
}

const icontool::IconSet kIcons = {
    "fontWindowIcons",
    "// Made by fontWindowIcons from the PNG files of resources/ui; do not edit.\n"
    "// The font window's button pictures as the files' bytes, under their\n"
    "// resource names.\n",
    "TEmbeddedPng",
    "kFontWindowIconPngs",
    "kFontWindowIconPng",
    {
        {"textBold.png", "Text_Bold", kSide},
        {"textItalic.png", "Text_Italic", kSide},
        {"textVert.png", "Text_Vert", kSide},
        {"textAlignLeft.png", "Text_Align_Left", kSide},
        {"textAlignCenter.png", "Text_Align_Center", kSide},
        {"textAlignRight.png", "Text_Align_Right", kSide},
    },
    [](size_t k) {
      Picture p(kSide, false);
      Draw(p, int(k));
      return p.Bgra();
    },
};

}  // namespace

int main(int argc, char** argv) {
  return icontool::Run(kIcons, argc, argv);
}
