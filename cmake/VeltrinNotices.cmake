# The licences of the third-party code that the library carries in binary
# form.  With the bundled kernel, libveltrin_blas contains OpenBLAS and
# Debian's LAPACKE; their licences require a binary redistribution to
# reproduce their copyright notices, conditions and disclaimers in its
# documentation.  This gathers them, with a NOTICE that says what is carried,
# into <build>/licenses and installs them in the documentation directory.
#
# A library linked against a system kernel carries none of it: the kernel's
# own package ships its licences.
include(GNUInstallDirs)

if(NOT VELTRIN_BLAS_KERNEL_IS_STATIC)
  return()
endif()

# The Debian package that owns <file>, its version and its copyright file.
function(veltrin_debian_package_of file out_package out_version out_copyright)
  file(REAL_PATH "${file}" real)
  execute_process(COMMAND dpkg-query -S "${real}"
    OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "No Debian package owns ${real}: its licence cannot be found, "
                        "so the bundled kernel cannot be shipped")
  endif()
  string(REGEX REPLACE "^([^:,]+).*" "\\1" package "${owner}")
  execute_process(COMMAND dpkg-query -W "-f=\${Version}" "${package}"
    OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${package} has no ${copyright}")
  endif()
  set(${out_package} "${package}" PARENT_SCOPE)
  set(${out_version} "${version}" PARENT_SCOPE)
  set(${out_copyright} "${copyright}" PARENT_SCOPE)
endfunction()

file(STRINGS "${VELTRIN_BLAS_KERNEL_DIR}/VERSION" VELTRIN_BLAS_OPENBLAS_VERSION LIMIT_COUNT 1)
veltrin_debian_package_of("${VELTRIN_BLAS_LAPACKE_STATIC}"
  VELTRIN_BLAS_LAPACKE_PACKAGE VELTRIN_BLAS_LAPACKE_VERSION lapacke_copyright)

set(notices_dir "${PROJECT_BINARY_DIR}/licenses")
configure_file("${CMAKE_CURRENT_LIST_DIR}/NOTICE.in" "${notices_dir}/NOTICE" @ONLY)
configure_file("${VELTRIN_BLAS_KERNEL_DIR}/share/LICENSE" "${notices_dir}/LICENSE.OpenBLAS" COPYONLY)
configure_file("${VELTRIN_BLAS_KERNEL_DIR}/share/copyright" "${notices_dir}/copyright.OpenBLAS"
  COPYONLY)
configure_file("${lapacke_copyright}" "${notices_dir}/copyright.LAPACK" COPYONLY)

install(DIRECTORY "${notices_dir}/" DESTINATION ${CMAKE_INSTALL_DOCDIR})
