# The library layers, kept by the include paths. No target sees the source root: each
# compiles against a folder of its own, build/<preset>/include/<layer>/, that holds links to
# only the source folders its layer may use. Include lines stay "engine/core/log.h" and so
# on; a header of a higher layer ("game/..." from the engine) is simply not found.
# tests/layers checks it.

set(SPINHOLE_LAYERS_DIR "${CMAKE_BINARY_DIR}/include")

# spinhole_define_layer(<layer> <folder>...): the layer's folder, with one link to each of
# the source folders named (and none other).
function(spinhole_define_layer layer)
    set(dir "${SPINHOLE_LAYERS_DIR}/${layer}")
    file(MAKE_DIRECTORY "${dir}")
    # A folder dropped from the list since the last configure loses its link. Only links
    # are ever removed here, never what they point to.
    file(GLOB present RELATIVE "${dir}" "${dir}/*")
    foreach(name ${present})
        if(NOT name IN_LIST ARGN AND IS_SYMLINK "${dir}/${name}")
            file(REMOVE "${dir}/${name}")
        endif()
    endforeach()
    foreach(folder ${ARGN})
        set(link "${dir}/${folder}")
        set(target "${CMAKE_SOURCE_DIR}/${folder}")
        if(IS_SYMLINK "${link}")
            file(READ_SYMLINK "${link}" current)
            if(current STREQUAL target)
                continue()
            endif()
            file(REMOVE "${link}")
        elseif(EXISTS "${link}")
            message(FATAL_ERROR "${link} is in the way of the ${layer} layer's link to ${folder}")
        endif()
        file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
    endforeach()
endfunction()

# spinhole_use_layer(<target> <PUBLIC|PRIVATE|INTERFACE> <layer>): the target's include path.
function(spinhole_use_layer target scope layer)
    if(NOT IS_DIRECTORY "${SPINHOLE_LAYERS_DIR}/${layer}")
        message(FATAL_ERROR "no layer ${layer} for ${target} (cmake/layers.cmake)")
    endif()
    target_include_directories(${target} ${scope} "${SPINHOLE_LAYERS_DIR}/${layer}")
endfunction()

# Each layer sees its own folder and those below it.
spinhole_define_layer(engine engine)
spinhole_define_layer(sdk engine sdk)
spinhole_define_layer(game engine sdk game)
spinhole_define_layer(apps engine sdk game apps)
spinhole_define_layer(tools engine sdk game apps tools)
spinhole_define_layer(tests engine sdk game apps tools tests)
spinhole_define_layer(bench engine sdk game apps tests bench)
