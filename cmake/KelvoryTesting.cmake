# kelvory_add_test(<name> SOURCES ... LIBS ...)
# One Qt Test executable per class or feature, run headless with its own
# per-user folders so tests never touch the developer's files.
function(kelvory_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE kelvory_test_support ${T_LIBS} Qt6::Test)
  kelvory_warnings(${name})
  # Fixture files are found from here, whatever the compiler makes of __FILE__.
  target_compile_definitions(${name} PRIVATE KELVORY_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # PDF files are read by the worker process the build made.
  add_dependencies(${name} kelvory_pdf_worker)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT
    "KELVORY_PDF_WORKER=$<TARGET_FILE:kelvory_pdf_worker>;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${home}/run;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;HOME=${home};QT_LOGGING_RULES=qt.qpa.*=false")
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Every tests/<layer>/**/tst_<name>.cpp becomes the test executable tst_<name>.
function(kelvory_add_tests_in dir)
  cmake_parse_arguments(D "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  foreach(f IN LISTS files)
    get_filename_component(n ${f} NAME_WE)
    kelvory_add_test(${n} SOURCES ${f} LIBS ${D_LIBS})
  endforeach()
endfunction()
