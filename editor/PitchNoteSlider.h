#pragma once

#include "pluginCore/gui/controls/PluginSliderControl.h"

/** The knob of a pitch-shift branch: its parameter is an interval index, 0
    ("-1 Octave") to 28 ("+2 Octave"). It turns like every knob when dragged;
    its value text cannot be typed into, and a click on it opens a menu of
    the 29 intervals by their long names, highest first, with the current one
    ticked. SavuLookAndFeel's slider text box shows the menu.

    Message thread, except the parameter callback of its base, which may come
    from any thread (the audio thread under automation) and only hands the
    value over: the menu is rebuilt on the message thread, at once for a
    change made there, else at the base's next poll, from the parameter's
    value at that moment.
*/
class PitchNoteSlider : public ov::pluginCore::PluginSliderControl
{
public:
    /** A RotaryVerticalDrag control attached to parameterID, whose range is
        the interval indexes. */
    PitchNoteSlider (ov::pluginCore::PluginProcessor& owner, const juce::String& parameterID, const juce::String& caption);

    /** Stops listening to the parameter before the menu goes. */
    ~PitchNoteSlider() override;

    /** Rebuilds the menu from the parameter's current value. Message thread. */
    void updateMenu();

    /** The interval menu; each item sets its interval itself when chosen. */
    juce::PopupMenu& getMenu() noexcept { return menu; }

    /** The long interval names in index order, from "-1 Octave" to "+2 Octave". */
    static juce::StringArray getIntervalMenuNames();

private:
    /** The base's handling, then the menu is rebuilt. */
    void showParameterValue (int parameterIndex, float value) override;

    void chooseInterval (int index);
    int getCurrentInterval();

    juce::PopupMenu menu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchNoteSlider)
};
