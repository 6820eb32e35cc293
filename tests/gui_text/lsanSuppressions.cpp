// Fontconfig keeps its configuration until the process ends (Qt's font
// database opens it on the first measured text) and the leak checker reports
// it; nothing of ours is hidden by this. The one definition in this program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
