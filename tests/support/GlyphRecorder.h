#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace savu::test
{

/** A software renderer that draws into its image as usual and also writes
    down every glyph it draws, with the font and colour it was drawn in, so
    that tests can check where text went and how it was set without looking
    at the pixels of anti-aliased letters. Wrap it in a juce::Graphics. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int glyphNumber;
        juce::Point<float> position; ///< the pen position on the baseline, in image pixels
        juce::Font font;
        juce::Colour colour;
    };

    explicit GlyphRecorder (const juce::Image& target);

    const std::vector<Glyph>& getGlyphs() const noexcept { return glyphs; }

    /** The glyphs drawn in exactly this colour. */
    std::vector<Glyph> glyphsInColour (juce::Colour colour) const;

    /** How many different baselines the glyphs sit on. */
    static int countLines (const std::vector<Glyph>& drawn);

    void setOrigin (juce::Point<int>) override;
    void saveState() override;
    void restoreState() override;
    void setFill (const juce::FillType&) override;
    void setFont (const juce::Font&) override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::Point<int> origin;
        juce::Colour colour;
        juce::Font font;
    };

    State state;
    std::vector<State> savedStates;
    std::vector<Glyph> glyphs;
};

} // namespace savu::test
