#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace savu::test
{

/** Makes JUCE see other displays (or none) until destroyed, then gives back
    the real ones. JUCE refreshes its list only when the X server reports a
    change of screens, which a test's Xvfb never does. Message thread. */
class ScopedFakeDisplays
{
public:
    using Display = juce::Displays::Display;

    /** ScopedFakeDisplays { make (...), make (...) }; with empty braces, no display at all. */
    ScopedFakeDisplays (std::initializer_list<Display> fakeDisplays)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())),
          realDisplays (displays.displays)
    {
        displays.displays.clearQuick();

        for (const auto& display : fakeDisplays)
            displays.displays.add (display);
    }

    ~ScopedFakeDisplays() { displays.displays = realDisplays; }

    /** A display whose whole area is usable unless a user area is given. */
    static Display make (juce::Rectangle<int> totalArea, double scale = 1.0, juce::Rectangle<int> userArea = {})
    {
        Display display;
        display.totalArea = totalArea;
        display.userArea = userArea.isEmpty() ? totalArea : userArea;
        display.topLeftPhysical = totalArea.getTopLeft();
        display.scale = scale;
        display.dpi = 96.0 * scale;
        display.isMain = totalArea.getPosition().isOrigin();
        return display;
    }

private:
    juce::Displays& displays;
    const juce::Array<Display> realDisplays;

    JUCE_DECLARE_NON_COPYABLE (ScopedFakeDisplays)
};

} // namespace savu::test
