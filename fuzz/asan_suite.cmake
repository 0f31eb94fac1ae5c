# The suite's bounded fuzz run: for every decoder family a program built with
# AddressSanitizer (nerik_asan_<family>), and one test per target that feeds it the
# family's fixtures, their truncations and a fixed number of mutated copies.
include(${CMAKE_CURRENT_LIST_DIR}/families.cmake)
foreach(family ${NERIK_FUZZ_FAMILIES})
  nerik_fuzz_family(${family})
  set(exe nerik_asan_${family})
  add_executable(${exe} ${CMAKE_CURRENT_LIST_DIR}/harness/mutate_main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/harness/registry.cpp ${NERIK_FUZZ_FAMILY_SOURCES})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${exe} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer -O1 -g)
  target_link_options(${exe} PRIVATE -fsanitize=address,undefined)
  target_link_libraries(${exe} PRIVATE ${NERIK_FUZZ_FAMILY_LIBRARIES})
  foreach(target ${NERIK_FUZZ_${family}_TARGETS})
    add_test(NAME asan_${target} COMMAND ${exe} ${target} ${NERIK_FUZZ_${family}_CORPUS} 1000)
    set_tests_properties(asan_${target} PROPERTIES TIMEOUT 120)
    if(NERIK_FUZZ_${family}_ENVIRONMENT)
      set_tests_properties(asan_${target} PROPERTIES ENVIRONMENT "${NERIK_FUZZ_${family}_ENVIRONMENT}")
    endif()
  endforeach()
endforeach()
