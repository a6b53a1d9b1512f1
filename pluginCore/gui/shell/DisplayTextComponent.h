#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A read-only, scrollable, word-wrapped text on a rounded background, for
    texts the user reads but does not edit (the change log). It shows no
    caret. Message thread.
*/
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CBDEF31, ///< the rounded background and the text area behind the text
        textColourId = 0x0CBDEF32        ///< the text
    };

    DisplayTextComponent();
    ~DisplayTextComponent() override;

    /** Replaces the text, without a change message. */
    void setText (const juce::String& text);

    /** The text area itself, for owners that set its font. */
    juce::TextEditor& getTextEditor() noexcept { return textEditor; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Hands the colours to the text area, but only once a background colour
        is given here or by the look-and-feel; until then the text area keeps
        its own. */
    void colourChanged() override;

private:
    juce::TextEditor textEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};

} // namespace ov::pluginCore
