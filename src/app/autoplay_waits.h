// The waits of autoplay's plans (coroutines of Autoplay), for the files that
// write plans: HH_WAIT(condition), HH_WAIT_SECONDS(real seconds), HH_NEXT_FRAME.
#pragma once

#define HH_WAIT(...)            \
    do {                        \
        waitUntil(__VA_ARGS__); \
        co_await Pause{};       \
    } while (0)
#define HH_WAIT_SECONDS(s) \
    do {                   \
        waitSeconds(s);    \
        co_await Pause{};  \
    } while (0)
#define HH_NEXT_FRAME co_await Pause{}
