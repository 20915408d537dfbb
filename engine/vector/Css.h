// Style sheets inside SVG art: the <style> elements' rules and the selectors drawings use (type,
// universal, class, id, attribute presence and equality, :root, descendant and child
// combinators, selector lists), matched against the document tree in cascade order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/Xml.h"

namespace hc::vector {

struct CssDeclaration {
    std::string property, value;
    bool important = false;  // the value ended in !important, which is taken off it
};

// Splits "a: b; c: d" into declarations.
std::vector<CssDeclaration> ParseDeclarations(std::string_view block);

// The text with its /* comments */ replaced by spaces; an unclosed one ends it.
std::string StripComments(std::string_view css);

class StyleSheet {
public:
    // Adds the rules of one sheet after those already read. At-rules (@media, @import,
    // @font-face ...) are skipped whole; a rule with a selector we do not understand (sibling
    // combinators, pseudo-classes but :root) never matches, as a browser drops it.
    void Parse(std::string_view css);
    bool Empty() const { return rules_.empty(); }
    size_t RuleCount() const { return rules_.size(); }

    // The declarations for `e`, whose ancestors (root first) are `ancestors`, in the order they
    // apply: lower specificity first, then later rules. Each selector test counts one step
    // against `steps`; once it reaches zero matching stops and returns false.
    bool Match(const XmlElement& e, std::span<const XmlElement* const> ancestors,
               std::vector<const CssDeclaration*>& out, size_t& steps) const;

private:
    struct Compound {
        std::string type;  // empty: any element
        std::string id;
        std::vector<std::string> classes;
        struct Attribute {
            std::string name, value;
            bool hasValue = false;
        };
        std::vector<Attribute> attributes;
        bool root = false;  // :root, the document's root element only
    };
    struct Selector {
        std::vector<Compound> parts;    // left to right
        std::vector<char> combinators;  // between parts[i] and parts[i + 1]: ' ' or '>'
        uint32_t specificity = 0;
    };
    struct Rule {
        Selector selector;
        std::vector<CssDeclaration> declarations;
    };

    static bool ParseSelector(std::string_view text, Selector& out);
    static bool MatchCompound(const Compound& c, const XmlElement& e, bool root);
    // Whether parts[0..part] match among `ancestors`, the nearest last, with `combinator`
    // joining parts[part] to what was matched after it.
    static bool MatchAncestors(const Selector& s, int part, char combinator,
                               std::span<const XmlElement* const> ancestors, size_t& steps);

    std::vector<Rule> rules_;
};

}  // namespace hc::vector
