#pragma once

// The frame scheduler. The runtime advances Juggler::main() once a frame, after
// the stage's frame event and before rendering.
namespace platform {

class Juggler {
public:
    static Juggler& main();
    void advanceTime(double passedTime);
    double elapsedTime() const { return elapsed_; }

private:
    double elapsed_ = 0;
};

}  // namespace platform
