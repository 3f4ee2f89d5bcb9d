# What the tree's units share is compiled once, not once per unit.
#
# Nearly every unit includes Qt's string and container headers, and with them
# some hundred thousand lines of the standard library, and then emits the
# same inline Qt and library code as its neighbours: that, not the project's
# own code, is most of what a unit costs. Two measures, each with its switch:
#
# KX_PCH (on): two precompiled headers, compiled once per build and reused by
# every C++ target (REUSE_FROM), so that a unit parses only its own code and
# the project's headers:
#   kx_pch       the standard library, Qt Core, and Qt Gui/Widgets where the
#                target can see them;
#   kx_pch_test  the same and GoogleTest/GoogleMock, for the test programs
#                (they define GTEST_HAS_PTHREAD, which the test headers read,
#                so they cannot share the first one).
# Only system headers go in: a project header there would rebuild the whole
# tree at each change of it and would blur which layer sees what. A target
# whose flags or macros the compiler finds incompatible with the precompiled
# file falls back to including the same header text, with a warning: never a
# wrong build, only a slower one; the targets without Qt are given none. The
# sources still include what they use; KX_PCH=OFF builds them without it.
#
# KX_UNITY (on): the units of the libraries in KX_UNITY_TARGETS are compiled
# KX_UNITY_BATCH at a time (unity build), so that the inline code they share
# is compiled once per batch. The house style gives each unit file-local
# names of its own (kClass, kObject, project(), a test's fixtures and
# helpers) that clash when units share a batch, so a target is listed only
# once its units build together, and a unit that clashes with its
# neighbours is listed in KX_UNITY_ALONE and compiled by itself. The other
# targets, the test programs among them, are compiled unit by unit.

option(KX_PCH "Compile with the shared precompiled headers" ON)
option(KX_UNITY "Compile the units of each target in batches (unity build)" ON)
set(KX_UNITY_BATCH 8 CACHE STRING "Units per unity batch")

set(KX_UNITY_TARGETS
  kxplat_com kxplat_os kxplat_registry kxplat_script kxplat_ui
  kxjet kxmso kxsqlsrv_core kxvbide_core kxdrv40 kxtestdrv
  kxlib_base kxlib_projects kxlib_reports)
# Units of those targets compiled alone: each defines, in an unnamed
# namespace, a name that another unit of its target defines too.
set(KX_UNITY_ALONE
  objectlib/errors/ProblemWrapper.cpp
  platform/hosts/access/jet/JetFile.cpp
  platform/ui/WindowHook.cpp)

set(KX_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <deque>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <stdexcept>
  <string> <string_view> <tuple> <unordered_map> <unordered_set> <utility>
  <variant> <vector>)

# Qt's headers only where the target has them on its include path: a target
# that falls back to the header text (one without Qt, or without Widgets)
# must still find every header it is given.
set(KX_PCH_QT_HEADERS
  QtCore/QByteArray QtCore/QDateTime QtCore/QDir QtCore/QFile
  QtCore/QFileInfo QtCore/QHash QtCore/QList QtCore/QMap
  QtCore/QObject QtCore/QPointer QtCore/QRegularExpression
  QtCore/QSet QtCore/QString QtCore/QStringList QtCore/QTemporaryDir
  QtCore/QTextStream QtCore/QVariant
  QtGui/QKeyEvent QtGui/QPainter QtWidgets/QApplication QtWidgets/QDialog
  QtWidgets/QLabel QtWidgets/QLineEdit QtWidgets/QPushButton QtWidgets/QWidget)

function(kx_pch_file path)
  set(text "// Made by cmake/CompileOnce.cmake: the shared precompiled headers.\n")
  foreach(header ${KX_PCH_QT_HEADERS})
    string(APPEND text "#if __has_include(<${header}>)\n#include <${header}>\n#endif\n")
  endforeach()
  foreach(header ${ARGN})
    string(APPEND text "#include ${header}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}")
endfunction()

if(KX_PCH)
  # CMake asks the compiler to warn when it cannot use the file; that costs
  # time, not correctness, so it stays a warning when warnings are errors.
  add_compile_options(-Wno-error=invalid-pch)
  set(dir ${CMAKE_BINARY_DIR}/pch)
  kx_pch_file(${dir}/kx_pch.h ${KX_PCH_HEADERS})
  kx_pch_file(${dir}/kx_pch_test.h ${KX_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  file(CONFIGURE OUTPUT ${dir}/empty.cpp CONTENT "// The unit that carries a precompiled header.\n")
  foreach(kind kx_pch kx_pch_test)
    add_library(${kind} OBJECT ${dir}/empty.cpp)
    # Qt Core's macros only (every Qt target has them); Gui's and Widgets'
    # headers by their folders, without the macros that would make the file
    # unusable for a target that lacks them.
    target_link_libraries(${kind} PRIVATE Qt6::Core)
    target_include_directories(${kind} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(${kind} PRIVATE ${dir}/${kind}.h)
    set_target_properties(${kind} PROPERTIES AUTOMOC OFF)
  endforeach()
  target_link_libraries(kx_pch_test PRIVATE GTest::gtest GTest::gmock)
endif()

# kx_compile_once(<directory>)
# Gives every C++ target defined in <directory> and below the shared
# precompiled header that fits it and its unity batches. Called once, at the
# end of the top CMakeLists.txt, when every target exists.
function(kx_compile_once directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^kx_pch")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(test OFF)
    if(libraries MATCHES "GTest::")
      set(test ON)
    endif()
    # A target that links neither Qt nor one of the tree's own libraries
    # (which all link Qt) lacks Qt's macros: the compiler would refuse the
    # precompiled file for it, and CMake makes that refusal a warning.
    set(qt OFF)
    foreach(library ${libraries})
      if(library MATCHES "^Qt6::")
        set(qt ON)
      elseif(TARGET ${library})
        get_target_property(imported ${library} IMPORTED)
        if(NOT imported)
          set(qt ON)
        endif()
      endif()
    endforeach()
    if(KX_PCH AND qt)
      if(test)
        target_precompile_headers(${target} REUSE_FROM kx_pch_test)
      else()
        target_precompile_headers(${target} REUSE_FROM kx_pch)
      endif()
    endif()
    if(KX_UNITY AND target IN_LIST KX_UNITY_TARGETS)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_UNITY_BATCH})
      # A type of an unnamed namespace used by a unit's own classes is fine
      # in a unit; in a batch the unit reads as a header and the compiler
      # warns of it.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        if(relative IN_LIST KX_UNITY_ALONE)
          set_source_files_properties(${source} DIRECTORY ${source_dir}
                                      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    kx_compile_once(${subdirectory})
  endforeach()
endfunction()
