#include "pluginCore/update/WebRequest.h"

namespace ov::pluginCore
{

namespace
{
bool isWebScheme (const juce::String& scheme)
{
    return scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https");
}

bool isSecureScheme (const juce::String& scheme)
{
    return scheme.equalsIgnoreCase ("https");
}

/** True when the text starts with a URL scheme and its ":" (RFC 3986: a letter,
    then letters, digits, "+", "-" or "."), as in "https:" or "mailto:". */
bool startsWithScheme (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');

    if (colon <= 0 || ! juce::CharacterFunctions::isLetter (text[0]))
        return false;

    for (int i = 1; i < colon; ++i)
    {
        const auto c = text[i];

        if (! (juce::CharacterFunctions::isLetterOrDigit (c) || c == '+' || c == '-' || c == '.'))
            return false;
    }

    return true;
}

/** The address of a redirect's Location, which may be absolute, scheme-relative
    ("//host/path"), host-relative ("/path"), a query ("?a=b") or relative to
    the folder of the address that was redirected. Empty when unusable. */
juce::String resolveLocation (const juce::String& base, const juce::String& location)
{
    if (location.isEmpty() || location.containsAnyOf (" \t\r\n"))
        return {};

    if (startsWithScheme (location))
        return location;

    const auto schemeEnd = base.indexOf ("://");

    if (schemeEnd <= 0)
        return {};

    if (location.startsWith ("//"))
        return base.substring (0, schemeEnd + 1) + location;

    const auto withoutQuery = base.upToFirstOccurrenceOf ("#", false, false)
                                  .upToFirstOccurrenceOf ("?", false, false);
    const auto pathStart = withoutQuery.indexOfChar (schemeEnd + 3, '/');
    const auto origin = pathStart < 0 ? withoutQuery : withoutQuery.substring (0, pathStart);

    if (location.startsWithChar ('/'))
        return origin + location;

    if (location.startsWithChar ('?'))
        return withoutQuery + location;

    if (pathStart < 0)
        return origin + "/" + location;

    return withoutQuery.substring (0, withoutQuery.lastIndexOfChar ('/') + 1) + location;
}

/** Hands the caller's shouldContinue to the network layer, which asks it while
    it sends a request body. */
struct ProgressForwarder final : juce::WebInputStream::Listener
{
    explicit ProgressForwarder (const std::function<bool()>& shouldContinueToUse)
        : shouldContinue (shouldContinueToUse)
    {
    }

    bool postDataSendProgress (juce::WebInputStream&, int, int) override
    {
        return shouldContinue == nullptr || shouldContinue();
    }

    const std::function<bool()>& shouldContinue;
};

bool isRedirect (int statusCode) noexcept
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303
        || statusCode == 307 || statusCode == 308;
}
} // namespace

WebRequest::Result WebRequest::fetch (const juce::URL& address, const Options& options)
{
    {
        const juce::ScopedLock sl (lock);
        cancelled = false;
    }

    if (address.isEmpty() || ! isWebScheme (address.getScheme()))
        return { Outcome::badAddress, -1, {} };

    auto current = address;

    for (int redirectsFollowed = 0;; ++redirectsFollowed)
    {
        juce::WebInputStream stream (current, false);
        stream.withExtraHeaders (options.extraHeaders)
              .withConnectionTimeout (options.timeoutMs)
              .withNumRedirectsToFollow (0);

        if (! publish (&stream, options))
            return { Outcome::cancelled, -1, {} };

        auto result = fetchOne (stream, options);
        const auto location = stream.getResponseHeaders().getValue ("Location", {}).trim();
        publish (nullptr, options);

        if (result.outcome != Outcome::httpError || ! isRedirect (result.statusCode))
            return result;

        if (redirectsFollowed >= options.maxRedirects)
            return { Outcome::tooManyRedirects, result.statusCode, {} };

        const auto currentText = current.toString (true);
        const auto next = juce::URL::createWithoutParsing (resolveLocation (currentText, location));

        if (next.isEmpty() || ! isWebScheme (next.getScheme()))
            return { Outcome::badRedirect, result.statusCode, {} };

        // A secure request never continues in the clear: that would hand its
        // answer to whoever sits on the network.
        if (isSecureScheme (current.getScheme()) && ! isSecureScheme (next.getScheme()))
            return { Outcome::insecureRedirect, result.statusCode, {} };

        current = next;
    }
}

void WebRequest::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}

bool WebRequest::publish (juce::WebInputStream* stream, const Options& options)
{
    const juce::ScopedLock sl (lock);

    if (stream == nullptr)
    {
        activeStream = nullptr;
        return true;
    }

    // Asked under the lock, so that a cancel() arriving now either finds the
    // stream or has already made one of these answers stop the fetch.
    if (cancelled || (options.shouldContinue != nullptr && ! options.shouldContinue()))
        return false;

    activeStream = stream;
    return true;
}

bool WebRequest::wasCancelled (const Options& options) const
{
    {
        const juce::ScopedLock sl (lock);

        if (cancelled)
            return true;
    }

    return options.shouldContinue != nullptr && ! options.shouldContinue();
}

WebRequest::Result WebRequest::fetchOne (juce::WebInputStream& stream, const Options& options)
{
    ProgressForwarder progress (options.shouldContinue);
    const auto connected = stream.connect (&progress);

    if (! connected || stream.isError())
        return { wasCancelled (options) ? Outcome::cancelled : Outcome::connectionFailed, -1, {} };

    const auto statusCode = stream.getStatusCode();

    // An error page is not an answer, whatever its body says.
    if (statusCode < 200 || statusCode > 299)
        return { Outcome::httpError, statusCode, {} };

    const auto maxBodyBytes = juce::jmax (juce::int64 { 0 }, options.maxBodyBytes);

    if (stream.getTotalLength() > maxBodyBytes)
        return { Outcome::tooLarge, statusCode, {} };

    // Read one byte past the bound, so that a body without a declared length
    // that is longer than allowed is recognised without reading the rest.
    juce::MemoryBlock body;
    constexpr int chunkBytes = 16384;
    juce::HeapBlock<char> chunk (chunkBytes);

    for (;;)
    {
        if (wasCancelled (options))
            return { Outcome::cancelled, statusCode, {} };

        const auto room = maxBodyBytes + 1 - static_cast<juce::int64> (body.getSize());
        const auto bytesRead = stream.read (chunk.get(), static_cast<int> (juce::jmin (juce::int64 { chunkBytes }, room)));

        if (bytesRead <= 0)
            break;

        body.append (chunk.get(), static_cast<size_t> (bytesRead));

        if (static_cast<juce::int64> (body.getSize()) > maxBodyBytes)
            return { Outcome::tooLarge, statusCode, {} };
    }

    // A transfer that broke off or timed out part way is not a whole reply.
    if (stream.isError())
        return { wasCancelled (options) ? Outcome::cancelled : Outcome::connectionFailed, statusCode, {} };

    return { Outcome::succeeded, statusCode, juce::String::createStringFromData (body.getData(), static_cast<int> (body.getSize())) };
}

} // namespace ov::pluginCore
