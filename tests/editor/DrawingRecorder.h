#pragma once

#include "tests/support/GlyphRecorder.h"

#include <vector>

namespace savu::test
{

/** A software renderer that draws as usual and also writes down every shape
    it fills (paths, rectangles) and every fill through an image mask (how
    juce::DropShadow draws), in image coordinates, with the fill they were
    drawn in: drawing code can then be checked against exact geometry.
    Glyphs are recorded as by GlyphRecorder. Wrap it in a juce::Graphics. */
class DrawingRecorder : public GlyphRecorder
{
public:
    struct Shape
    {
        juce::Path path;             ///< in image coordinates
        juce::FillType fill;
        bool isShadow = false;       ///< the bounds of a fill through an image mask (a drop shadow)

        juce::Rectangle<float> getBounds() const { return path.getBounds(); }
        juce::Colour getColour() const { return fill.colour; }
    };

    explicit DrawingRecorder (const juce::Image& target);

    const std::vector<Shape>& getShapes() const noexcept { return shapes; }

    /** The filled shapes (no shadows) in exactly this colour, in drawing order. */
    std::vector<Shape> shapesInColour (juce::Colour colour) const;

    /** The filled shapes, no shadows. */
    std::vector<Shape> filledShapes() const;

    /** The drop shadows' areas, in drawing order. */
    std::vector<Shape> shadows() const;

    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    void restoreState() override;

private:
    void record (juce::Path path, const juce::AffineTransform& userTransform, bool isShadow);

    std::vector<Shape> shapes;
    bool fillingThroughMask = false;
};

} // namespace savu::test
