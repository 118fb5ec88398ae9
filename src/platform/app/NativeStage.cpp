#include "platform/app/NativeStage.h"

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct TheNativeStage {
    const std::shared_ptr<NativeStage> stage = std::make_shared<NativeStage>();
};

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct AllFrameHooks {
    std::map<int, FrameHooks::Hook> all;
};

const std::shared_ptr<NativeStage>& NativeStage::instance() {
    return AppContext::current().part<TheNativeStage>().stage;
}

std::map<int, FrameHooks::Hook>& FrameHooks::hooks() {
    return AppContext::current().part<AllFrameHooks>().all;
}

int FrameHooks::add(Hook hook) {
    // Ids start at 1 and are not reused after a removal.
    static int nextId = 0;
    hooks()[++nextId] = std::move(hook);
    return nextId;
}

void FrameHooks::remove(int id) {
    hooks().erase(id);
}

void FrameHooks::run(double passedTime) {
    // Hooks may add or remove hooks while running. The copy keeps the iteration valid, the lookup
    // below skips those removed meanwhile, and new ones wait for the next run.
    auto copy = hooks();
    for (auto& [id, hook] : copy) {
        if (hooks().count(id) != 0) hook(passedTime);
    }
}

}  // namespace platform
