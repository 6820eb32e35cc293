# One static library per folder of main/ and gui/, named qr_<folder>. A
# folder without sources yet (records only) is an interface library, so that
# its users still say that they depend on it.
#
#   qr_add_library(raster DEPENDS system)
#   qr_add_library(imaging DEPENDS raster PRIVATE PNG::PNG)
#   qr_add_library(app DEPENDS docwindow EXCLUDE main.cpp)
#
# DEPENDS names other qr_ libraries whose headers this one's headers use
# (linked PUBLIC); PRIVATE names what only its sources use; EXCLUDE names
# sources of the folder that are not part of the library (an entry point). Which folder may
# include which is checked apart, against the layer list in README.md.
function(qr_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  set(deps)
  foreach(d ${ARG_DEPENDS})
    list(APPEND deps qr_${d})
  endforeach()
  if(srcs)
    add_library(qr_${name} STATIC ${srcs})
    target_include_directories(qr_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(qr_${name} PUBLIC ${deps} PRIVATE ${ARG_PRIVATE})
    if(QR_SANITIZE AND QR_LIB_UNITY_BATCH GREATER 0)
      set_target_properties(qr_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                            UNITY_BUILD_BATCH_SIZE ${QR_LIB_UNITY_BATCH})
      # As in the test programs' units: GCC takes an included source for a
      # header and warns of every class holding a type of an unnamed namespace.
      target_compile_options(qr_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      # The instruction-set kernels compile alone: each defines the helpers of
      # its siblings for another instruction set under the same names, and
      # what it compiles in its target region stays its own.
      foreach(src ${srcs})
        if(src MATCHES "_(sse[0-9]*|avx[0-9]*)\\.cpp$")
          set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  else()
    add_library(qr_${name} INTERFACE)
    target_include_directories(qr_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(qr_${name} INTERFACE ${deps})
  endif()
endfunction()

# The checked build compiles each library's sources four to a unit too: a
# library's sources share most of their headers (Qt's in every source of
# gui/, Paper.h in each of main/paper), parsed and instrumented once per unit
# instead of once per source. Measured without a cache on 28 sources of
# main/paper, gui/widgets and gui/toolwindow: 247 s of processor time alone,
# 104 s four to a unit (58% less; main/paper 86 s against 35 s, the Qt
# libraries 161 s against 69 s). Eight to a unit saved 13% more for
# main/paper and 32% more for gui/widgets but nothing for gui/toolwindow,
# whose eight-source unit took 44 s, a long last step of the build and of
# a rebuild after a change to one source. As for the test programs it holds
# with ccache or without, so that a name two sources of one library define
# (an unnamed namespace's helper or constant) fails a developer's build as
# it fails CI's; 0 compiles each source alone.
set(QR_LIB_UNITY_BATCH 4 CACHE STRING
    "Library sources per unity unit in the checked build (0: each source alone)")

# The checked build compiles every test source from scratch: GoogleTest and the
# standard headers most tests include are parsed once, into a precompiled
# header that every test program without Qt reuses. Loading the 100 MB header
# costs system time, but the parsing saved is more: the test sources compile
# in about 14% less processor time (some 1.4 s each). Qt's programs compile
# with -fPIC, which a header made for the others cannot serve; they parse as
# before.
# A compiler cache cannot store compiles that read a precompiled header, so a
# build through ccache (a developer's) keeps parsing and keeps its hits.
set(QR_TEST_PCH OFF)
if(QR_SANITIZE AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(QR_TEST_PCH ON)
endif()

# Whether a target reaches Qt through what it links.
function(qr_links_qt out)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t MATCHES "^Qt6?::")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND todo ${libs})
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs)
        list(APPEND todo ${libs})
      endif()
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# The target that compiles the test programs' precompiled header, with their
# options, for the optimisation level OPT (-O0 or -Og: a header made at one is
# not taken by a compile at the other); its own (empty) object is not linked
# anywhere. Its name goes to OUT.
function(qr_test_pch_target out opt)
  string(REPLACE "-" "" level "${opt}")
  set(target qr_test_pch_${level})
  set(${out} ${target} PARENT_SCOPE)
  if(TARGET ${target})
    return()
  endif()
  set(src ${PROJECT_BINARY_DIR}/qr_test_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "")
  endif()
  add_library(${target} OBJECT ${src})
  target_link_libraries(${target} PRIVATE GTest::gtest Threads::Threads)
  target_compile_options(${target} PRIVATE ${opt})
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <vector> <string> <memory>
                            <cstdint> <cmath> <algorithm> <functional> <cstring>)
endfunction()

# One GoogleTest program per test folder, named <folder>_tests, run by CTest in
# SHARDS parts (GoogleTest's own sharding), so that ctest -j spreads a
# program's cases over the cores and a timeout names the part that hung. The
# parts are named <folder>.<index>of<count>.
#   qr_add_tests(raster tests/raster LIBS qr_raster SHARDS 3)
# OPTIMIZE compiles the program's sources with -Og instead of -O0 in the
# checked build (see below).
# The test programs run on Qt's offscreen platform. XVFB runs the program's
# parts on a display of their own instead: a virtual X server started by
# xvfb-run for each part, on Qt's xcb platform (the screen tests, which look
# at what the window system shows).
# ALONE names tests (GoogleTest's Suite.Name) that run in a part of their own,
# <folder>.<Suite.Name>, and in none of the others: a test that takes most of
# a part's time would otherwise end the whole run late with whatever cases the
# sharding puts beside it. Their parts are started first.
set(QR_TEST_SHARDS 2 CACHE STRING "CTest parts per test program without SHARDS")

# The checked build compiles a test program's sources a few to a unit (a unity
# build): each unit parses GoogleTest and the headers its sources share once
# instead of once per source. The raster and widgets tests compile in 341 s of
# processor time four to a unit, 638 s apart. With ccache or without, so that
# a name two test sources of one program both define (an unnamed namespace's
# helper, a macro) fails a developer's build as it fails CI's. 0 compiles each
# source alone. Four to a unit: eight saved only 2% more processor time (the
# raster, ui and widgets tests: 470 s against 481 s), while their largest
# unit, what a change to one test source rebuilds, took 53 s instead of 22 s.
set(QR_TEST_UNITY_BATCH 4 CACHE STRING
    "Test sources per unity unit in the checked build (0: each source alone)")
# A program that links Qt parses Qt's headers and compiles their inline code
# in every unit: some 10 s of processor time per unit before its own tests
# (a precompiled header does not pay here: loading the 200 MB header costs as
# much system time as it saves parsing). Eight to a unit, the window, list
# and main window tests compile in 256 s instead of 293 s (13% less), their
# largest unit in 41 s against 37 s.
set(QR_TEST_UNITY_BATCH_QT 8 CACHE STRING
    "Test sources per unity unit of the programs that link Qt (0: each source alone)")

function(qr_add_tests name dir)
  cmake_parse_arguments(ARG "XVFB;OPTIMIZE" "SHARDS" "LIBS;ALONE" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS ${QR_TEST_SHARDS})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  # A library whose tests are still to be written has no program yet.
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} qr_test_support GTest::gtest
                        GTest::gtest_main Threads::Threads)
  qr_links_qt(qt ${ARG_LIBS})
  set(batch ${QR_TEST_UNITY_BATCH})
  if(qt)
    set(batch ${QR_TEST_UNITY_BATCH_QT})
  endif()
  set(opt -O0)
  if(ARG_OPTIMIZE)
    set(opt -Og)
  endif()
  if(QR_SANITIZE)
    # The checked build compiles the test sources unoptimised (-O0); the
    # libraries they check are optimised as ever (-O1). Against -Og, the
    # raster, system, files and app tests' units compiled in 16% less
    # processor time (231 s against 273 s; loading the precompiled header
    # costs the same at either), while the tests' own loops (reference rows,
    # fixture documents) ran longer, in processor time of each part: the
    # raster tests' parts 23% to 45% (28.9 s to 37.7 s the longest), the
    # paper tests' 15% to 84% (the views at every thread count 45 s to 72 s),
    # the filter tests' 31% to 39%. OPTIMIZE keeps -Og for those programs,
    # whose parts run longest of all and would end the whole run later.
    target_compile_options(${name}_tests PRIVATE ${opt})
    if(batch GREATER 0)
      set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                            UNITY_BUILD_BATCH_SIZE ${batch})
      # GCC takes a source included into a unit for a header and warns of every
      # test whose fixture lives in an unnamed namespace, as it would in one.
      target_compile_options(${name}_tests PRIVATE
                             $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(QR_TEST_PCH)
    if(NOT qt)
      qr_test_pch_target(pch ${opt})
      target_precompile_headers(${name}_tests REUSE_FROM ${pch})
    endif()
  endif()
  set(platform QT_QPA_PLATFORM=offscreen)
  set(run ${name}_tests)
  if(ARG_XVFB)
    # The folder's lsan.supp names the leaks of system libraries that Qt's
    # xcb platform holds until the process ends.
    set(platform QT_QPA_PLATFORM=xcb)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/lsan.supp)
      list(APPEND platform LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/${dir}/lsan.supp)
    endif()
    find_program(QR_XVFB_RUN xvfb-run)
    if(QR_XVFB_RUN)
      # -a takes a free display number, so parts and other runs do not meet.
      set(run ${QR_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}_tests>)
    else()
      # Fails the part, saying why, instead of leaving it out unseen.
      set(run sh -c "echo 'xvfb-run not found: scripts/install-deps installs xvfb' >&2; exit 1" --)
    endif()
  endif()
  set(rest)
  if(ARG_ALONE)
    foreach(alone ${ARG_ALONE})
      set(test ${name}.${alone})
      add_test(NAME ${test} COMMAND ${run} --gtest_filter=${alone})
      # Without timings from an earlier run CTest starts the costliest first.
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${platform}" COST 1000)
    endforeach()
    list(JOIN ARG_ALONE ":" alone)
    set(rest --gtest_filter=-${alone})
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(test ${name}.${i}of${ARG_SHARDS})
    add_test(NAME ${test} COMMAND ${run} ${rest})
    set(env ${platform} GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${i})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
  endforeach()
endfunction()
