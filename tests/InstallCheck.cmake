# Installs the build into a fresh prefix, as the README tells, and checks
# that the installed program and the PCX page module find every library they
# need from there.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()
foreach(file bin/PAXEL_eBook lib/liborvel_graphicsmagick.so)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
  execute_process(COMMAND ldd "${PREFIX}/${file}" OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR libraries MATCHES "not found")
    message(FATAL_ERROR "the installed ${file} misses libraries:\n${libraries}")
  endif()
endforeach()
