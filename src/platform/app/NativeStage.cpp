#include "platform/app/NativeStage.h"

namespace platform {

const std::shared_ptr<NativeStage>& NativeStage::instance() {
    static const std::shared_ptr<NativeStage> stage = std::make_shared<NativeStage>();
    return stage;
}

std::map<int, FrameHooks::Hook>& FrameHooks::hooks() {
    static std::map<int, Hook> all;
    return all;
}

int FrameHooks::add(Hook hook) {
    static int nextId = 0;
    hooks()[++nextId] = std::move(hook);
    return nextId;
}

void FrameHooks::remove(int id) {
    hooks().erase(id);
}

void FrameHooks::run(double passedTime) {
    auto copy = hooks();
    for (auto& [id, hook] : copy) {
        if (hooks().count(id) != 0) hook(passedTime);
    }
}

}  // namespace platform
