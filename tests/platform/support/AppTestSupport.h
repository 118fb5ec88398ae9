#pragma once

#include <gtest/gtest.h>

#include "platform/app/Environment.h"

namespace apptest {

// Environment is the process's one description of the device: tests that
// change it put it back, so no test sees another's device.
class EnvironmentGuard {
public:
    EnvironmentGuard() : saved_(platform::Environment::current()) {}
    ~EnvironmentGuard() { platform::Environment::current() = saved_; }

private:
    platform::Environment saved_;
};

}  // namespace apptest
