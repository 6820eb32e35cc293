// Fontconfig keeps its configuration until the process ends (Qt's font
// database opens it on the first measured text) and the leak checker reports
// it; nothing of ours is hidden by this. SANE's test backend keeps a buffer
// of its sheet feeder's last sheet past its exit (the scanner tests keep the
// backend loaded so that this names it). The one definition in this program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libsane-test.so\n";
}
