# JUCE's modules are compiled once, into one static library that the plug-in,
# the tests and the benchmarks all link. Every JUCE configuration flag is a
# PUBLIC definition here, so that every translation unit that includes a JUCE
# header sees the same configuration as the library was built with.

find_package(PkgConfig REQUIRED)
pkg_check_modules(SAVU_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

set(SAVU_JUCE_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_audio_basics
    juce_audio_formats
    juce_audio_processors
    juce_dsp)

add_library(savu_juce STATIC)

foreach(module IN LISTS SAVU_JUCE_MODULES)
    target_link_libraries(savu_juce PRIVATE juce::${module})
    target_compile_definitions(savu_juce PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

target_include_directories(savu_juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

target_compile_definitions(savu_juce PUBLIC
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

# Debian's JUCE takes libpng, libjpeg and libcurl from the system.
target_link_libraries(savu_juce
    PUBLIC
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::SAVU_CODECS
        juce::juce_vst3_headers
        juce::juce_recommended_config_flags)

# JUCE's own sources are not ours to keep warning-free.
target_compile_options(savu_juce PRIVATE -w)
