#include "pluginCore/update/UpdateChecker.h"

#include <limits>

namespace ov::pluginCore
{

namespace
{
/** C's atol, saturated to the int range instead of wrapping: leading white
    space, an optional sign, then decimal digits up to the first other
    character; 0 when there are none. */
int parseLeadingInteger (const juce::String& text) noexcept
{
    constexpr auto maxMagnitude = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;

    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (maxMagnitude, magnitude * 10 + static_cast<juce::int64> (*p - '0'));

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (juce::jmin (magnitude, maxMagnitude - 1));
}

constexpr int releaseBetaNumber = 99;
constexpr int initialWaitSteps = 49;
constexpr int initialWaitStepMs = 5;
constexpr int stopTimeoutMs = 15000;
constexpr auto versionFileName = "lastVersion.php";
constexpr auto changeLogFileName = "changeLogWin.php";

/** What the server's missing-page template says; such a reply is no change log. */
constexpr auto pageNotAvailableText = "the page you're looking for is not available";
} // namespace

UpdateChecker::UpdateChecker (const juce::String& productNameToUse, const juce::String& versionStringToUse)
    : juce::Thread ("Web Updater"),
      productName (productNameToUse),
      versionString (versionStringToUse),
      currentVersion (parseVersion (versionStringToUse))
{
    juce::Thread::addListener (&exitSignalForwarder);
}

UpdateChecker::~UpdateChecker()
{
    stopThread (stopTimeoutMs);
    juce::Thread::removeListener (&exitSignalForwarder);
    masterReference.clear();
}

void UpdateChecker::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void UpdateChecker::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

bool UpdateChecker::setUpdateUrl (const juce::URL& url)
{
    if (isBusy())
        return false;

    updateUrl = url;
    return true;
}

void UpdateChecker::setTimeoutMs (int milliseconds) noexcept
{
    timeoutMs = juce::jmax (1, milliseconds);
}

bool UpdateChecker::isBusy() const
{
    // A pending result still belongs to the mode it was fetched in, and the
    // message thread may be about to read it.
    return isThreadRunning() || isUpdatePending();
}

bool UpdateChecker::startVersionCheck()
{
    if (isBusy())
        return false;

    changeLogMode = false;
    return startThread();
}

bool UpdateChecker::startChangeLogFetch()
{
    if (isBusy())
        return false;

    // The thread reads the mode as soon as it runs, so it is set first and
    // taken back if the thread could not be started.
    changeLogMode = true;

    if (startThread())
        return true;

    changeLogMode = false;
    return false;
}

bool UpdateChecker::isNewerVersionAvailable() const noexcept
{
    return compareVersions (currentVersion, latestVersion) < 0;
}

void UpdateChecker::parseVersion (const juce::String& text, int& major, int& minor, int& patch, bool& isBeta, int& beta)
{
    auto numbers = text;
    const auto betaIndex = text.indexOfIgnoreCase ("beta");

    if (betaIndex >= 0)
    {
        isBeta = true;
        beta = parseLeadingInteger (text.substring (betaIndex + 4).trim());
        numbers = text.substring (0, betaIndex).trim();
    }
    else
    {
        isBeta = false;
        beta = releaseBetaNumber;
        numbers = text.trim();
    }

    juce::StringArray parts;
    parts.addTokens (numbers, ".", "\"");

    // Out of range, StringArray gives an empty text, which reads as 0.
    major = parseLeadingInteger (parts[0]);
    minor = parseLeadingInteger (parts[1]);
    patch = parseLeadingInteger (parts[2]);
}

UpdateChecker::Version UpdateChecker::parseVersion (const juce::String& text)
{
    Version version;
    parseVersion (text, version.major, version.minor, version.patch, version.isBeta, version.beta);
    return version;
}

int UpdateChecker::compareVersions (const Version& a, const Version& b) noexcept
{
    const auto compare = [] (int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); };

    if (const auto c = compare (a.major, b.major); c != 0)  return c;
    if (const auto c = compare (a.minor, b.minor); c != 0)  return c;
    if (const auto c = compare (a.patch, b.patch); c != 0)  return c;

    if (a.isBeta != b.isBeta)
        return a.isBeta ? -1 : 1;

    return a.isBeta ? compare (a.beta, b.beta) : 0;
}

juce::String UpdateChecker::getUserAgent() const
{
    return productName + "/" + versionString.removeCharacters (" \n\r\t")
         + "-" + hostType.getHostDescription()
         + " (" + juce::SystemStats::getOperatingSystemName() + ")";
}

void UpdateChecker::run()
{
    if (changeLogMode)
    {
        fetchChangeLog();
    }
    else
    {
        for (int step = 0; step < initialWaitSteps; ++step)
        {
            if (threadShouldExit())
                return;

            wait (initialWaitStepMs);
        }

        fetchLatestVersion();
        newVersionAvailable = compareVersions (currentVersion, latestVersion) < 0;
    }

    if (threadShouldExit())
        return;

    triggerAsyncUpdate();
}

// GCC 12 mistakes ListenerList's iterator, which unlinks itself before it
// goes out of scope, for a dangling pointer once call() is inlined.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

void UpdateChecker::handleAsyncUpdate()
{
    // Copies, so that a listener that starts the next request cannot have the
    // thread change what later listeners are still given.
    if (changeLogMode.exchange (false))
    {
        const auto text = changeLog;
        listeners.call ([this, &text] (Listener& l) { l.changeLogReceived (*this, text); });
    }
    else
    {
        const auto newer = newVersionAvailable;
        const auto releaseDate = latestReleaseDate;
        listeners.call ([this, newer, releaseDate] (Listener& l) { l.updateCheckFinished (*this, newer, releaseDate); });
    }
}

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif

std::optional<juce::String> UpdateChecker::fetchText (const juce::String& fileName)
{
    if (threadShouldExit() || updateUrl.isEmpty())
        return std::nullopt;

    WebRequest::Options options;
    options.extraHeaders = "User-Agent: " + getUserAgent() + "\r\n";
    options.timeoutMs = timeoutMs.load();
    options.maxRedirects = 5;
    options.maxBodyBytes = maxReplyBytes;
    options.shouldContinue = [weakThis = juce::WeakReference<UpdateChecker> (this)]
    {
        const auto* checker = weakThis.get();
        return checker != nullptr && ! checker->threadShouldExit();
    };

    auto result = request.fetch (updateUrl.getChildURL (fileName), options);

    if (! result.succeeded())
        return std::nullopt;

    return std::move (result.body);
}

void UpdateChecker::fetchLatestVersion()
{
    // A failed request keeps the last parsed reply (none at first), so it
    // never reports a newer version on its own.
    const auto reply = fetchText (versionFileName);

    if (! reply.has_value())
        return;

    juce::StringArray items;
    items.addTokens (*reply, ";", "\"");

    juce::StringPairArray values (true);

    for (const auto& item : items)
        values.set (item.upToFirstOccurrenceOf (":", false, false),
                    item.fromFirstOccurrenceOf (":", false, false));

    latestVersion = parseVersion (values.getValue ("winVersion", "0.0.0"));
    latestReleaseDate = values.getValue ("winReleaseDate", "0").getLargeIntValue();
}

void UpdateChecker::fetchChangeLog()
{
    const auto reply = fetchText (changeLogFileName);

    if (! reply.has_value())
        return;

    changeLog = reply->containsIgnoreCase (pageNotAvailableText) ? juce::String() : *reply;
}

} // namespace ov::pluginCore
