/*
 * Checks the pixel helpers that the GUI suites' drawing checks rest on: colour matching with a
 * per-channel tolerance, counting and bounding pixels in an image, points on a circle, and reading
 * a snapshot at a child component's point. Each test pins exact numbers, so a helper that accepted
 * anything or probed the wrong place fails here.
 */
#include "tests/support/PixelProbes.h"

#include <gtest/gtest.h>

using namespace savu::test;

// The drawing checks of the GUI suites rest on these probes: a probe that
// passed any colour, or looked at the wrong place, would pass them all.
TEST (PixelProbes, ColoursMatchOnlyWithinTheToleranceOnEveryChannel)
{
    const juce::Colour base (0xc0804020u);

    struct Case
    {
        const char* name;
        juce::Colour actual;
        int tolerance;
        bool matches;
    };

    // The tolerance covers alpha as well as the colour channels. "green two down" and "alpha two
    // up" each miss by 2 with tolerance 1, so they fail. The last case moves every channel by
    // exactly 4 and still matches.
    const Case cases[] = {
        { "same", base, 0, true },
        { "red one up", juce::Colour (0xc0814020u), 1, true },
        { "red one up, no tolerance", juce::Colour (0xc0814020u), 0, false },
        { "green two down", juce::Colour (0xc0803e20u), 1, false },
        { "blue two down, tolerance 2", juce::Colour (0xc080401eu), 2, true },
        { "alpha two up", juce::Colour (0xc2804020u), 1, false },
        { "every channel at the tolerance", juce::Colour (0xbc843c24u), 4, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ ((bool) coloursMatch (c.actual, base, c.tolerance), c.matches) << c.name;
}

TEST (PixelProbes, CountsAndBoundsFindExactlyThePixelsDrawn)
{
    const auto paper = juce::Colours::black, ink = juce::Colours::white;
    juce::Image image (juce::Image::ARGB, 20, 10, true);
    image.clear (image.getBounds(), paper);
    image.clear ({ 3, 2, 4, 5 }, ink);

    // The square at (3, 2) is 4 by 5, so it has 20 ink pixels. The query from x 5 catches its
    // columns 5 and 6, giving 2 times 5 = 10. Paper fills the other 200 - 20 = 180.
    EXPECT_EQ (countPixels (image, image.getBounds(), ink), 20);
    EXPECT_EQ (countPixels (image, { 5, 0, 15, 10 }, ink), 10); // the right half of the square
    EXPECT_EQ (countPixels (image, image.getBounds(), paper), 180);
    // The 4 by 4 corner overlaps the square only at x 3, rows 2 and 3, so it finds 2 pixels. Every
    // pixel is opaque, so the alpha-zero bounds come out empty.
    EXPECT_EQ (countPixelsWhere (image, { 0, 0, 4, 4 }, [paper] (juce::Colour p) { return p != paper; }), 2);
    EXPECT_EQ (boundsOfPixelsWhere (image, [ink] (juce::Colour p) { return p == ink; }), juce::Rectangle<int> (3, 2, 4, 5));
    EXPECT_TRUE (boundsOfPixelsWhere (image, [] (juce::Colour p) { return p.getAlpha() == 0; }).isEmpty());
}

TEST (PixelProbes, PointsOnACircleTurnClockwiseFromTwelveOClock)
{
    const juce::Point<float> centre (50.0f, 40.0f);

    struct Case
    {
        float degrees;
        juce::Point<float> expected;
    };

    // Angle 0 points up because screen y grows downward, and 450 degrees wraps round to the same
    // point as 90.
    for (const auto& c : { Case { 0.0f, { 50.0f, 30.0f } }, Case { 90.0f, { 60.0f, 40.0f } },
                           Case { 180.0f, { 50.0f, 50.0f } }, Case { 270.0f, { 40.0f, 40.0f } },
                           Case { 450.0f, { 60.0f, 40.0f } } })
        EXPECT_LT (pointOnCircle (centre, 10.0f, juce::degreesToRadians (c.degrees)).getDistanceFrom (c.expected), 1.0e-4f)
            << c.degrees;
}

TEST (PixelProbes, PixelOfReadsTheSnapshotAtAChildsOwnPoint)
{
    juce::Component parent, child;
    parent.setSize (40, 30);
    child.setBounds (10, 5, 20, 20);
    parent.addAndMakeVisible (child);

    juce::Image snapshot (juce::Image::ARGB, 40, 30, true);
    snapshot.setPixelAt (13, 9, juce::Colours::red);

    // The child sits at (10, 5), so its point (3, 4) is the snapshot's (13, 9). The parent's own
    // (3, 4) stays transparent.
    EXPECT_EQ (pixelOf (snapshot, parent, child, { 3, 4 }), juce::Colours::red);
    EXPECT_EQ (pixelOf (snapshot, parent, parent, { 3, 4 }), juce::Colours::transparentBlack);
}
