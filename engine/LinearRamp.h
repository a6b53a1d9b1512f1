#pragma once

/** A value that moves in a straight line to its target: step for step the
    arithmetic of juce::SmoothedValue<double, Linear> (each step adds the
    same increment, the last one lands exactly on the target, an unchanged
    target is ignored), with the increment and the steps left readable.

    That is what lets an owner advance several ramps side by side over a
    stretch in which none of them ends, and hand each its state back with
    skipSteps.

    Not thread-safe; nothing allocates.
*/
class LinearRamp
{
public:
    explicit LinearRamp (double initialValue = 0.0) noexcept
        : current (initialValue), target (initialValue)
    {
    }

    /** Sets how many steps a ramp takes from now on (0 or less jumps at
        once) and snaps the value to the target. */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    /** Jumps to a value and holds it. */
    void setCurrentAndTargetValue (double newValue) noexcept
    {
        target = current = newValue;
        countdown = 0;
    }

    /** Starts a ramp from the current value to a new target; an unchanged
        target changes nothing. */
    void setTargetValue (double newValue) noexcept
    {
        if (newValue == target)
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - current) / (double) countdown;
    }

    /** One step: the value after it. */
    double getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        if (--countdown > 0)
            current += step;
        else
            current = target;

        return current;
    }

    /** Records numSteps plain steps taken outside, which left the value at
        reached: each one added getStep() to the value, and none was the
        ramp's last (numSteps < getCountdown()). While the ramp holds, the
        value stays the target. */
    void skipSteps (int numSteps, double reached) noexcept
    {
        if (countdown <= 0)
            return;

        countdown -= numSteps;
        current = reached;
    }

    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }
    bool isSmoothing() const noexcept { return countdown > 0; }

    /** What each plain step adds while the ramp moves. */
    double getStep() const noexcept { return step; }

    /** The steps left to the target, the last of which lands on it; 0 while
        the value holds. */
    int getCountdown() const noexcept { return countdown; }

private:
    double current, target;
    double step = 0.0;
    int countdown = 0;
    int stepsToTarget = 0;
};
