# The line between the widget-free base library and the layers above it, shared by the
# build rules, the layer check of the base library and the choice of each test's library.

# Folders above the base library, named as includes name them: the GUI library's folders
# under src/, its folders at the top, and the widget kit.
set(VESK_GUI_SRC_FOLDERS views widgets component config/gui platform/gui utils/messages)
set(VESK_GUI_TOP_FOLDERS titlebar navigation multimedia)
set(VESK_GUI_INCLUDE_FOLDERS ${VESK_GUI_SRC_FOLDERS} ${VESK_GUI_TOP_FOLDERS} kit)

# Whether `relative` (a path below src/) lies in one of the GUI library's folders there.
function(vesk_in_gui_folder relative out_var)
  set(inside FALSE)
  foreach(folder IN LISTS VESK_GUI_SRC_FOLDERS)
    string(FIND "${relative}" "${folder}/" at)
    if(at EQUAL 0)
      set(inside TRUE)
    endif()
  endforeach()
  set(${out_var} ${inside} PARENT_SCOPE)
endfunction()

# The includes of `file` that only the GUI layer may have: a header of a Qt widget module in
# either form (<QWidget>, <QtWidgets/QWidget>), a header of a folder above the base library,
# or a generated form (ui_*.h). Widget headers are recognised by their presence in the
# Qt*Widgets folders under `qt_include_root`.
function(vesk_gui_includes file qt_include_root out_var)
  file(GLOB widget_modules LIST_DIRECTORIES true "${qt_include_root}/Qt*Widgets")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(found)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(gui FALSE)
    if(name MATCHES "^Qt[A-Za-z]*Widgets(/|$)" OR name MATCHES "(^|/)ui_[^/]*\\.h$")
      set(gui TRUE)
    elseif(NOT name MATCHES "/")
      foreach(module IN LISTS widget_modules)
        if(EXISTS "${module}/${name}")
          set(gui TRUE)
        endif()
      endforeach()
    else()
      foreach(folder IN LISTS VESK_GUI_INCLUDE_FOLDERS)
        string(FIND "${name}" "${folder}/" at)
        if(at EQUAL 0)
          set(gui TRUE)
        endif()
      endforeach()
    endif()
    if(gui)
      list(APPEND found "${name}")
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The floors, bottom up: each folder may include headers of its own floor and the floors below,
# never above. A folder's widget side (config/gui, platform/gui, utils/messages) stands on its
# folder's floor; the kit knows nothing of the program. The ordered JSON value needs nothing of
# the program; the subtitle file formats (with the row, the time texts and the language split
# they read and write) stand below the utilities that use them.
set(VESK_FLOORS kit json platform bus config formats utils server "titlebar navigation multimedia" widgets component views)

# The floor (index into VESK_FLOORS) of `relative`, a path below src/ or the top folder; -1 when
# it lies in none.
function(vesk_floor_of relative out_var)
  string(REGEX REPLACE "^src/" "" relative "${relative}")
  string(REGEX MATCH "^[^/]+" top "${relative}")
  set(found -1)
  set(index 0)
  foreach(floor IN LISTS VESK_FLOORS)
    string(REPLACE " " ";" folders "${floor}")
    list(FIND folders "${top}" at)
    if(at GREATER -1 AND relative MATCHES "/")
      set(found ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The includes of `file` (at `relative` below the source root) that name a header of a higher floor.
function(vesk_upward_includes file relative out_var)
  vesk_floor_of("${relative}" own)
  set(found)
  if(own GREATER_EQUAL 0)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        vesk_floor_of("${CMAKE_MATCH_1}" target)
        if(target GREATER own)
          list(APPEND found "${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
