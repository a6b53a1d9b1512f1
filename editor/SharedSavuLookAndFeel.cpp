#include "editor/SharedSavuLookAndFeel.h"

SharedSavuLookAndFeel::SharedSavuLookAndFeel()
    : lookAndFeel (std::make_unique<SavuLookAndFeel>())
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

SharedSavuLookAndFeel::~SharedSavuLookAndFeel()
{
    // Cleared even if the framework look-and-feel outlives this one: JUCE
    // must never be left with a default that is about to be deleted.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
