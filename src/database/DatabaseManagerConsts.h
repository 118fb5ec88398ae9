#pragma once

class DatabaseManagerConsts {
public:
    // The local store that holds the player record.
    static constexpr const char* USER_GAME_DATA = "userGameDataVO";
};
