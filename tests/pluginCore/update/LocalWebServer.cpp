#include "tests/pluginCore/update/LocalWebServer.h"

namespace savu::test
{

namespace
{
/** Debian's interpreter when it is there: it starts in a fraction of the time
    that a version-manager shim in PATH may take. */
juce::String getPython()
{
    const juce::File system ("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
}

juce::File getServerScript()
{
    // The build passes the script's absolute path: __FILE__ is relative when
    // the compiler runs through a cache that rewrites paths.
    return juce::File (SAVU_LOCAL_WEB_SERVER_SCRIPT);
}

/** Reads the "PORT <number>" line that the server prints once it listens. */
int readPort (juce::ChildProcess& process)
{
    juce::String line;
    char c = 0;

    while (line.length() < 100 && process.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (c)));

    return line.startsWith ("PORT ") ? line.fromFirstOccurrenceOf (" ", false, false).getIntValue() : 0;
}
} // namespace

LocalWebServer::LocalWebServer (std::optional<TlsFiles> tls)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("savu-web-server", {}, false)),
      secure (tls.has_value())
{
    folder.createDirectory();
    routesFile = folder.getChildFile ("routes.json");
    logFile = folder.getChildFile ("requests.log");
    writeRoutes();
    logFile.create();

    juce::StringArray arguments { getPython(), getServerScript().getFullPathName(),
                                  "--routes", routesFile.getFullPathName(),
                                  "--log", logFile.getFullPathName() };

    if (tls.has_value())
        arguments.addArray ({ "--cert", tls->certificate.getFullPathName(),
                              "--key", tls->privateKey.getFullPathName() });

    if (! getServerScript().existsAsFile())
        startError = "server script not found at " + getServerScript().getFullPathName();
    else if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        startError = "python3 could not be started";
    else if ((port = readPort (process)) <= 0)
        startError = "the server did not report its port";
}

LocalWebServer::~LocalWebServer()
{
    if (process.isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (5000);
    }

    folder.deleteRecursively();
}

juce::String LocalWebServer::getOrigin() const
{
    return juce::String (secure ? "https" : "http") + "://127.0.0.1:" + juce::String (port);
}

void LocalWebServer::setRoute (const juce::String& path, const Reply& reply)
{
    juce::DynamicObject::Ptr entry { new juce::DynamicObject() };
    entry->setProperty ("status", reply.status);
    entry->setProperty ("body", reply.body);
    entry->setProperty ("repeat", reply.repeat);
    entry->setProperty ("delay", reply.delaySeconds);
    entry->setProperty ("noLength", reply.noLength);

    if (reply.location.isNotEmpty())
        entry->setProperty ("location", reply.location);

    routes->setProperty (path, juce::var (entry.get()));
    writeRoutes();
}

void LocalWebServer::writeRoutes() const
{
    // replaceWithText writes a temporary file and moves it into place, so the
    // server never reads a half-written table.
    routesFile.replaceWithText (juce::JSON::toString (juce::var (routes.get()), true));
}

std::vector<LocalWebServer::Request> LocalWebServer::getRequests() const
{
    std::vector<Request> requests;
    // The server may be writing a line right now: only whole lines count.
    const auto text = logFile.loadFileAsString();
    juce::StringArray lines;
    lines.addLines (text.substring (0, text.lastIndexOfChar ('\n') + 1));

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;

        const auto entry = juce::JSON::parse (line);
        Request request;
        request.method = entry["method"].toString();
        request.path = entry["path"].toString();

        if (const auto* headers = entry["headers"].getArray())
        {
            for (const auto& header : *headers)
            {
                const auto name = header[0].toString();
                request.headers.set (name, header[1].toString());

                if (name.equalsIgnoreCase ("User-Agent"))
                    ++request.userAgentCount;
            }
        }

        requests.push_back (request);
    }

    return requests;
}

bool LocalWebServer::waitForRequests (size_t count, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (getRequests().size() < count)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (10);
    }

    return true;
}

} // namespace savu::test
