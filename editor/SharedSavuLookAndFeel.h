#pragma once

#include "editor/SavuLookAndFeel.h"

#include <memory>

/** The one SavuLookAndFeel of the process, shared by every open editor and
    JUCE's default look-and-feel while it exists. Hold it through
    juce::SharedResourcePointer<SharedSavuLookAndFeel>: the first holder
    creates it, the last one to go clears JUCE's default and deletes it.
    The pointer's spin lock guards the count; creation, use and deletion
    belong to the message thread.
*/
class SharedSavuLookAndFeel
{
public:
    /** Creates the look-and-feel and makes it JUCE's default. */
    SharedSavuLookAndFeel();

    /** Leaves JUCE with its built-in default, then deletes the look-and-feel. */
    ~SharedSavuLookAndFeel();

    SavuLookAndFeel& getLookAndFeel() noexcept { return *lookAndFeel; }

private:
    const std::unique_ptr<SavuLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSavuLookAndFeel)
};
