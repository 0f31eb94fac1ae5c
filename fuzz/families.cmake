# Decoder families for fuzzing. Each family names its targets file, the engine
# sources its decoders need, the libraries they link, its targets and the folder of
# fixtures the suite's run starts from. Add a family by appending its name to
# NERIK_FUZZ_FAMILIES and setting the four lists below for it.
file(GLOB _picture_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/platform/picture/*.cpp)
list(FILTER _picture_sources EXCLUDE REGEX "surfaces.cpp$")  # the device side
list(APPEND _picture_sources ${PROJECT_SOURCE_DIR}/engine/platform/render/pixels.cpp)
list(APPEND NERIK_FUZZ_FAMILIES picture)
set(NERIK_FUZZ_picture_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/families/picture.cpp ${_picture_sources})
set(NERIK_FUZZ_picture_LIBRARIES PkgConfig::PNG JPEG::JPEG)
set(NERIK_FUZZ_picture_TARGETS picture_bmp picture_tga picture_png picture_jpeg picture_dds picture_any)
set(NERIK_FUZZ_picture_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/image)
