# Shows that the layering check holds: copies the tree's sources into a
# scratch folder, then for each row below plants one file with one include
# in the copy and runs cmake/CheckLayers.cmake over it. Fails unless the
# check passes on the unchanged copy and fails on every planted one,
# naming the planted file.
#   cmake -DSOURCE_DIR=<tree> -DSCRATCH=<folder> -P cmake/CheckLayersPlanted.cmake
# Run by CTest as the test "layering_planted".
cmake_policy(VERSION 3.25)

# <planted file>|<its include line>|<what the row shows>
set(KX_PLANTED
  "objectlib/basics/Planted.h|#include \"../search/Search.h\"|the lowest part includes the search part"
  "objectlib/documents/Planted.cpp|#include <workspace/Workspace.h>|the documents part includes the workspace, by an include root"
  "objectlib/projects/Planted.cpp|#include \"../search/Searches.h\"|projects and search would include each other"
  "objectlib/basics/Planted.cpp|#include \"../errors/Utility.h\"|two folders of one part would include each other"
  "objectlib/search/Planted.cpp|#include \"../windows/problemlog/frmProblemLog.h\"|the search part includes a window"
  "objectlib/errors/Planted.cpp|#include \"../documents/Singletons.h\"|the base part includes the documents part"
  "objectlib/controls/Planted.cpp|#include \"../workspace/GlobalObject.h\"|the ui part includes the workspace's class"
  "objectlib/unplaced/Planted.cpp|#include \"../Kxlib.h\"|a folder of the object library that the map does not place"
  "objectlib/Planted.cpp|#include \"errors/ProblemLog.h\"|the library's root files include a folder"
  "objectlib/errors/Planted.h|#include \"../Kxlib.h\"|a header includes a root file by a relative path"
  "objectlib/windows/planted/Planted.h|#include \"../../controls/Catalog.h\"|a window's header includes a lower folder by a relative path"
  "diagnostics/runner/Planted.h|#include \"../framework/Kxcomd.h\"|a header of a linked subfolder includes its sibling by a relative path"
  "platform/os/Planted.cpp|#include <com/Unknown.h>|a platform part includes a part above it"
  "support/Planted.cpp|#include <testsupport/TestEnvironment.h>|library code includes the test support"
  "driverapi/Planted.cpp|#include <testsupport/testdriver/TestDriver.h>|the driver contract includes the test driver"
  "platform/hosts/common/Planted.cpp|#include \"../vbide/IdeState.h\"|two folders of one layer would include each other (a new circle)"
  "diagnostics/common/Planted.cpp|#include <framework/Kxcomd.h>|the diagnostics' shared pieces would include the framework that stands on them"
  "drivers/access/base/Planted.cpp|#include \"../Project.h\"|the Access driver's shared pieces would include its composition"
  "drivers/access/data/Planted.cpp|#include \"../forms/DesignWrappers.h\"|the Access driver's data wrappers and its forms would include each other"
  "tools/Planted.cpp|#include <QString>|a folder of the tree that the map does not place")

if(NOT SOURCE_DIR OR NOT SCRATCH)
  message(FATAL_ERROR "SOURCE_DIR and SCRATCH must be set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
set(copy ${SCRATCH}/tree)
file(REMOVE_RECURSE ${copy})
file(MAKE_DIRECTORY ${copy})
file(GLOB top LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(entry ${top})
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND NOT name MATCHES "^(build.*|\\..*)$")
    file(COPY ${entry} DESTINATION ${copy} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
  endif()
endforeach()

function(kx_run_check result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy} -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")
kx_run_check(rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "the unchanged copy fails the check:\n${out}")
endif()
foreach(row ${KX_PLANTED})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 what)
  file(WRITE ${copy}/${file} "${line}\n")
  kx_run_check(rc out)
  file(REMOVE ${copy}/${file})
  get_filename_component(dir ${copy}/${file} DIRECTORY)
  file(GLOB left ${dir}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${dir})
  endif()
  if(rc EQUAL 0)
    list(APPEND failures "passed though ${what} (${file}: ${line})")
  elseif(NOT out MATCHES "${file}")
    list(APPEND failures "failed without naming ${file} (${what}):\n${out}")
  else()
    message(STATUS "refused: ${what}")
  endif()
endforeach()
file(REMOVE_RECURSE ${copy})
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the layering check missed planted includes:\n  ${text}")
endif()
