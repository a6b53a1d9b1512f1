#include "pluginCore/gui/look/DrawableButtonImages.h"

namespace ov::pluginCore
{

namespace
{
juce::DrawablePath filledPath (const juce::Path& path, juce::Colour colour)
{
    juce::DrawablePath drawable;
    drawable.setPath (path);
    drawable.setFill (colour);
    return drawable;
}
} // namespace

void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& offPath, juce::Colour offColour,
                              const juce::Path& onPath, juce::Colour onColour,
                              juce::Colour overColour, juce::Colour overOnColour)
{
    const auto normal = filledPath (offPath, offColour);
    const auto over = filledPath (offPath, overColour);
    const auto on = filledPath (onPath, onColour);
    const auto overOn = filledPath (onPath, overOnColour);

    // A toggle that flips on mouse-down already shows its new state while
    // held, so its pressed look is the plain one.
    const auto pressedLooksNormal = button.getTriggeredOnMouseDown() && button.getClickingTogglesState();

    button.setImages (&normal, &over, pressedLooksNormal ? &normal : &on, nullptr,
                      &on, &overOn, nullptr, nullptr);
}

} // namespace ov::pluginCore
