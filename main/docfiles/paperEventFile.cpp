/*
 * Adapts a TPaper to IEventFileDocument so the generic event-file saver can ask for the paper
 * size, dispose of redo records and write the thumbnail chunk. SaveEventFile forwards to that
 * saver with the paper's event recorder.
 */
#include "main/docfiles/paperEventFile.h"

#include "main/docfiles/paperThumbnail.h"
#include "main/events/eventFile.h"
#include "main/paper/Paper.h"

namespace {

// Holds only a reference to the paper; it lives inside SaveEventFile's call.
class CPaperEventFileDocument : public IEventFileDocument {
 public:
  explicit CPaperEventFileDocument(TPaper& paper) : paper_(paper) {}
  sSize eventFilePaperSize() const override { return paper_.PaperSize(); }
  void eventFileDisposeRedo() override { paper_.disposeRedo(); }
  TFileResult eventFileWriteThumbnail(TStream& stream, bool scrambled) override {
    return WriteThumbnailChunk(stream, paper_, scrambled);
  }

 private:
  TPaper& paper_;
};

}  // namespace

bool SaveEventFile(const std::string& path, TPaper& paper, bool withThumbnail, bool packed,
                   int32_t version, int32_t extFlags) {
  CEventMngr* mngr = paper.__getEventMngr();
  if (mngr == nullptr) return false;
  CPaperEventFileDocument doc(paper);
  return SaveEventFile(path, *mngr, doc, withThumbnail, packed, version, extFlags);
}
