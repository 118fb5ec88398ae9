#pragma once

#include <memory>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneRoot.h"

// The game's root. On top of the framework's layers it opens the player
// record, counts launches, runs the rendering benchmark on the first one and
// stores its result, and sets up the advert, sharing and rating services on
// phones and tablets.
class QuorvaleRoot : public OrvaneRoot {
public:
    QuorvaleRoot();
    ~QuorvaleRoot() override;

    void init(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) override;

protected:
    void initTheme() override;
    void initAlerter() override;
    void initAds() override;
    void initSocial() override;
    void initRating() override;
    void startFirstScene() override;
    void onBenchmarkerComplete(platform::Event& event) override;

    std::unique_ptr<DatabaseManager> _db;
};
