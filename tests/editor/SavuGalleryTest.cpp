#include "tests/editor/EditorTestSupport.h"
#include "tests/support/SnapshotFiles.h"

#include "editor/SavuLookAndFeel.h"
#include "editor/SavuPropertyKeys.h"

#include "pluginCore/gui/controls/ParameterSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using savu::test::coloursMatch;
using savu::test::SyntheticMouseWindow;

const juce::Colour background { 0xff3a3a3a };
const juce::Colour accent { 0xffc4e3ed };

/** A panel of knobs, faders and buttons in the states worth seeing, at
    fixed places so that probes can find them: normal, under the mouse,
    disabled, centred above and below the middle, a button-form knob, two
    faders, text and toggle buttons. */
class Gallery : public juce::Component
{
public:
    explicit Gallery (SavuLookAndFeel& lookAndFeelToUse)
    {
        setLookAndFeel (&lookAndFeelToUse);
        setSize (720, 330);

        addKnob ("normal", { 10, 10, 110, 110 }, 0.6);
        addKnob ("hover", { 130, 10, 110, 110 }, 0.6);
        addKnob ("disabled", { 250, 10, 110, 110 }, 0.6).setEnabled (false);
        addCentredKnob ({ 370, 10, 110, 110 }, 6.0);
        addCentredKnob ({ 490, 10, 110, 110 }, -4.0);
        addKnob ("minimum", { 610, 10, 100, 100 }, 0.0);

        auto& shift = addKnob ("shift", { 10, 140, 80, 80 }, 0.0);
        shift.setRange (0.0, 28.0, 1.0);
        shift.setValue (26.0, juce::dontSendNotification);
        shift.textFromValueFunction = [] (double) { return juce::String ("+1 Oct."); };
        shift.updateText();
        shift.getProperties().set (SavuPropertyKeys::buttonSlider, true);
        shift.setColour (juce::Slider::textBoxTextColourId, background);
        shift.setInterceptsMouseClicks (false, true);
        shift.resized();

        auto& fader = addSlider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, { 150, 140, 40, 180 }, 0.7);
        fader.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 20);
        addSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, { 210, 140, 240, 44 }, 0.35);
        addSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, { 210, 200, 240, 20 }, 0.8)
            .setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        addButton ("save", { 470, 140, 80, 30 });
        addButton ("load", { 560, 140, 80, 30 }).setEnabled (false);
        addToggle ("Freeze", { 470, 190, 120, 24 }, true);
        addToggle ("Reverse", { 470, 224, 120, 24 }, false);
        addToggle ("Disabled", { 470, 258, 120, 24 }, true).setEnabled (false);

        // As the editor does once built: every child takes the look-and-feel's
        // colours and text boxes.
        sendLookAndFeelChange();
    }

    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    juce::Slider& knob (int index) { return *sliders[(size_t) index]; }

private:
    juce::Slider& addSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition position,
                             juce::Rectangle<int> bounds, double proportion)
    {
        auto& slider = *sliders.emplace_back (std::make_unique<ov::pluginCore::ParameterSlider> (style, position));
        slider.setRange (0.0, 1.0);
        slider.setValue (proportion, juce::dontSendNotification);
        slider.setNumDecimalPlacesToDisplay (2);
        addAndMakeVisible (slider);
        slider.setBounds (bounds);
        return slider;
    }

    juce::Slider& addKnob (const juce::String& name, juce::Rectangle<int> bounds, double proportion)
    {
        auto& knobToAdd = addSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, bounds, proportion);
        knobToAdd.setName (name);
        knobToAdd.setRotaryParameters (3.9444442f, 8.6219263f, true);
        return knobToAdd;
    }

    void addCentredKnob (juce::Rectangle<int> bounds, double value)
    {
        auto& centred = addKnob ("centred", bounds, 0.0);
        centred.setRange (-12.0, 12.0);
        centred.setValue (value, juce::dontSendNotification);
        centred.setDoubleClickReturnValue (true, 0.0);
        centred.getProperties().set (SavuPropertyKeys::centered, true);
    }

    juce::TextButton& addButton (const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& button = *buttons.emplace_back (std::make_unique<juce::TextButton> (text));
        addAndMakeVisible (button);
        button.setBounds (bounds);
        return button;
    }

    juce::ToggleButton& addToggle (const juce::String& text, juce::Rectangle<int> bounds, bool on)
    {
        auto& toggle = *toggles.emplace_back (std::make_unique<juce::ToggleButton> (text));
        toggle.setToggleState (on, juce::dontSendNotification);
        addAndMakeVisible (toggle);
        toggle.setBounds (bounds);
        return toggle;
    }

    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
};

juce::Point<int> onKnob (juce::Rectangle<int> knob, float radius, float angle)
{
    return savu::test::pointOnCircle (knob.toFloat().getCentre(), radius, angle).roundToInt();
}

TEST (SavuGalleryTest, KnobsInTheirStatesRenderAsSpecifiedAtProbedPoints)
{
    SKIP_WITHOUT_DISPLAY();

    SavuLookAndFeel lookAndFeel;
    Gallery gallery (lookAndFeel);
    auto& hovered = dynamic_cast<ov::pluginCore::ParameterSlider&> (gallery.knob (1));
    hovered.animator.attachTo (&hovered);

    SyntheticMouseWindow mouse (gallery);
    ASSERT_NE (mouse.getPeer(), nullptr);
    mouse.moveTo ({ 5.0f, 5.0f });
    mouse.moveTo ({ 185.0f, 30.0f });

    // The hover fade has run its course.
    for (int tick = 0; tick < 5; ++tick)
        hovered.animator.timerCallback();

    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (savu::test::saveSnapshot (image, "SavuKnobGallery.png"));
    ASSERT_TRUE (savu::test::saveSnapshot (gallery.createComponentSnapshot ({ 0, 130, 240, 100 }, true, 3.0f),
                                           "SavuKnobGalleryDetail.png"));
    const auto at = [&image] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };

    // Knobs of 110 x 110: a ring of radius 53 and thickness 8.48; the arc's
    // middle at radius 48.8. The value of 0.6 is at 226 + 0.6 * 268 degrees.
    const auto start = 3.9444442f, end = 8.6219263f;
    const auto value = start + 0.6f * (end - start);
    const juce::Rectangle<int> normal (10, 10, 110, 110), hover (130, 10, 110, 110), disabled (250, 10, 110, 110);

    EXPECT_TRUE (coloursMatch (at (onKnob (normal, 48.8f, value - 0.3f)), accent));
    EXPECT_TRUE (coloursMatch (at (onKnob (normal, 48.8f, value + 0.3f)), juce::Colour (0xff585858)));
    EXPECT_TRUE (coloursMatch (at (onKnob (normal, 42.0f, value + 0.3f)), background)); // inside the ring

    // Hovered: the arc lightened by 1 / 1.06, the ring lighter too.
    EXPECT_TRUE (coloursMatch (at (onKnob (hover, 48.8f, value - 0.3f)), juce::Colour (0xffc7e4ee)));
    EXPECT_GT (at (onKnob (hover, 48.8f, end - 0.2f)).getBrightness(), juce::Colour (0xff585858).getBrightness());

    // Disabled: the shadow straight under the ring shows through the ring at
    // half alpha, and the ring through the darkened arc at half alpha.
    const auto shadowed = background.interpolatedWith (juce::Colours::black, 0.2f);
    const auto ring = shadowed.interpolatedWith (juce::Colour (0xff585858), 128.0f / 255.0f);
    EXPECT_TRUE (coloursMatch (at (onKnob (disabled, 48.8f, value + 0.3f)), ring, 2));
    EXPECT_TRUE (coloursMatch (at (onKnob (disabled, 48.8f, value - 0.3f)),
                               ring.interpolatedWith (juce::Colour (0xff8ca2a9), 128.0f / 255.0f), 2));

    // Centred at +6 of -12..12: the arc from the top (the middle) to 0.75.
    const juce::Rectangle<int> above (370, 10, 110, 110), below (490, 10, 110, 110);
    const auto middle = start + 0.5f * (end - start);
    EXPECT_TRUE (coloursMatch (at (onKnob (above, 48.8f, middle + 0.3f)), accent));
    EXPECT_TRUE (coloursMatch (at (onKnob (above, 48.8f, middle - 0.3f)), juce::Colour (0xff585858)));
    EXPECT_TRUE (coloursMatch (at (onKnob (below, 48.8f, middle - 0.3f)), accent));
    EXPECT_TRUE (coloursMatch (at (onKnob (below, 48.8f, middle + 0.3f)), juce::Colour (0xff585858)));

    // The button-form knob of 80 x 80 is a button over its text box, (4, 30,
    // 72, 20): pale, with a dark glyph from 10 to 5 pixels short of its right edge.
    EXPECT_TRUE (coloursMatch (at ({ 18, 180 }), accent));
    EXPECT_TRUE (coloursMatch (at ({ 84, 180 }), accent));
    EXPECT_TRUE (coloursMatch (at ({ 78, 177 }), background));
    EXPECT_TRUE (coloursMatch (at ({ 78, 182 }), background));
    EXPECT_TRUE (coloursMatch (at ({ 74, 177 }), accent));
    EXPECT_TRUE (coloursMatch (at ({ 50, 160 }), background)); // nothing of the knob outside the button
}

} // namespace
