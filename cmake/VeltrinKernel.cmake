# Chooses the BLAS/LAPACK kernel under the entry points and defines two
# interface targets:
#
#   veltrin_blas_kernel      what the library links: the kernel's headers and
#                            libraries.
#   veltrin_blas_kernel_api  what a program that calls the kernel directly,
#                            beside the library (tests, probes, benchmarks),
#                            links: the kernel's headers, and its libraries
#                            when they are not inside the library.
#
#   bundled  OpenBLAS built from Debian's source package, serial and
#            thread-safe, linked statically into the library together with
#            Debian's static LAPACKE.  The build is cached across configures
#            and build trees.
#   system   LAPACKE and CBLAS found on this machine, linked dynamically.  The
#            kernel must report a rejected argument and return, and be safe
#            to call from several threads.

set(VELTRIN_BLAS_KERNEL "bundled" CACHE STRING "Kernel library: bundled or system")
set_property(CACHE VELTRIN_BLAS_KERNEL PROPERTY STRINGS bundled system)

find_package(Threads REQUIRED)
add_library(veltrin_blas_kernel_headers INTERFACE)
add_library(veltrin_blas_kernel INTERFACE)
target_link_libraries(veltrin_blas_kernel INTERFACE veltrin_blas_kernel_headers)
add_library(veltrin_blas_kernel_api INTERFACE)

if(VELTRIN_BLAS_KERNEL STREQUAL "bundled")
  set(VELTRIN_BLAS_KERNEL_CACHE "${PROJECT_SOURCE_DIR}/.cache/kernel"
      CACHE PATH "Where the bundled kernel build is kept between configures")

  find_path(VELTRIN_BLAS_LAPACKE_INCLUDE_DIR lapacke.h REQUIRED)
  find_library(VELTRIN_BLAS_LAPACKE_STATIC NAMES liblapacke.a REQUIRED)

  # A change to the recipe or the patch gives a new cache entry.
  set(recipe_dir "${CMAKE_CURRENT_LIST_DIR}/kernel")
  set(recipe "")
  foreach(file build-openblas.sh fetch-debian-source.sh openblas-getrs-info.patch)
    file(READ "${recipe_dir}/${file}" text)
    string(APPEND recipe "${text}")
  endforeach()
  string(SHA256 recipe_hash "${recipe}")
  string(SUBSTRING "${recipe_hash}" 0 16 recipe_hash)
  set(kernel_dir "${VELTRIN_BLAS_KERNEL_CACHE}/openblas-${recipe_hash}")

  file(MAKE_DIRECTORY "${VELTRIN_BLAS_KERNEL_CACHE}")
  file(LOCK "${kernel_dir}.lock" GUARD FILE TIMEOUT 3600)
  if(NOT EXISTS "${kernel_dir}/DONE")
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
    message(STATUS "Building the OpenBLAS kernel in ${kernel_dir} (a few minutes, once)")
    execute_process(
      COMMAND bash "${recipe_dir}/build-openblas.sh" "${kernel_dir}" "${jobs}"
      OUTPUT_FILE "${VELTRIN_BLAS_KERNEL_CACHE}/openblas-${recipe_hash}.log"
      ERROR_FILE "${VELTRIN_BLAS_KERNEL_CACHE}/openblas-${recipe_hash}.log"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Building the OpenBLAS kernel failed; see "
                          "${VELTRIN_BLAS_KERNEL_CACHE}/openblas-${recipe_hash}.log")
    endif()
  endif()
  file(LOCK "${kernel_dir}.lock" RELEASE)
  message(STATUS "OpenBLAS kernel: ${kernel_dir}")
  set(VELTRIN_BLAS_KERNEL_DIR "${kernel_dir}")

  add_library(veltrin_blas_openblas STATIC IMPORTED)
  set_target_properties(veltrin_blas_openblas PROPERTIES
    IMPORTED_LOCATION "${kernel_dir}/lib/libopenblas.a")
  add_library(veltrin_blas_lapacke STATIC IMPORTED)
  set_target_properties(veltrin_blas_lapacke PROPERTIES
    IMPORTED_LOCATION "${VELTRIN_BLAS_LAPACKE_STATIC}")

  # The kernel's own cblas.h comes before any other on the include path.
  target_include_directories(veltrin_blas_kernel_headers SYSTEM INTERFACE
    "${kernel_dir}/include" "${VELTRIN_BLAS_LAPACKE_INCLUDE_DIR}")
  # LAPACKE first: it pulls DGETRF/DGETRS from OpenBLAS.  The whole of
  # OpenBLAS goes in so that its BLAS and CBLAS are exported complete.
  target_link_libraries(veltrin_blas_kernel INTERFACE
    veltrin_blas_lapacke
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,veltrin_blas_openblas>"
    Threads::Threads m)
  # The library exports the kernel it carries: a direct caller needs only the
  # headers (linking the kernel again would give it a second copy).
  target_link_libraries(veltrin_blas_kernel_api INTERFACE veltrin_blas_kernel_headers)
  set(VELTRIN_BLAS_KERNEL_IS_STATIC TRUE)
elseif(VELTRIN_BLAS_KERNEL STREQUAL "system")
  find_path(VELTRIN_BLAS_LAPACKE_INCLUDE_DIR lapacke.h REQUIRED)
  find_path(VELTRIN_BLAS_CBLAS_INCLUDE_DIR cblas.h PATH_SUFFIXES openblas REQUIRED)
  find_library(VELTRIN_BLAS_LAPACKE_LIBRARY NAMES lapacke REQUIRED)
  find_library(VELTRIN_BLAS_CBLAS_LIBRARY NAMES openblas cblas blas REQUIRED)
  target_include_directories(veltrin_blas_kernel_headers SYSTEM INTERFACE
    "${VELTRIN_BLAS_CBLAS_INCLUDE_DIR}" "${VELTRIN_BLAS_LAPACKE_INCLUDE_DIR}")
  set(VELTRIN_BLAS_KERNEL_SHARED_LIBRARIES
      "${VELTRIN_BLAS_LAPACKE_LIBRARY}" "${VELTRIN_BLAS_CBLAS_LIBRARY}")
  target_link_libraries(veltrin_blas_kernel INTERFACE ${VELTRIN_BLAS_KERNEL_SHARED_LIBRARIES})
  # The library neither carries nor exports the kernel: a direct caller links
  # the kernel's shared libraries itself.
  target_link_libraries(veltrin_blas_kernel_api INTERFACE veltrin_blas_kernel)
  set(VELTRIN_BLAS_KERNEL_IS_STATIC FALSE)
else()
  message(FATAL_ERROR "VELTRIN_BLAS_KERNEL must be bundled or system, not '${VELTRIN_BLAS_KERNEL}'")
endif()
