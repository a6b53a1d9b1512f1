#pragma once

#include "pluginCore/gui/controls/GenericComponentAnimator.h"

namespace ov::pluginCore
{

/** A component that carries its own hover animator. The animator watches
    nothing until its owner attaches it (usually to this very component). */
template <typename ComponentType>
struct AnimatedComponent : public ComponentType,
                           public GenericComponentAnimator
{
    using ComponentType::ComponentType;
};

} // namespace ov::pluginCore
