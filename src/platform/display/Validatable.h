#pragma once

namespace platform {

// A control whose size depends on its content: validate() measures and draws
// it, so its width and height are current afterwards.
class Validatable {
  public:
    virtual ~Validatable() = default;
    virtual void validate() = 0;
};

}  // namespace platform
