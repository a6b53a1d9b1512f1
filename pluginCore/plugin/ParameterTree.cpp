#include "pluginCore/plugin/ParameterTree.h"

#include "pluginCore/threading/MessageThread.h"

namespace ov::pluginCore
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

/** The child that holds a parameter's value. With several children of one
    ID (a damaged state) JUCE's tree follows the last one, and so does this. */
juce::ValueTree findParameterChild (const juce::ValueTree& tree, const juce::String& parameterID)
{
    for (auto i = tree.getNumChildren(); --i >= 0;)
        if (auto child = tree.getChild (i); child.getProperty (idProperty).toString() == parameterID)
            return child;

    return {};
}
} // namespace

ParameterTree::ParameterTree (juce::AudioProcessor& processorToConnectTo,
                              juce::UndoManager& undoManagerToUse,
                              const juce::Identifier& valueTreeType,
                              ParameterLayout layout)
    : juce::AudioProcessorValueTreeState (processorToConnectTo, &undoManagerToUse, valueTreeType, std::move (layout)),
      tracked ((size_t) processor.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || getParameter (ranged->paramID) != ranged)
            continue;

        auto& entry = tracked[(size_t) parameter->getParameterIndex()];
        entry.parameter = ranged;
        entry.value = getRawParameterValue (ranged->paramID);
        parameter->addListener (this);
    }
}

ParameterTree::~ParameterTree()
{
    for (auto& entry : tracked)
        if (entry.parameter != nullptr)
            entry.parameter->removeListener (this);
}

void ParameterTree::flushParameterValues()
{
    const juce::ScopedLock lock (copyLock);

    for (auto& entry : tracked)
        if (entry.parameter != nullptr)
            writeValue (entry, entry.changedInGesture.exchange (false));
}

juce::ValueTree ParameterTree::copyCurrentState()
{
    // The live tree is left alone: a copy on the host's thread must neither
    // touch the undo manager nor call the tree's listeners there.
    const juce::ScopedLock lock (copyLock);
    auto copy = state.createCopy();

    for (const auto& entry : tracked)
        if (entry.parameter != nullptr)
            if (auto child = findParameterChild (copy, entry.parameter->paramID); child.isValid())
                child.setProperty (valueProperty, entry.value->load(), nullptr);

    return copy;
}

void ParameterTree::replaceStateWithoutUndo (const juce::ValueTree& newState,
                                             const std::function<void()>& applyAfterwards)
{
    const juce::ScopedLock lock (copyLock);
    const juce::ScopedValueSetter<bool> notRecording (recordingGestures, false);

    replaceState (newState);

    if (applyAfterwards)
        applyAfterwards();

    flushParameterValues();
}

void ParameterTree::timerCallback()
{
    flushParameterValues();
}

void ParameterTree::parameterValueChanged (int parameterIndex, float)
{
    if (auto* entry = findTracked (parameterIndex); entry != nullptr && entry->gestureOpen.load())
        entry->changedInGesture.store (true);
}

void ParameterTree::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    auto* entry = findTracked (parameterIndex);

    if (entry == nullptr)
        return;

    entry->gestureOpen.store (gestureIsStarting);

    // An editor's gesture runs on the message thread: there the step is
    // closed at once, instead of at the next timer tick, when the control
    // may already have begun the user's next step. The caller holds the
    // parameter's listener lock, and a load on another thread holds the copy
    // lock while it sets parameters, so this only tries: failing, the timer
    // copies the change later.
    if (! isMessageThread())
        return;

    const juce::ScopedTryLock lock (copyLock);

    if (! lock.isLocked())
        return;

    // At the start: the value the gesture starts from, which undo returns to.
    // A change left over from an earlier gesture would land in the step the
    // control has just begun, so it goes in without undo.
    if (gestureIsStarting)
        entry->changedInGesture.store (false);

    writeValue (*entry, entry->changedInGesture.exchange (false));
}

ParameterTree::TrackedParameter* ParameterTree::findTracked (int parameterIndex) noexcept
{
    if (! juce::isPositiveAndBelow (parameterIndex, (int) tracked.size()))
        return nullptr;

    auto& entry = tracked[(size_t) parameterIndex];
    return entry.parameter != nullptr ? &entry : nullptr;
}

void ParameterTree::writeValue (TrackedParameter& entry, bool recordAsUndoStep)
{
    auto child = findParameterChild (state, entry.parameter->paramID);

    if (! child.isValid())
        return;

    const auto value = entry.value->load();

    if (const auto* stored = child.getPropertyPointer (valueProperty); stored != nullptr && (float) *stored == value)
        return;

    if (recordAsUndoStep && recordingGestures)
    {
        child.setProperty (valueProperty, value, undoManager);
        return;
    }

    // The tree's own listener would set the parameter from the value written
    // here. The parameter holds it already, unless the host has moved it on
    // since the value was read: the listener would then pull it back to this
    // older value. The listener is a private base of JUCE's class, reached
    // with the one cast that may name an inaccessible base.
    auto* treeListener = (juce::ValueTree::Listener*) static_cast<juce::AudioProcessorValueTreeState*> (this);
    child.setPropertyExcludingListener (treeListener, valueProperty, value, nullptr);
}

} // namespace ov::pluginCore
