#pragma once

#include "pluginCore/plugin/PluginProcessor.h"

namespace ov::pluginCore
{

/** Defined once by each product: builds a new instance of its processor.
    The caller owns the result. The factory registers the processor's
    parameter listeners afterwards, so the product's constructor need not. */
PluginProcessor* createProductProcessor();

} // namespace ov::pluginCore
