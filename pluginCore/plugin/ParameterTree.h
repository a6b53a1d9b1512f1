#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace ov::pluginCore
{

/** The processor's parameter tree, recording into an undo manager only what
    the user does in the editor.

    JUCE's tree copies every changed parameter value into the ValueTree with
    its undo manager. A new transaction begins only when an editor control
    starts a gesture, so everything the host automates afterwards joins that
    one transaction: it grows for as long as automation plays (the undo
    manager trims only whole transactions), and undoing the gesture would
    also revert the automation.

    This tree copies the values itself, at the same place in time (the tree's
    own timer on the message thread). A change made while an editor gesture
    was open on its parameter is written through the undo manager, so it
    becomes part of the step that gesture began; every other change (host
    automation, a load) is written without it and is no undo step. When a
    gesture starts on the message thread the parameter's current value is
    written first, so that undoing the gesture returns to the value it
    started from, not to an older one the timer had not copied yet.

    Threads: parameter callbacks on any thread, the audio thread included,
    only set atomic flags. Copying into the tree runs on the message thread
    (the timer) or on whichever thread saves or loads a state, guarded by a
    lock of its own, as JUCE guards its own copy.
*/
class ParameterTree : public juce::AudioProcessorValueTreeState,
                      private juce::AudioProcessorParameter::Listener
{
public:
    ParameterTree (juce::AudioProcessor& processorToConnectTo,
                   juce::UndoManager& undoManagerToUse,
                   const juce::Identifier& valueTreeType,
                   ParameterLayout layout);

    ~ParameterTree() override;

    /** Copies every parameter's current value into the tree: a change made
        inside an editor gesture since the last copy through the undo manager,
        every other change without it. The tree's timer calls it; call it
        yourself where the tree must be current at once. */
    void flushParameterValues();

    /** A copy of the tree with every parameter's current value. Use it in
        place of copyState(), which would record every automated value since
        the last copy as part of the user's last undo step. */
    juce::ValueTree copyCurrentState();

    /** replaceState (which clears the undo history), then `applyAfterwards`
        (for instance values set back inside host gestures); nothing of it
        becomes an undo step, and the tree's own copy on another thread waits
        until all of it is done. */
    void replaceStateWithoutUndo (const juce::ValueTree& newState,
                                  const std::function<void()>& applyAfterwards = {});

private:
    struct TrackedParameter
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* value = nullptr;
        std::atomic<bool> gestureOpen { false };
        std::atomic<bool> changedInGesture { false };
    };

    // JUCE's own copy runs from this timer; this one takes its place.
    void timerCallback() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    TrackedParameter* findTracked (int parameterIndex) noexcept;
    void writeValue (TrackedParameter& tracked, bool recordAsUndoStep);

    std::vector<TrackedParameter> tracked;

    // Guards the tree against a copy or a load on another thread. Recursive,
    // as a load sets parameters whose gesture callbacks copy again.
    juce::CriticalSection copyLock;

    // Off while a load sets values back: those are no undo steps. Guarded by copyLock.
    bool recordingGestures = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTree)
};

} // namespace ov::pluginCore
