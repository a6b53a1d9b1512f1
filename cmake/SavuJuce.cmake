# JUCE's modules are compiled once, into two static libraries: juce_core and
# juce_audio_basics, all that the reverb engine uses, in savu_juce_audio_basics;
# every other module in savu_juce, which the plug-in, the framework, the tests
# and the benchmarks link and which carries the first along. Every JUCE
# configuration flag is a PUBLIC definition, so that every translation unit
# that includes a JUCE header sees the configuration the modules were built
# with; a module's JUCE_MODULE_AVAILABLE_ flag comes with the library that
# holds it.

find_package(PkgConfig REQUIRED)
pkg_check_modules(SAVU_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

add_library(savu_juce_audio_basics STATIC)
# juce_audio_basics brings juce_core, which it depends on.
target_link_libraries(savu_juce_audio_basics PRIVATE juce::juce_audio_basics)
target_compile_definitions(savu_juce_audio_basics PUBLIC
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1)

target_include_directories(savu_juce_audio_basics SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

target_compile_definitions(savu_juce_audio_basics PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Debian's JUCE takes libcurl (juce_core's web streams) from the system.
target_link_libraries(savu_juce_audio_basics
    PUBLIC
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::juce_recommended_config_flags)

set(SAVU_JUCE_MODULES
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_audio_formats
    juce_audio_processors
    juce_dsp)

add_library(savu_juce STATIC)
target_link_libraries(savu_juce PUBLIC savu_juce_audio_basics)

# On Linux JUCE's X11 peer keeps one screen position for the parents of all
# the windows it embeds in a host's: with two editors open, each seemed to sit
# where the other does, and the pointer's hover, wheel and hints went to the
# wrong one. Every target builds from a copy of juce_gui_basics in which each
# embedded window asks the X server where it is, and in which the events that
# such a question (or any other call waiting for the server) reads into
# Xlib's queue are handled at once rather than at the server's next event.
include(cmake/SavuJucePatches.cmake)
savu_stage_patched_juce_module(juce_gui_basics SAVU_PATCHED_GUI_BASICS_SOURCES
    FILES native/juce_linux_Windowing.cpp native/x11/juce_linux_XWindowSystem.cpp
    PATCHES "${PROJECT_SOURCE_DIR}/formats/juce-patches/juce_linux_Windowing-embedded-screen-position.patch"
            "${PROJECT_SOURCE_DIR}/formats/juce-patches/juce_linux_XWindowSystem-queued-events.patch")

# Each module's own sources, include folders and system libraries, without
# the modules it depends on: linking JUCE's module targets would compile
# juce_core and juce_audio_basics a second time.
foreach(module IN LISTS SAVU_JUCE_MODULES)
    if(module STREQUAL "juce_gui_basics")
        set(sources ${SAVU_PATCHED_GUI_BASICS_SOURCES})
    else()
        get_target_property(sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
    endif()

    target_sources(savu_juce PRIVATE ${sources})

    get_target_property(libraries juce::${module} INTERFACE_LINK_LIBRARIES)

    if(libraries)
        list(FILTER libraries EXCLUDE REGEX "^(juce::)?juce_[a-z_0-9]+$")
        target_link_libraries(savu_juce PRIVATE ${libraries})
    endif()

    get_target_property(directories juce::${module} INTERFACE_INCLUDE_DIRECTORIES)

    if(directories)
        target_include_directories(savu_juce SYSTEM PRIVATE ${directories})
    endif()

    target_compile_definitions(savu_juce PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

# Debian's JUCE takes libpng and libjpeg from the system.
target_link_libraries(savu_juce
    PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::SAVU_CODECS
        juce::juce_vst3_headers)

# JUCE's own sources are not ours to keep warning-free.
target_compile_options(savu_juce_audio_basics PRIVATE -w)
target_compile_options(savu_juce PRIVATE -w)
