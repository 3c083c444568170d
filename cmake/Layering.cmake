# kelvarin_layer(TARGET t MAY_INCLUDE folder...)
# Checks at configure time that the sources of `t` include project headers only from their own
# folder and the folders named, so that the dependencies between the libraries run one way
# whatever the shared include path allows. A stray include stops the configuration with its file
# and line.
function(kelvarin_layer)
  cmake_parse_arguments(ARG "" "TARGET" "MAY_INCLUDE" ${ARGN})
  get_target_property(sources ${ARG_TARGET} SOURCES)
  get_filename_component(own ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(allowed ${own} ${ARG_MAY_INCLUDE})
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|hpp)$" OR IS_ABSOLUTE ${source})
      continue()
    endif()
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${source} includes REGEX "^#include \"[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^/\"]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        message(FATAL_ERROR "${ARG_TARGET}: ${source} includes from ${folder}/ (${line}); "
                            "it may include from: ${allowed}")
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
endfunction()
