// Fontconfig keeps its configuration until the process ends (Qt's font
// database opens it on the first measured text) and the leak checker reports
// it; nothing of ours is hidden by this. Weak, so that a test file of this
// program may give its own.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
