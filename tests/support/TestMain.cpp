#include "tests/support/WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
/** Every test process gets its own empty home and temporary folder, so that
    settings, presets and caches written by the code under test never reach
    the real ones, and tests running in parallel processes never share a
    file. mkdtemp makes the name unique atomically. */
juce::File makeTemporaryHome()
{
    char pattern[] = "/tmp/savu-test-XXXXXX";
    const auto* created = mkdtemp (pattern);

    if (created == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (1);
    }

    const juce::File root (created);
    const auto home = root.getChildFile ("home");
    const auto temporary = root.getChildFile ("tmp");
    home.createDirectory();
    temporary.createDirectory();

    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    return root;
}
} // namespace

int main (int argc, char** argv)
{
    const auto root = makeTemporaryHome();
    savu::test::ensureWindowManagerAtoms();
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
