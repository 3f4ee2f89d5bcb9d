# Fails when an include runs upward between the layers of the tree, or when
# code specialises or opens another layer's private namespace.
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Run by CTest as the test "layering".
#
# The layers, from the bottom up (docs/architecture.md). Library code may
# include its own layer and the layers below it. Code of a tests/ or bench/
# folder may also include the test support and, inside the platform layer,
# any part of the platform (its tests drive the parts together).
set(KX_LAYERS
  "platform/registry:10"
  "platform/os:11"
  "platform/com:12"
  "platform/ui:13"
  "platform/script:14"
  "platform/hosts:15"
  "testsupport:16"
  "support:20"
  "contracts:30"
  "shared:40"
  "driverapi:45"
  "objectlib:50"
  "drivers:70"
  "launcher:80"
  "diagnostics:80")
set(KX_TEST_SUPPORT_RANK 16)
set(KX_PLATFORM_TOP 16)
# Private namespaces and the folder that owns each.
set(KX_NAMESPACES "com:platform/com" "reg:platform/registry" "os:platform/os" "ui:platform/ui"
                  "zkcom:support" "kxlib:objectlib")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

# The folders an angle-bracket include is looked up in (what the targets'
# include roots make visible, taken together).
set(KX_ROOTS ${SOURCE_DIR}/platform ${SOURCE_DIR} ${SOURCE_DIR}/shared ${SOURCE_DIR}/objectlib)

# Rank of a path relative to SOURCE_DIR; -1 when it belongs to no layer.
function(kx_rank relative out)
  set(rank -1)
  set(best "")
  foreach(entry ${KX_LAYERS})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 folder)
    list(GET parts 1 r)
    string(LENGTH "${folder}" len)
    string(LENGTH "${best}" bestLen)
    if(relative MATCHES "^${folder}/" AND len GREATER bestLen)
      set(rank ${r})
      set(best ${folder})
    endif()
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(violations "")
set(files "")
foreach(entry ${KX_LAYERS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 folder)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

foreach(file ${files})
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  kx_rank(${relative} rank)
  set(isTest FALSE)
  if(relative MATCHES "/(tests|bench)/")
    set(isTest TRUE)
  endif()
  set(allowed ${rank})
  if(isTest AND rank LESS_EQUAL KX_PLATFORM_TOP)
    set(allowed ${KX_PLATFORM_TOP})
  endif()
  get_filename_component(dir ${file} DIRECTORY)

  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]|namespace[ \t]+[A-Za-z_]+::(detail|internal)")
  foreach(line ${lines})
    if(line MATCHES "namespace[ \t]+([A-Za-z_]+)::(detail|internal)")
      set(ns ${CMAKE_MATCH_1})
      set(private ${CMAKE_MATCH_2})
      foreach(owner ${KX_NAMESPACES})
        string(REPLACE ":" ";" parts ${owner})
        list(GET parts 0 name)
        list(GET parts 1 folder)
        if(ns STREQUAL name AND NOT relative MATCHES "^${folder}/")
          list(APPEND violations "${relative}: opens ${ns}::${private}, private to ${folder}")
        endif()
      endforeach()
      continue()
    endif()
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(target "")
    if(kind STREQUAL "\"" AND EXISTS ${dir}/${name})
      set(target ${dir}/${name})
    else()
      foreach(root ${KX_ROOTS})
        if(EXISTS ${root}/${name} AND NOT IS_DIRECTORY ${root}/${name})
          set(target ${root}/${name})
          break()
        endif()
      endforeach()
    endif()
    if(target STREQUAL "")
      continue()  # a system or third-party header
    endif()
    get_filename_component(target ${target} ABSOLUTE)
    file(RELATIVE_PATH targetRelative ${SOURCE_DIR} ${target})
    kx_rank(${targetRelative} targetRank)
    if(targetRank EQUAL -1)
      continue()
    endif()
    if(targetRank EQUAL KX_TEST_SUPPORT_RANK AND NOT isTest AND NOT rank EQUAL KX_TEST_SUPPORT_RANK)
      list(APPEND violations "${relative}: includes the test support ${targetRelative} outside a test")
    elseif(targetRank GREATER allowed AND NOT (isTest AND targetRank EQUAL KX_TEST_SUPPORT_RANK))
      list(APPEND violations "${relative}: includes ${targetRelative}, which lies in a higher layer")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "upward or private includes:\n  ${text}")
endif()
message(STATUS "layering: ${count} files, every include runs downward")
