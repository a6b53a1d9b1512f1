#pragma once

#include <gtest/gtest.h>

namespace savu::test
{

/** True when JUCE sees a screen. The window tests run under Xvfb; run
    without one (no DISPLAY), they cannot open a window and skip instead. */
bool isDisplayAvailable();

} // namespace savu::test

/** Skips the test, or the fixture's SetUp, when there is no display. The
    reason can be extended with <<. The switch keeps an else that follows
    the macro from binding to its if, as gtest's own macros do. */
#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (::savu::test::isDisplayAvailable())                                                                        \
        {                                                                                                              \
        }                                                                                                              \
        else                                                                                                           \
            GTEST_SKIP() << "no X display"
