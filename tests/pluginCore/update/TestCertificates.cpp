#include "tests/pluginCore/update/TestCertificates.h"

#include "tests/pluginCore/update/RunCommand.h"

namespace savu::test
{

// getNonexistentChildFile picks a name not yet taken, so two live objects never write into the
// same folder.
TestCertificates::TestCertificates()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("savu-test-certificates", {}, false))
{
    folder.createDirectory();

    const auto path = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    const auto extensions = folder.getChildFile ("server.ext");
    extensions.replaceWithText ("basicConstraints=CA:FALSE\n"
                                "keyUsage=critical,digitalSignature\n"
                                "extendedKeyUsage=serverAuth\n"
                                "subjectAltName=IP:127.0.0.1\n");

    // Elliptic-curve keys, as they are made in a few milliseconds.
    valid = run ({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", path ("ca.key"), "-out", path ("ca.crt"), "-days", "2",
                   "-subj", "/CN=Savu Test Authority",
                   "-addext", "basicConstraints=critical,CA:TRUE",
                   "-addext", "keyUsage=critical,keyCertSign,cRLSign" })
         && run ({ "openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", path ("server.key"), "-out", path ("server.csr"),
                   "-subj", "/CN=127.0.0.1" })
         && run ({ "openssl", "x509", "-req", "-in", path ("server.csr"),
                   "-CA", path ("ca.crt"), "-CAkey", path ("ca.key"), "-CAcreateserial",
                   "-out", path ("server.crt"), "-days", "2", "-extfile", extensions.getFullPathName() });
}

TestCertificates::~TestCertificates()
{
    folder.deleteRecursively();
}

bool TestCertificates::run (const juce::StringArray& arguments)
{
    const auto result = runCommand (arguments);

    if (result.exitCode == 0)
        return true;

    // Each failure overwrites the error, but the constructor's && stops at the first false result,
    // so the error kept is the first failing step's.
    error = arguments.joinIntoString (" ") + ":\n" + result.output;
    return false;
}

} // namespace savu::test
