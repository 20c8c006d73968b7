// A for-each over macro arguments (C++20 __VA_OPT__), used by the
// per-class message and field lists.
#pragma once

#define HH_PARENS ()
#define HH_EXPAND(...) HH_EXPAND4(HH_EXPAND4(HH_EXPAND4(HH_EXPAND4(__VA_ARGS__))))
#define HH_EXPAND4(...) HH_EXPAND3(HH_EXPAND3(HH_EXPAND3(HH_EXPAND3(__VA_ARGS__))))
#define HH_EXPAND3(...) HH_EXPAND2(HH_EXPAND2(HH_EXPAND2(HH_EXPAND2(__VA_ARGS__))))
#define HH_EXPAND2(...) HH_EXPAND1(HH_EXPAND1(HH_EXPAND1(HH_EXPAND1(__VA_ARGS__))))
#define HH_EXPAND1(...) __VA_ARGS__

/// HH_FOR_EACH(m, ctx, a, b, c) expands to m(ctx, a) m(ctx, b) m(ctx, c).
#define HH_FOR_EACH(macro, ctx, ...) \
    __VA_OPT__(HH_EXPAND(HH_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define HH_FOR_EACH_HELPER(macro, ctx, a1, ...) \
    macro(ctx, a1) __VA_OPT__(HH_FOR_EACH_AGAIN HH_PARENS(macro, ctx, __VA_ARGS__))
#define HH_FOR_EACH_AGAIN() HH_FOR_EACH_HELPER
