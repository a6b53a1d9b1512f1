#pragma once

#include "pluginCore/gui/controls/ComponentMouseAnimator.h"

namespace ov::pluginCore
{

/** The hover animation that a component carries with it. Drawing code that
    only has a juce::Component finds it with a dynamic cast to this type and
    reads its animator's phases. */
struct GenericComponentAnimator
{
    ComponentMouseAnimator animator;
};

} // namespace ov::pluginCore
