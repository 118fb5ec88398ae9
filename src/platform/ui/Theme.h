#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/text/TextRenderer.h"
#include "platform/textures/Texture.h"

namespace platform {

enum class ControlKind { Label, Button };

// A drawn button face: a rounded panel, optionally with an arrow.
struct PanelLook {
    std::uint32_t fill = 0xFFFFFF;
    double fillAlpha = 1;
    std::uint32_t downFill = 0xDDDDDD;
    std::uint32_t overFill = 0xF2F2F2;
    std::uint32_t borderColor = 0x000000;
    double borderThickness = 0;  // points
    double cornerRadius = 6;     // points
    enum class Arrow { None, Forward, Back } arrow = Arrow::None;
    std::uint32_t arrowColor = 0x333333;
};

// How a control of the kit looks. A button shows its skin textures when it has
// an up texture, else its drawn panel (when it has one); a label shows text only.
struct ControlLook {
    TextFormat text;
    std::optional<std::uint32_t> downTextColor;
    TexturePtr upSkin, downSkin, overSkin, disabledSkin;
    std::optional<PanelLook> panel;
    double paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    double minWidth = 0, minHeight = 0;

    ControlLook& padding(double all) {
        paddingLeft = paddingRight = paddingTop = paddingBottom = all;
        return *this;
    }
};

// Maps a control kind and a style name to a look. The kit's default looks
// serve controls without a style name (and, after one log line, style names
// the theme does not know); the kit's own paging buttons are
// "default-forward-button" and "default-back-button". A game's theme derives
// from this and sets its styles' looks in its constructor.
class Theme {
public:
    Theme();
    virtual ~Theme() = default;

    void setLook(ControlKind kind, const std::string& styleName, ControlLook look);
    void setDefaultLook(ControlKind kind, ControlLook look);
    bool hasLook(ControlKind kind, const std::string& styleName) const;
    const ControlLook& look(ControlKind kind, const std::string& styleName) const;
    // Bumped by every change, so controls know to re-apply their look (a
    // change to the current theme makes every control lay out again).
    int revision() const { return revision_; }

    // The theme the controls ask; a theme with the kit's defaults until the game sets one.
    static std::shared_ptr<Theme> current();
    static void setCurrent(std::shared_ptr<Theme> theme);

    static ControlLook kitLabelLook();
    static ControlLook kitButtonLook();

private:
    void changed();
    ControlLook defaultLabel_, defaultButton_;
    std::map<std::pair<ControlKind, std::string>, ControlLook> looks_;
    mutable std::map<std::pair<ControlKind, std::string>, bool> reportedMissing_;
    int revision_ = 0;
};

}  // namespace platform
