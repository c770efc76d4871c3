# Folders add themselves: every direct subfolder with a CMakeLists.txt is included,
# so a new library or test folder needs no edit outside itself.
function(tessel_add_subdirectories parent)
  # CONFIGURE_DEPENDS: a folder added later re-runs CMake in an existing build directory.
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

# The sanitizer tree, the one CI builds from nothing, makes the project's libraries shared: each of
# its 68 programs (tests, benchmarks, fuzzers, the app) then links in a moment instead of copying
# every library it reaches into an executable of 200 to 400 MB (7 CPU-seconds a link); the Release
# tree keeps static libraries. Every object then lives in one module only: no static library of
# ours may go into a shared one.
if(TESSEL_FUZZ)
  set(TESSEL_SHARED_LIBRARIES ON CACHE BOOL "Build the project's libraries as shared libraries")
else()
  set(TESSEL_SHARED_LIBRARIES OFF CACHE BOOL "Build the project's libraries as shared libraries")
endif()
if(TESSEL_SHARED_LIBRARIES)
  set(TESSEL_LIBRARY_TYPE SHARED)
  # A program resolves its libraries' symbols as it starts, so a rebuilt library relinks no program.
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
  # A library's calls to its own functions bind at link time: each process start, and the tests
  # start thousands, then looks up far fewer symbols across the libraries.
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
else()
  set(TESSEL_LIBRARY_TYPE STATIC)
endif()

# tessel_library(name [DEPS targets...] [ALONE sources...] [FOLDERS folders...])
# A library of every .cpp under the current folder (its subfolders that have a
# CMakeLists.txt of their own excluded). Without sources yet it is an interface library.
# ALONE names sources (relative to the folder) compiled outside the batches. FOLDERS names further
# folders (relative to this one, without a CMakeLists.txt of their own) whose sources join the library.
function(tessel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;ALONE;FOLDERS" ${ARGN})
  foreach(src IN LISTS ARG_ALONE)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(SOURCE ${src} PROPERTY TESSEL_ALONE ON)
  endforeach()
  set(sources)
  foreach(folder ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_FOLDERS})
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.cc)
    file(GLOB_RECURSE nested LIST_DIRECTORIES false ${folder}/*/CMakeLists.txt)
    foreach(n ${nested})
      get_filename_component(ndir ${n} DIRECTORY)
      list(FILTER found EXCLUDE REGEX "^${ndir}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  list(APPEND sources ${ARG_SOURCES})
  tessel_batch_sources(${name} sources ${TESSEL_LIBRARY_BATCH})
  if(sources)
    add_library(${name} ${TESSEL_LIBRARY_TYPE} ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(TESSEL_PRECOMPILED_HEADERS AND TESSEL_SHARED_LIBRARIES)
      tessel_use_library_headers(${name} "${sources}")
    endif()
    if(TESSEL_SHARED_LIBRARIES)
      # libtessel_<name>.so: plain names such as net or ui could meet a system library's.
      set_target_properties(${name} PROPERTIES OUTPUT_NAME tessel_${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Sources are compiled a batch at a time, each batch one unit that includes them, so the
# headers they share (the toolkit's, JSON, GoogleTest, fixtures, protobuf) are parsed once per
# batch rather than once per file. A batch names its sources by paths relative to the build
# folder, so ccache (keyed on paths relative to the clone) shares the objects between clones.
# Names at file scope must differ between the files of one library or test program: an anonymous
# namespace does not keep them apart. Sources with the same compile definitions and options of their
# own (set before the library is declared: wire's generated sources) are batched apart with those
# settings; one whose settings no other source shares is compiled alone, and so is one a library
# names ALONE. The sanitizer tree, the one CI builds from nothing, takes whole units: each test
# program and each library is one (a library of 101 sources costs a quarter to a third less CPU
# so than in four batches); the Release tree keeps small batches, so that an edit recompiles little.
if(TESSEL_FUZZ)
  set(TESSEL_LIBRARY_BATCH 1000 CACHE STRING "Library sources compiled together as one unit (1: each alone)")
  set(TESSEL_TEST_BATCH 64 CACHE STRING "Test sources compiled together as one unit (1: each alone)")
else()
  set(TESSEL_LIBRARY_BATCH 8 CACHE STRING "Library sources compiled together as one unit (1: each alone)")
  set(TESSEL_TEST_BATCH 4 CACHE STRING "Test sources compiled together as one unit (1: each alone)")
endif()

function(tessel_batch_sources name out_var size)
  set(sources ${${out_var}})
  if(size LESS_EQUAL 1 OR NOT sources)
    return()
  endif()
  # Sources with definitions or options of their own are grouped by them: each group is batched
  # apart, its batches compiled with those settings; a group of one is compiled as it is.
  set(alone)
  set(group_keys)
  foreach(src IN LISTS sources)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    get_source_file_property(solo ${src} TESSEL_ALONE)
    if(solo)
      list(APPEND alone ${src})
    elseif(defs OR opts)
      # The settings are lists, so a group is found by a digest of them.
      string(MD5 key "${defs}|${opts}")
      list(FIND group_keys ${key} found)
      if(found EQUAL -1)
        list(LENGTH group_keys found)
        list(APPEND group_keys ${key})
        set(group_defs_${found} "${defs}")
        set(group_opts_${found} "${opts}")
      endif()
      list(APPEND group_${found} ${src})
    endif()
  endforeach()
  set(batched)
  set(batches)
  set(plain ${sources})
  if(alone)
    list(REMOVE_ITEM plain ${alone})
  endif()
  list(LENGTH group_keys group_count)
  if(group_count GREATER 0)
    math(EXPR last_group "${group_count} - 1")
    foreach(g RANGE ${last_group})
      list(REMOVE_ITEM plain ${group_${g}})
      list(LENGTH group_${g} length)
      if(length EQUAL 1)
        list(APPEND alone ${group_${g}})
      else()
        tessel_write_batches(${name}_own${g} group_${g} ${size} group_batches)
        if(group_defs_${g})
          set_property(SOURCE ${group_batches} PROPERTY COMPILE_DEFINITIONS "${group_defs_${g}}")
        endif()
        if(group_opts_${g})
          set_property(SOURCE ${group_batches} PROPERTY COMPILE_OPTIONS "${group_opts_${g}}")
        endif()
        list(APPEND batches ${group_batches})
        list(APPEND batched ${group_${g}})
      endif()
    endforeach()
  endif()
  if(plain)
    tessel_write_batches(${name} plain ${size} plain_batches)
    list(APPEND batches ${plain_batches})
    list(APPEND batched ${plain})
  endif()
  if(batched)
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  set(${out_var} ${batches} ${batched} ${alone} PARENT_SCOPE)
endfunction()

# Writes <name>_batch<i>.cpp files, each including up to size of the sources (in path order).
function(tessel_write_batches name sources_var size out_var)
  set(sources ${${sources_var}})
  list(SORT sources)
  list(LENGTH sources total)
  math(EXPR last "${total} - 1")
  set(batches)
  set(content "")
  set(count 0)
  set(index 0)
  set(position 0)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_BINARY_DIR} ${src})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size OR position EQUAL last)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch${index}.cpp)
      # CONFIGURE rewrites the file only when its text changes, so a re-run of CMake rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
    math(EXPR position "${position} + 1")
  endforeach()
  set(${out_var} ${batches} PARENT_SCOPE)
endfunction()

# A sanitizer tree configured with the compiler cache off (CCACHE_DISABLE, or no ccache), as a
# cold CI run is, compiles the headers every test program's unit starts with (the standard
# library's, GoogleTest's, JSON's) once, into a precompiled header that each test and benchmark
# program reuses, its templates instantiated there once (CMake's default for clang). The header's
# path is absolute on every command, so with it a test unit is found in the cache only by a build
# in the same folder; with the cache on, the test units go without it and stay shared between
# clones.
set(tessel_cache_off OFF)
if(NOT CCACHE_PROGRAM OR (DEFINED ENV{CCACHE_DISABLE} AND NOT "$ENV{CCACHE_DISABLE}" MATCHES "^(0|[Nn][Oo]|[Ff][Aa][Ll][Ss][Ee]|[Dd][Ii][Ss][Aa][Bb][Ll][Ee])$"))
  set(tessel_cache_off ON)
endif()
if(TESSEL_FUZZ AND tessel_cache_off)
  set(TESSEL_PRECOMPILED_HEADERS ON CACHE BOOL "Test programs reuse one precompiled header of the common headers")
else()
  set(TESSEL_PRECOMPILED_HEADERS OFF CACHE BOOL "Test programs reuse one precompiled header of the common headers")
endif()
# The headers both precompiled headers hold (the test programs' adds GoogleTest's).
set(tessel_common_headers
  <algorithm> <any> <array> <atomic> <chrono> <condition_variable> <deque> <filesystem>
  <fstream> <functional> <iostream> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>)

# tessel_header_target(name headers...): an object library that only builds the precompiled header
# of the headers named, for other targets to reuse (REUSE_FROM).
function(tessel_header_target name)
  # The target needs a source of its own for CMake to place the header.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  # Without its build time in the header, the same header is the same bytes each time it is
  # built, so ccache still finds the units that use it.
  target_compile_options(${name} PRIVATE -pthread -Xclang -fno-pch-timestamp)
endfunction()

if(TESSEL_PRECOMPILED_HEADERS)
  # Every test and benchmark program is compiled with this target's options and definitions (a
  # unit may add definitions of its own), so they can use its header; -pthread, which some
  # programs get from the libraries they link, must be the same for all.
  tessel_header_target(test_headers ${tessel_common_headers} <gtest/gtest.h> <nlohmann/json.hpp>)
  target_link_libraries(test_headers PRIVATE GTest::gtest)
endif()

# The libraries (shared, so position-independent) share another such header, without GoogleTest.
# A source with options of its own (the picture coder's -O2) compiles without it, and so do the
# libraries the fuzzers read, which share a third, made with the fuzzers' coverage (tessel_fuzzer).
if(TESSEL_PRECOMPILED_HEADERS AND TESSEL_SHARED_LIBRARIES)
  tessel_header_target(library_headers ${tessel_common_headers} <nlohmann/json.hpp>)
  set_target_properties(library_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(TESSEL_FUZZ)
    tessel_header_target(fuzzed_library_headers ${tessel_common_headers} <nlohmann/json.hpp>)
    set_target_properties(fuzzed_library_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(fuzzed_library_headers PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endif()

# A test or benchmark program compiles with the test programs' header (a benchmark, which does not
# link GoogleTest, takes its definitions too, as the header was made with them).
function(tessel_use_test_headers name)
  if(TESSEL_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM test_headers)
    target_compile_options(${name} PRIVATE -pthread
                           $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
  endif()
endfunction()

function(tessel_use_library_headers name sources)
  target_precompile_headers(${name} REUSE_FROM library_headers)
  target_compile_options(${name} PRIVATE -pthread)
  foreach(src IN LISTS sources)
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    if(opts)
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# A test program's ceiling in ctest. The longest, the message tab's scenarios in the real app,
# take about 4 minutes under the sanitizers on a loaded machine, and a failed wait there adds up
# to its ceiling times TESSEL_TIMEOUT_FACTOR.
set(TESSEL_TEST_TIMEOUT 900)

# tessel_test(name [LIBS targets...] [RUNS_TESSEL] [SHARDS n]): one GoogleTest program of every .cpp
# in the folder. RUNS_TESSEL: its tests start the tessel program (TESSEL_PROGRAM names it). SHARDS
# splits a long program's tests into n ctest entries (GoogleTest's sharding), so they run side by
# side and each has the whole ceiling.
function(tessel_test name)
  cmake_parse_arguments(ARG "RUNS_TESSEL" "SHARDS" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  tessel_batch_sources(${name} sources ${TESSEL_TEST_BATCH})
  add_executable(${name} ${sources})
  # The code under test keeps the build's optimisation; the test code itself gains nothing
  # from it but compile time (GoogleTest's macros expand to a lot of code).
  if(NOT TESSEL_FUZZ)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock test_main)
  tessel_use_test_headers(${name})
  set(environment "TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # The label "scenario" marks the programs that start tessel (`tools/dev days` runs them on other days).
  set(labels "")
  if(ARG_RUNS_TESSEL)
    list(APPEND environment "TESSEL_PROGRAM=$<TARGET_FILE:tessel>")
    add_dependencies(${name} tessel)
    set(labels scenario)
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${TESSEL_TEST_TIMEOUT} ENVIRONMENT "${environment}"
                         LABELS "${labels}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name})
    set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT ${TESSEL_TEST_TIMEOUT} LABELS "${labels}" ENVIRONMENT
                         "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# tessel_benchmark(name [LIBS targets...]): a Google Benchmark program (its main() is
# bench_support's). ctest runs it as "<name>_smoke": each benchmark at its smallest size, twice at
# most, so a benchmark that breaks fails the tests; its figures are taken by `tools/dev bench` only.
function(tessel_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  tessel_batch_sources(${name} sources ${TESSEL_TEST_BATCH})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} bench_support)
  tessel_use_test_headers(${name})
  add_test(NAME ${name}_smoke COMMAND ${name})
  set_tests_properties(${name}_smoke PROPERTIES TIMEOUT ${TESSEL_TEST_TIMEOUT} LABELS bench
                       ENVIRONMENT "TESSEL_BENCH_SMOKE=1;TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tessel_fuzzer(name [LIBS targets...]): a libFuzzer program (clang, TESSEL_FUZZ=ON only).
function(tessel_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Coverage guides the fuzzer through the library it reads (fuzz folders come after every library).
  # Clang refuses a precompiled header made without that coverage.
  foreach(lib ${ARG_LIBS})
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    if(TARGET fuzzed_library_headers)
      set_target_properties(${lib} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM fuzzed_library_headers)
    else()
      set_target_properties(${lib} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TESSEL_FUZZERS ${name})
endfunction()

# Modules: shared objects that the program opens on first use (fd::SharedModule) instead of
# linking the heavy library they call, so a start that needs none of them loads none. They are
# written next to the tessel program, where it looks for them.
set(TESSEL_MODULE_DIR ${CMAKE_BINARY_DIR}/apps/tessel)

# tessel_module(name [DEPS libraries...]): "tessel_<name>.so" of every .cpp in the current
# folder. It links only outside libraries (never our static ones, whose state would be doubled);
# what crosses into it is its interface header's plain types.
function(tessel_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(module_${name} MODULE ${sources})
  set_target_properties(module_${name} PROPERTIES PREFIX "" OUTPUT_NAME tessel_${name}
                        LIBRARY_OUTPUT_DIRECTORY ${TESSEL_MODULE_DIR}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(module_${name} PRIVATE ${ARG_DEPS})
  if(NOT TESSEL_FUZZ)
    # Every symbol resolved at link time (the sanitizer runtime lives in the program instead).
    target_link_options(module_${name} PRIVATE -Wl,-z,defs)
  endif()
endfunction()
