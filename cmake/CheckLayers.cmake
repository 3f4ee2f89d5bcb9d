# Fails when an include runs against the allowed dependencies between the
# folders of the tree, when two folders include each other (directly or
# through others: a circle), when a source file lies outside every folder of
# the map, when a header includes a file outside the folder an include root
# links by a relative path ("../"), or when code specialises or opens
# another layer's private namespace.
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Run by CTest as the test "layering" (and by "layering_planted" over
# scratch copies of the tree with an upward include planted in them).
#
# The allowed-dependency map (docs/architecture.md): each folder names the
# folders it may include directly; it may also include whatever those may
# include, so each entry names only the folders just below it. A file
# belongs to the longest folder of the map its path begins with; the
# entry "objectlib" holds the object library's root files only. The map
# must be free of circles, so that no two folders can include each other.
#
# Inside a folder of the map its subfolders are in one-way order too: the
# includes between every two folders of the tree (each file's own folder,
# at any depth) must form no circle. A circle that has to stay for a while
# is listed in KX_KNOWN_CIRCLES, one line with its reason (none today); any
# other circle fails.
#
# The object library's folders and the parts they are compiled into
# (objectlib/CMakeLists.txt), from the bottom up:
#   kxlib_base       objectlib (root) resources basics sheet errors
#   kxlib_reports    reports
#   kxlib_documents  problems documents interfaces filters substitution
#   kxlib_projects   projects
#   kxlib_search     search
#   kxlib_ui         controls windows
#   kxlib_workspace  workspace registration
cmake_policy(VERSION 3.25)

set(KX_ALLOWED
  "platform/registry:"
  "platform/os:platform/registry"
  "platform/com:platform/os"
  "platform/ui:platform/com"
  "platform/script:platform/ui"
  "platform/hosts:platform/script"
  "testsupport:platform/hosts"
  "support:platform/hosts"
  "contracts:support"
  "shared:contracts"
  "driverapi:shared"
  "objectlib:driverapi"
  "testsupport/testdriver:driverapi"
  "objectlib/resources:objectlib"
  "objectlib/basics:objectlib"
  "objectlib/sheet:objectlib"
  "objectlib/errors:objectlib/basics,objectlib/resources"
  "objectlib/problems:objectlib/errors"
  "objectlib/reports:objectlib/errors"
  "objectlib/documents:objectlib/problems,objectlib/sheet,objectlib/reports"
  "objectlib/interfaces:objectlib/documents"
  "objectlib/filters:objectlib/documents"
  "objectlib/substitution:objectlib/documents"
  "objectlib/projects:objectlib/interfaces"
  "objectlib/search:objectlib/projects,objectlib/filters,objectlib/substitution"
  "objectlib/controls:objectlib/documents"
  "objectlib/windows:objectlib/controls,objectlib/search"
  "objectlib/workspace:objectlib/windows"
  "objectlib/registration:objectlib/workspace"
  "drivers:objectlib/registration"
  "launcher:drivers"
  "diagnostics:drivers"
  "fuzz:launcher,diagnostics")
# The test support (testsupport/ and its folders, the test driver among
# them) may be included only by code of a tests/ or bench/ folder or of the
# fuzz harnesses (fuzz/), and by itself. Such code may include, besides the test support,
# whatever the top folder of its layer may: platform tests drive the
# platform's parts together, the object library's tests its parts.
set(KX_TEST_SUPPORT "testsupport")
set(KX_TEST_SCOPES "platform:platform/hosts" "objectlib:objectlib/registration")
# Folders linked as include roots of their own besides the folders of the
# map (kx_include_root in cmake/Kestrix.cmake; a new such call outside the
# map's folders adds its folder here): a header's relative include must not
# leave the linked folder it lies in (see below).
set(KX_LINKED "platform/hosts/access" "platform/hosts/common" "platform/hosts/vbide"
              "diagnostics/common" "diagnostics/framework" "diagnostics/runner" "testsupport/internet")
# Private namespaces and the folder that owns each. The fuzz harnesses may
# open them: a harness calls the reader of outside input where it is.
set(KX_NAMESPACES "com:platform/com" "reg:platform/registry" "os:platform/os" "ui:platform/ui"
                  "zkcom:support" "kxlib:objectlib")
# Circles between folders known to stay for a while:
# "<folder> <> <subfolder>|<reason>", none today. The includes from the
# first folder into the second are left out of the circle search, so that
# any other circle, through these folders or not, still fails.
set(KX_KNOWN_CIRCLES)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

# The folders an angle-bracket include is looked up in (what the targets'
# include roots make visible, taken together).
set(KX_ROOTS ${SOURCE_DIR}/platform ${SOURCE_DIR} ${SOURCE_DIR}/shared ${SOURCE_DIR}/objectlib
             ${SOURCE_DIR}/platform/hosts ${SOURCE_DIR}/diagnostics)

set(violations "")
set(KX_FOLDERS "")
foreach(entry ${KX_ALLOWED})
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} folder)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${entry}" ${rest} -1 deps)
  string(REPLACE "," ";" deps "${deps}")
  list(APPEND KX_FOLDERS ${folder})
  set(KX_DIRECT_${folder} ${deps})
endforeach()
foreach(folder ${KX_FOLDERS})
  foreach(dep ${KX_DIRECT_${folder}})
    if(NOT dep IN_LIST KX_FOLDERS)
      list(APPEND violations "the map: ${folder} names ${dep}, which is no folder of the map")
    endif()
  endforeach()
endforeach()

# kx_reachable(<prefix> <out> <node>...): every node reached from the
# nodes given, following each node's list <prefix><node> (the nodes just
# after it), each once in the order met, into <out>. A node given is in
# <out> only when a circle leads back to it.
function(kx_reachable prefix out)
  set(seen "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    list(APPEND queue ${${prefix}${next}})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# KX_CLOSURE_<folder>: every folder <folder> may include, itself aside.
foreach(folder ${KX_FOLDERS})
  kx_reachable(KX_DIRECT_ seen ${KX_DIRECT_${folder}})
  set(KX_CLOSURE_${folder} ${seen})
  if(folder IN_LIST seen)
    list(APPEND violations "the map: ${folder} may include itself through others (a circle)")
  endif()
endforeach()

# The folder of the map a path relative to SOURCE_DIR belongs to; empty
# when none.
function(kx_folder_of relative out)
  set(best "")
  foreach(folder ${KX_FOLDERS})
    string(LENGTH "${folder}" len)
    string(LENGTH "${best}" bestLen)
    if(relative MATCHES "^${folder}/" AND len GREATER bestLen)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The linked folder a path relative to SOURCE_DIR lies in: its folder of
# the map, or a longer folder of KX_LINKED.
function(kx_linked_of relative out)
  kx_folder_of(${relative} best)
  foreach(pattern ${KX_LINKED})
    if(relative MATCHES "^(${pattern})/")
      string(LENGTH "${CMAKE_MATCH_1}" len)
      string(LENGTH "${best}" bestLen)
      if(len GREATER bestLen)
        set(best ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every source file of the tree (build folders and hidden ones aside).
set(files "")
file(GLOB top LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(entry ${top})
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND NOT name MATCHES "^(build.*|\\..*)$")
    file(GLOB_RECURSE found ${entry}/*.h ${entry}/*.cpp)
    list(APPEND files ${found})
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

set(edges "")  # "<folder>><folder>" of every include between two folders

foreach(file ${files})
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  kx_folder_of(${relative} folder)
  if(folder STREQUAL "")
    list(APPEND violations "${relative}: its folder is not in the allowed-dependency map")
    continue()
  endif()
  get_filename_component(ownFolder ${relative} DIRECTORY)
  set(isTest FALSE)
  if(relative MATCHES "/(tests|bench)/|^fuzz/")
    set(isTest TRUE)
  endif()
  # The object library's root entry holds its root files only: a file of
  # a subfolder the map does not name belongs to no folder.
  if(folder STREQUAL "objectlib" AND relative MATCHES "^objectlib/[^/]+/" AND NOT isTest)
    list(APPEND violations "${relative}: its folder is not in the allowed-dependency map")
    continue()
  endif()
  set(allowed ${folder} ${KX_CLOSURE_${folder}})
  if(isTest)
    foreach(scope ${KX_TEST_SCOPES})
      string(REPLACE ":" ";" parts ${scope})
      list(GET parts 0 layer)
      list(GET parts 1 top)
      if(relative MATCHES "^${layer}/")
        list(APPEND allowed ${top} ${KX_CLOSURE_${top}})
      endif()
    endforeach()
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
        list(GET parts 1 ownerFolder)
        if(ns STREQUAL name AND NOT relative MATCHES "^(${ownerFolder}|fuzz)/")
          list(APPEND violations "${relative}: opens ${ns}::${private}, private to ${ownerFolder}")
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
    kx_folder_of(${targetRelative} targetFolder)
    # A header is reached through an include root of the build tree too (a
    # link to its folder, cmake/Kestrix.cmake), where a "../" out of the
    # folder leaves the link only in the file system, not in the path the
    # compiler reports: the build then tracks a file that does not exist and
    # remakes everything that includes the header on every build. Such an
    # include names the file by its include root (<Kxlib.h>, <reports/Report.h>).
    if(kind STREQUAL "\"" AND name MATCHES "^\\.\\./" AND file MATCHES "\\.h$")
      kx_linked_of(${relative} linked)
      string(FIND "${targetRelative}" "${linked}/" at)
      if(NOT at EQUAL 0)
        list(APPEND violations "${relative}: includes \"${name}\" out of ${linked} by a relative path (write it by its include root)")
      endif()
    endif()
    get_filename_component(targetOwnFolder ${targetRelative} DIRECTORY)
    if(NOT targetOwnFolder STREQUAL ownFolder AND NOT targetFolder STREQUAL "")
      set(edge "${ownFolder}>${targetOwnFolder}")
      if(NOT DEFINED KX_EDGE_FILE_${ownFolder}+${targetOwnFolder})
        set(KX_EDGE_FILE_${ownFolder}+${targetOwnFolder} "${relative}")
        list(APPEND edges ${edge})
      endif()
    endif()
    if(targetFolder STREQUAL "" OR targetFolder STREQUAL folder)
      continue()
    endif()
    if(targetRelative MATCHES "/(tests|bench)/" AND NOT isTest)
      list(APPEND violations "${relative}: includes ${targetRelative}, test code, outside a test")
    elseif(targetFolder MATCHES "^${KX_TEST_SUPPORT}(/|$)")
      if(NOT isTest)
        list(APPEND violations "${relative}: includes the test support ${targetRelative} outside a test")
      endif()
    elseif(NOT targetFolder IN_LIST allowed)
      list(APPEND violations "${relative}: includes ${targetRelative} (${targetFolder}), which ${folder} may not include")
    endif()
  endforeach()
endforeach()

# The circle search: the folders each folder includes, the known circles'
# first direction left out; a folder that reaches itself is in a circle,
# and every include between two folders of one circle is named.
set(KX_KNOWN_EDGES "")
foreach(known ${KX_KNOWN_CIRCLES})
  if(NOT known MATCHES "^([^ ]+) <> ([^ |]+)\\|.+$")
    list(APPEND violations "the known circles: \"${known}\" is no \"<folder> <> <folder>|<reason>\"")
    continue()
  endif()
  list(APPEND KX_KNOWN_EDGES "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
endforeach()
set(nodes "")
foreach(edge ${edges})
  if(edge IN_LIST KX_KNOWN_EDGES)
    continue()
  endif()
  string(FIND "${edge}" ">" at)
  string(SUBSTRING "${edge}" 0 ${at} from)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${edge}" ${at} -1 to)
  list(APPEND KX_NEXT_${from} ${to})
  list(APPEND nodes ${from})
endforeach()
list(REMOVE_DUPLICATES nodes)
foreach(node ${nodes})
  kx_reachable(KX_NEXT_ KX_REACH_${node} ${KX_NEXT_${node}})
endforeach()
foreach(node ${nodes})
  if(NOT node IN_LIST KX_REACH_${node})
    continue()
  endif()
  foreach(next ${KX_NEXT_${node}})
    if(node IN_LIST KX_REACH_${next})
      list(APPEND violations
           "${KX_EDGE_FILE_${node}+${next}}: ${node} includes ${next}, which includes ${node} again (a circle of folders)")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes against the allowed-dependency map:\n  ${text}")
endif()
message(STATUS "layering: ${count} files, every include within the allowed-dependency map, no circle of folders")
