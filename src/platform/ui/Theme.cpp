/*
 * Keeps looks by control kind and style name, and answers a lookup with the stored look or the
 * kind's default. A change raises the revision; if it touches the current theme, or the current
 * theme is replaced, all layouts are invalidated too, and controls re-read their looks there. The
 * current theme belongs to the application context and is made on first request.
 */
#include "platform/ui/Theme.h"

#include <iostream>

#include "platform/app/AppContext.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct CurrentTheme {
    std::shared_ptr<Theme> theme;
    // Dropped with the context's state: the controls take their looks afresh.
    ~CurrentTheme() { DisplayObject::invalidateAllLayouts(); }
};

namespace {
std::shared_ptr<Theme>& currentTheme() {
    return AppContext::current().state<CurrentTheme>().theme;
}

ControlLook pagingLook(PanelLook::Arrow arrow) {
    ControlLook look = Theme::kitButtonLook();
    // Relies on kitButtonLook() filling the optional panel.
    look.panel->arrow = arrow;
    look.minWidth = 30;
    look.minHeight = 30;
    look.padding(4);
    return look;
}
}  // namespace

// The paging looks go straight into the map, not through setLook(), so a new theme starts at
// revision 0 and invalidates nothing.
Theme::Theme() : defaultLabel_(kitLabelLook()), defaultButton_(kitButtonLook()) {
    looks_[{ControlKind::Button, "default-forward-button"}] = pagingLook(PanelLook::Arrow::Forward);
    looks_[{ControlKind::Button, "default-back-button"}] = pagingLook(PanelLook::Arrow::Back);
}

ControlLook Theme::kitLabelLook() {
    ControlLook look;
    look.text = {"DejaVu Sans", 16, 0x222222};
    return look;
}

ControlLook Theme::kitButtonLook() {
    ControlLook look;
    look.text = {"DejaVu Sans", 16, 0x222222};
    PanelLook panel;
    panel.borderThickness = 1;
    panel.borderColor = 0x888888;
    look.panel = panel;
    look.paddingLeft = look.paddingRight = 14;
    look.paddingTop = look.paddingBottom = 8;
    look.minWidth = 44;
    look.minHeight = 30;
    return look;
}

void Theme::setLook(ControlKind kind, const std::string& styleName, ControlLook look) {
    if (styleName.empty()) {
        setDefaultLook(kind, std::move(look));
        return;
    }
    looks_[{kind, styleName}] = std::move(look);
    changed();
}

void Theme::setDefaultLook(ControlKind kind, ControlLook look) {
    (kind == ControlKind::Label ? defaultLabel_ : defaultButton_) = std::move(look);
    changed();
}

void Theme::changed() {
    ++revision_;
    // The controls read their looks in their layout: the current theme's change shows at the next.
    if (currentTheme().get() == this) DisplayObject::invalidateAllLayouts();
}

bool Theme::hasLook(ControlKind kind, const std::string& styleName) const {
    return styleName.empty() || looks_.count({kind, styleName}) > 0;
}

// The reference points into this theme, and a later setLook() for the same key overwrites what it
// refers to; a control that keeps a look needs its own copy.
const ControlLook& Theme::look(ControlKind kind, const std::string& styleName) const {
    const ControlLook& fallback = kind == ControlKind::Label ? defaultLabel_ : defaultButton_;
    if (styleName.empty()) return fallback;
    auto it = looks_.find({kind, styleName});
    if (it != looks_.end()) return it->second;
    // The lookup inserts false for a new key, so each kind and name is logged once per theme,
    // however often layouts ask.
    if (!reportedMissing_[{kind, styleName}]) {
        reportedMissing_[{kind, styleName}] = true;
        std::cerr << "the theme has no " << (kind == ControlKind::Label ? "label" : "button") << " style \""
                  << styleName << "\"; using the default look\n";
    }
    return fallback;
}

std::shared_ptr<Theme> Theme::current() {
    // Taken by reference, so the theme made below is stored in the context and later calls share
    // it.
    auto& theme = currentTheme();
    if (!theme) theme = std::make_shared<Theme>();
    return theme;
}

void Theme::setCurrent(std::shared_ptr<Theme> theme) {
    // Passing null drops the theme; the next current() then makes one with the kit's defaults.
    currentTheme() = std::move(theme);
    DisplayObject::invalidateAllLayouts();
}

}  // namespace platform
