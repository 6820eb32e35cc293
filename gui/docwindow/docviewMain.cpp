// docview: the document window's development host. Arguments are files to
// open (native documents, pictures, event records); without any, a new paper.
#include <QApplication>

#include "gui/docwindow/docViewHost.h"
#include "gui/forms/fileDialogs.h"
#include "gui/forms/messageDlgs.h"
#include "main/shell/appProfile.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  (void)InstallWarningBoxes(false);
  InstallFileDialogs();
  (void)LoadAppProfile();
  int code = 0;
  {
    TDocViewHost host;
    host.LoadDefaultPresets();
    bool opened = false;
    for (int i = 1; i < argc; ++i) opened |= host.OpenFile(argv[i]) != nullptr;
    if (!opened) (void)host.NewPaper(800, 600);
    host.show();
    code = QApplication::exec();
  }
  (void)SaveAppProfile();
  RemoveWarningBoxes();
  return code;
}
