#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/app/Environment.h"
#include "platform/assets/AssetManager.h"

namespace platform {

// The pieces of the context, each defined beside the code that uses it.
//
// Parts: machinery a subsystem makes on first use and keeps for the life of the
// process.
class FontCache;        // text/TextRenderer.cpp: the open fonts; SDL_ttf, started on first use
struct TheNativeStage;  // app/NativeStage.cpp: the runtime's own frame events (NativeStage::instance())
struct AllFrameHooks;   // app/NativeStage.cpp: the hooks the runtime calls every frame (FrameHooks)
struct MainMixer;       // audio/SoundMixer.cpp: the mixer the game plays through (SoundMixer::main())
struct TweenKitState;   // anim/TweenKit.cpp: the tween kit's tweens by target, and its scheduler
//
// State: the settings and the open resources of the running application;
// resetState() drops all of it.
struct RandomState;                // app/Random.cpp: the random source, its seeds, a test's script
struct CurrentTheme;               // ui/Theme.cpp: Theme::current()
struct CurrentPerspective;         // display/Perspective.cpp: the 3D sprites' projection
struct OpenStores;                 // storage/LocalStore.cpp: the open local stores and their file writer
struct InstalledAdvertExtension;   // native/AdvertExtension.cpp
struct InstalledRatingExtension;   // native/RatingExtension.cpp
struct InstalledSharingExtension;  // native/SharingExtension.cpp
//
// Code on top of the platform keeps its own state the same way (state<T>()),
// and lists its pieces in a header of its own.
//
// What stays outside, and why:
// - Runtime::current() (app/Runtime.cpp): the runtime being run is an object on
//   its owner's stack, which sets and clears the pointer for its own life;
// - SoundMixer::mainIfMade() (audio/SoundMixer.cpp): a plain pointer to the
//   MainMixer part, so that it is asked without making the context, and the
//   frame-clock preference, set before the mixer exists;
// - the dispose observers (display/DisplayObject.cpp): the scheduler and the
//   tween kit register them for the whole process, and objects disposed while
//   statics are torn down at exit must still reach them;
// - the layout lists (display/DisplayObject.cpp): the live objects waiting for
//   their layout and those with one; an object leaves them when it goes, so
//   they hold nothing a test could tell from a fresh start, and objects
//   destroyed at exit must still reach them;
// - the drawn-text cache and the measured ink (text/TextRenderer.cpp): weak
//   references to pictures on screen and measurements of fixed inputs, which
//   no test can tell apart from a fresh start;
// - the stored-class registry (storage/StoredClassRegistry.cpp): the names the
//   record classes register are facts of the code, the same in every order;
// - the codec's size hint (storage/StoreCodec.cpp): a reservation that changes
//   only how much memory a write asks for first;
// - the tween kit's "gone" flag (anim/TweenKit.cpp): set when its part is
//   destroyed, so a tween released later finds no kit, and so it must outlive
//   the context;
// - the live counts and the GPU counters (display objects, textures, uploads,
//   compiles, render targets): tests read them as differences.

// The one owner of everything process-wide. The runtime, the game and the
// tests reach a piece of it through the name its subsystem gives it
// (Environment::current(), Juggler::main(), Assets::MANAGER, Theme::current(),
// randomNumber(), a service's getInstance(), ...); each of those is a view into
// this context, and the pieces are all declared above.
//
// It holds three kinds of things:
// - the device and the frame: `environment` (with the stage), `juggler` (the
//   frame scheduler) and `assets` (the loaded atlases, sounds and documents);
// - parts (part<T>()), made on first use and kept;
// - state (state<T>()), made on first use and dropped, newest first, by
//   resetState(); the next use makes each afresh, as at launch.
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
