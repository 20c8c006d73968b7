/*
 * Runs five independent routines, one per digit, all through digit. Each counts its own field up,
 * writes it to its text object and waits; past its limit it zeroes the field, starts a replacement
 * and ends.
 */
#include "effects/meterscript.h"

#include <string>

#include "platform/render/sprites.h"

namespace hh {

HH_LOOKUPS(meterscript, components<TextMesh>("t", 1, 5))
HH_MESSAGES(meterscript)
HH_FIELDS(meterscript, counter1, counter2, counter3, counter4, counter5)

namespace {
// The highest value each digit shows: with 4, the second runs 1, 2, 3, 4, 1 and never displays 0.
constexpr int kLimits[5] = {9, 4, 7, 5, 8};
}

int& meterscript::counter(int index) {
    int* c[5] = {&counter1, &counter2, &counter3, &counter4, &counter5};
    return *c[index];
}

void meterscript::start() {
    for (int i = 0; i < 5; ++i) counter(i) = 0;
    for (int i = 0; i < 5; ++i) {
        TextMesh* m = need<TextMesh>("t" + std::to_string(i + 1));
        // A missing text leaves an empty reference, and digit then counts on without drawing.
        t[i] = m ? ObjectRef(&m->gameObject()) : ObjectRef();
    }
    startRoutine(t1move());
    startRoutine(t2move());
    startRoutine(t3move());
    startRoutine(t4move());
    startRoutine(t5move());
}

Routine meterscript::digit(int index) {
    for (;;) {
        int& c = counter(index);
        if (++c > kLimits[index]) {
            // The fresh routine shows 1 at once, within this frame.
            c = 0;
            // The co_return must follow, or two routines would advance the same counter.
            restart(index);
            co_return;
        }
        if (TextMesh* m = t[index].component<TextMesh>()) m->setText(std::to_string(c));
        co_await seconds(0.1f);
    }
}

}  // namespace hh
