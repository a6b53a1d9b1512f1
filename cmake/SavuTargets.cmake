# Warnings that every target of our own is held to.
add_library(savu_warnings INTERFACE)
target_compile_options(savu_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wreorder -Wsign-compare -Wunused-parameter -Wno-missing-field-initializers)

# savu_add_library(<name> [JUCE <library>] [EXCLUDE <files>...] [DEPENDS <libraries>...])
# A static library from every source in the calling subsystem folder. Sources
# are globbed so that a subsystem grows without touching its build file; a
# folder without sources yet gives an interface library. JUCE names the JUCE
# library it uses: savu_juce (every module) unless given.
function(savu_add_library name)
    cmake_parse_arguments(ARG "" "JUCE" "EXCLUDE;DEPENDS" ${ARGN})

    if(NOT ARG_JUCE)
        set(ARG_JUCE savu_juce)
    endif()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")

    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_JUCE} ${ARG_DEPENDS} PRIVATE savu_warnings)
    else()
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_JUCE} ${ARG_DEPENDS})
    endif()
endfunction()

# savu_add_test(<name> [OPENS_WINDOWS] SOURCES <files>... LIBRARIES <libraries>...)
# One GoogleTest executable; every test case becomes its own CTest test.
# OPENS_WINDOWS: its tests put windows on the one X server of the run. Such
# tests take turns: a window of another process that takes the keyboard focus
# makes JUCE close this one's menus and our tooltip display clear itself, as
# on a real desktop, which would fail a test at random.
function(savu_add_test name)
    cmake_parse_arguments(ARG "OPENS_WINDOWS" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} savu_test_main savu_warnings)
    # An instrumented test runs several times slower.
    if(SAVU_SANITIZE)
        set(discoveryTimeout 180)
        set(timeout 1200)
    else()
        set(discoveryTimeout 60)
        set(timeout 300)
    endif()
    set(properties TIMEOUT ${timeout})
    if(ARG_OPENS_WINDOWS)
        list(APPEND properties RESOURCE_LOCK x_display)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discoveryTimeout}
        PROPERTIES ${properties})
endfunction()
