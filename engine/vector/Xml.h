// A small XML reader: elements and attributes, which is all SVG art needs, and the text of
// <style> elements (character data and CDATA) for their style sheets. Other text, comments,
// processing instructions and the DOCTYPE are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hc::vector {

struct XmlElement {
    std::string name;  // without a namespace prefix ("svg:path" reads as "path")
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;  // <style> elements only
    const std::string* Attribute(std::string_view key) const;
};

// False with `error` set (and `root` untouched or partial) on malformed or truncated input.
bool ParseXml(std::string_view text, XmlElement& root, std::string& error);

}  // namespace hc::vector
