# Runs the report probe and checks its standard output line by line:
#   cmake -DPROBE=<path> -P check_report_output.cmake
execute_process(COMMAND "${PROBE}" OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the probe exited with ${status}; output:\n${output}")
endif()

string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
list(LENGTH lines count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 3 report lines and the probe's own, got ${count}:\n${output}")
endif()

set(expected "DGETRF.*[^0-9]1([^0-9]|$)" "DGETRS.*[^0-9]1([^0-9]|$)" "[Dd][Gg][Ee][Mm][Vv]"
             "^carried on: -2 -2 norm$")
foreach(i RANGE 3)
  list(GET lines ${i} line)
  list(GET expected ${i} pattern)
  if(NOT line MATCHES "${pattern}")
    message(FATAL_ERROR "line ${i} \"${line}\" does not match \"${pattern}\"")
  endif()
endforeach()
