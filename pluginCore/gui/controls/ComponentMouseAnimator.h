#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ov::pluginCore
{

/** Measures how long ago the mouse entered, left, pressed or released a
    component, or the component appeared, so that a look-and-feel can fade
    hover highlights in and out.

    Each of the five phases has an elapsed time and a duration. An event
    starts its phase (elapsed 0) unless that phase is already the last event;
    a 40 ms timer then advances every phase and repaints the component until
    all of them have run their course, and stops by itself. Nothing happens
    before attachTo.

    Message thread only. The animator detaches itself from its target when it
    is destroyed, so the target may outlive it.
*/
class ComponentMouseAnimator : public juce::Timer,
                               public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    /** The phases, in the order of their elapsed times and durations. */
    enum Phase
    {
        enterPhase = 0,
        exitPhase,
        downPhase,
        upPhase,
        shownPhase,
        numPhases
    };

    /** The last event, as getState reports it: 0 when idle, else the phase's
        index + 1. */
    enum State
    {
        idle = 0,
        entered,
        exited,
        pressed,
        released,
        shown
    };

    ComponentMouseAnimator() = default;
    ~ComponentMouseAnimator() override;

    /** Stops the timer, detaches from the current target, watches newTarget
        (when given) and its nested children, returns to idle with the mouse
        outside, and sets every phase's elapsed time and duration to 160 ms,
        so that nothing runs until the next event. */
    void attachTo (juce::Component* newTarget);

    /** The watched component; null before attachTo or once it is gone. */
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    /** The last event (State); back to idle when every phase has run out. */
    int getState() const noexcept { return state; }

    int getElapsedMs (Phase phase) const noexcept { return elapsed[(size_t) phase]; }
    int getDurationMs (Phase phase) const noexcept { return duration[(size_t) phase]; }

    /** elapsed / duration, capped at 1; 1 for a phase without a duration. */
    float getProgress (Phase phase) const noexcept;

    /** True from the mouse's entry into the target until it leaves for good. */
    bool isMouseInside() const noexcept { return insideMarker; }

    /** Timer period and time step, in ms. */
    int getTickInterval() const noexcept { return tickInterval; }

    /** Advances every phase by one tick; repaints while any phase still runs,
        else returns to idle, stops and repaints a last time. */
    void timerCallback() override;

    /** Repaints the whole target if it still exists. */
    virtual void refreshComponent();

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void componentVisibilityChanged (juce::Component& component) override;

private:
    void detach();
    void startPhase (Phase phase);
    bool isPointerStillOverTarget() const;

    juce::Component::SafePointer<juce::Component> target;
    int tickInterval = 40;
    std::array<int, numPhases> elapsed {};
    std::array<int, numPhases> duration {};
    int state = idle;
    bool insideMarker = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMouseAnimator)
};

} // namespace ov::pluginCore
