/*
 * Re-reads a themed text format only when the style name, the current theme or its revision
 * differs from what was last applied.
 */
#include "platform/ui/Label.h"

namespace platform {

Label::Label(std::string text, std::string styleName)
    : TextField(0, 0, std::move(text)), styleName_(std::move(styleName)) {
    setAutoSize(true);
    applyLook();
}

void Label::setStyleName(std::string name) {
    if (name == styleName_) return;
    styleName_ = std::move(name);
    // Theme::current() never returns null, so a null here gets applyLook() past its early return.
    appliedTheme_ = nullptr;
    applyLook();
}

void Label::applyLook() {
    auto theme = Theme::current();
    if (theme.get() == appliedTheme_ && theme->revision() == appliedRevision_) return;
    setFormat(theme->look(ControlKind::Label, styleName_).text);
    appliedTheme_ = theme.get();
    appliedRevision_ = theme->revision();
}

void Label::layout() {
    applyLook();
    TextField::layout();
}

}  // namespace platform
