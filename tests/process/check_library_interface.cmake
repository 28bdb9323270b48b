# Checks the built shared library from outside, as a loader and a linker see
# it:
#   cmake -DLIBRARY=<path> -DREADELF=<readelf> -DNM=<nm> -DOBJDUMP=<objdump>
#         -DKERNEL_INSIDE=ON|OFF [-DKERNEL_LIBRARIES=<lib>;...]
#         [-DCHECK_TAIL_CALL=ON] -P check_library_interface.cmake
#
# KERNEL_INSIDE: the kernel is linked into the library, which exports its
# public interface.  Otherwise the kernel is the shared libraries
# KERNEL_LIBRARIES, which the library needs at load time and does not export.

cmake_minimum_required(VERSION 3.25)

function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed with ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")

# The dynamic section's entries of one kind (NEEDED, SONAME) of a file.
function(dynamic_entries out file kind)
  run(dynamic "${READELF}" -d "${file}")
  string(REGEX MATCHALL "\\(${kind}\\)[^\n]*\\[[^]]+\\]" lines "${dynamic}")
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" entry "${line}")
    list(APPEND entries "${entry}")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

set(runtime_pattern "^(libc|libm|libstdc\\+\\+|libgcc_s|libpthread|libdl|ld-linux[-a-z0-9_]*)\\.so")

# At load time: the system's C and C++ runtime, and the kernel when it is not
# inside.
dynamic_entries(needed_list "${LIBRARY}" NEEDED)
set(kernel_sonames "")
if(NOT KERNEL_INSIDE)
  foreach(kernel_library IN LISTS KERNEL_LIBRARIES)
    dynamic_entries(soname "${kernel_library}" SONAME)
    if(NOT soname)
      message(FATAL_ERROR "${kernel_library} has no SONAME: not a shared library")
    endif()
    list(APPEND kernel_sonames "${soname}")
    if(NOT soname IN_LIST needed_list)
      string(APPEND failures "does not need the kernel's ${soname}\n")
    endif()
  endforeach()
endif()
foreach(needed IN LISTS needed_list)
  if(NOT needed MATCHES "${runtime_pattern}" AND NOT needed IN_LIST kernel_sonames)
    string(APPEND failures "needs ${needed}\n")
  endif()
endforeach()
dynamic_entries(soname "${LIBRARY}" SONAME)
if(NOT soname STREQUAL "libveltrin_blas.so.0")
  string(APPEND failures "SONAME is not libveltrin_blas.so.0\n")
endif()

run(exports "${NM}" -D --defined-only "${LIBRARY}")
set(entry_points
  _Z7_dgetrfiiPdiPi _Z7_dgetrsciiPKdiPKiPdi _Z6_dgemvciidPKdiS0_idPdi _Z6_dnrm2iPKdi)
# Exactly the four entry points among the C++ symbols; with the kernel
# outside, nothing else at all.
string(REGEX MATCHALL "[^\n]+\n" export_lines "${exports}")
set(unexpected "")
foreach(line IN LISTS export_lines)
  string(REGEX REPLACE ".* ([^ ]+)\n$" "\\1" symbol "${line}")
  if(NOT symbol IN_LIST entry_points AND (symbol MATCHES "^_Z" OR NOT KERNEL_INSIDE))
    list(APPEND unexpected "${symbol}")
  endif()
endforeach()
if(unexpected)
  list(LENGTH unexpected count)
  list(SUBLIST unexpected 0 10 first)
  string(APPEND failures "exports ${count} unexpected symbols, such as ${first}\n")
endif()
set(required ${entry_points})
if(KERNEL_INSIDE)
  list(APPEND required
    LAPACKE_dgetrf LAPACKE_dgetrs LAPACKE_set_nancheck LAPACKE_get_nancheck
    cblas_dgemv cblas_dnrm2 cblas_dgemm dgemv_ dgetrf_ dgetrs_ xerbla_ openblas_get_config)
endif()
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
