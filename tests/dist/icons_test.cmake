# The icons the build made with ImageMagick are byte for byte the copies in
# dist/icons/ that a build without it installs.
# Usage: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSIZES="16;22;..." -P icons_test.cmake
foreach(size IN LISTS SIZES)
  set(icon ${size}x${size}/trevola.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${SOURCE_DIR}/dist/icons/${icon} ${BUILD_DIR}/dist/icons/${icon} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "dist/icons/${icon} is not the icon the build makes; copy it anew from "
      "${BUILD_DIR}/dist/icons/${icon}")
  endif()
endforeach()
message(STATUS "icons test passed")
