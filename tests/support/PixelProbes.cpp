/*
 * Pixel helpers for tests: a per-channel colour comparison with a tolerance, counting and bounding
 * the pixels that pass a predicate, a point on a circle in screen coordinates, and reading one
 * component's pixel from a snapshot of another.
 */
#include "tests/support/PixelProbes.h"

#include <cmath>
#include <cstdlib>

namespace savu::test
{

::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Every channel, alpha included, may differ by up to tolerance: with 2, a channel at 100
    // against 102 passes and against 103 fails.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixelsWhere (image, area, [colour] (juce::Colour pixel) { return pixel == colour; });
}

int countPixelsWhere (const juce::Image& image, juce::Rectangle<int> area,
                      const std::function<bool (juce::Colour)>& passes)
{
    int count = 0;

    // The area's right and bottom edges are exclusive: (0, 0, 2, 2) visits four pixels.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += passes (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

juce::Rectangle<int> boundsOfPixelsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& passes)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (passes (image.getPixelAt (x, y)))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angleRadians) noexcept
{
    // Angle 0 points straight up and angles grow clockwise, because y points down: radius 10 at
    // pi/2 round (50, 50) gives (60, 50).
    return { centre.x + radius * std::sin (angleRadians), centre.y - radius * std::cos (angleRadians) };
}

juce::Colour pixelOf (const juce::Image& snapshot, const juce::Component& snapshotted,
                      const juce::Component& component, juce::Point<int> local)
{
    // Converts the point into snapshotted's coordinates and reads the snapshot there without
    // scaling.
    const auto p = snapshotted.getLocalPoint (&component, local);
    return snapshot.getPixelAt (p.x, p.y);
}

} // namespace savu::test
