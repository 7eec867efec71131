# Helpers shared by every folder of the tree.
#
# Sources are collected per folder so that adding a class means adding its
# two files, nothing else.

# orvel_sources(<out-var> <dir> [RECURSE])
function(orvel_sources out dir)
  cmake_parse_arguments(A "RECURSE" "" "" ${ARGN})
  set(patterns ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  if(A_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB found CONFIGURE_DEPENDS ${patterns})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# orvel_app_library(<target> DEPS <targets...>)
# One static library per folder of app/. A folder with no sources yet gives an
# interface library, so that the link graph can be written down once.
function(orvel_app_library target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  orvel_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    orvel_sources(all ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${target} STATIC ${all})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  endif()
endfunction()

# orvel_test(<name> DEPS <targets...> [GUI] [TIMEOUT seconds])
# One test program per folder of tests/, built from every .cpp in it. GUI
# programs (web view, screenshots) get the label "gui" and run under Xvfb.
function(orvel_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "DEPS" ${ARGN})
  orvel_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|h|qrc)$")
  if(NOT srcs)
    return()
  endif()
  # The shared test main asks this flag whether the program needs a real
  # display (web view, screenshots) or runs on the offscreen platform.
  set(kind_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_kind.cpp)
  if(A_GUI)
    set(kind_value true)
  else()
    set(kind_value false)
  endif()
  file(CONFIGURE OUTPUT ${kind_src} CONTENT "extern const bool kOrvelGuiTest = ${kind_value};\n")
  add_executable(${name} ${srcs} ${kind_src})
  target_link_libraries(${name} PRIVATE orvel_test_support ${A_DEPS})
  add_test(NAME ${name} COMMAND ${name})
  set(timeout 600)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "TZ=Asia/Seoul;LANG=ko_KR.UTF-8;LC_ALL=C.UTF-8;ORVEL_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(A_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui PROCESSORS 2)
  else()
    set_tests_properties(${name} PROPERTIES LABELS unit)
    # The sanitizer pass builds only these (see scripts/test).
    add_dependencies(orvel_unit_tests ${name})
  endif()
endfunction()
