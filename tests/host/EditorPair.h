#pragma once

#include "tests/host/EditorHostSupport.h"

#include <functional>

namespace savu::test
{

/** Two instances of the built plug-in, each with its editor open in a host
    window of its own on the screen, while another thread processes audio:
    what the checks of two editors (EditorPairChecks.h) need of a host,
    whichever format it loads. The editors are numbered 0 and 1.

    Message thread (the test's) only.
*/
class EditorPair
{
public:
    /** Where the host windows open: one above the other, both whole on the
        1920 x 1080 screen (the server keeps what each shows) and clear of its
        centre, where Xvfb keeps the display's own pointer. */
    static inline const juce::Point<int> hostWindowPositions[2] { { 40, 40 }, { 40, 1080 - 40 - defaultEditorHeight } };

    virtual ~EditorPair() = default;

    /** The X server as the test sees it. */
    virtual const XServerView& getServer() const noexcept = 0;

    /** The plug-in's own window, inside the host's window of that editor. */
    virtual XWindow getPluginWindow (int editor) const = 0;

    /** A parameter's value (0 to 1), as the instance of that editor reports
        it to its host; -1 when it has no parameter of that name. */
    virtual float getParameterValue (int editor, const juce::String& name) = 0;

    /** Moves the host's window of that editor on the screen, as a window
        manager does: the plug-in's window moves inside it and is told
        nothing. */
    virtual void moveHostWindow (int editor, juce::Point<int> topLeft) = 0;

    /** Lets the plug-in handle what it was sent and run its timers, as the
        host's GUI thread does, until the condition holds; false when the
        time ran out first. */
    virtual bool runUntil (const std::function<bool()>& condition, int timeoutMs) = 0;

    void runFor (int milliseconds) { runUntil ([] { return false; }, milliseconds); }

    /** What the server shows of the plug-in's window of that editor. */
    juce::Image capture (int editor) const { return getServer().capture (getPluginWindow (editor)); }
};

} // namespace savu::test
