#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/app/Environment.h"
#include "platform/assets/AssetManager.h"

namespace platform {

// The one owner of everything process-wide. The runtime, the game and the
// tests reach a piece of it through the name its subsystem gives it
// (Environment::current(), Juggler::main(), Assets::MANAGER, Theme::current(),
// randomNumber(), a service's getInstance(), ...); each of those is a view into
// this context, so there is one place that says what the process holds.
//
// It holds three kinds of things:
// - the device and the frame: `environment` (with the stage), `juggler` (the
//   frame scheduler) and `assets` (the loaded atlases, sounds and documents);
// - parts: machinery a subsystem makes on first use and keeps for the life of
//   the process (the tween kit's registry, the mixer, frame hooks);
// - state: the settings and the open resources of the running application
//   (the theme, the random source, the open local stores, the services, the
//   native extensions, web mode, the splash sound player). resetState() drops
//   all of it, newest first; the next use makes each afresh, as at launch.
//
// The context is made on first use and never destroyed: the audio thread and
// channels handed out may still reach into it while statics are torn down.
class AppContext {
public:
    static AppContext& current();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Environment environment;
    Juggler juggler;
    AssetManager assets;

    template <class T>
    T& part() {
        return find<T>(parts_);
    }
    template <class T>
    T& state() {
        return find<T>(state_);
    }
    // Drops every piece of state, newest first.
    void resetState();

private:
    AppContext() = default;
    using Table = std::vector<std::pair<std::type_index, std::shared_ptr<void>>>;

    template <class T>
    static T& find(Table& table) {
        for (auto& [type, held] : table) {
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(held.get());
        }
        // T's constructor may itself reach other pieces; they land first, so
        // reverse order still drops dependants before what they depend on.
        auto made = std::make_shared<T>();
        T& ref = *made;
        table.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }

    Table parts_;
    Table state_;
};

}  // namespace platform
