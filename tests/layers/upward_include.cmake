# Run by ctest: builds each probe of probes.cmake and checks that it compiles, or fails for want
# of its header. Then checks that every include in src/ names its path from src/: a path
# relative to the including file ("../ui/x.h", "qt/x.h") would pass by the roots. And that the
# window and the application object include nothing of os/: only the mains may.
include(${CMAKE_CURRENT_LIST_DIR}/probes.cmake)
foreach(probe IN LISTS lv_probes)
  lv_probe_fields("${probe}")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target lv_probe_${name}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "." "\\." header_pattern "${header}")
  if(expected STREQUAL "compiles" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: does not compile:\n${out}")
  elseif(expected STREQUAL "fails" AND code EQUAL 0)
    message(FATAL_ERROR "${name}: compiled: ${header} is in sight")
  elseif(expected STREQUAL "fails" AND NOT out MATCHES "${header_pattern}'?:? (No such file|file not found)")
    message(FATAL_ERROR "${name}: failed for another reason than the missing header:\n${out}")
  endif()
endforeach()

file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(roots "common|os|collate|generate|store|platform|ui|app")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^#include \"((${roots})/[a-z0-9_/]+\\.h|resource\\.h|dialogs\\.h)\"")
      message(FATAL_ERROR "${source}: ${line} does not name its path from src/")
    endif()
    if(line MATCHES "^#include \"os/" AND source MATCHES "/src/(ui|app)/"
       AND NOT source MATCHES "/main_[a-z0-9]+\\.cpp$")
      message(FATAL_ERROR "${source}: ${line}: the window and the application use the store, not os/")
    endif()
  endforeach()
endforeach()
