#pragma once

// SSE2 intrinsics wherever the target has them (every x86-64 build). The
// engine's side-by-side loops use them under SAVU_SSE2; elsewhere they take
// their scalar paths, which compute the same results.
#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define SAVU_SSE2 1
#else
 #define SAVU_SSE2 0
#endif
