#pragma once

// Placeholder until the editor base's version arrives: it always answers
// true, as if this process owned the foreground window.

namespace ov::pluginCore
{

/** True when no window is in front or the window in front belongs to this process. */
inline bool isForegroundProcess() { return true; }

} // namespace ov::pluginCore
