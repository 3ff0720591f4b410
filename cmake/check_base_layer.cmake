# Fails when a file of the base library includes a header only the GUI layer may include.
# cmake -DSOURCES_FILE=<list, one path a line> -DQT_INCLUDE_ROOT=<dir> [-DSTAMP=<file>] -P check_base_layer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/VeskLayers.cmake)

file(STRINGS "${SOURCES_FILE}" sources)
set(count 0)
set(report "")
foreach(source IN LISTS sources)
  vesk_gui_includes("${source}" "${QT_INCLUDE_ROOT}" found)
  foreach(name IN LISTS found)
    math(EXPR count "${count} + 1")
    string(APPEND report "  ${source}: ${name}\n")
  endforeach()
endforeach()
if(count GREATER 0)
  message(FATAL_ERROR "found ${count} include(s) that need the GUI layer in the base library:\n${report}"
    "Move the file up to the GUI library, or reach the widget side through a hook or seam.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
