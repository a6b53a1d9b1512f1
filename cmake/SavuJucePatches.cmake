# Small patches to JUCE's own sources (formats/juce-patches/), applied at
# configure time to copies in the build tree; the copies are compiled instead
# of the installed files, and nothing else of JUCE changes. When a patch no
# longer applies exactly to the installed JUCE, the configuration stops and
# names it.

find_program(SAVU_PATCH_EXECUTABLE patch REQUIRED)

# savu_apply_juce_patches(<staging folder> <installed folder> <patch file>...)
#
# Applies the patches, in the order given, to the files staged in the folder
# (with LF line ends, as the patches have): each patch is made against the
# files as the ones before it leave them. The installed folder only names
# where the files came from when a patch fails.
function(savu_apply_juce_patches staging installed)
    set(patch_files ${ARGN})

    if(NOT patch_files)
        message(FATAL_ERROR "savu_apply_juce_patches(${staging}) was given no patch")
    endif()

    foreach(patch_file IN LISTS patch_files)
        execute_process(
            COMMAND "${SAVU_PATCH_EXECUTABLE}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -p1 -d "${staging}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch_file} does not apply to the installed JUCE (${installed}):\n${output}"
                "Check the patch against this JUCE version and update it.")
        endif()
    endforeach()
endfunction()

# savu_stage_patched_juce_module(<module> <output variable>
#                                FILES <file>... PATCHES <patch file>...)
#
# Copies a JUCE module into the build tree with the given files (relative to
# the module's folder) patched, and sets the output variable to the copy's
# sources, in place of the module's INTERFACE_JUCE_MODULE_SOURCES. The module
# compiles its sources as one unit that includes the rest relative to itself,
# hence the whole copy; other modules keep including its headers from the
# installed JUCE, so the patches must leave every header unchanged. An
# unchanged file keeps its time stamp, so a new configuration rebuilds
# nothing.
function(savu_stage_patched_juce_module module output)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "FILES;PATCHES")

    if(NOT ARG_FILES OR NOT ARG_PATCHES)
        message(FATAL_ERROR "savu_stage_patched_juce_module(${module}) needs FILES and PATCHES")
    endif()

    get_target_property(sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
    get_target_property(modules_folder juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(installed "${modules_folder}/${module}")

    set(patched "${CMAKE_BINARY_DIR}/juce-patched")
    set(staging "${patched}/staging/${module}")
    set(copy "${patched}/${module}")

    foreach(file IN LISTS ARG_FILES)
        if(file MATCHES "\\.(h|hpp)$")
            message(FATAL_ERROR "${module}/${file}: a patched header would differ from the one that other modules include")
        endif()
    endforeach()

    # JUCE ships its sources with CRLF line ends; the patches are kept with LF.
    file(REMOVE_RECURSE "${staging}")

    foreach(file IN LISTS ARG_FILES)
        file(READ "${installed}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${staging}/${file}" "${text}")
    endforeach()

    savu_apply_juce_patches("${staging}" "${installed}" ${ARG_PATCHES})

    # The module as installed, less the patched files, then those.
    set(excluded)

    foreach(file IN LISTS ARG_FILES)
        list(APPEND excluded PATTERN "${file}" EXCLUDE)
    endforeach()

    file(COPY "${installed}/" DESTINATION "${copy}" ${excluded})

    foreach(file IN LISTS ARG_FILES)
        file(COPY_FILE "${staging}/${file}" "${copy}/${file}" ONLY_IF_DIFFERENT)
    endforeach()

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_PATCHES})

    foreach(file IN LISTS ARG_FILES)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}/${file}")
    endforeach()

    set(copied_sources)

    foreach(source IN LISTS sources)
        file(RELATIVE_PATH relative "${installed}" "${source}")
        list(APPEND copied_sources "${copy}/${relative}")
    endforeach()

    set(${output} ${copied_sources} PARENT_SCOPE)
endfunction()
