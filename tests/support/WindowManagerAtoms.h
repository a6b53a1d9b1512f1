#pragma once

namespace savu::test
{
/** Creates the window-manager atoms that JUCE looks up without creating them
    (WM_PROTOCOLS, _MOTIF_WM_HINTS and the like). A bare Xvfb has no window
    manager to make them, and JUCE 7.0.5 then sends atom 0 to the server and
    dies with BadAtom on its first desktop window. The connection stays open
    for the life of the process, so the server cannot reset and forget them
    while this process runs. Does nothing when no display is set. */
void ensureWindowManagerAtoms();
} // namespace savu::test
