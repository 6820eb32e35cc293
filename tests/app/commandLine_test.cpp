/*
 * Tests the command line parser against the global run settings it writes. A table of argument
 * lists is each parsed from the start values, then checked for the settings left behind, the files
 * returned, the warnings raised and the startup error flag. Two more tests check an unknown
 * switch's warning text and which arguments count as switches. The settings persist between
 * parses, so ResetCommandLineSwitches runs before every parse and again at the end.
 */
#include "main/app/commandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/raster/warning.h"

namespace {

// One case: the arguments, then the expected settings, files, warning count and startup error flag
// after parsing them.
struct SwitchCase {
  std::vector<std::string> args;
  bool render, viewer;
  // The output fields go from -1 to 1 when their switch is read; quality starts at 75, and
  // "-jpg85" makes it 85.
  int32_t bmp, jpeg, quality, png, text;
  std::string dir;
  // A bare "-t" sets 10 seconds, while "-t0" sets 0.
  int32_t wait;
  int64_t notify;
  std::vector<std::string> files;
  int warnings;
  bool error;
};

// Each case starts from the start values.
TEST(CommandLine, SwitchesSetTheRunAsTheyAreRead) {
  const std::vector<SwitchCase> cases = {
      {{"-t"}, false, false, -1, -1, 75, -1, -1, "", 10, 0, {}, 0, false},
      {{"-t0"}, false, false, -1, -1, 75, -1, -1, "", 0, 0, {}, 0, false},
      {{"-w:1234"}, false, false, -1, -1, 75, -1, -1, "", 0, 1234, {}, 0, false},
      {{"/W1234"}, false, false, -1, -1, 75, -1, -1, "", 0, 1234, {}, 0, false},
      {{"-TXT"}, false, false, -1, -1, 75, -1, 1, "", 0, 0, {}, 0, false},
      {{"-jpg85"}, false, false, -1, 1, 85, -1, -1, "", 0, 0, {}, 0, false},
      {{"-bmp", "/PNG"}, false, false, 1, -1, 75, 1, -1, "", 0, 0, {}, 0, false},
      // The folder is joined to its switch: "-o out" is an empty folder and a
      // file named "out".
      {{"-o", "out"}, false, false, -1, -1, 75, -1, -1, "", 0, 0, {"out"}, 0, false},
      {{"-oout/dir"}, false, false, -1, -1, 75, -1, -1, "out/dir", 0, 0, {}, 0, false},
      {{"-render", "-viewer"}, true, true, -1, -1, 75, -1, -1, "", 0, 0, {}, 0, false},
      {{"-viewer", "-render"}, true, false, -1, -1, 75, -1, -1, "", 0, 0, {}, 0, false},
      {{"-zap", "a.qv5", "", "b.qv5"}, false, false, -1, -1, 75, -1, -1, "", 0, 0,
       {"a.qv5", "b.qv5"}, 1, false},
      // "-texture" is the switch t with the value "exture".
      {{"-texture"}, false, false, -1, -1, 75, -1, -1, "", 0, 0, {}, 0, true},
      {{"-jpg"}, false, false, -1, 1, 75, -1, -1, "", 0, 0, {}, 0, true},
      {{"-w:x"}, false, false, -1, -1, 75, -1, -1, "", 0, 0, {}, 0, true},
  };
  // SCOPED_TRACE(i) tags any failure with the case's index in the table.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const SwitchCase& c = cases[i];
    ResetCommandLineSwitches();
    // Created before the parse, so its count covers only this case's warnings.
    WarningCollector warnings;
    const SCommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(RenderMode, c.render);
    EXPECT_EQ(ViewerMode, c.viewer);
    EXPECT_EQ(RenderOutBmp, c.bmp);
    EXPECT_EQ(RenderOutJpeg, c.jpeg);
    EXPECT_EQ(RenderJpegQuality, c.quality);
    EXPECT_EQ(RenderOutPng, c.png);
    EXPECT_EQ(RenderOutText, c.text);
    EXPECT_EQ(RenderOutputDir, c.dir);
    EXPECT_EQ(ViewerWaitSeconds, c.wait);
    EXPECT_EQ(NotifyWindow, c.notify);
    EXPECT_EQ(cl.files, c.files);
    EXPECT_EQ(warnings.count(), c.warnings);
    EXPECT_EQ(cl.startupError, c.error);
  }
  // Leaves the start values for whatever test runs next.
  ResetCommandLineSwitches();
}

TEST(CommandLine, AnUnknownSwitchIsReportedWithTheWholeArgument) {
  ResetCommandLineSwitches();
  WarningCollector warnings;
  const std::vector<std::string> args{"/zap"};
  (void)ParseCommandLine(args);
  ASSERT_EQ(warnings.count(), 1);
  // The message carries "\r", four spaces and the argument with its "/".
  EXPECT_EQ(warnings.messages()[0], "unknown command line switch!\r    arg = /zap");
}

TEST(CommandLine, SwitchArguments) {
  std::string sw;
  EXPECT_TRUE(IsSwitchArgument("-render", sw));
  EXPECT_EQ(sw, "render");
  // A lone "-" is a switch with an empty name.
  EXPECT_TRUE(IsSwitchArgument("-", sw));
  EXPECT_EQ(sw, "");
  EXPECT_FALSE(IsSwitchArgument("", sw));
  EXPECT_FALSE(IsSwitchArgument("x-y", sw));
  // Absolute paths begin with "/" too.
  EXPECT_FALSE(IsSwitchArgument("/records/a.qv5", sw));
  // A "/" argument is a switch only for some names: "/tmp" is a path, but "/W1234" is a switch.
  EXPECT_FALSE(IsSwitchArgument("/tmp", sw));
  EXPECT_TRUE(IsSwitchArgument("/W1234", sw));
}

}  // namespace
