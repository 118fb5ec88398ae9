#pragma once

#include <string>

#include "platform/events/Event.h"

// One band report: the band's name and its average level. The watcher reuses
// one for its whole life.
class FrequencyFerretVO : public platform::Payload {
public:
    std::string name;
    double value = 0;
};

class FrequencyFerretEvent {
public:
    static constexpr const char* UPDATE = "update";
};
