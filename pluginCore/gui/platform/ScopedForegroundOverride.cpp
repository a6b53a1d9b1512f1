/*
 * The overrides form a stack linked through previous, with innermost at its top; each constructor
 * pushes onto it and each destructor pops.
 */
#include "pluginCore/gui/platform/ScopedForegroundOverride.h"

namespace ov::pluginCore
{

namespace
{
ScopedForegroundOverride* innermost = nullptr;
} // namespace

ScopedForegroundOverride::ScopedForegroundOverride (bool isInFront) noexcept
    : inFront (isInFront),
      previous (innermost)
{
    innermost = this;
}

ScopedForegroundOverride::~ScopedForegroundOverride()
{
    innermost = previous;
}

std::optional<bool> ScopedForegroundOverride::getAnswer() noexcept
{
    // With no override alive, the caller asks the system instead.
    if (innermost == nullptr)
        return std::nullopt;

    return innermost->inFront;
}

} // namespace ov::pluginCore
