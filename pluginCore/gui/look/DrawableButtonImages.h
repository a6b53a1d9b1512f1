#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Gives a drawable button its images: each a path filled with one colour,
    without outline.

    | button state        | image                                                  |
    | normal              | offPath in offColour                                   |
    | mouse over          | offPath in overColour                                  |
    | pressed             | onPath in onColour; the normal image instead when the  |
    |                     | button triggers on mouse-down and toggles when clicked |
    | on                  | onPath in onColour                                     |
    | mouse over, on      | onPath in overOnColour                                 |
    | disabled, pressed on, disabled on | none (JUCE's own fallbacks)              |

    The button keeps copies; nothing of the call is kept. Set the button's
    trigger and toggle behaviour first: the pressed image depends on them.
    Message thread. */
void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& offPath, juce::Colour offColour,
                              const juce::Path& onPath, juce::Colour onColour,
                              juce::Colour overColour, juce::Colour overOnColour);

} // namespace ov::pluginCore
