# Writes the manual page of kelvarin-cli from its help texts: `cmake -DPROGRAM=... -DHELP2MAN=...
# -DVERSION=... -DOUTPUT=... -P ManPage.cmake`. help2man reads the program's own --help; the
# subcommands' help texts follow as a section of their own, so that the page says no more and no
# less than the program does.
set(include_file ${OUTPUT}.h2m)
set(sections "[SUBCOMMANDS]\n")
foreach(sub isotopes planar crack sphere history)
  execute_process(COMMAND ${PROGRAM} ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${sub} --help failed")
  endif()
  string(REPLACE "\\" "\\\\" help "${help}")
  string(APPEND sections ".SS ${sub}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${include_file} "${sections}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${VERSION}
          "--name=alpha dose rates to water at UO2 fuel, in batch" --include=${include_file}
          --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
