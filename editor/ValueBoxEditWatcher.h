#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tells its owner when the text editor of a slider's value box opens,
    whatever opened it (a click, the Tab key, an accessibility client), and
    when it closes, by Return, Escape, Tab or a click elsewhere, wherever the
    pointer is then.

    The slider makes a new value box whenever its look-and-feel or text-box
    style changes; the watcher follows it to the new one.

    Message thread only. The slider must outlive the watcher.
*/
class ValueBoxEditWatcher : private juce::ComponentListener,
                            private juce::Label::Listener
{
public:
    ValueBoxEditWatcher (juce::Slider& slider, std::function<void()> onEditingStarted,
                         std::function<void()> onEditingEnded);
    ~ValueBoxEditWatcher() override;

    /** True while the slider's value box shows its text editor. */
    bool isEditing() const;

private:
    void componentChildrenChanged (juce::Component&) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void followValueBox();

    juce::Slider& slider;
    const std::function<void()> onEditingStarted;
    const std::function<void()> onEditingEnded;
    juce::Component::SafePointer<juce::Label> valueBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBoxEditWatcher)
};
