#pragma once

namespace platform {

// How the app names itself to the system around it. Written once, here: the
// window, the runtime's lines on stderr, the player's data folder and the
// assets lookup all read this record, so a rename is one edit.
struct AppIdentity {
    const char* name;  // starts the lines the app writes on stderr ("<name>: ...")
    const char* windowTitle;
    const char* dataFolder;      // the folder under $XDG_DATA_HOME (or ~/.local/share)
    const char* assetsVariable;  // the environment variable naming the generated assets directory
};

inline constexpr AppIdentity kAppIdentity{
    .name = "brisolen",
    .windowTitle = "Brisolen",
    .dataFolder = "brisolen",
    .assetsVariable = "BRISOLEN_ASSETS",
};

}  // namespace platform
