#pragma once

#include "pluginCore/LookAndFeel.h"

class SavuLookAndFeel : public ov::pluginCore::LookAndFeel
{
public:
    juce::Colour backgroundColour { 0xff3a3a3a };
    juce::Colour accentColour { 0xffc4e3ed };
};
