#pragma once

/** 1 in a build instrumented by AddressSanitizer or ThreadSanitizer
    (scripts/test-sanitizers.sh), 0 otherwise. Their allocators replace the C
    library's and hold on to memory on purpose: freed blocks wait in a
    quarantine so that a use after free is caught, and every thread keeps a
    history of its memory accesses. Checks that count allocations or measure
    memory ask this. */
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define SAVU_TEST_SANITIZED_BUILD 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define SAVU_TEST_SANITIZED_BUILD 1
 #endif
#endif

#ifndef SAVU_TEST_SANITIZED_BUILD
 #define SAVU_TEST_SANITIZED_BUILD 0
#endif

namespace savu::test
{
inline constexpr bool sanitizedBuild = SAVU_TEST_SANITIZED_BUILD != 0;
} // namespace savu::test
