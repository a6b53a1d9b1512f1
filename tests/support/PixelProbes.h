#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace savu::test
{

/** Every channel, alpha included, within the tolerance. Blending rounds
    each channel either way, so one step apart counts as the same colour. */
::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 1);

/** How many pixels of the area have exactly this colour. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/** How many pixels of the area pass the test. */
int countPixelsWhere (const juce::Image& image, juce::Rectangle<int> area,
                      const std::function<bool (juce::Colour)>& passes);

/** The smallest rectangle holding every pixel of the image that passes the
    test; empty when none does. */
juce::Rectangle<int> boundsOfPixelsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& passes);

/** The point at this distance from the centre, at an angle in radians
    clockwise from 12 o'clock, as JUCE measures a rotary slider's angles:
    where to probe a knob's ring or arc. */
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angleRadians) noexcept;

/** The pixel of a snapshot of `snapshotted` at a point of `component`, which
    lies inside it, in the component's own coordinates. */
juce::Colour pixelOf (const juce::Image& snapshot, const juce::Component& snapshotted,
                      const juce::Component& component, juce::Point<int> local);

} // namespace savu::test
