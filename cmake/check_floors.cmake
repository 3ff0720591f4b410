# Fails when a file includes a header of a floor above its own (the floors are VESK_FLOORS in
# VeskLayers.cmake); reads every .h and .cpp under ROOT's src/ and top folders.
# cmake -DROOT=<source root> -P check_floors.cmake
include(${CMAKE_CURRENT_LIST_DIR}/VeskLayers.cmake)

set(folders)
foreach(floor IN LISTS VESK_FLOORS)
  string(REPLACE " " ";" names "${floor}")
  list(APPEND folders ${names})
endforeach()
set(sources)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${ROOT}/src/${folder}/*.h" "${ROOT}/src/${folder}/*.cpp"
    "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(count 0)
set(report "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative "${ROOT}" "${source}")
  vesk_upward_includes("${source}" "${relative}" found)
  foreach(name IN LISTS found)
    math(EXPR count "${count} + 1")
    string(APPEND report "  ${relative}: ${name}\n")
  endforeach()
endforeach()
if(count GREATER 0)
  list(JOIN VESK_FLOORS " < " order)
  string(REPLACE " " "/" order "${order}")
  string(REPLACE "/</" " < " order "${order}")
  message(FATAL_ERROR "found ${count} include(s) of a higher floor (${order}):\n${report}"
    "Move what the file needs down, or hand it in from above through a hook, a seam or a signal.")
endif()
message(STATUS "no include runs up the floors (${count} found in ${ROOT})")
