# kelvarin_layer(TARGET t MAY_INCLUDE folder... [QT])
# Registers that the sources of `t` may include project headers only from their own folder and
# the folders named, and no Qt header unless QT is given (the core never sees Qt).
# kelvarin_check_layers(), called once at the end of the top-level CMakeLists, checks every source
# of every registered target, whatever the order in which folders and sources were added, so
# that the dependencies between the libraries run one way whatever the shared include path
# allows. A stray include stops the configuration with its file and line.
function(kelvarin_layer)
  cmake_parse_arguments(ARG "QT" "TARGET" "MAY_INCLUDE" ${ARGN})
  get_filename_component(own ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_property(GLOBAL APPEND PROPERTY KELVARIN_LAYERS ${ARG_TARGET})
  set_property(TARGET ${ARG_TARGET} PROPERTY KELVARIN_MAY_INCLUDE ${own} ${ARG_MAY_INCLUDE})
  set_property(TARGET ${ARG_TARGET} PROPERTY KELVARIN_QT ${ARG_QT})
endfunction()

function(kelvarin_check_layers)
  get_property(targets GLOBAL PROPERTY KELVARIN_LAYERS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(allowed ${target} KELVARIN_MAY_INCLUDE)
    get_target_property(qt ${target} KELVARIN_QT)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|hpp)$")
        continue()
      endif()
      if(IS_ABSOLUTE ${source})
        set(path ${source})
      else()
        set(path ${dir}/${source})
      endif()
      if(NOT EXISTS ${path})  # generated during the build
        continue()
      endif()
      file(STRINGS ${path} includes REGEX "^#include [\"<]")
      foreach(line IN LISTS includes)
        if(line MATCHES "^#include \"([^/\"]+)/")
          if(NOT CMAKE_MATCH_1 IN_LIST allowed)
            message(FATAL_ERROR "${target}: ${path} includes from ${CMAKE_MATCH_1}/ (${line}); "
                                "it may include from: ${allowed}")
          endif()
        elseif(NOT qt AND line MATCHES "^#include <([Qq][A-Za-z]*)")
          message(FATAL_ERROR "${target}: ${path} includes the Qt header ${CMAKE_MATCH_1} "
                              "(${line}); the core never sees Qt")
        endif()
      endforeach()
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endforeach()
  endforeach()
endfunction()
