#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace ov::pluginCore
{

/** Copies the parameters' values into a processor's parameter tree, in place
    of the tree's own timer, recording into the tree's undo manager only what
    the user does in the editor.

    JUCE's tree copies every changed parameter value into its ValueTree
    through its undo manager. A new transaction begins only when an editor
    control starts a gesture, so everything the host automates afterwards
    joins that one transaction: it grows for as long as automation plays (the
    undo manager trims only whole transactions), and undoing the gesture
    would also revert the automation.

    So the tree's own timer is stopped, and this recorder's timer (10 times a
    second, on the message thread) copies the values instead. A change made
    while an editor gesture was open on its parameter is written through the
    undo manager, so it becomes part of the step that gesture began; every
    other change (host automation, a load) is written without it and is no
    undo step. When a gesture starts on the message thread the parameter's
    current value is written first, so that undoing the gesture returns to
    the value it started from, not to an older one the timer had not copied
    yet; when it ends, its step is closed at once.

    Build it right after the tree, on the thread that builds the processor,
    and never use the tree's copyState or replaceState: copyCurrentState and
    replaceStateWithoutUndo take their place.

    Threads: parameter callbacks on any thread, the audio thread included,
    only set atomic flags. Copying into the tree runs on the message thread
    (the timer, gestures) or on whichever thread loads a state, guarded by a
    lock of its own, as JUCE guards its own copy.
*/
class ParameterTreeRecorder : private juce::AudioProcessorParameter::Listener,
                              private juce::Timer
{
public:
    /** Follows every parameter of the processor that the tree holds. The
        tree must record into an undo manager. */
    ParameterTreeRecorder (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);

    ~ParameterTreeRecorder() override;

    /** Copies every parameter's current value into the tree: a change made
        inside an editor gesture since the last copy through the undo manager,
        every other change without it. The timer calls it; call it yourself
        where the tree must be current at once. */
    void flushParameterValues();

    /** A copy of the tree with every parameter's current value. The live tree
        is left alone: the host's thread touches neither the undo manager nor
        the tree's listeners. */
    juce::ValueTree copyCurrentState();

    /** The tree's replaceState (which clears the undo history), then
        `applyAfterwards` (for instance values set back inside host
        gestures); nothing of it becomes an undo step, and a copy on another
        thread waits until all of it is done. */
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

    void timerCallback() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    TrackedParameter* findTracked (int parameterIndex) noexcept;
    void writeValue (TrackedParameter& tracked, bool recordAsUndoStep);

    juce::AudioProcessorValueTreeState& tree;

    // The tree's own timer and the tree as a listener to its ValueTree are
    // private bases of JUCE's class.
    juce::Timer& treeTimer;
    juce::ValueTree::Listener& treeListener;

    std::vector<TrackedParameter> tracked;

    // Guards the tree against a copy or a load on another thread. Recursive,
    // as a load sets parameters whose gesture callbacks copy again.
    juce::CriticalSection copyLock;

    // Off while a load sets values back: those are no undo steps. Guarded by copyLock.
    bool recordingGestures = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTreeRecorder)
};

} // namespace ov::pluginCore
