// A five-digit meter on the text meshes "t1" to "t5": each digit counts from 1
// to its own limit, one step every 0.1 s, and starts again at 1.
#pragma once
#include "platform/core/script.h"

namespace hh {

class meterscript : public Script {
    HH_COMPONENT(meterscript)
public:
    int counter1 = 0, counter2 = 0, counter3 = 0, counter4 = 0, counter5 = 0;

    void start() override;
    Routine t1move() { return digit(0); }
    Routine t2move() { return digit(1); }
    Routine t3move() { return digit(2); }
    Routine t4move() { return digit(3); }
    Routine t5move() { return digit(4); }

private:
    Routine digit(int index);
    void restart(int index) { startRoutine(digit(index)); }
    int& counter(int index);
    ObjectRef t[5];  // the objects "t1".."t5", found at start
};

}  // namespace hh
