# savu_use_patched_vst3_client(<target> <patch file>...)
#
# JUCE 7.0.5's VST3 client trusts sizes that it reads from a stored state, so
# a damaged or hostile project file could crash the host before the processor
# sees a byte; and on Linux, closing one of its editors leaves the others
# frozen. The VST3 target therefore compiles JUCE's own client with small
# patches: at configure time the client is copied into the build tree, with
# JUCE's juce_VST3Common.h (in which it maps the host's buses) beside it, the
# patches are applied to the copy in the order given, and the copy is compiled
# instead of the installed file. Nothing else of JUCE changes. When a patch no
# longer applies exactly to the installed JUCE, the configuration stops.

function(savu_use_patched_vst3_client target)
    set(patch_files ${ARGN})
    if(NOT patch_files)
        message(FATAL_ERROR "savu_use_patched_vst3_client(${target}) was given no patch")
    endif()

    # The client source that JUCE gives the VST3 target, and its module folder.
    get_target_property(client_sources juce::juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER client_sources INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH client_sources count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "JUCE's VST3 client source was not found among the sources of juce_audio_plugin_client_VST3")
    endif()
    get_filename_component(module "${client_sources}" DIRECTORY)
    set(wrapper "${module}/VST3/juce_VST3_Wrapper.cpp")

    # The header in which the client maps the host's buses to the processor's
    # buffer: staged beside the wrapper, so that a patch can change both.
    get_target_property(modules_folder juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(common "${modules_folder}/juce_audio_processors/format_types/juce_VST3Common.h")

    # With JUCE_VST3_CAN_REPLACE_VST2 on, the client would also read VST2
    # "VstW" and "CcnK" states, whose sizes it trusts too and which the patch
    # does not check: the switch stays off.
    get_target_property(juce_definitions savu_juce_audio_basics INTERFACE_COMPILE_DEFINITIONS)
    if(NOT "JUCE_VST3_CAN_REPLACE_VST2=0" IN_LIST juce_definitions)
        message(FATAL_ERROR "The VST3 client must be built with JUCE_VST3_CAN_REPLACE_VST2=0: "
            "its VST2 state loaders trust the sizes stored in a state.")
    endif()

    set(patched "${CMAKE_CURRENT_BINARY_DIR}/juce-patched")
    set(staging "${patched}/staging")
    set(copy "${patched}/juce_audio_plugin_client")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_files} "${wrapper}" "${common}")

    # JUCE ships its sources with CRLF line ends; the patches are kept with LF.
    file(REMOVE_RECURSE "${staging}")

    foreach(source IN ITEMS "${wrapper}" "${common}")
        file(READ "${source}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        get_filename_component(name "${source}" NAME)
        file(WRITE "${staging}/VST3/${name}" "${text}")
    endforeach()

    # Each patch is made against the files as the ones before it leave them
    # (cmake/SavuJucePatches.cmake).
    savu_apply_juce_patches("${staging}" "${module}" ${patch_files})

    # The client's own entry file and the headers that the wrapper includes
    # relative to itself, then the patched files. An unchanged copy keeps its
    # time stamp, so a new configuration does not rebuild the client.
    file(COPY "${module}/juce_audio_plugin_client_VST3.cpp" "${module}/utility" DESTINATION "${copy}")
    file(MAKE_DIRECTORY "${copy}/VST3")

    foreach(name IN ITEMS juce_VST3_Wrapper.cpp juce_VST3Common.h)
        file(COPY_FILE "${staging}/VST3/${name}" "${copy}/VST3/${name}" ONLY_IF_DIFFERENT)
    endforeach()

    # Every format target gets every client source from JUCE, each compiling
    # to nothing outside its own format; in this folder the installed VST3
    # client is not compiled at all, and the VST3 target compiles the copy.
    set_source_files_properties("${client_sources}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${copy}/juce_audio_plugin_client_VST3.cpp")
endfunction()
