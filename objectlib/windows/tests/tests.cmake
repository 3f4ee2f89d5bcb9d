# The workspace window runs over the test platform: the real test driver and
# the interface it binds; the interface dialogs' texts are looked at over a
# fixture type library.
target_link_libraries(test_objectlib_windows PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows kxtestdrv kxdrv40 zkcom10 kxplat_script kxifl3)

# The texts-fit tests once more on screens of twice the resolution: a screen
# of 192 dpi (3840 x 2400 pixels), which the windows see at a device pixel
# ratio of 2, and a scale factor of 2 on a screen of 96 dpi. The offscreen
# platform reads its screen from a file of the build tree.
foreach(screen IN ITEMS "dpi192:192" "scale2:96")
  string(REPLACE ":" ";" screen "${screen}")
  list(GET screen 0 screen_name)
  list(GET screen 1 screen_dpi)
  set(screen_file ${CMAKE_CURRENT_BINARY_DIR}/offscreen-${screen_name}.json)
  file(WRITE ${screen_file}
       "{ \"screens\": [ { \"name\": \"${screen_name}\", \"x\": 0, \"y\": 0, \"width\": 3840, \"height\": 2400, "
       "\"logicalDpi\": ${screen_dpi}, \"logicalBaseDpi\": 96 } ] }\n")
  set(screen_environment "QT_QPA_PLATFORM=offscreen:configfile=${screen_file}" "KX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(screen_name STREQUAL "scale2")
    list(APPEND screen_environment "QT_SCALE_FACTOR=2")
  endif()
  add_test(NAME test_objectlib_windows_texts_${screen_name}
           COMMAND test_objectlib_windows --gtest_filter=*TextsTest.*)
  set_tests_properties(test_objectlib_windows_texts_${screen_name} PROPERTIES
                       LABELS test_objectlib_windows ENVIRONMENT "${screen_environment}")
endforeach()
