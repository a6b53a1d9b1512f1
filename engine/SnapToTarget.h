#pragma once

#include <cmath>

/** Ends a smoothed value's ramp: its current value becomes its target at
    once, and the ramp length it was given is kept for the next change.

    A target that is not finite snaps to 0 instead: a value left at NaN or
    infinity would turn every later ramp that starts from it into NaN too,
    however finite its new target. */
template <typename Smoothed>
void snapToTarget (Smoothed& value) noexcept
{
    const auto target = value.getTargetValue();
    value.setCurrentAndTargetValue (std::isfinite (target) ? target : decltype (target) {});
}
