# The checked build links some thirty programs against the sanitizer-
# instrumented libraries, the larger of them 50-120 MB; the links come last
# in the build, when little else is left to run beside them. LLVM's linker
# needs about 40% less processor time for them than the default one and less
# than half its wall time (the gold linker sits between the two). Only the
# checked build uses it: the release program and the other builds are linked
# as ever. Without ld.lld (scripts/install-deps installs it) the default
# linker stays.
if(QR_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QR_HAVE_LLD)
  if(QR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
