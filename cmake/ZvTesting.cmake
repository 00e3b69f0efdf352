# zv_add_test(NAME SOURCES src... [LIBS lib...] [DATABASE])
# One QtTest executable per module, run offscreen. DATABASE tests need the
# template database that the db_template fixture builds once per run.
set(ZV_TEST_TEMPLATE "${CMAKE_BINARY_DIR}/test-template/Zelvaris.fdb")

function(zv_add_test name)
  cmake_parse_arguments(T "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zv_testsupport Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ZV_TESTLAUF=1;QT_QPA_PLATFORM=offscreen;ZV_TEST_TEMPLATE=${ZV_TEST_TEMPLATE};FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/fblock;LC_ALL=C.UTF-8"
    TIMEOUT 600)
  if(T_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED db_template)
  endif()
endfunction()
