# Decoder families for fuzzing. Each family names its targets file, the engine
# sources its decoders need, the libraries they link, its targets and the folder of
# fixtures the suite's run starts from. Add a family by appending its name to
# NERIK_FUZZ_FAMILIES and setting the four lists below for it.
file(GLOB _picture_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/platform/picture/*.cpp)
list(FILTER _picture_sources EXCLUDE REGEX "surfaces.cpp$")  # the device side
list(APPEND _picture_sources ${PROJECT_SOURCE_DIR}/engine/platform/render/formats.cpp)
list(APPEND NERIK_FUZZ_FAMILIES picture)
set(NERIK_FUZZ_picture_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/picture.cpp ${_picture_sources})
set(NERIK_FUZZ_picture_LIBRARIES PkgConfig::PNG JPEG::JPEG)
set(NERIK_FUZZ_picture_TARGETS picture_bmp picture_tga picture_png picture_jpeg picture_dds picture_any)
set(NERIK_FUZZ_picture_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/image)

# Parsers of other files the engine reads, each a family of its own so its program
# takes only the sources it needs. Their seeds are in fuzz/seeds (make_seeds.py).
set(_seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds)
set(_platform ${PROJECT_SOURCE_DIR}/engine/platform)
list(APPEND NERIK_FUZZ_FAMILIES cursor ftp registry wave array)
set(NERIK_FUZZ_cursor_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/cursor.cpp ${_platform}/os/cursor_file.cpp)
set(NERIK_FUZZ_cursor_TARGETS cursor_file)
set(NERIK_FUZZ_cursor_CORPUS ${_seeds}/cursor)
set(NERIK_FUZZ_ftp_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/ftp.cpp ${_platform}/ftp/listing.cpp)
set(NERIK_FUZZ_ftp_TARGETS ftp_listing)
set(NERIK_FUZZ_ftp_CORPUS ${_seeds}/ftp)
set(NERIK_FUZZ_registry_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/registry.cpp ${_platform}/registry/format.cpp)
set(NERIK_FUZZ_registry_TARGETS registry_store)
set(NERIK_FUZZ_registry_CORPUS ${_seeds}/registry)
set(NERIK_FUZZ_wave_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/wave.cpp ${_platform}/audio/wave.cpp
    ${_platform}/audio/convert.cpp ${_platform}/os/files.cpp)
set(NERIK_FUZZ_wave_LIBRARIES PkgConfig::SNDFILE)
set(NERIK_FUZZ_wave_TARGETS wave)
set(NERIK_FUZZ_wave_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/sound)
# Array files are read by the core, which needs the whole engine: the library gives the
# rest, the array sources named here are the ones instrumented (the linker takes them
# before the library's copies, which are then never pulled in).
set(NERIK_FUZZ_array_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/array.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/runtime_files.cpp ${PROJECT_SOURCE_DIR}/engine/core/runtime_arrays.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/runtime_helpers.cpp)
set(NERIK_FUZZ_array_LIBRARIES nerik)
set(NERIK_FUZZ_array_TARGETS array_file)
set(NERIK_FUZZ_array_CORPUS ${_seeds}/array)
# Static collision boxes read no file; their target reads any bytes as boxes and queries.
list(APPEND NERIK_FUZZ_FAMILIES boxes)
set(NERIK_FUZZ_boxes_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/boxes.cpp
    ${PROJECT_SOURCE_DIR}/engine/csg/walk.cpp ${PROJECT_SOURCE_DIR}/engine/csg/box_tree.cpp
    ${PROJECT_SOURCE_DIR}/engine/csg/static_boxes.cpp)
set(NERIK_FUZZ_boxes_TARGETS static_boxes)
set(NERIK_FUZZ_boxes_CORPUS ${_seeds}/boxes)
# Cameras and lights read no file; their target turns any bytes into commands with extreme
# arguments and draws a frame. Like the array family it needs the whole engine.
list(APPEND NERIK_FUZZ_FAMILIES scene)
file(GLOB _scene_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/camera/*.cpp
     ${PROJECT_SOURCE_DIR}/engine/light/*.cpp)
set(NERIK_FUZZ_scene_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/scene.cpp ${_scene_sources})
set(NERIK_FUZZ_scene_LIBRARIES nerik)
set(NERIK_FUZZ_scene_TARGETS scene_commands)
set(NERIK_FUZZ_scene_CORPUS ${_seeds}/scene)
# The started engine holds the font library, which keeps some memory to the end.
set(NERIK_FUZZ_scene_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
