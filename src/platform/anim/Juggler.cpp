#include "platform/anim/Juggler.h"

namespace platform {

Juggler& Juggler::main() {
    static Juggler juggler;
    return juggler;
}

void Juggler::advanceTime(double passedTime) { elapsed_ += passedTime; }

}  // namespace platform
