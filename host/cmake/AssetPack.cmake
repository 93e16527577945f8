# tendora_asset_pack(TARGET DIR FUNCTION): an object library holding every
# file under DIR, Brotli-compressed, behind tendora::assets::FUNCTION().
function(tendora_asset_pack target dir function)
    file(GLOB_RECURSE pack_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND tendora-pack-assets "${dir}" "${out}" "${function}"
        DEPENDS tendora-pack-assets ${pack_files}
        COMMENT "Packing ${dir}"
        VERBATIM)
    add_library(${target} OBJECT "${out}")
    target_include_directories(${target} PRIVATE "${TENDORA_HOST_SOURCE_DIR}/src")
    target_compile_features(${target} PRIVATE cxx_std_20)
endfunction()
