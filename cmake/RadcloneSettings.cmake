# The build settings every target of the suite shares: language level, warnings, sanitizers.
add_library(radclone_settings INTERFACE)
target_compile_features(radclone_settings INTERFACE cxx_std_20)
# One include root: every include names its folder from the top of the tree.
target_include_directories(radclone_settings INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(radclone_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wcast-qual -Wnon-virtual-dtor $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-unused-parameter)
target_compile_definitions(radclone_settings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT)
if(RADCLONE_SANITIZE)
  target_compile_options(radclone_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(radclone_settings INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz build (scripts/fuzz, clang): everything instrumented for libFuzzer and the sanitizers;
# only the fuzz targets link libFuzzer itself.
if(RADCLONE_FUZZ)
  target_compile_options(radclone_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer)
  target_link_options(radclone_settings INTERFACE -fsanitize=address,undefined)
endif()

# Copies every file of a data folder (with its subfolders) beside the programs whenever it changes.
function(radclone_copy_data target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
  set(outputs)
  foreach(name IN LISTS files)
    set(f ${dir}/${name})
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
    get_filename_component(outdir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out} DEPENDS ${f})
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
