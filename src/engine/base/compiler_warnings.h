#pragma once

// GCC 12 reports an overlapping copy (-Wrestrict) inside the standard library where a string literal
// is joined to a temporary std::string ("+" + text) and the optimiser inlines the join: a false
// positive of that release, gone in GCC 13. The two marks go around such a line to keep the warning
// off there alone; other compilers see nothing.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
#define COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END
#endif
