# Checks the built shared library from outside, as a loader and a linker see
# it:
#   cmake -DLIBRARY=<path> -DREADELF=<readelf> -DNM=<nm> -DOBJDUMP=<objdump>
#         [-DCHECK_TAIL_CALL=ON] -P check_library_interface.cmake
function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed with ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")

# Only the system's C and C++ runtime at load time.
run(dynamic "${READELF}" -d "${LIBRARY}")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed_lines "${dynamic}")
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" needed "${line}")
  if(NOT needed MATCHES "^(libc|libm|libstdc\\+\\+|libgcc_s|libpthread|libdl|ld-linux[-a-z0-9_]*)\\.so")
    string(APPEND failures "needs ${needed}\n")
  endif()
endforeach()
if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[libveltrin_blas\\.so\\.0\\]")
  string(APPEND failures "SONAME is not libveltrin_blas.so.0\n")
endif()

run(exports "${NM}" -D --defined-only "${LIBRARY}")
set(required
  _Z7_dgetrfiiPdiPi _Z7_dgetrsciiPKdiPKiPdi _Z6_dgemvciidPKdiS0_idPdi _Z6_dnrm2iPKdi
  LAPACKE_dgetrf LAPACKE_dgetrs LAPACKE_set_nancheck LAPACKE_get_nancheck
  cblas_dgemv cblas_dnrm2 cblas_dgemm dgemv_ dgetrf_ dgetrs_ xerbla_ openblas_get_config)
foreach(symbol IN LISTS required)
  if(NOT exports MATCHES " [TW] ${symbol}\n")
    string(APPEND failures "does not export ${symbol}\n")
  endif()
endforeach()
# No unmangled aliases of the entry points; no kernel internals.
foreach(pattern " _dgetrf\n" " _dgetrs\n" " _dgemv\n" " _dnrm2\n" " blas_memory_alloc\n"
                " gotoblas[a-z_]*\n" " [a-z0-9_]+_(PRESCOTT|NEHALEM|SANDYBRIDGE|HASWELL|ZEN|SKYLAKEX)\n"
                " openblas_read_env\n" " __xerbla\n")
  if(exports MATCHES "${pattern}")
    string(STRIP "${CMAKE_MATCH_0}" symbol)
    string(APPEND failures "exports ${symbol}\n")
  endif()
endforeach()

# _dgetrf and _dnrm2 hand their frame to the kernel: a tail jump, no call.
if(CHECK_TAIL_CALL)
  foreach(symbol _Z7_dgetrfiiPdiPi _Z6_dnrm2iPKdi)
    run(code "${OBJDUMP}" -d --no-show-raw-insn "--disassemble=${symbol}" "${LIBRARY}")
    string(REGEX MATCH "<${symbol}>:\n(([^\n]+\n)+)" body "${code}")
    if(NOT body MATCHES "\tjmp " OR body MATCHES "\tcall " OR body MATCHES "\tpush ")
      string(APPEND failures "${symbol} is not a tail call:\n${body}\n")
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
