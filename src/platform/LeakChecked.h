// Whether the program is built with a leak checker (AddressSanitizer or LeakSanitizer): GCC defines the
// first macro, Clang answers __has_feature. Programs that leave large memory to the system at their end
// free it in such a build, so that the checker sees every real leak.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZUV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZUV_LEAK_CHECKED 1
#endif
#endif
#ifndef ZUV_LEAK_CHECKED
#define ZUV_LEAK_CHECKED 0
#endif
