/*
 * Watches a slider for its value-box label and forwards that label's editor-shown and
 * editor-hidden events to the two callbacks. The constructor listens for the slider's child
 * changes and attaches to the current box at once. Each change re-runs followValueBox, which moves
 * the label listener to whichever label now comes first among the children.
 */
#include "editor/ValueBoxEditWatcher.h"

ValueBoxEditWatcher::ValueBoxEditWatcher (juce::Slider& sliderToWatch, std::function<void()> onStarted,
                                          std::function<void()> onEnded)
    : slider (sliderToWatch),
      onEditingStarted (std::move (onStarted)),
      onEditingEnded (std::move (onEnded))
{
    slider.addComponentListener (this);
    // Attaches now, since a box that already exists brings no child change.
    followValueBox();
}

ValueBoxEditWatcher::~ValueBoxEditWatcher()
{
    slider.removeComponentListener (this);

    if (valueBox != nullptr)
        valueBox->removeListener (this);
}

bool ValueBoxEditWatcher::isEditing() const
{
    // The SafePointer turns null once the slider deletes the box, so a deleted box reads as not
    // editing.
    return valueBox != nullptr && valueBox->isBeingEdited();
}

void ValueBoxEditWatcher::componentChildrenChanged (juce::Component&)
{
    followValueBox();
}

void ValueBoxEditWatcher::editorShown (juce::Label*, juce::TextEditor&)
{
    onEditingStarted();
}

void ValueBoxEditWatcher::editorHidden (juce::Label*, juce::TextEditor&)
{
    onEditingEnded();
}

void ValueBoxEditWatcher::followValueBox()
{
    // The slider keeps its value box among its children, as the only label.
    juce::Label* current = nullptr;

    for (auto* child : slider.getChildren())
        if ((current = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;

    // The same box, or still none, needs no listener moved.
    if (current == valueBox.getComponent())
        return;

    // A box that the slider deleted took its listeners with it.
    if (valueBox != nullptr)
        valueBox->removeListener (this);

    valueBox = current;

    if (valueBox != nullptr)
        valueBox->addListener (this);
}
