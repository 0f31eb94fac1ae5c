# Decoder families for fuzzing. Each family names its targets file (fuzz/families/<family>.cpp),
# the engine units whose sources it instruments (object libraries, cmake/NerikUnits.cmake),
# its targets and the folder of fixtures the suite's run starts from. The rest of the engine
# comes from the library: the instrumented objects stand in for the library's copies, which
# the linker then never pulls in. Add a family by appending its name to NERIK_FUZZ_FAMILIES
# and setting the three lists below for it (and its ENVIRONMENT, when it needs one).
set(_seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds)
list(APPEND NERIK_FUZZ_FAMILIES picture cursor ftp registry wave array)
set(NERIK_FUZZ_picture_UNITS nerik_platform_picture)
set(NERIK_FUZZ_picture_TARGETS picture_bmp picture_tga picture_png picture_jpeg picture_dds picture_any)
set(NERIK_FUZZ_picture_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/image)
set(NERIK_FUZZ_cursor_UNITS nerik_platform_os)
set(NERIK_FUZZ_cursor_TARGETS cursor_file)
set(NERIK_FUZZ_cursor_CORPUS ${_seeds}/cursor)
set(NERIK_FUZZ_ftp_UNITS nerik_platform_ftp)
set(NERIK_FUZZ_ftp_TARGETS ftp_listing)
set(NERIK_FUZZ_ftp_CORPUS ${_seeds}/ftp)
set(NERIK_FUZZ_registry_UNITS nerik_platform_registry)
set(NERIK_FUZZ_registry_TARGETS registry_store)
set(NERIK_FUZZ_registry_CORPUS ${_seeds}/registry)
set(NERIK_FUZZ_wave_UNITS nerik_platform_audio)
set(NERIK_FUZZ_wave_TARGETS wave)
set(NERIK_FUZZ_wave_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/sound)
# Array files are read by the runtime library.
set(NERIK_FUZZ_array_UNITS nerik_runtime)
set(NERIK_FUZZ_array_TARGETS array_file)
set(NERIK_FUZZ_array_CORPUS ${_seeds}/array)
# Static collision boxes read no file; their target reads any bytes as boxes and queries.
list(APPEND NERIK_FUZZ_FAMILIES boxes)
set(NERIK_FUZZ_boxes_UNITS nerik_csg)
set(NERIK_FUZZ_boxes_TARGETS static_boxes)
set(NERIK_FUZZ_boxes_CORPUS ${_seeds}/boxes)
# Cameras and lights read no file; their target turns any bytes into commands with extreme
# arguments and draws a frame.
list(APPEND NERIK_FUZZ_FAMILIES scene)
set(NERIK_FUZZ_scene_UNITS nerik_camera nerik_light)
set(NERIK_FUZZ_scene_TARGETS scene_commands)
set(NERIK_FUZZ_scene_CORPUS ${_seeds}/scene)
# The started engine holds the font library, which keeps some memory to the end.
set(NERIK_FUZZ_scene_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
# Memory blocks: any bytes as a block through the conversions' header checks.
list(APPEND NERIK_FUZZ_FAMILIES memblock_layouts)
set(NERIK_FUZZ_memblock_layouts_UNITS nerik_memblock)
set(NERIK_FUZZ_memblock_layouts_TARGETS memblock_layouts)
set(NERIK_FUZZ_memblock_layouts_CORPUS ${_seeds}/memblock)

# The splitter of parameter text into a program's arguments.
list(APPEND NERIK_FUZZ_FAMILIES command_line)
set(NERIK_FUZZ_command_line_UNITS nerik_platform_os)
set(NERIK_FUZZ_command_line_TARGETS command_line)
set(NERIK_FUZZ_command_line_CORPUS ${_seeds}/command_line)

# Folder and file blocks read from memory: sizes checked, names kept inside the target.
list(APPEND NERIK_FUZZ_FAMILIES file_blocks)
set(NERIK_FUZZ_file_blocks_UNITS nerik_file)
set(NERIK_FUZZ_file_blocks_TARGETS file_blocks)
set(NERIK_FUZZ_file_blocks_CORPUS ${_seeds}/file_blocks)

# Object commands read no file either; their target turns any bytes into object, limb, glue,
# instance and callback commands and draws a frame.
list(APPEND NERIK_FUZZ_FAMILIES objects)
set(NERIK_FUZZ_objects_UNITS nerik_objects nerik_platform_mesh)
set(NERIK_FUZZ_objects_TARGETS object_commands)
set(NERIK_FUZZ_objects_CORPUS ${_seeds}/objects)
set(NERIK_FUZZ_objects_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
# The object passes: flag, transparency, ghost, lock, level-of-detail, shadow, buffer-mode,
# limb and delete commands in any order between frames.
list(APPEND NERIK_FUZZ_FAMILIES object_passes)
set(NERIK_FUZZ_object_passes_UNITS nerik_objects)
set(NERIK_FUZZ_object_passes_TARGETS object_passes)
set(NERIK_FUZZ_object_passes_CORPUS ${_seeds}/object_passes)
set(NERIK_FUZZ_object_passes_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# The mesh-building helpers: any format codes, declarations and counts into layouts, storage
# and the vertex writer, and small meshes into boxes.
list(APPEND NERIK_FUZZ_FAMILIES mesh_building)
set(NERIK_FUZZ_mesh_building_UNITS nerik_objects)
set(NERIK_FUZZ_mesh_building_TARGETS mesh_helpers)
set(NERIK_FUZZ_mesh_building_CORPUS ${_seeds}/mesh_building)
set(NERIK_FUZZ_mesh_building_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# Terrain matrix commands with absurd arguments between frames.
list(APPEND NERIK_FUZZ_FAMILIES matrix)
set(NERIK_FUZZ_matrix_UNITS nerik_matrix)
set(NERIK_FUZZ_matrix_TARGETS matrix_commands)
set(NERIK_FUZZ_matrix_CORPUS ${_seeds}/matrix)
set(NERIK_FUZZ_matrix_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# Native object files, seeded by the files tests/data/objects/make_nko.py writes (the
# corrupt ones among them).
list(APPEND NERIK_FUZZ_FAMILIES native)
set(NERIK_FUZZ_native_UNITS nerik_objects)
set(NERIK_FUZZ_native_TARGETS native_object)
set(NERIK_FUZZ_native_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/objects)

# X files, seeded by the files tests/data/xfile/make_x.py writes (the corrupt ones among them).
list(APPEND NERIK_FUZZ_FAMILIES xfile)
set(NERIK_FUZZ_xfile_UNITS nerik_platform_xfile)
set(NERIK_FUZZ_xfile_TARGETS xfile)
set(NERIK_FUZZ_xfile_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/xfile)

# Particle commands read no file either; their target turns any bytes into commands with absurd
# arguments between frames.
list(APPEND NERIK_FUZZ_FAMILIES particles)
set(NERIK_FUZZ_particles_UNITS nerik_particles)
set(NERIK_FUZZ_particles_TARGETS particle_commands)
set(NERIK_FUZZ_particles_CORPUS ${_seeds}/particles)
set(NERIK_FUZZ_particles_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# Collision geometry reads no file; its target turns any bytes into triangle soups, rays,
# slides and box counts.
list(APPEND NERIK_FUZZ_FAMILIES collide)
set(NERIK_FUZZ_collide_UNITS nerik_platform_collide)
set(NERIK_FUZZ_collide_TARGETS collide_soup)
set(NERIK_FUZZ_collide_CORPUS ${_seeds}/collide)

# A family's program: its targets file, its units' sources (instrumented with it) and what
# they link, the library for the rest.
function(nerik_fuzz_family family)
  set(sources ${PROJECT_SOURCE_DIR}/fuzz/families/${family}.cpp)
  set(libraries)
  foreach(unit ${NERIK_FUZZ_${family}_UNITS})
    get_target_property(unit_sources ${unit} SOURCES)
    get_target_property(unit_libraries ${unit} LINK_LIBRARIES)
    list(APPEND sources ${unit_sources})
    list(APPEND libraries ${unit_libraries})
  endforeach()
  set(NERIK_FUZZ_FAMILY_SOURCES ${sources} PARENT_SCOPE)
  set(NERIK_FUZZ_FAMILY_LIBRARIES ${libraries} nerik PARENT_SCOPE)
endfunction()

# Bytes from the network: messages of kinds 1..8 and the net layer's packets (join, roster,
# player requests, relayed data, takeover), seeded by fuzz/seeds/make_seeds.py.
list(APPEND NERIK_FUZZ_FAMILIES net_message net_discovery)
set(NERIK_FUZZ_net_message_UNITS nerik_multiplayer nerik_platform_net)
set(NERIK_FUZZ_net_message_TARGETS net_message)
set(NERIK_FUZZ_net_message_CORPUS ${_seeds}/net_message)
set(NERIK_FUZZ_net_discovery_UNITS nerik_platform_net)
set(NERIK_FUZZ_net_discovery_TARGETS net_discovery)
set(NERIK_FUZZ_net_discovery_CORPUS ${_seeds}/net_discovery)
