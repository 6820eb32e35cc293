// A record made on a document, saved as a file, loaded into a fresh document
// and replayed gives the document of the moment it was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/events/eventFile.h"
#include "main/raster/layerMode.h"
#include "replay/documentReplay.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::ReplayPicture;
using testsupport::SRecordingPaper;
using testsupport::SReplayPaper;

class RecordReplay : public testsupport::CFileTestDir {};

TEST_F(RecordReplay, ASavedRecordReplaysToTheSavedDocument) {
  SRecordingPaper rec;
  TPaper& p = *rec.paper;
  ASSERT_TRUE(p.EventEditPC(0x336699, true));
  ASSERT_TRUE(p.eventLayerAddEx(rec.Flow(), 1, 48, 40, LM_STD, 200, 0xC0D02010u, "赤", true, true));
  ASSERT_TRUE(p.eventLayerAdd(rec.Flow(), 2, 40, 30, LM_MUL, 128, true, true));
  ASSERT_TRUE(p.eventLayerName(rec.Flow(), 2, "名前", true));
  ASSERT_TRUE(p.EventLayerMode(1, LM_OVLY, true));
  ASSERT_TRUE(p.EventLayerTrans(1, 99, true));
  const uint32_t top = rec.Recorder().getTopEventPos();

  for (bool packed : {true, false}) {
    const std::string path = Path(packed ? "cat.qv5" : "cat.qvs");
    ASSERT_TRUE(SaveEventFile(path, p, true, packed, -1, -1)) << packed;
    EXPECT_EQ(rec.Recorder().getTopEventPos(), top) << "the end event is taken away again";

    SReplayPaper play;
    ASSERT_EQ(LoadEventFile(path, play.Recorder()), kEventFileLoaded) << packed;
    EXPECT_EQ(play.Recorder().getTopEventPos(), top + 2) << "the stream and its end packet";
    play.Recorder().curStatus = esPlaying;
    EXPECT_EQ(play.PlayAll(0, play.Recorder().getCurLength()), std::vector<std::string>{})
        << packed;
    EXPECT_TRUE(ReplayPicture(*play.paper) == ReplayPicture(p)) << packed;
  }
}

}  // namespace
