/*
 * Reports whether JUCE's desktop lists at least one display.
 */
#include "tests/support/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

bool isDisplayAvailable()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

} // namespace savu::test
