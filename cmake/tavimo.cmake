# Shared build rules: our own code compiles with warnings on, as errors when TAVIMO_WERROR is set.
function(tavimo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TAVIMO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 reports false overlaps inside libstdc++'s string code at -O3 (its bug 105651).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# tavimo_library(folder [DEPS lib...]): the static library tavimo_<folder> from src/<folder>/*.cpp.
function(tavimo_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tavimo_${folder} STATIC ${sources})
  target_include_directories(tavimo_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tavimo_${folder} PUBLIC ${ARG_DEPS})
  tavimo_warnings(tavimo_${folder})
endfunction()
