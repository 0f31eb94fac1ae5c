# The engine is built as units: one object library per module (a folder under engine/) and
# per platform layer (a folder under engine/platform/), all of them archived into the one
# library nerik. Each unit's CMakeLists.txt names the units it may use:
#
#   nerik_unit(USES core display platform/os platform/render PACKAGES PkgConfig::SDL2)
#
# A unit compiles against an include root of its own holding only what it may see: its own
# folder; each platform layer it uses, with the layers that layer uses in turn (a layer's
# contract may show the types of those below it); the core, the host every module plugs
# into; and of any other module only its services.h and its public header. An include of
# anything else fails the build ("No such file or directory"). A unit's sources are every
# .cpp under its folder, subfolders included.

set(NERIK_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

function(nerik_unit)
  cmake_parse_arguments(UNIT "" "" "USES;PACKAGES;OPTIONS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "nerik_${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${sources})
  target_compile_options(${name} PRIVATE ${UNIT_OPTIONS})
  target_link_libraries(${name} PRIVATE Threads::Threads ${UNIT_PACKAGES})
  set_target_properties(${name} PROPERTIES NERIK_FOLDER ${folder} NERIK_USES "${UNIT_USES}")
  set_property(GLOBAL APPEND PROPERTY NERIK_UNITS ${name})
  set_property(GLOBAL APPEND PROPERTY NERIK_UNIT_PACKAGES ${UNIT_PACKAGES})
endfunction()

function(_nerik_unit_name folder out)
  string(REPLACE "/" "_" name "nerik_${folder}")
  if(NOT TARGET ${name})
    message(FATAL_ERROR "engine/${folder} is used but is no unit")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# engine/<path> (a folder or one file) inside the include root, when it exists.
function(_nerik_expose root path)
  set(source ${PROJECT_SOURCE_DIR}/engine/${path})
  if(EXISTS ${source} AND NOT EXISTS ${root}/engine/${path})
    get_filename_component(parent ${root}/engine/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/engine/${path} SYMBOLIC)
  endif()
endfunction()

function(_nerik_make_root name)
  get_target_property(folder ${name} NERIK_FOLDER)
  get_target_property(uses ${name} NERIK_USES)
  set(root ${NERIK_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  _nerik_expose(${root} ${folder})
  set(pending ${uses})
  set(done ${folder})
  while(pending)
    list(POP_FRONT pending use)
    if(use IN_LIST done)
      continue()
    endif()
    list(APPEND done ${use})
    _nerik_unit_name(${use} used)
    if(use MATCHES "^platform/")
      _nerik_expose(${root} ${use})
      get_target_property(below ${used} NERIK_USES)
      list(APPEND pending ${below})
    elseif(use STREQUAL "core")
      _nerik_expose(${root} core)
    else()
      get_filename_component(module ${use} NAME)
      _nerik_expose(${root} ${use}/services.h)
      _nerik_expose(${root} ${use}/${module}.h)
    endif()
  endwhile()
  target_include_directories(${name} PRIVATE ${root})
endfunction()

# Every folder under engine/ and engine/platform/ is a unit and says what it uses.
function(nerik_add_units)
  file(GLOB modules LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/engine/*)
  file(GLOB layers LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/engine/platform/*)
  list(REMOVE_ITEM modules ${PROJECT_SOURCE_DIR}/engine/platform)
  foreach(dir ${modules} ${layers})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
      message(FATAL_ERROR "${folder} has no CMakeLists.txt: add one calling nerik_unit(USES ...) "
                          "with the units it may use (cmake/NerikUnits.cmake)")
    endif()
    add_subdirectory(${dir})
  endforeach()
  get_property(units GLOBAL PROPERTY NERIK_UNITS)
  foreach(name ${units})
    _nerik_make_root(${name})
  endforeach()
endfunction()
