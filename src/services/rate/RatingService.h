#pragma once

#include <string>

// Sets up the rating prompt; the rating extension decides by its own counters
// when to ask. One instance per process, from getInstance().
class RatingService {
public:
    // Only getInstance() may construct; any other construction throws
    // std::logic_error("Singleton class.  Use getInstance() method").
    RatingService();
    RatingService(const RatingService&) = delete;
    RatingService& operator=(const RatingService&) = delete;

    static RatingService& getInstance();
    static void resetForTests();

    void create(const std::string& appleID, const std::string& title, const std::string& message,
                const std::string& rateNow, const std::string& notNow, const std::string& never,
                int minLaunchesTillPrompt = 3, int minEventsTillPrompt = 0, int minDaysTillPrompt = 0,
                int coolDownDaysTillPrompt = 3);
    void onLaunch();
    void useTestMode();
};
