#pragma once

#include "pluginCore/gui/shell/PluginEditor.h"
#include "tests/pluginCore/support/TestProcessor.h"

namespace savu::test
{

/** A product editor of the tests' own on the framework's editor base: the
    size limits and aspect ratio the test sets, a plain background, and a
    row of children (a button, a slider and a label, the label disabled as a
    product may do) for the overlay to cover. */
class TestEditor : public ov::pluginCore::PluginEditor
{
public:
    explicit TestEditor (TestProcessor& owner);

    SizeLimits getSizeLimits() override { return sizeLimits; }
    double getFixedAspectRatio() override { return aspectRatio; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr juce::uint32 backgroundArgb = 0xff2a4d69;

    SizeLimits sizeLimits { 200, 200, 10000, 10000 };
    double aspectRatio = 0.0;

    juce::TextButton button { "button" };
    juce::Slider slider;
    juce::Label disabledLabel { "label", "disabled by the product" };
};

} // namespace savu::test
