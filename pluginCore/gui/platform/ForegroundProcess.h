#pragma once

namespace ov::pluginCore
{

/** True when the window in front belongs to this process, so that the user
    is working with the host (and the plug-in in it), not with another
    program. With no window in front, and where the system cannot tell (an X
    server without a window manager that publishes the active window), the
    process counts as in front.

    JUCE's Process::isForegroundProcess cannot serve a plug-in on Linux: it
    follows only JUCE's own windows, not the host's, and starts out false.
    While a ScopedForegroundOverride exists, its answer is given instead.
    Message thread. */
bool isForegroundProcess();

} // namespace ov::pluginCore
