/*
 * Records each filled shape as a path in image coordinates, with the fill in force at the call,
 * then passes the call on to GlyphRecorder so the pixels are still drawn. A fill through an image
 * mask is recorded once, as the mask's bounds marked as a shadow. It also sets a flag that keeps
 * integer fillRect calls from being recorded until restoreState clears it. The queries filter the
 * recorded list and keep drawing order.
 */
#include "tests/editor/DrawingRecorder.h"

#include <algorithm>

namespace savu::test
{

DrawingRecorder::DrawingRecorder (const juce::Image& target)
    : GlyphRecorder (target)
{
}

// Only solid-colour fills can match, and the comparison is exact ARGB with alpha included, so
// gradient fills never match.
std::vector<DrawingRecorder::Shape> DrawingRecorder::shapesInColour (juce::Colour colour) const
{
    std::vector<Shape> matching;
    std::copy_if (shapes.begin(), shapes.end(), std::back_inserter (matching),
                  [colour] (const Shape& shape) { return ! shape.isShadow && shape.fill.isColour() && shape.fill.colour == colour; });
    return matching;
}

std::vector<DrawingRecorder::Shape> DrawingRecorder::filledShapes() const
{
    std::vector<Shape> filled;
    std::copy_if (shapes.begin(), shapes.end(), std::back_inserter (filled),
                  [] (const Shape& shape) { return ! shape.isShadow; });
    return filled;
}

std::vector<DrawingRecorder::Shape> DrawingRecorder::shadows() const
{
    std::vector<Shape> found;
    std::copy_if (shapes.begin(), shapes.end(), std::back_inserter (found),
                  [] (const Shape& shape) { return shape.isShadow; });
    return found;
}

void DrawingRecorder::record (juce::Path path, const juce::AffineTransform& userTransform, bool isShadow)
{
    // Combines the current state's transform with the call's own, so the stored path is in image
    // coordinates rather than the caller's.
    path.applyTransform (stack->transform.getTransformWith (userTransform));
    // The fill type is stored by value as it stands now, so a later change of fill leaves recorded
    // shapes as they were.
    shapes.push_back ({ std::move (path), stack->fillType, isShadow });
}

void DrawingRecorder::fillRect (const juce::Rectangle<int>& area, bool replaceExistingContents)
{
    // The fill through a mask was recorded with the mask.
    if (! fillingThroughMask)
    {
        juce::Path path;
        path.addRectangle (area);
        record (std::move (path), {}, false);
    }

    GlyphRecorder::fillRect (area, replaceExistingContents);
}

void DrawingRecorder::fillRect (const juce::Rectangle<float>& area)
{
    juce::Path path;
    path.addRectangle (area);
    record (std::move (path), {}, false);
    GlyphRecorder::fillRect (area);
}

// Every rectangle of the list goes into one path, so a whole list is recorded as a single shape.
void DrawingRecorder::fillRectList (const juce::RectangleList<float>& list)
{
    juce::Path path;

    for (const auto& area : list)
        path.addRectangle (area);

    record (std::move (path), {}, false);
    GlyphRecorder::fillRectList (list);
}

void DrawingRecorder::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    record (path, transform, false);
    GlyphRecorder::fillPath (path, transform);
}

void DrawingRecorder::clipToImageAlpha (const juce::Image& mask, const juce::AffineTransform& transform)
{
    juce::Path outline;
    outline.addRectangle (mask.getBounds());
    // Only the mask's bounding rectangle is kept, not the shape that its alpha draws.
    record (std::move (outline), transform, true);
    fillingThroughMask = true;
    GlyphRecorder::clipToImageAlpha (mask, transform);
}

void DrawingRecorder::restoreState()
{
    // The flag is not saved per state, so any restore, even of a nested state, clears it.
    fillingThroughMask = false;
    GlyphRecorder::restoreState();
}

} // namespace savu::test
