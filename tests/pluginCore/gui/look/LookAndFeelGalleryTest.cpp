/*
 * Renders a fixed panel of labels, text buttons, scroll bars and tree-view boxes with the
 * project's LookAndFeel. The snapshot is saved to a file, and single pixels are then checked to
 * see where each widget draws and in what colour. Gallery installs the look-and-feel on itself
 * before adding children, so they inherit it, and detaches it in its destructor. The test declares
 * the look-and-feel before the gallery so that it outlives it. Distinct fixed colours for the
 * background, label fill, outline, button and thumb let each probe tell which part covers a pixel.
 */
#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "tests/support/SnapshotFiles.h"

#include <gtest/gtest.h>

#include <memory>

using ov::pluginCore::LookAndFeel;

namespace
{
const juce::Colour galleryBackground { 0xff1e1e1e };
const juce::Colour labelBackground { 0xff2c2c2c };
const juce::Colour labelOutline { 0xff8a8a8a };
const juce::Colour buttonColour { 0xff505050 };
const juce::Colour thumbColour { 0xff4f90c8 };

/** Paints one of the look-and-feel's tree-view boxes filling its bounds. */
class TreeBox : public juce::Component
{
public:
    explicit TreeBox (bool open) : isOpen (open) {}

    void paint (juce::Graphics& g) override
    {
        // The gallery background is passed as the box's background, and false is passed as the
        // mouse-over flag.
        getLookAndFeel().drawTreeviewPlusMinusBox (g, getLocalBounds().toFloat(), galleryBackground, isOpen, false);
    }

private:
    bool isOpen;
};

/** A panel of the widgets the framework look-and-feel changes, laid out at
    fixed places so that probes can find them. */
class Gallery : public juce::Component
{
public:
    explicit Gallery (LookAndFeel& lookAndFeelToUse)
    {
        // Children without a look-and-feel of their own use their parent's, so this one call
        // covers every widget added below.
        setLookAndFeel (&lookAndFeelToUse);
        setSize (420, 250);

        addLabel ("Plain label", { 10, 10, 180, 24 });
        addLabel ("Bold label", { 10, 44, 180, 24 }).getProperties().set (ov::pluginCore::ComponentPropertyKeys::bold, true);
        addLabel ("Disabled label", { 10, 78, 180, 24 }).setEnabled (false);
        addLabel ("Scaled to half its height", { 10, 112, 180, 40 }).getProperties().set (ov::pluginCore::ComponentPropertyKeys::fontScale, 0.5);
        addLabel ("A longer caption that wraps onto a second line", { 10, 162, 180, 30 });
        addLabel ("Centred", { 10, 202, 180, 36 }).setJustificationType (juce::Justification::centred);

        addButton ("Load", { 210, 10, 110, 30 });
        addButton ("A caption too wide for the button", { 210, 50, 110, 30 });
        addButton ("Off", { 210, 90, 110, 30 }).setEnabled (false);

        // The visible range 20 to 60 of 0 to 100 over a 150-pixel slot puts the thumb roughly at y
        // 40 to 100, so y 75 lands on it and y 20 and y 150 do not.
        addScrollBar (true, { 0.0, 100.0 }, { 20.0, 60.0 }, { 340, 10, 12, 150 });
        // Its visible range covers the whole of its limits, which the column check at x 376
        // expects to draw nothing.
        addScrollBar (true, { 0.0, 100.0 }, { 0.0, 100.0 }, { 370, 10, 12, 150 });
        // The range 50 to 80 over x 210 to 360 puts the thumb roughly at x 285 to 330, covering x
        // 300 but not x 220.
        addScrollBar (false, { 0.0, 100.0 }, { 50.0, 80.0 }, { 210, 200, 150, 12 });

        for (const auto open : { false, true })
        {
            auto& box = *boxes.emplace_back (std::make_unique<TreeBox> (open));
            addAndMakeVisible (box);
            box.setBounds (open ? 250 : 210, 140, 30, 30);
        }
    }

    // Detaches the look-and-feel so the gallery no longer refers to it when the test's LookAndFeel
    // goes out of scope.
    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (galleryBackground); }

private:
    juce::Label& addLabel (const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& label = *labels.emplace_back (std::make_unique<juce::Label> (juce::String(), text));
        label.setColour (juce::Label::backgroundColourId, labelBackground);
        label.setColour (juce::Label::outlineColourId, labelOutline);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (label);
        label.setBounds (bounds);
        return label;
    }

    juce::TextButton& addButton (const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& button = *buttons.emplace_back (std::make_unique<juce::TextButton> (text));
        button.setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (button);
        button.setBounds (bounds);
        return button;
    }

    void addScrollBar (bool vertical, juce::Range<double> limits, juce::Range<double> visible, juce::Rectangle<int> bounds)
    {
        auto& scrollBar = *scrollBars.emplace_back (std::make_unique<juce::ScrollBar> (vertical));
        scrollBar.setAutoHide (false);
        scrollBar.setRangeLimits (limits);
        scrollBar.setCurrentRange (visible);
        scrollBar.setColour (juce::ScrollBar::thumbColourId, thumbColour);
        addAndMakeVisible (scrollBar);
        scrollBar.setBounds (bounds);
    }

    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    std::vector<std::unique_ptr<juce::ScrollBar>> scrollBars;
    std::vector<std::unique_ptr<TreeBox>> boxes;
};

TEST (LookAndFeelGalleryTest, LabelsButtonsAndScrollbarsRenderWhereAndHowExpected)
{
    LookAndFeel lookAndFeel;
    Gallery gallery (lookAndFeel);

    // Scale 1 with children included makes image pixels match gallery coordinates one for one.
    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (savu::test::saveSnapshot (image, "LookAndFeelGallery.png"));

    const auto at = [&image] (int x, int y) { return image.getPixelAt (x, y); };

    // Labels: background and outline right to their edges (no border), text
    // kept away from the probed corner.
    EXPECT_EQ (at (185, 14), labelBackground);
    // The plain label spans x 10 to 189 and y 10 to 33, and these points are its outermost pixels;
    // x 5 lies outside it.
    EXPECT_EQ (at (10, 20), labelOutline);
    EXPECT_EQ (at (189, 20), labelOutline);
    EXPECT_EQ (at (100, 10), labelOutline);
    EXPECT_EQ (at (100, 33), labelOutline);
    EXPECT_EQ (at (5, 20), galleryBackground);

    // The disabled label's outline is drawn at 0.4 of its alpha.
    const auto dimmed = labelBackground.interpolatedWith (labelOutline, 0.4f);
    const auto disabledOutline = at (10, 90);
    // Only the red channel is compared, within 1: 0x2c is 44 and 0x8a is 138, so the blend at 0.4
    // gives 44 + 0.4 × 94 ≈ 81.6.
    EXPECT_NEAR (disabledOutline.getRed(), dimmed.getRed(), 1);
    EXPECT_NE (disabledOutline, labelOutline);

    // Buttons keep JUCE's body; a disabled one is see-through.
    EXPECT_EQ (at (214, 36), buttonColour);
    // The disabled button spans y 90 to 119, so y 116 lies inside its body.
    EXPECT_NE (at (214, 116), buttonColour);

    // Scrollbars: only the thumb, no track; nothing at all for a full range.
    EXPECT_EQ (at (346, 75), thumbColour);
    EXPECT_EQ (at (346, 20), galleryBackground);
    EXPECT_EQ (at (346, 150), galleryBackground);
    // x 340 is the slot's first column; the thumb does not reach it.
    EXPECT_EQ (at (340, 75), galleryBackground); // one pixel inside the slot

    for (int y = 10; y < 160; y += 5)
        ASSERT_EQ (at (376, y), galleryBackground) << y;

    EXPECT_EQ (at (300, 206), thumbColour);
    EXPECT_EQ (at (220, 206), galleryBackground);

    // Tree boxes: light triangles in the middle third of their area, nothing above.
    EXPECT_GT (at (225, 155).getBrightness(), galleryBackground.getBrightness());
    EXPECT_EQ (at (225, 143), galleryBackground);
    // The open box starts at x 250; y 151 lies in its middle third and y 165 below it.
    EXPECT_GT (at (266, 151).getBrightness(), galleryBackground.getBrightness());
    EXPECT_EQ (at (266, 165), galleryBackground);
}

} // namespace
