#pragma once

namespace platform {

// Controls whose size is only known after a layout pass (the UI kit's labels and
// buttons) implement this, so that code that measures them can bring them up to
// date first.
class Validatable {
public:
    virtual ~Validatable() = default;
    virtual void validate() = 0;
};

}  // namespace platform
