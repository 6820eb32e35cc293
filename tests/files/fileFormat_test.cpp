/*
 * Checks how a path's last extension maps to a file kind. Case is ignored, dots in folder names do
 * not count, and a further extension such as .bak makes the kind unknown. Several JPEG spellings
 * share one kind.
 */
#include "main/files/fileFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFormat, KindsByExtension) {
  const struct {
    const char* path;
    frmtType kind;
  } cases[] = {
      {"a.tbi", frmtTBI},
      {"a.TBV", frmtTBV},
      {"dir.x/a.qri", frmtQRI},
      {"a.qvs", frmtQVS},
      {"a.jm3", frmtQV3},
      {"a.qv4", frmtQV4},
      {"a.jmv", frmtQV5},
      {"a.Qv5", frmtQV5},
      {"a.bmp", frmtBMP},
      {"PICTURE.JPE", frmtJPEG},
      {"a.jpeg", frmtJPEG},
      {"a.png", frmtPNG},
      {"a.psd", frmtPSD},
      {"a.qv4.bak", frmtUnknown},
      {"noext", frmtUnknown},
      {"dir.qv5/noext", frmtUnknown},
      {"a.pmt", frmtUnknown},
      {"", frmtUnknown},
      // The JPEG names the open dialog offers beside .jpg; the reader decodes them.
      {"a.jif", frmtJPEG},
      {"a.JFIF", frmtJPEG},
      {"a.jfi", frmtJPEG},
      {"a.jfif.bak", frmtUnknown},
      {"a.jf", frmtUnknown},
      {".jfi", frmtJPEG},
  };
  // A name that is only an extension, such as ".jfi", still counts, while a name with no dot, or
  // an empty one, is unknown.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFromExtension(c.path), c.kind) << c.path;
}

}  // namespace
