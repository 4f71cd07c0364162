# libFuzzer targets: the code under test carries the fuzzer's coverage and the sanitizers as well
# as the target itself. Built only with -DFANCFG_BUILD_FUZZ=ON and clang++.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FANCFG_BUILD_FUZZ needs clang++ (libFuzzer)")
endif()

set(FANCFG_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)

# fancfg_fuzz_target(NAME SOURCE LIBS lib... [INSTRUMENT lib...])
function(fancfg_fuzz_target name source)
  cmake_parse_arguments(FUZZ "" "" "LIBS;INSTRUMENT" ${ARGN})
  foreach(lib IN LISTS FUZZ_INSTRUMENT)
    get_target_property(done ${lib} FANCFG_FUZZ_INSTRUMENTED)
    if(NOT done)
      target_compile_options(${lib} PRIVATE ${FANCFG_FUZZ_FLAGS})
      set_target_properties(${lib} PROPERTIES FANCFG_FUZZ_INSTRUMENTED ON)
    endif()
  endforeach()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS} fancfg_warnings)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
    -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
