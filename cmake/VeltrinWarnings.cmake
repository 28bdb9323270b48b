# veltrin_blas_warnings: the warning set for the project's own targets.
add_library(veltrin_blas_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(veltrin_blas_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    $<$<BOOL:${VELTRIN_BLAS_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
