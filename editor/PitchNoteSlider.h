#pragma once

#include "pluginCore/gui/controls/PluginSliderControl.h"

#include <atomic>

/** The knob of a pitch-shift branch: its parameter is an interval index, 0
    ("-1 Octave") to 28 ("+2 Octave"). It turns like every knob when dragged;
    its value text cannot be typed into, and a click on it opens a menu of
    the 29 intervals by their long names, highest first, with the current one
    ticked. SavuLookAndFeel's slider text box shows the menu.

    Message thread, except parameterChanged, which may come from any thread
    (the audio thread under automation): the menu is rebuilt on the message
    thread, from the parameter's value at that moment.
*/
class PitchNoteSlider : public ov::pluginCore::PluginSliderControl,
                        private juce::Timer
{
public:
    /** A RotaryVerticalDrag control attached to parameterID, whose range is
        the interval indexes. */
    PitchNoteSlider (ov::pluginCore::PluginProcessor& owner, const juce::String& parameterID, const juce::String& caption);
    ~PitchNoteSlider() override;

    /** The base's handling, then the menu is rebuilt: at once on the message
        thread, else at the next poll. Any thread; touches only an atomic
        flag when not on the message thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Rebuilds the menu from the parameter's current value. Message thread. */
    void updateMenu();

    /** The interval menu; each item sets its interval itself when chosen. */
    juce::PopupMenu& getMenu() noexcept { return menu; }

    /** The long interval names in index order, from "-1 Octave" to "+2 Octave". */
    static juce::StringArray getIntervalMenuNames();

private:
    void timerCallback() override;
    void chooseInterval (int index);
    int getCurrentInterval();

    juce::PopupMenu menu;

    // Raised by a parameter change on another thread, taken by the poll.
    std::atomic<bool> menuOutOfDate { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchNoteSlider)
};
