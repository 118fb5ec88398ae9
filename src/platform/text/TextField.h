#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/text/TextRenderer.h"

namespace platform {

class Image;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// One line of text in a box. The box is width x height points; with autoSize
// it is the text's own size. The text is measured at once on every change; its
// picture is drawn (at the content scale) and placed in the box by the layout,
// at the next settle or validate().
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text = "", TextFormat format = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat f);
    void setFontName(std::string name);
    void setFontSize(double size);
    void setColor(std::uint32_t rgb);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a) {
        hAlign_ = a;
        invalidateLayout();
    }
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a) {
        vAlign_ = a;
        invalidateLayout();
    }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool a);
    // The box (not a scale, unlike DisplayObject::setWidth).
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);

    // Draws the text's picture on a shared atlas page (see renderText): fields
    // drawn one after another then draw in one call.
    bool onSharedPage() const { return sharedPage_; }
    void setOnSharedPage(bool shared);

    // The text's own size in points.
    TextSize textBounds() const { return textSize_; }
    // Where the glyphs' ink lies in the field's own space, as drawn at the
    // content scale (empty for no text): what the eye sees as the text's place.
    Rectangle inkBounds() const;
    // The texture of the text as laid out last (null before the first layout or for no text).
    const TexturePtr& textTexture() const { return texture_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    // Draws the picture where the layout placed it.
    void render(Painter& painter) override;
    int sendTextures() override;
    void dispose() override;

protected:
    // Draws the text's picture when the text, the format or the content scale
    // changed since, and places it in the box by the alignment.
    void layout() override;

private:
    void remeasure();
    // The picture no longer shows the text as it is.
    void pictureChanged();
    void redraw();
    // Where a picture of w x h goes in the box, by the field's alignment.
    Point placeInBox(double w, double h) const;
    std::string text_;
    TextFormat format_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    bool autoSize_ = false;
    double boxWidth_, boxHeight_;
    TextSize textSize_;
    TexturePtr texture_;
    std::shared_ptr<Image> image_;
    int drawnFactor_ = 0;
    bool dirty_ = true;
    bool sharedPage_ = false;
};

}  // namespace platform
