#pragma once

#include <optional>

namespace ov::pluginCore
{

/** While one exists, isForegroundProcess gives its answer instead of asking
    the system, so that a test can put another process in front of this one
    on a display that has no window manager. Overrides nest: each puts back
    the one before it, so destroy them in reverse order. Message thread. */
class ScopedForegroundOverride
{
public:
    explicit ScopedForegroundOverride (bool isInFront) noexcept;
    ~ScopedForegroundOverride();

    ScopedForegroundOverride (const ScopedForegroundOverride&) = delete;
    ScopedForegroundOverride& operator= (const ScopedForegroundOverride&) = delete;

    /** Changes this override's answer. */
    void setInFront (bool isInFront) noexcept { inFront = isInFront; }

    /** The answer of the innermost override; none while no override exists. */
    static std::optional<bool> getAnswer() noexcept;

private:
    bool inFront;
    ScopedForegroundOverride* previous;
};

} // namespace ov::pluginCore
