// A label that fills a template: "{0}", "{1}", ... in `parameter` are replaced by SetData's values
// and the result is written into whichever text component the object carries.
#pragma once

#include <string>
#include <vector>

#include "game/framework/Node.h"

namespace hc::game {

class Text : public Node {
public:
    std::string parameter;

    // Into the first of: the on-screen label, the world text.
    virtual void SetValue(const std::string& value);
    // The on-screen label's text; empty without one.
    virtual std::string GetValue();
    virtual void SetText(const std::string& text);
    virtual std::string GetText();
    // `parameter` stays as it is, so SetData can be called again with new values.
    virtual void SetData(const std::vector<int>& values);
    virtual void SetData(const std::vector<std::string>& values);
};

}  // namespace hc::game
