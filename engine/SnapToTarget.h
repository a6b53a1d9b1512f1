#pragma once

/** Ends a smoothed value's ramp: its current value becomes its target at
    once, and the ramp length it was given is kept for the next change. */
template <typename Smoothed>
void snapToTarget (Smoothed& value) noexcept
{
    value.setCurrentAndTargetValue (value.getTargetValue());
}
