/*
 * Reads a highlight's look from a data asset. The loader is given the parse function, which starts
 * from a default-built record and overwrites only the fields that are present.
 */
#include "game/overlay/OptionsSO.h"

#include "engine/core/Log.h"

namespace hc::game {

namespace {

OptionsSO Parse(FieldReader& r) {
    OptionsSO so;
    Options& o = so.options;
    o.dismissOnClick = r.BoolOr("dismissOnClick", o.dismissOnClick);
    o.canvasSortOrder = r.IntOr("canvasSortOrder", o.canvasSortOrder);
    o.fadeDuration = r.FloatOr("fadeDuration", o.fadeDuration);
    if (r.Has("color")) {
        const std::vector<float> c = r.FloatList("color");
        // Alpha is required too; a list of another length is a failure, reported only when reading
        // the list has not failed already.
        if (c.size() == 4)
            o.color = Color(c[0], c[1], c[2], c[3]);
        else if (r.ok())
            r.Fail("color", "should hold four numbers (r, g, b, a)");
    }
    if (r.Has("padding")) {
        FieldReader p = r.Object("padding");
        // Each side falls back on its own: an object with only "top": 80 gives 80 above and 50 on
        // the other sides. The arguments follow the constructor's order, not that of the fields.
        o.padding = Padding(p.FloatOr("top", o.padding.top), p.FloatOr("bottom", o.padding.bottom),
                            p.FloatOr("left", o.padding.left), p.FloatOr("right", o.padding.right));
    }
    if (r.Has("frameSprite")) {
        const std::string path = r.String("frameSprite");
        if (r.ok()) {
            o.frameSprite = Sprite::FromResources(path);
            if (!o.frameSprite) r.Fail("frameSprite", "names no picture: " + path);
        }
    }
    if (r.Has("frameType")) {
        const std::string type = r.String("frameType");
        if (type == "Simple")
            o.frameType = ui::ImageType::Simple;
        else if (type == "Filled")
            o.frameType = ui::ImageType::Filled;
        else if (r.ok())
            r.Fail("frameType", "should be \"Simple\" or \"Filled\", found \"" + type + "\"");
    }
    return so;
}

}  // namespace

std::optional<OptionsSO> OptionsSO::Load(std::string_view path, const std::filesystem::path& root) {
    return LoadRecord<OptionsSO>(path, Parse, root);
}

}  // namespace hc::game
