#pragma once

#include <vector>

namespace savu::test
{

/** The descriptors that a VST3 plug-in loaded here registered with the host's
    run loop (JUCE's VST3 hosting hands them to this process's own event
    loop): its connection to the X server and its message queue, told apart
    from the host's own. Lets a test run the turns that a host's run loop
    runs when only the message queue is ready. Message thread. */
class PluginRunLoopDescriptors
{
public:
    /** The descriptors registered so far: take them before any plug-in is
        loaded, as the host's own. */
    static std::vector<int> takeRegistered();

    /** Finds the plug-in's two among those registered now, less the host's
        own (its X connection is known, whenever it was registered). */
    explicit PluginRunLoopDescriptors (const std::vector<int>& hostsOwn);

    bool isFound() const noexcept { return xConnection >= 0 && messageQueue >= 0; }

    /** Whether the server has sent the plug-in's X connection anything that
        it has not read yet. */
    bool isXConnectionReadable() const;

    /** A turn of the host's run loop in which the plug-in's message queue was
        the only one of its descriptors ready: the plug-in handles its
        messages (its timers among them) when there are any. */
    void runMessageQueueTurn() const;

private:
    int xConnection = -1;
    int messageQueue = -1;
};

} // namespace savu::test
