/*
 * Keeps a line of text measured at once but drawn late. Changes to the text or font measure again
 * straight away, so sizes are current before any drawing, and mark the picture stale. The layout
 * then redraws the picture if needed and positions it, and render() only paints what that pass
 * left. Bounds and hit testing work from the box, not from the picture.
 */
#include "platform/text/TextField.h"

#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/render/Painter.h"

namespace platform {

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)), boxWidth_(width), boxHeight_(height) {
    remeasure();
    pictureChanged();
}

// The text's picture goes with its last holder (it may be shared, see redraw).
TextField::~TextField() = default;

// With autoSize_ on, the measured size overwrites the box, including one given to setBoxSize().
// Turning it off keeps the last measured box.
void TextField::remeasure() {
    textSize_ = measureText(text_, format_, contentScale());
    if (autoSize_) {
        boxWidth_ = textSize_.width;
        boxHeight_ = textSize_.height;
    }
}

void TextField::pictureChanged() {
    dirty_ = true;
    invalidateLayout();
}

void TextField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    remeasure();
    pictureChanged();
}

void TextField::setFormat(TextFormat f) {
    format_ = std::move(f);
    remeasure();
    pictureChanged();
}

void TextField::setFontName(std::string name) {
    format_.fontName = std::move(name);
    remeasure();
    pictureChanged();
}

void TextField::setFontSize(double size) {
    format_.fontSize = size;
    remeasure();
    pictureChanged();
}

// Colour plays no part in the size here, so the text is redrawn without being measured again.
void TextField::setColor(std::uint32_t rgb) {
    format_.color = rgb;
    pictureChanged();
}

void TextField::setAutoSize(bool a) {
    autoSize_ = a;
    remeasure();
    pictureChanged();
}

void TextField::setOnSharedPage(bool shared) {
    if (shared == sharedPage_) return;
    sharedPage_ = shared;
    pictureChanged();
}

// Leaves dirty_ alone: a new box only moves the existing picture.
void TextField::setBoxSize(double w, double h) {
    boxWidth_ = w;
    boxHeight_ = h;
    invalidateLayout();
}

void TextField::layout() {
    redraw();
    if (!image_) return;
    const Point at = placeInBox(texture_->width(), texture_->height());
    image_->setPosition(at.x, at.y);
}

// In a box 100 wide, a picture 60 wide lands at x = 0, 20 or 40 for left, centre or right. One 140
// wide gives 0, -20 or -40, so it sticks out of the box rather than being clipped or shrunk.
Point TextField::placeInBox(double w, double h) const {
    const double x = hAlign_ == HAlign::Left     ? 0
                     : hAlign_ == HAlign::Center ? (boxWidth_ - w) / 2
                                                 : boxWidth_ - w;
    const double y = vAlign_ == VAlign::Top      ? 0
                     : vAlign_ == VAlign::Center ? (boxHeight_ - h) / 2
                                                 : boxHeight_ - h;
    return {x, y};
}

void TextField::redraw() {
    int factor = contentScale();
    if (!dirty_ && factor == drawnFactor_) return;
    // Measuring depends on the content scale, so a new scale must refresh textSize_, and an
    // autoSize_ box with it, before layout() places the picture.
    if (factor != drawnFactor_) remeasure();
    // Not disposed: a text's picture is shared with every field that shows the same text.
    texture_.reset();
    texture_ = renderText(text_, format_, factor, sharedPage_);
    drawnFactor_ = factor;
    dirty_ = false;
    // Dropping the image along with the texture lets layout() take a non-null image_ as proof that
    // texture_ is set.
    if (!texture_) {
        image_.reset();
        return;
    }
    if (!image_) {
        image_ = make<Image>(texture_);
    } else {
        image_->setTexture(texture_);
        image_->readjustSize();
    }
}

Rectangle TextField::inkBounds() const {
    const TextInk ink = textInk(text_, format_, contentScale());
    // Written as a negation so that a NaN width also counts as no ink.
    if (!(ink.width > 0)) return {};
    // Placed in the box as the layout places the text's picture, whose size is the measured one.
    const Point at = placeInBox(textSize_.width, textSize_.height);
    return {at.x + ink.x, at.y + ink.y, ink.width, ink.height};
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect({0, 0, boxWidth_, boxHeight_});
}

DisplayObject* TextField::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    return Rectangle{0, 0, boxWidth_, boxHeight_}.contains(local.x, local.y) ? this : nullptr;
}

int TextField::sendTextures() {
    return uploadTexture(textTexture().get());
}

void TextField::render(Painter& painter) {
    if (image_) painter.drawObject(*image_);
}

void TextField::dispose() {
    texture_.reset();
    if (image_) image_->dispose();
    image_.reset();
    DisplayObject::dispose();
}

}  // namespace platform
