#pragma once

#include <juce_core/juce_core.h>

namespace savu::test
{

/** A throwaway certificate authority and a server certificate that it signed
    for the address 127.0.0.1, made with the openssl command in a temporary
    folder that lives as long as this object. */
class TestCertificates
{
public:
    /** Makes the files; isValid() tells whether that worked. */
    TestCertificates();
    ~TestCertificates();

    bool isValid() const noexcept { return valid; }

    /** The authority's certificate (PEM), to be trusted by the client. */
    juce::File getAuthorityCertificate() const { return folder.getChildFile ("ca.crt"); }

    /** The server's certificate (PEM) and its private key. */
    juce::File getServerCertificate() const { return folder.getChildFile ("server.crt"); }
    juce::File getServerKey() const { return folder.getChildFile ("server.key"); }

    /** What openssl printed when it failed. */
    const juce::String& getError() const noexcept { return error; }

private:
    bool run (const juce::StringArray& arguments);

    juce::File folder;
    bool valid = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (TestCertificates)
};

} // namespace savu::test
