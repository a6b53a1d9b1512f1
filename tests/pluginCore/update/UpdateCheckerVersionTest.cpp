/*
 * Checks UpdateChecker's static version parser and comparator, and a few getters of a newly built
 * checker. Both forms of parseVersion run over one table: the out-parameter form and the
 * juce::String form that returns a Version. The two must agree case by case. Comparisons are
 * checked by sign only and in both argument orders, so compareVersions must be antisymmetric. The
 * last tests build checkers from a product name and a version text, then read back the parsed
 * current version, the user agent and the timeout.
 */
#include "pluginCore/update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <limits>

using ov::pluginCore::UpdateChecker;

TEST (UpdateCheckerVersion, ParsesVersionTexts)
{
    // In every expected row without a beta marker, beta is 99 and isBeta is false. So the parser
    // is expected to write 99 whenever no "beta" appears, and 0 when "beta" has no number after
    // it.
    struct Case { const char* text; int major, minor, patch; bool isBeta; int beta; };
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    // The rows cover several rules. Outer whitespace is trimmed, and "beta" is matched in any case
    // with or without a separator. Missing components read as 0, and a non-numeric component reads
    // as 0 ("1.x.5" gives minor 0). Components past the third are ignored, a leading sign or
    // trailing letters still give the number ("7a" gives 7), and overflow clamps to the int
    // limits.
    for (auto c : { Case { "1.0.6", 1, 0, 6, false, 99 },
                    Case { "  2.10.3 \n", 2, 10, 3, false, 99 },
                    Case { "1.0.7 beta 2", 1, 0, 7, true, 2 },
                    Case { "1.0.7Beta3", 1, 0, 7, true, 3 },
                    Case { "1.0.7-BETA12", 1, 0, 7, true, 12 },
                    Case { "1.2.3 beta", 1, 2, 3, true, 0 },
                    Case { "1.0.7 beta 2 beta 5", 1, 0, 7, true, 2 },   // the number after the first "beta"
                    Case { "1.0", 1, 0, 0, false, 99 },
                    Case { "", 0, 0, 0, false, 99 },
                    Case { "abc", 0, 0, 0, false, 99 },
                    Case { "1.x.5", 1, 0, 5, false, 99 },
                    Case { "1.0.6.9", 1, 0, 6, false, 99 },
                    Case { "+3.-1. 4", 3, -1, 4, false, 99 },
                    Case { "7a.8b.9c", 7, 8, 9, false, 99 },
                    Case { "99999999999.1.1", intMax, 1, 1, false, 99 },
                    Case { "-99999999999.1.1", intMin, 1, 1, false, 99 },
                    Case { "\"1.2\".3", 0, 3, 0, false, 99 } })             // a quoted "." does not split
    {
        // Every output starts at -5, so an expected 0 proves the parser wrote the value rather
        // than leaving it untouched.
        int major = -5, minor = -5, patch = -5, beta = -5;
        // isBeta starts as the opposite of the expected value, for the same reason.
        bool isBeta = ! c.isBeta;
        UpdateChecker::parseVersion (c.text, major, minor, patch, isBeta, beta);

        EXPECT_EQ (major, c.major) << c.text;
        EXPECT_EQ (minor, c.minor) << c.text;
        EXPECT_EQ (patch, c.patch) << c.text;
        EXPECT_EQ (isBeta, c.isBeta) << c.text;
        EXPECT_EQ (beta, c.beta) << c.text;

        const auto version = UpdateChecker::parseVersion (juce::String (c.text));
        EXPECT_EQ (version.major, c.major) << c.text;
        EXPECT_EQ (version.minor, c.minor) << c.text;
        EXPECT_EQ (version.patch, c.patch) << c.text;
        EXPECT_EQ (version.isBeta, c.isBeta) << c.text;
        EXPECT_EQ (version.beta, c.beta) << c.text;
    }
}

TEST (UpdateCheckerVersion, ComparesComponentByComponent)
{
    struct Case { const char* a; const char* b; int expected; };

    // The components compare as numbers, not as text, so "1.0.10" ranks above "1.0.9". Whitespace
    // does not count. A beta ranks below its own release but above any earlier release.
    for (auto c : { Case { "1.0.7", "1.0.6", 1 },
                    Case { "1.0.10", "1.0.9", 1 },
                    Case { "1.0.10", "1.1.0", -1 },
                    Case { "1.1.0", "1.0.99", 1 },
                    Case { "2.0.0", "1.99.99", 1 },
                    Case { "10.0.0", "9.9999.0", 1 },
                    Case { "1.0.6", "1.0.6", 0 },
                    Case { " 1.0.6", "1.0.6 ", 0 },
                    Case { "1.0.7 beta 2", "1.0.6", 1 },
                    Case { "1.0.6 beta 5", "1.0.6", -1 },
                    Case { "1.0.6 beta 150", "1.0.6", -1 },     // a release ranks above every beta of it
                    Case { "1.0.6 beta 2", "1.0.6 beta 10", -1 },
                    Case { "1.0.6 beta 3", "1.0.6 beta 3", 0 },
                    Case { "1.0.6 beta 3", "1.0.5", 1 },
                    Case { "0.0.0", "0.0.1 beta 1", -1 } })
    {
        const auto a = UpdateChecker::parseVersion (juce::String (c.a));
        const auto b = UpdateChecker::parseVersion (juce::String (c.b));
        // compareVersions may return any magnitude, so only the sign is checked: 7 maps to 1, -3
        // to -1, 0 to 0.
        const auto sign = [] (int x) { return (x > 0) - (x < 0); };

        EXPECT_EQ (sign (UpdateChecker::compareVersions (a, b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign.
        EXPECT_EQ (sign (UpdateChecker::compareVersions (b, a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST (UpdateCheckerVersion, ReleasesCompareEqualWhateverTheirBetaField)
{
    // The braces fill major, minor, patch, beta, then isBeta. With isBeta false, the beta fields
    // 99 and 0 must not affect the result.
    UpdateChecker::Version a { 1, 2, 3, 99, false };
    UpdateChecker::Version b { 1, 2, 3, 0, false };
    EXPECT_EQ (UpdateChecker::compareVersions (a, b), 0);
}

TEST (UpdateCheckerVersion, ParsesTheRunningVersionOnceAndFindsNothingNewerBeforeAnyReply)
{
    // The version text is parsed once, at construction. With no server reply yet, nothing is
    // newer, the release date is 0, the change log is empty, and the defaults are a 4000 ms
    // timeout and the name "Web Updater".
    const UpdateChecker checker ("Savu", "1.0.7 beta 4");
    const auto& current = checker.getCurrentVersion();

    EXPECT_EQ (current.major, 1);
    EXPECT_EQ (current.minor, 0);
    EXPECT_EQ (current.patch, 7);
    EXPECT_TRUE (current.isBeta);
    EXPECT_EQ (current.beta, 4);
    EXPECT_FALSE (checker.isNewerVersionAvailable());
    EXPECT_EQ (checker.getLatestReleaseDate(), 0);
    EXPECT_TRUE (checker.getChangeLog().isEmpty());
    EXPECT_FALSE (checker.isChangeLogMode());
    EXPECT_EQ (checker.getTimeoutMs(), 4000);
    EXPECT_EQ (checker.getThreadName(), "Web Updater");
}

TEST (UpdateCheckerVersion, UserAgentNamesProductVersionHostAndSystem)
{
    const auto system = juce::SystemStats::getOperatingSystemName();
    // The user agent ends with the system name in parentheses; an empty name would make the
    // expected string say nothing about it.
    ASSERT_TRUE (system.isNotEmpty());

    struct Case { const char* version; const char* shown; };

    // All whitespace is removed from the version, including inside it: "1.1.0 beta\t3" shows as
    // "1.1.0beta3".
    for (auto c : { Case { "1.0.6", "1.0.6" },
                    Case { " 1.0.6\r\n", "1.0.6" },
                    Case { "1.1.0 beta\t3", "1.1.0beta3" } })
    {
        const UpdateChecker checker ("Savu", c.version);

        // A test program is no plug-in host that JUCE knows.
        EXPECT_EQ (checker.getUserAgent(), juce::String ("Savu/") + c.shown + "-Unknown (" + system + ")");
    }
}

TEST (UpdateCheckerVersion, TimeoutIsAtLeastOneMillisecond)
{
    UpdateChecker checker ("Savu", "1.0.6");
    checker.setTimeoutMs (250);
    EXPECT_EQ (checker.getTimeoutMs(), 250);
    // A negative timeout is raised to 1 ms, not stored as given.
    checker.setTimeoutMs (-3);
    EXPECT_EQ (checker.getTimeoutMs(), 1);
}
