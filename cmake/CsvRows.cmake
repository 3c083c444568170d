# kelvarin_csv_rows(TARGET t CSV file.csv OUTPUT name.inc [STRINGS columns...])
# Generates, at build time, ${CMAKE_CURRENT_BINARY_DIR}/generated/<name.inc> from the CSV file:
# the rows of a C++ array initialiser (see csv_rows.cmake). A source of `t` includes it inside the
# braces of an array of structs whose members follow the CSV's columns:
#     constexpr Row kRows[] = {
#     #include "name.inc"
#     };
set(KELVARIN_CSV_ROWS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/csv_rows.cmake)

function(kelvarin_csv_rows)
  cmake_parse_arguments(ARG "" "TARGET;CSV;OUTPUT" "STRINGS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/${ARG_OUTPUT})
  string(REPLACE ";" "$<SEMICOLON>" strings "${ARG_STRINGS}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -DCSV=${ARG_CSV} -DOUT=${out} "-DSTRINGS=${strings}"
            -P ${KELVARIN_CSV_ROWS_SCRIPT}
    DEPENDS ${ARG_CSV} ${KELVARIN_CSV_ROWS_SCRIPT}
    COMMENT "Compiling in ${ARG_OUTPUT} from its CSV"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES HEADER_FILE_ONLY TRUE)
  target_include_directories(${ARG_TARGET} PRIVATE ${dir})
endfunction()
