#include "pluginCore/plugin/ParameterTreeRecorder.h"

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

ParameterTreeRecorder::ParameterTreeRecorder (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& treeToRecord)
    : tree (treeToRecord),
      // Private bases of JUCE's class: a C-style cast is the one cast that
      // may name an inaccessible base.
      treeTimer ((juce::Timer&) treeToRecord),
      treeListener ((juce::ValueTree::Listener&) treeToRecord),
      tracked ((size_t) processor.getParameters().size())
{
    jassert (tree.undoManager != nullptr);

    // The tree's timer would copy every value through the undo manager. Its
    // first call comes a tenth of a second after the tree was built, so it
    // is stopped before it fires (the recorder's timer checks again).
    treeTimer.stopTimer();

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || tree.getParameter (ranged->paramID) != ranged)
            continue;

        auto& entry = tracked[(size_t) parameter->getParameterIndex()];
        entry.parameter = ranged;
        entry.value = tree.getRawParameterValue (ranged->paramID);
        parameter->addListener (this);
    }

    startTimerHz (10);
}

ParameterTreeRecorder::~ParameterTreeRecorder()
{
    stopTimer();

    for (auto& entry : tracked)
        if (entry.parameter != nullptr)
            entry.parameter->removeListener (this);
}

void ParameterTreeRecorder::flushParameterValues()
{
    const juce::ScopedLock lock (copyLock);

    for (auto& entry : tracked)
        if (entry.parameter != nullptr)
            writeValue (entry, entry.changedInGesture.exchange (false));
}

juce::ValueTree ParameterTreeRecorder::copyCurrentState()
{
    const juce::ScopedLock lock (copyLock);
    auto copy = tree.state.createCopy();

    for (const auto& entry : tracked)
        if (entry.parameter != nullptr)
            if (auto child = findParameterChild (copy, entry.parameter->paramID); child.isValid())
                child.setProperty (valueProperty, entry.value->load(), nullptr);

    return copy;
}

void ParameterTreeRecorder::replaceStateWithoutUndo (const juce::ValueTree& newState,
                                             const std::function<void()>& applyAfterwards)
{
    const juce::ScopedLock lock (copyLock);
    const juce::ScopedValueSetter<bool> notRecording (recordingGestures, false);

    tree.replaceState (newState);

    if (applyAfterwards)
        applyAfterwards();

    flushParameterValues();
}

void ParameterTreeRecorder::timerCallback()
{
    // Had the tree's timer fired before it was stopped, its call would have
    // started it again.
    if (treeTimer.isTimerRunning())
        treeTimer.stopTimer();

    flushParameterValues();
}

void ParameterTreeRecorder::parameterValueChanged (int parameterIndex, float)
{
    if (auto* entry = findTracked (parameterIndex); entry != nullptr && entry->gestureOpen.load())
        entry->changedInGesture.store (true);
}

void ParameterTreeRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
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

ParameterTreeRecorder::TrackedParameter* ParameterTreeRecorder::findTracked (int parameterIndex) noexcept
{
    if (! juce::isPositiveAndBelow (parameterIndex, (int) tracked.size()))
        return nullptr;

    auto& entry = tracked[(size_t) parameterIndex];
    return entry.parameter != nullptr ? &entry : nullptr;
}

void ParameterTreeRecorder::writeValue (TrackedParameter& entry, bool recordAsUndoStep)
{
    auto child = findParameterChild (tree.state, entry.parameter->paramID);

    if (! child.isValid())
        return;

    const auto value = entry.value->load();

    if (const auto* stored = child.getPropertyPointer (valueProperty); stored != nullptr && (float) *stored == value)
        return;

    if (recordAsUndoStep && recordingGestures)
    {
        child.setProperty (valueProperty, value, tree.undoManager);
        return;
    }

    // The tree's own listener would set the parameter from the value written
    // here. The parameter holds it already, unless the host has moved it on
    // since the value was read: the listener would then pull it back to this
    // older value.
    child.setPropertyExcludingListener (&treeListener, valueProperty, value, nullptr);
}

} // namespace ov::pluginCore
