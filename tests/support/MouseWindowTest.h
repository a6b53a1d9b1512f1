#pragma once

#include "tests/support/SyntheticMouseWindow.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace savu::test
{

/** A fixture with a window on the test display, under a pointer driven by a
    SyntheticMouseWindow; skipped without a display. A test fills the window
    in placeComponents, and the window then opens with the pointer resting
    where that returns. Base is the fixture to build on, for tests that share
    the members of one without a window. */
template <typename Base = ::testing::Test>
class MouseWindowTest : public Base
{
protected:
    /** Sizes the window and adds the components; returns where the pointer rests. */
    virtual juce::Point<float> placeComponents() = 0;

    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();

        const auto pointer = placeComponents();
        mouse = std::make_unique<SyntheticMouseWindow> (window);
        ASSERT_NE (mouse->getPeer(), nullptr);
        mouse->moveTo (pointer);
    }

    void TearDown() override { mouse.reset(); }

    juce::Component window;
    std::unique_ptr<SyntheticMouseWindow> mouse;
};

} // namespace savu::test
