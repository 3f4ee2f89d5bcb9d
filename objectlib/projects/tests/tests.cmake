# The ODBC tests run against Debian's SQLite ODBC driver with a small SQLite
# extension that supplies the login functions, and against the SQL Server
# stand-in driver.
find_package(SQLite3 REQUIRED)
add_library(kxtest_loginfunctions MODULE ${CMAKE_CURRENT_LIST_DIR}/extension/LoginFunctions.cpp)
target_link_libraries(kxtest_loginfunctions PRIVATE SQLite::SQLite3)
set_target_properties(kxtest_loginfunctions PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET default)
target_link_libraries(test_objectlib_projects PRIVATE PkgConfig::KXLIB_ODBC)
target_compile_definitions(test_objectlib_projects PRIVATE
  KXTEST_LOGIN_EXTENSION="$<TARGET_FILE:kxtest_loginfunctions>")
add_dependencies(test_objectlib_projects kxtest_loginfunctions kxsqlsrv kxsqladmin)
# The test platform: the real test driver and the interface it binds.
target_link_libraries(test_objectlib_projects PRIVATE kxtestfixture)
add_dependencies(test_objectlib_projects kxtestdrv kxdrv40 zkcom10 kxplat_script)
