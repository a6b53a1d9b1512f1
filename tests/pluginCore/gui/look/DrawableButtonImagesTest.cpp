/*
 * Checks that setDrawableButtonImages gives a DrawableButton one path-and-colour image per state.
 * The off path shows in the off colour when normal and in the over colour on hover, and the on
 * path shows in its own colours once toggled on. Four button setups from a table run in turn. Each
 * shown image is identified by its fill colour and path width.
 */
#include "pluginCore/gui/look/DrawableButtonImages.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour offColour (0xff102030), onColour (0xff405060), overColour (0xff708090), overOnColour (0xffa0b0c0);

juce::Path square (float size)
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, size, size);
    return path;
}

/** The fill colour and path width of the image the button shows now. */
std::pair<juce::Colour, float> shownImage (juce::DrawableButton& button)
{
    // An empty pair comes back when the current image is not a DrawablePath, and it matches none
    // of the expected states.
    auto* image = dynamic_cast<juce::DrawablePath*> (button.getCurrentImage());

    if (image == nullptr)
        return {};

    return { image->getFill().colour, image->getPath().getBounds().getWidth() };
}
} // namespace

TEST (DrawableButtonImages, EachStateShowsItsPathInItsColour)
{
    struct Case
    {
        const char* name;
        bool triggeredOnMouseDown, togglesWhenClicked;
        // Only the toggle that triggers on mouse-down shows the off image while pressed; the
        // others show the on image.
        bool pressedLooksNormal;
    };

    const Case cases[] = {
        { "plain button", false, false, false },
        { "mouse-down trigger", true, false, false },
        { "toggle", false, true, false },
        { "toggle on mouse-down", true, true, true },
    };

    // Squares of side 10 and 20 differ in width, so the width tells which path is shown.
    const auto offPath = square (10.0f), onPath = square (20.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::DrawableButton button ({}, juce::DrawableButton::ImageFitted);
        button.setTriggeredOnMouseDown (c.triggeredOnMouseDown);
        button.setClickingTogglesState (c.togglesWhenClicked);
        button.setSize (40, 40);
        ov::pluginCore::setDrawableButtonImages (button, offPath, offColour, onPath, onColour, overColour, overOnColour);

        using State = std::pair<juce::Colour, float>;
        EXPECT_EQ (shownImage (button), State (offColour, 10.0f));

        button.setState (juce::Button::buttonOver);
        EXPECT_EQ (shownImage (button), State (overColour, 10.0f));

        button.setState (juce::Button::buttonDown);
        EXPECT_EQ (shownImage (button), c.pressedLooksNormal ? State (offColour, 10.0f) : State (onColour, 20.0f));

        button.setState (juce::Button::buttonNormal);
        // The toggle state is set directly, without a click, so the on images are checked apart
        // from click handling.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (shownImage (button), State (onColour, 20.0f));

        button.setState (juce::Button::buttonOver);
        EXPECT_EQ (shownImage (button), State (overOnColour, 20.0f));
    }
}
