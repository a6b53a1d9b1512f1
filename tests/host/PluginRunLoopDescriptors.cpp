// GoogleTest's names must come before the X headers' macros (None, Bool).
#include <gtest/gtest.h>

// The host's own X connection (XWindowSystem) is declared with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/host/PluginRunLoopDescriptors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>

namespace savu::test
{
namespace
{
bool isReadable (int fd)
{
    pollfd descriptor { fd, POLLIN, 0 };
    return poll (&descriptor, 1, 0) > 0;
}

/** A connection to the X server has a named peer, the server's socket; the
    message queue is one end of a socket pair, whose peer has no name. */
bool hasNamedPeer (int fd)
{
    sockaddr_un peer {};
    socklen_t length = sizeof (peer);

    if (getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &length) != 0)
        return false;

    return length > sizeof (peer.sun_family);
}
} // namespace

std::vector<int> PluginRunLoopDescriptors::takeRegistered()
{
    return juce::LinuxEventLoopInternal::getRegisteredFds();
}

PluginRunLoopDescriptors::PluginRunLoopDescriptors (const std::vector<int>& hostsOwn)
{
    auto* hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    const auto hostsConnection = hostDisplay != nullptr ? ConnectionNumber (hostDisplay) : -1;

    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        if (fd == hostsConnection || std::find (hostsOwn.begin(), hostsOwn.end(), fd) != hostsOwn.end())
            continue;

        (hasNamedPeer (fd) ? xConnection : messageQueue) = fd;
    }
}

bool PluginRunLoopDescriptors::isXConnectionReadable() const
{
    return isReadable (xConnection);
}

void PluginRunLoopDescriptors::runMessageQueueTurn() const
{
    if (isReadable (messageQueue))
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (messageQueue);
}

} // namespace savu::test
