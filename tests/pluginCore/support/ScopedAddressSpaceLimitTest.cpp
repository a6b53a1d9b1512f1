#include "tests/support/SanitizedBuild.h"
#include "tests/support/ScopedAddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The preparation tests rest on it turning a fault's gigabytes into a failed
// allocation rather than into the machine's swap.
TEST (ScopedAddressSpaceLimit, FailsAnAllocationBeyondItsHeadroomUntilItEnds)
{
    if (savu::test::sanitizedBuild)
        GTEST_SKIP() << "the sanitizer's runtime maps memory as it likes";

    constexpr size_t gigabyte = (size_t) 1 << 30;

    {
        const savu::test::ScopedAddressSpaceLimit limit (256u << 20);
        void* volatile beyond = std::malloc (gigabyte);
        EXPECT_EQ (beyond, nullptr);
        std::free (beyond);

        void* volatile within = std::malloc (16u << 20);
        EXPECT_NE (within, nullptr);
        std::free (within);
    }

    void* volatile afterwards = std::malloc (gigabyte);
    EXPECT_NE (afterwards, nullptr);
    std::free (afterwards);
}
