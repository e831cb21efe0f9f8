# Run as a script at build time: makes the desktop icons with the data generator and lays
# them out as a hicolor icon theme tree (hicolor/NxN/apps/woolrun.png). The generator
# stores its pixels uncompressed; optipng (OPTIPNG, when found) shrinks them to a
# twentieth without changing a pixel.
file(REMOVE_RECURSE ${ICON_DIR})
file(MAKE_DIRECTORY ${ICON_DIR}/flat)
execute_process(COMMAND ${GENERATOR} icon ${ICON_DIR}/flat RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "woolrun-data icon failed: ${result}")
endif()
file(GLOB icons ${ICON_DIR}/flat/woolrun-*.png)
foreach(icon ${icons})
  string(REGEX REPLACE ".*woolrun-([0-9]+)\\.png$" "\\1" size ${icon})
  set(installed ${ICON_DIR}/hicolor/${size}x${size}/apps/woolrun.png)
  file(MAKE_DIRECTORY ${ICON_DIR}/hicolor/${size}x${size}/apps)
  file(COPY_FILE ${icon} ${installed})
  if(OPTIPNG)
    execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all ${installed} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "optipng failed on ${installed}: ${result}")
    endif()
  endif()
endforeach()
file(WRITE ${ICON_DIR}/stamp "")
