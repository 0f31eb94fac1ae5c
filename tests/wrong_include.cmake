# A unit sees only what it names: from the os layer's include root, a header of the os layer
# compiles and one of the render device (which stands above it) does not.
function(try_include header expect)
  file(WRITE ${WORK}/include_check.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${WORK}/include_check.cpp
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(expect STREQUAL "compiles" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${header} should compile from ${ROOT}:\n${err}")
  elseif(expect STREQUAL "fails" AND (rc EQUAL 0 OR NOT err MATCHES "No such file or directory"))
    message(FATAL_ERROR "${header} should not be found from ${ROOT}:\n${err}")
  endif()
endfunction()
file(MAKE_DIRECTORY ${WORK})
try_include(engine/platform/os/clock.h compiles)
try_include(engine/platform/render/render.h fails)
try_include(engine/sprite/state.h fails)
