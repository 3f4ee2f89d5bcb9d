# kx_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>)
# Makes <folder> includable from <target> (PUBLIC/INTERFACE: and from its
# users) as <name/...>, where name is the folder's own name, without making
# the folder's siblings includable: the include root is a folder of the build
# tree that holds one link to <folder>. A target so sees only its own headers
# and those of the targets it links, which keeps a lower layer from including
# a higher one.
function(kx_include_root target scope folder)
  get_filename_component(folder ${folder} ABSOLUTE)
  get_filename_component(name ${folder} NAME)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  string(REPLACE "/" "_" key "${relative}")
  set(root ${CMAKE_BINARY_DIR}/include-roots/${key})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kx_include_files(<target> <PUBLIC|PRIVATE|INTERFACE> <name> <files...>)
# Makes each of <files> includable from <target> by its bare file name
# (<Kxlib.h>) through an include root of the build tree named <name> that
# holds one link per file, without making the files' folder or its other
# files includable.
function(kx_include_files target scope name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE)
    get_filename_component(base ${file} NAME)
    if(NOT EXISTS ${root}/${base})
      file(CREATE_LINK ${file} ${root}/${base} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kx_add_tests(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and lets CTest discover its cases. The
# executable links kx_testsupport, whose main runs every test headless in a
# temporary registry root, HOME and XDG folders of its own and fails a test
# that leaves a modal dialog unanswered. Each test carries the executable's
# name as its label (`ctest -L`, and KX_TEST_TARGETS of ./kx test).
function(kx_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kx_testsupport GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "KX_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin")
endfunction()

# kx_test_folder(<name> LIBS <targets...> [FOLDER <dir>] [DEPENDS <targets...>])
# The test executable of a tests/ folder (default: the tests/ folder of the
# calling directory): every *.cpp directly in it, linked with LIBS; DEPENDS
# names what must be built before the tests run (plug-ins, tools). Nothing is
# made when the folder holds no source. Sets <name>_ADDED in the caller.
function(kx_test_folder name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;DEPENDS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
  if(sources)
    kx_add_tests(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
    if(ARG_DEPENDS)
      add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    set(${name}_ADDED TRUE PARENT_SCOPE)
  else()
    set(${name}_ADDED FALSE PARENT_SCOPE)
  endif()
endfunction()

# kx_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Builds one benchmark program of a bench/ folder into build/bench/. Benchmarks
# are not part of the default build and never run under CTest: `./kx bench`
# builds the target kx_benchmarks and runs every program it finds there.
function(kx_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(kx_benchmarks ${name})
endfunction()
add_custom_target(kx_benchmarks)
