/*
 * Mirrors the origin, fill colour and font the renderer is given in its own State, and passes
 * every call on so the image is still drawn. saveState and restoreState push and pop that copy in
 * step with the base renderer's stack. drawGlyph records each glyph with the state current at that
 * moment.
 */
#include "tests/support/GlyphRecorder.h"

#include <algorithm>
#include <cmath>

namespace savu::test
{

GlyphRecorder::GlyphRecorder (const juce::Image& target)
    : juce::LowLevelGraphicsSoftwareRenderer (target)
{
}

std::vector<GlyphRecorder::Glyph> GlyphRecorder::glyphsInColour (juce::Colour colour) const
{
    std::vector<Glyph> matching;
    std::copy_if (glyphs.begin(), glyphs.end(), std::back_inserter (matching),
                  [colour] (const Glyph& glyph) { return glyph.colour == colour; });
    return matching;
}

int GlyphRecorder::countLines (const std::vector<Glyph>& drawn)
{
    std::vector<float> baselines;

    for (const auto& glyph : drawn)
        if (std::none_of (baselines.begin(), baselines.end(),
                          [&glyph] (float y) { return std::abs (y - glyph.position.y) < 0.5f; }))
            baselines.push_back (glyph.position.y);

    return (int) baselines.size();
}

void GlyphRecorder::setOrigin (juce::Point<int> delta)
{
    // setOrigin takes a delta, so origins add up: (5, 0) then (0, 3) leaves (5, 3).
    state.origin += delta;
    juce::LowLevelGraphicsSoftwareRenderer::setOrigin (delta);
}

void GlyphRecorder::saveState()
{
    savedStates.push_back (state);
    juce::LowLevelGraphicsSoftwareRenderer::saveState();
}

void GlyphRecorder::restoreState()
{
    // A restore with nothing saved keeps the current state rather than popping an empty vector.
    if (! savedStates.empty())
    {
        state = savedStates.back();
        savedStates.pop_back();
    }

    juce::LowLevelGraphicsSoftwareRenderer::restoreState();
}

void GlyphRecorder::setFill (const juce::FillType& fill)
{
    state.colour = fill.colour;
    juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
}

void GlyphRecorder::setFont (const juce::Font& font)
{
    state.font = font;
    juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
}

void GlyphRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    // mat02 and mat12 are the transform's translation; adding the accumulated origin puts the pen
    // position in image pixels.
    const juce::Point<float> position (transform.mat02 + (float) state.origin.x,
                                       transform.mat12 + (float) state.origin.y);
    glyphs.push_back ({ glyphNumber, position, state.font, state.colour });
    juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
}

} // namespace savu::test
