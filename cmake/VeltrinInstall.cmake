# Install rules: the library, its headers, a CMake package config
# (find_package(veltrin_blas) -> veltrin_blas::veltrin_blas) and a
# pkg-config file.  Both package files are relocatable.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELTRIN_BLAS_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/veltrin_blas")

install(TARGETS veltrin_blas EXPORT veltrin_blasTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/veltrin_blas"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT veltrin_blasTargets NAMESPACE veltrin_blas::
  DESTINATION ${VELTRIN_BLAS_CMAKE_DIR})

configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/veltrin_blasConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/veltrin_blasConfig.cmake"
  INSTALL_DESTINATION ${VELTRIN_BLAS_CMAKE_DIR})
# 0.x releases promise nothing across minor versions.
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/veltrin_blasConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/veltrin_blasConfig.cmake"
  "${PROJECT_BINARY_DIR}/veltrin_blasConfigVersion.cmake"
  DESTINATION ${VELTRIN_BLAS_CMAKE_DIR})

set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
file(RELATIVE_PATH VELTRIN_BLAS_PC_TO_PREFIX
  "${CMAKE_INSTALL_PREFIX}/${pc_dir}" "${CMAKE_INSTALL_PREFIX}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/veltrin_blas.pc.in"
  "${PROJECT_BINARY_DIR}/veltrin_blas.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/veltrin_blas.pc" DESTINATION ${pc_dir})
