/*
 * Shared helpers for the drawing tests: the expected colours, a Recording that puts a
 * DrawingRecorder and a juce::Graphics over an image, gtest predicates that compare rectangles and
 * paths within a tolerance and report the difference, and a window fixture that runs under
 * SavuLookAndFeel.
 */
#pragma once

#include "tests/editor/DrawingRecorder.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/MouseWindowTest.h"

#include "editor/SavuLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace savu::test
{

/** Savu's background, accent and track colours, as the drawing tests expect them. */
inline const juce::Colour background { 0xff3a3a3a };
inline const juce::Colour accent { 0xffc4e3ed };
inline const juce::Colour track { 0xff585858 };

inline juce::Rectangle<float> area (float x, float y, float w, float h) { return { x, y, w, h }; }

/** An image of the given size, cleared to a colour, drawn into through a
    DrawingRecorder. */
struct Recording
{
    Recording (int width, int height, juce::Colour fill = background)
        : image (juce::Image::ARGB, width, height, true)
    {
        // This runs after all three members exist, and it fills the whole image before any test
        // draws.
        image.clear (image.getBounds(), fill);
    }

    juce::Image image;
    // Members are built in declaration order, so the recorder gets the image first and the
    // Graphics gets the recorder, and the Graphics is destroyed first.
    DrawingRecorder recorder { image };
    juce::Graphics g { recorder };
};

inline ::testing::AssertionResult rectanglesMatch (juce::Rectangle<float> actual, juce::Rectangle<float> expected,
                                                   float tolerance = 0.01f)
{
    // Each of x, y, width and height may differ by at most the tolerance: with 0.01, an x of
    // 10.005 against 10 passes and 10.02 fails.
    const auto near = [tolerance] (float a, float b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getX(), expected.getX()) && near (actual.getY(), expected.getY())
        && near (actual.getWidth(), expected.getWidth()) && near (actual.getHeight(), expected.getHeight()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
}

/** The same elements with coordinates that differ by no more than float rounding. */
inline ::testing::AssertionResult pathsMatch (const juce::Path& actual, const juce::Path& expected, float tolerance = 1.0e-4f)
{
    juce::Path::Iterator a (actual), b (expected);
    int index = 0;

    for (;; ++index)
    {
        const auto moreA = a.next(), moreB = b.next();

        // When one path ends before the other, the reported index is that of the first element
        // that only one of them has.
        if (moreA != moreB)
            return ::testing::AssertionFailure() << "the paths have different lengths, from element " << index;

        if (! moreA)
            return ::testing::AssertionSuccess();

        const auto near = [tolerance] (float p, float q) { return std::abs (p - q) <= tolerance; };

        // All six coordinates are compared for every element type, though the message shows only
        // the first point.
        if (a.elementType != b.elementType || ! near (a.x1, b.x1) || ! near (a.y1, b.y1) || ! near (a.x2, b.x2)
            || ! near (a.y2, b.y2) || ! near (a.x3, b.x3) || ! near (a.y3, b.y3))
            return ::testing::AssertionFailure() << "element " << index << " differs: (" << a.x1 << ", " << a.y1
                                                 << ") against (" << b.x1 << ", " << b.y1 << ")";
    }
}

/** A window under Savu's look-and-feel on the test display, driven through
    its peer (see MouseWindowTest). */
class LookAndFeelWindowTest : public MouseWindowTest<>
{
protected:
    void SetUp() override
    {
        // Installed before the base setup runs, so the window draws with it from the start.
        window.setLookAndFeel (&lookAndFeel);
        MouseWindowTest::SetUp();
    }

    void TearDown() override
    {
        MouseWindowTest::TearDown();
        // The look-and-feel member is destroyed before the base class's window, so it is detached
        // here to leave the window with no destroyed look-and-feel.
        window.setLookAndFeel (nullptr);
    }

    SavuLookAndFeel lookAndFeel;
};

} // namespace savu::test
