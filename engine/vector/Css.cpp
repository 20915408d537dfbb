// Style sheet reading and selector matching, right to left as browsers do: the last compound
// against the element, then the rest against its ancestors.
#include "engine/vector/Css.h"

#include <algorithm>
#include <cctype>

#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

// Bytes from 0x80 up are accepted so that UTF-8 names pass whole. The cast is needed because
// `isalnum` is undefined for negative values.
bool IdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string StripCommentsIn(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (size_t i = 0; i < css.size();) {
        if (css.compare(i, 2, "/*") == 0) {
            size_t end = css.find("*/", i + 2);
            // An unclosed comment swallows the rest of the sheet.
            if (end == std::string_view::npos) break;
            i = end + 2;
            out += ' ';
        } else {
            out += css[i++];
        }
    }
    return out;
}

// The end of a { } block that opens at `open`, or npos when it never closes.
size_t BlockEnd(std::string_view s, size_t open) {
    // Counting depth lets a block at-rule with rules nested inside be skipped as one piece.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// Selectors longer than this are not drawings' selectors; they are dropped.
constexpr size_t kMaxCompounds = 32;

}  // namespace

std::string StripComments(std::string_view css) {
    return StripCommentsIn(css);
}

// Splits at semicolons, then at the first colon, so a value may hold further colons. Pieces
// without a colon or with an empty name are dropped; an empty value is kept.
std::vector<CssDeclaration> ParseDeclarations(std::string_view block) {
    std::vector<CssDeclaration> out;
    while (!block.empty()) {
        size_t semi = block.find(';');
        std::string_view decl = block.substr(0, semi);
        size_t colon = decl.find(':');
        if (colon != std::string_view::npos) {
            std::string_view key = Trim(decl.substr(0, colon)),
                             value = Trim(decl.substr(colon + 1));
            const bool important = value.ends_with("!important");
            // "!important" is 10 characters long; "red !important" leaves "red" with the flag set.
            if (important) value = Trim(value.substr(0, value.size() - 10));
            if (!key.empty()) out.push_back({std::string(key), std::string(value), important});
        }
        if (semi == std::string_view::npos) break;
        block.remove_prefix(semi + 1);
    }
    return out;
}

// Adds to the rules already held, so several sheets can be parsed in turn, and at equal
// specificity the later one wins in Match.
void StyleSheet::Parse(std::string_view input) {
    std::string text = StripCommentsIn(input);
    std::string_view s = text;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (IsSpace(s[i]) || s[i] == ';')) ++i;
        if (i >= s.size()) break;
        size_t open = s.find('{', i);
        if (s[i] == '@') {
            // @import ...; ends at its semicolon, a block at-rule at its closing brace.
            size_t semi = s.find(';', i);
            // The semicolon ends the at-rule when it comes before any brace. In "@media x { a { b:
            // c; } }" the brace comes first, so the whole block is taken below.
            if (semi != std::string_view::npos && (open == std::string_view::npos || semi < open)) {
                i = semi + 1;
                continue;
            }
        }
        if (open == std::string_view::npos) break;
        size_t close = BlockEnd(s, open);
        // An unclosed block runs to the end of the sheet.
        if (close == std::string_view::npos) close = s.size();
        std::string_view prelude = Trim(s.substr(i, open - i));
        std::string_view body = s.substr(open + 1, std::max(open + 1, close) - open - 1);
        i = close + 1;
        // Block at-rules are dropped with all they contain, so rules inside @media do not apply.
        if (prelude.empty() || prelude.front() == '@') continue;
        std::vector<CssDeclaration> decls = ParseDeclarations(body);
        if (decls.empty()) continue;
        // A selector list: each selector is a rule of its own, with its own specificity.
        while (!prelude.empty()) {
            size_t comma = prelude.find(',');
            Selector sel;
            // A selector that cannot be read drops out alone; the others in its list still get the
            // declarations.
            if (ParseSelector(Trim(prelude.substr(0, comma)), sel))
                rules_.push_back({std::move(sel), decls});
            if (comma == std::string_view::npos) break;
            prelude.remove_prefix(comma + 1);
        }
    }
}

// Reads compounds from left to right. `combinators[k]` stands between `parts[k]` and `parts[k +
// 1]`, so there is one fewer of them: "g > rect.a" gives two parts and one '>'. On false, `out`
// may be half filled and must be thrown away.
bool StyleSheet::ParseSelector(std::string_view t, Selector& out) {
    if (t.empty()) return false;
    uint32_t ids = 0, classes = 0, types = 0;
    size_t i = 0;
    char combinator = 0;
    auto ident = [&](std::string& into) {
        size_t start = i;
        while (i < t.size() && IdentChar(t[i])) ++i;
        into.assign(t.substr(start, i - start));
        return !into.empty();
    };
    while (i < t.size()) {
        Compound c;
        bool any = false;
        if (t[i] == '*') {
            ++i;
            any = true;
        } else if (IdentChar(t[i])) {
            ident(c.type);
            ++types;
            any = true;
        }
        while (i < t.size() && !IsSpace(t[i]) && t[i] != '>') {
            char k = t[i++];
            if (k == '#') {
                if (!ident(c.id)) return false;
                ++ids;
            } else if (k == '.') {
                std::string cls;
                if (!ident(cls)) return false;
                c.classes.push_back(std::move(cls));
                ++classes;
            } else if (k == '[') {
                size_t end = t.find(']', i);
                if (end == std::string_view::npos) return false;
                std::string_view inside = Trim(t.substr(i, end - i));
                i = end + 1;
                Compound::Attribute a;
                size_t eq = inside.find('=');
                if (eq == std::string_view::npos) {
                    a.name = std::string(inside);
                } else {
                    // Operators such as ~= and ^= leave their extra sign just before the '='.
                    if (eq > 0 &&
                        std::string_view("~|^$*").find(inside[eq - 1]) != std::string_view::npos)
                        return false;  // substring matches: not in drawings
                    a.name = std::string(Trim(inside.substr(0, eq)));
                    std::string_view v = Trim(inside.substr(eq + 1));
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') &&
                        v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    a.value = std::string(v);
                    a.hasValue = true;
                }
                if (a.name.empty()) return false;
                c.attributes.push_back(std::move(a));
                ++classes;
            } else if (k == ':' && t.substr(i).starts_with("root") &&
                       (i + 4 >= t.size() || !IdentChar(t[i + 4]))) {
                // `i` is already past the colon, so this skips "root"; a longer name such as
                // ":rooted" is refused below.
                i += 4;
                c.root = true;
                ++classes;
            } else {
                return false;  // other pseudo-classes, sibling combinators, namespaces
            }
            any = true;
        }
        // Nothing was read, as with a leading '>'. Without this return the selector would gain an
        // empty compound that matches any element.
        if (!any) return false;
        // Plain white space leaves `combinator` at 0, which is stored as the descendant combinator
        // ' '.
        if (!out.parts.empty()) out.combinators.push_back(combinator ? combinator : ' ');
        out.parts.push_back(std::move(c));
        // The limit also bounds how deep MatchAncestors can recurse, since it goes one level down
        // per compound.
        if (out.parts.size() > kMaxCompounds) return false;
        combinator = 0;
        while (i < t.size() && (IsSpace(t[i]) || t[i] == '>')) {
            if (t[i] == '>') {
                if (combinator == '>') return false;
                combinator = '>';
            }
            ++i;
        }
        if (i >= t.size() && combinator == '>') return false;
    }
    // Each count has a byte of its own and is capped at 255, so no number of classes can outrank
    // an id. "g > rect.a" has one class and two types: 1 << 8 | 2 = 258.
    out.specificity =
        std::min(ids, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u);
    return !out.parts.empty();
}

// Each condition the compound names must hold; one that names none, as '*' does, matches any
// element.
bool StyleSheet::MatchCompound(const Compound& c, const XmlElement& e, bool root) {
    if (c.root && !root) return false;
    if (!c.type.empty() && c.type != e.name) return false;
    if (!c.id.empty()) {
        const std::string* id = e.Attribute("id");
        if (!id || *id != c.id) return false;
    }
    if (!c.classes.empty()) {
        const std::string* cls = e.Attribute("class");
        if (!cls) return false;
        for (const std::string& want : c.classes) {
            bool found = false;
            std::string_view rest = *cls;
            // Walks the class list word by word, so "big" does not match class="bigger".
            while (!found && !rest.empty()) {
                while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
                size_t end = 0;
                while (end < rest.size() && !IsSpace(rest[end])) ++end;
                found = rest.substr(0, end) == want;
                rest.remove_prefix(end);
            }
            if (!found) return false;
        }
    }
    for (const Compound::Attribute& a : c.attributes) {
        const std::string* v = e.Attribute(a.name);
        // An attribute selector without a value asks just that the attribute is present.
        if (!v || (a.hasValue && *v != a.value)) return false;
    }
    return true;
}

// `ancestors` runs from the root to the parent, so the search starts at the back. If a match
// leaves the rest of the selector unmet, it tries further up: for "a > b c" under a, b, b the
// inner b fails because its parent is a b, and the outer one succeeds.
bool StyleSheet::MatchAncestors(const Selector& s, int part, char combinator,
                                std::span<const XmlElement* const> ancestors, size_t& steps) {
    if (part < 0) return true;
    for (size_t k = ancestors.size(); k-- > 0;) {
        // `steps` is shared by the whole search and caps its backtracking. False here can mean "no
        // match" or "out of steps"; Match tells them apart by looking at the counter.
        if (steps == 0) return false;
        --steps;
        if (MatchCompound(s.parts[size_t(part)], *ancestors[k], k == 0)) {
            char next = part > 0 ? s.combinators[size_t(part) - 1] : ' ';
            if (MatchAncestors(s, part - 1, next, ancestors.first(k), steps)) return true;
        }
        if (combinator == '>') break;  // only the parent may match
    }
    return false;
}

// Returns false when the steps run out, with `out` left empty; an element that no rule matches
// returns true. Each rule costs a step, and so does each ancestor tried.
bool StyleSheet::Match(const XmlElement& e, std::span<const XmlElement* const> ancestors,
                       std::vector<const CssDeclaration*>& out, size_t& steps) const {
    out.clear();
    std::vector<std::pair<uint32_t, size_t>> hits;  // specificity, rule index
    for (size_t r = 0; r < rules_.size(); ++r) {
        if (steps == 0) return false;
        --steps;
        const Selector& s = rules_[r].selector;
        int last = int(s.parts.size()) - 1;
        // An element without ancestors is the root, which is what `:root` is tested against.
        if (!MatchCompound(s.parts.back(), e, ancestors.empty())) continue;
        char next = last > 0 ? s.combinators[size_t(last) - 1] : ' ';
        if (MatchAncestors(s, last - 1, next, ancestors, steps)) hits.push_back({s.specificity, r});
        if (steps == 0) return false;
    }
    // Pairs sort by specificity and then by rule index, so the strongest declaration comes last
    // and a caller that applies them in order ends with the right one. The `!important` flag plays
    // no part in this order.
    std::stable_sort(hits.begin(), hits.end());
    // The pointers lead into `rules_`, so they must not be kept across another call to Parse.
    for (const auto& [spec, r] : hits)
        for (const CssDeclaration& d : rules_[r].declarations) out.push_back(&d);
    return true;
}

}  // namespace hc::vector
