#include "tests/support/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Window tests rely on the test main having prepared the X server; this is
// the smallest case that fails without it (JUCE dies on its first window).
TEST (DesktopWindow, OpensAndClosesUnderTheTestDisplay)
{
    SKIP_WITHOUT_DISPLAY();

    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_EQ (window.getPeer()->getBounds().getWidth(), 200);

    window.removeFromDesktop();
    EXPECT_EQ (window.getPeer(), nullptr);
}
