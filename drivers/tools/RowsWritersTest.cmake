# Shows that the writers of the derived rows files leave an output that
# already holds their rows untouched (the build then remakes no interface
# from it) and rewrite one that does not.
#   cmake -DSOURCE_DIR=<tree> -DSCRATCH=<folder> -P drivers/tools/RowsWritersTest.cmake
# Run by CTest as the test "rows_writers".
cmake_minimum_required(VERSION 3.20)

# <writer>|<its arguments, comma-separated>
set(KX_WRITERS
  "drivers/access/interface/Rows80.cmake|ROWS=drivers/access/interface/MSAC90.txt,CHANGES=drivers/access/interface/MSAC80.txt"
  "drivers/sqlserver/interface/Rows65.cmake|ROWS=drivers/sqlserver/interface/MSSQL70.txt,ABSENT=drivers/sqlserver/interface/MSSQL65.txt")

if(NOT SOURCE_DIR OR NOT SCRATCH)
  message(FATAL_ERROR "SOURCE_DIR and SCRATCH must be set")
endif()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

set(failures "")
foreach(row ${KX_WRITERS})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 writer)
  list(GET fields 1 arguments)
  string(REPLACE "," ";" arguments "${arguments}")
  get_filename_component(name ${writer} NAME_WE)
  set(output ${SCRATCH}/${name}.txt)
  set(defines "")
  foreach(argument ${arguments})
    string(REPLACE "=" "=${SOURCE_DIR}/" argument "${argument}")
    list(APPEND defines -D${argument})
  endforeach()
  macro(kx_write)
    execute_process(COMMAND ${CMAKE_COMMAND} ${defines} -DOUTPUT=${output} -P ${SOURCE_DIR}/${writer}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      list(APPEND failures "${writer} failed: ${err}")
    endif()
  endmacro()

  kx_write()
  file(READ ${output} rows)
  if(rows STREQUAL "")
    list(APPEND failures "${writer} wrote no rows")
  endif()
  file(TIMESTAMP ${output} first "%Y%m%d%H%M%S.%f")
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.05)
  kx_write()
  file(TIMESTAMP ${output} second "%Y%m%d%H%M%S.%f")
  if(NOT second STREQUAL first)
    list(APPEND failures "${writer} rewrote an output that already held its rows")
  endif()

  file(WRITE ${output} "stale\n")
  kx_write()
  file(READ ${output} again)
  if(NOT again STREQUAL rows)
    list(APPEND failures "${writer} left a stale output as it was")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the rows writers:\n  ${text}")
endif()
message(STATUS "rows writers: an up-to-date output kept, a stale one rewritten")
