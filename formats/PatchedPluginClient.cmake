# savu_use_patched_plugin_client(<target> <kind> <entry> <wrapper>
#                                [HEADERS <header>...] PATCHES <patch file>...)
#
# Some of JUCE 7.0.5's plug-in clients need small fixes (formats/juce-patches/):
# the VST3 client trusts sizes that it reads from a stored state, so a damaged
# or hostile project file could crash the host before the processor sees a
# byte, and on Linux closing one of its editors leaves the others frozen; the
# VST2 client ignores a sample rate handed while the plug-in is switched on and
# trusts every rate, block size and parameter value that a host hands.
# The format's target therefore compiles JUCE's own client with the patches:
# at configure time the client's wrapper (<wrapper>, relative to the client
# module's folder, e.g. VST3/juce_VST3_Wrapper.cpp) is copied into the build
# tree with the given headers of JUCE's modules staged beside it (a patch
# then points the wrapper's include at the copy), the patches are applied to
# the copies in the order given, and the copy is compiled instead of the
# installed client. Nothing else of JUCE changes. When a patch no longer
# applies exactly to the installed JUCE, the configuration stops.
#
# <kind> is JUCE's name of the format (VST3, VST): the client's interface
# target is juce::juce_audio_plugin_client_<kind>. <entry> is the client's
# source file that includes the wrapper (juce_audio_plugin_client_VST3.cpp).

function(savu_use_patched_plugin_client target kind entry wrapper)
    cmake_parse_arguments(PARSE_ARGV 4 ARG "" "" "HEADERS;PATCHES")

    if(NOT ARG_PATCHES)
        message(FATAL_ERROR "savu_use_patched_plugin_client(${target}) was given no patch")
    endif()

    # The client's entry source, which JUCE gives the format's target, and
    # the module folder it lies in.
    get_target_property(client_sources juce::juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
    string(REPLACE "." "\\." entry_pattern "${entry}")
    list(FILTER client_sources INCLUDE REGEX "/${entry_pattern}$")
    list(LENGTH client_sources count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${entry} was not found among the sources of juce_audio_plugin_client_${kind}")
    endif()
    get_filename_component(module "${client_sources}" DIRECTORY)
    get_filename_component(wrapper_folder "${wrapper}" DIRECTORY)

    set(patched "${CMAKE_CURRENT_BINARY_DIR}/juce-patched/${kind}")
    set(staging "${patched}/staging")
    set(copy "${patched}/juce_audio_plugin_client")
    set(sources "${module}/${wrapper}" ${ARG_HEADERS})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_PATCHES} ${sources})

    # JUCE ships its sources with CRLF line ends; the patches are kept with LF.
    file(REMOVE_RECURSE "${staging}")
    set(staged_names)

    foreach(source IN LISTS sources)
        file(READ "${source}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        get_filename_component(name "${source}" NAME)
        file(WRITE "${staging}/${wrapper_folder}/${name}" "${text}")
        list(APPEND staged_names "${name}")
    endforeach()

    # Each patch is made against the files as the ones before it leave them
    # (cmake/SavuJucePatches.cmake).
    savu_apply_juce_patches("${staging}" "${module}" ${ARG_PATCHES})

    # The client's own entry file and the headers that the wrapper includes
    # relative to itself, then the patched files. An unchanged copy keeps its
    # time stamp, so a new configuration does not rebuild the client.
    file(COPY "${module}/${entry}" "${module}/utility" DESTINATION "${copy}")
    file(MAKE_DIRECTORY "${copy}/${wrapper_folder}")

    foreach(name IN LISTS staged_names)
        file(COPY_FILE "${staging}/${wrapper_folder}/${name}" "${copy}/${wrapper_folder}/${name}" ONLY_IF_DIFFERENT)
    endforeach()

    # Every format target gets every client source from JUCE, each compiling
    # to nothing outside its own format; in this folder the installed client
    # is not compiled at all, and the format's target compiles the copy.
    set_source_files_properties("${client_sources}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${copy}/${entry}")
endfunction()
