# Writes one PNG per size that the .ico holds, from its deepest image of that size, into
# OUT/<width>x<height>/apps/NAME.png, the layout of the hicolor icon theme.
#   cmake -DICOTOOL=icotool -DICO=res/sitelist.ico -DOUT=dir -DNAME=id -P extract_icons.cmake
execute_process(COMMAND ${ICOTOOL} -l ${ICO} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "icotool cannot read ${ICO}")
endif()
string(REGEX MATCHALL "--width=[0-9]+ --height=[0-9]+ --bit-depth=[0-9]+" images "${listing}")
set(sizes "")
foreach(image IN LISTS images)
  string(REGEX MATCH "--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+)" _ "${image}")
  set(size ${CMAKE_MATCH_1}x${CMAKE_MATCH_2})
  if(NOT DEFINED depth_${size} OR CMAKE_MATCH_3 GREATER depth_${size})
    set(depth_${size} ${CMAKE_MATCH_3})
  endif()
  list(APPEND sizes ${size})
endforeach()
list(REMOVE_DUPLICATES sizes)
if(NOT sizes)
  message(FATAL_ERROR "${ICO} holds no image")
endif()

file(REMOVE_RECURSE ${OUT})
foreach(size IN LISTS sizes)
  string(REPLACE "x" ";" wh ${size})
  list(GET wh 0 width)
  list(GET wh 1 height)
  file(MAKE_DIRECTORY ${OUT}/${size}/apps)
  execute_process(
    COMMAND ${ICOTOOL} -x --width=${width} --height=${height} --bit-depth=${depth_${size}}
            -o ${OUT}/${size}/apps/${NAME}.png ${ICO}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/${size}/apps/${NAME}.png)
    message(FATAL_ERROR "icotool could not extract the ${size} image of ${ICO}")
  endif()
endforeach()
