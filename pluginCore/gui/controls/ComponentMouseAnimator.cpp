#include "pluginCore/gui/controls/ComponentMouseAnimator.h"

namespace ov::pluginCore
{

namespace
{
constexpr int attachedPhaseDurationMs = 160;
}

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    // The target may well live on (an animator is often a member of a base
    // of its target, destroyed first); it must not call into a dead listener.
    stopTimer();
    detach();
}

void ComponentMouseAnimator::attachTo (juce::Component* newTarget)
{
    stopTimer();
    detach();

    if (newTarget != nullptr)
    {
        target = newTarget;
        newTarget->addMouseListener (this, true);
        newTarget->addComponentListener (this);
    }

    // A phase or an entry left over from the old target would make the new
    // target's first event of that kind count as a repeat, and be ignored.
    state = idle;
    insideMarker = false;
    elapsed.fill (attachedPhaseDurationMs);
    duration.fill (attachedPhaseDurationMs);
}

void ComponentMouseAnimator::detach()
{
    if (auto* current = target.getComponent())
    {
        current->removeMouseListener (this);
        current->removeComponentListener (this);
    }

    target = nullptr;
}

float ComponentMouseAnimator::getProgress (Phase phase) const noexcept
{
    const auto length = duration[(size_t) phase];

    if (length <= 0)
        return 1.0f;

    return juce::jmin (1.0f, (float) elapsed[(size_t) phase] / (float) length);
}

void ComponentMouseAnimator::timerCallback()
{
    for (auto& time : elapsed)
        time += tickInterval;

    for (size_t phase = 0; phase < elapsed.size(); ++phase)
    {
        if (elapsed[phase] < duration[phase])
        {
            refreshComponent();
            return;
        }
    }

    state = idle;
    stopTimer();
    refreshComponent();
}

void ComponentMouseAnimator::refreshComponent()
{
    if (auto* current = target.getComponent())
        current->repaint();
}

void ComponentMouseAnimator::startPhase (Phase phase)
{
    const auto phaseState = (int) phase + 1;

    if (state == phaseState)
        return;

    elapsed[(size_t) phase] = 0;
    state = phaseState;
    startTimer (tickInterval);
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    // Entering a child of the target also arrives here; only the first entry counts.
    if (insideMarker)
        return;

    insideMarker = true;
    startPhase (enterPhase);
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    // Leaving the target for one of its children, or dragging out of it,
    // is not leaving.
    if (isPointerStillOverTarget())
        return;

    const auto wasInside = insideMarker;
    insideMarker = false;

    if (wasInside)
        startPhase (exitPhase);
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&)
{
    startPhase (downPhase);
}

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&)
{
    startPhase (upPhase);
}

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& component)
{
    if (component.isVisible())
        startPhase (shownPhase);
}

bool ComponentMouseAnimator::isPointerStillOverTarget() const
{
    const auto* current = target.getComponent();

    if (current == nullptr)
        return false;

    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto* under = source.getComponentUnderMouse();

        if (under == nullptr || (under != current && ! current->isParentOf (under)))
            continue;

        if (! source.isTouch())
            return true;

        const auto mods = source.getCurrentModifiers();

        if (mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
            return true;
    }

    return false;
}

} // namespace ov::pluginCore
