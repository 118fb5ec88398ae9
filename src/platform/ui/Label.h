#pragma once

#include <string>

#include "platform/display/Validatable.h"
#include "platform/text/TextField.h"
#include "platform/ui/Theme.h"

namespace platform {

// A text of the UI kit whose look comes from the current theme by style name
// (the kit's default look without one). Its box is the text's size.
class Label : public TextField, public Validatable {
public:
    explicit Label(std::string text = "", std::string styleName = "");

    const std::string& styleName() const { return styleName_; }
    void setStyleName(std::string name);

    // Applies the theme's look, measures and draws: width and height are current afterwards.
    void validate() override;
    void render(Painter& painter) override;
    // A themed label takes its look first, as its first draw would.
    int sendTextures() override;

private:
    void applyLook();
    std::string styleName_;
    const Theme* appliedTheme_ = nullptr;
    int appliedRevision_ = -1;
};

}  // namespace platform
