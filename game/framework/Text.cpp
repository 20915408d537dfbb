/*
 * Writes text to the label the object carries, or to its world text mesh when there is no label.
 * SetText also keeps the string in parameter as a template, and SetData fills a copy of it, so
 * each new set of data starts from the original placeholders.
 */
#include "game/framework/Text.h"

namespace hc::game {

void Text::SetValue(const std::string& value) {
    if (auto* label = Find<ui::Label>())
        label->text = value;
    else if (auto* world = Find<TextMesh>())
        world->text = value;
}

std::string Text::GetValue() {
    auto* label = Find<ui::Label>();
    return label ? label->text : std::string();
}

void Text::SetText(const std::string& text) {
    parameter = text;
    SetValue(text);
}

std::string Text::GetText() {
    return GetValue();
}

void Text::SetData(const std::vector<int>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (int v : values) texts.push_back(std::to_string(v));
    SetData(texts);
}

// With "{0}/{1}" as the template, the values 3 and 5 show "3/5". Values without a placeholder are
// ignored, and placeholders without a value stay visible.
void Text::SetData(const std::vector<std::string>& values) {
    std::string result = parameter;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        // Placeholders one index at a time, as repeated replace calls would do them.
        for (size_t at = result.find(key); at != std::string::npos;
             at = result.find(key, at + values[i].size())) {
            // The search resumes after the inserted text, so a value that contains its own
            // placeholder cannot loop forever.
            result.replace(at, key.size(), values[i]);
        }
    }
    SetValue(result);
}

}  // namespace hc::game
