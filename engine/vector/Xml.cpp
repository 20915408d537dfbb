// Recursive-descent XML reading with a depth limit, so hostile input cannot overflow the stack.
#include "engine/vector/Xml.h"

#include "engine/vector/VectorArt.h"

#include <cctype>
#include <cstdint>
#include <map>

namespace hc::vector {
namespace {

// Turns XML text into a tree of XmlElement in one forward pass, driven by a single cursor, i_,
// that the Reader's methods share and advance. ParseXml makes a fresh Reader for each call.
// Document first passes the prologue, where a DOCTYPE may fill the entity table, then Element
// calls itself for each child and sends attribute values and style text through Decode, which
// looks names up in that table. A failing step records its message through Fail and returns false,
// which unwinds the recursion.
constexpr int kMaxDepth = 200;
// Text that entities of the internal DTD subset may add to the document, all told: drawing
// programs declare a few dozen short style strings; a "billion laughs" file asks for gigabytes.
constexpr size_t kMaxEntityText = 4 << 20;

// Bytes from 0x80 up count as name characters, so UTF-8 names pass through whole without being
// decoded. The cast matters: isalnum is undefined for a negative char.
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, 0x20AC
// becomes E2 82 AC. A value of 0x110000 or more appends nothing.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x110000) {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

// Holds only a view of the text, so the caller's buffer must outlive the reader. The element and
// entity totals run over the whole document, which is why one Reader serves one parse.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool Document(XmlElement& root) {
        // A UTF-8 byte order mark is not white space to SkipSpace, so without this step the root's
        // '<' would not be found.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        if (!SkipMisc()) return false;
        if (i_ >= s_.size() || s_[i_] != '<') return Fail("no root element");
        if (!Element(root, 0)) return false;
        // The result is ignored: once the root is closed, whatever follows it cannot fail the
        // document.
        SkipMisc();
        return true;
    }
    std::string error;

private:
    bool Fail(std::string what) {
        // The first message wins, since it is the one nearest the cause. The offset is wherever i_
        // stands, so callers leave i_ at the trouble spot before failing.
        if (error.empty()) error = what + " at byte " + std::to_string(i_);
        return false;
    }
    // substr throws when i_ is past the end, so i_ must never exceed s_.size(); at exactly the end
    // it compares an empty view and gives false.
    bool StartsWith(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
    void SkipSpace() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    bool SkipPast(std::string_view end) {
        size_t at = s_.find(end, i_);
        if (at == std::string_view::npos) return Fail("unterminated markup");
        i_ = at + end.size();
        return true;
    }
    // Whitespace, comments, processing instructions and the DOCTYPE around the root.
    bool SkipMisc() {
        while (true) {
            SkipSpace();
            if (StartsWith("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (StartsWith("<!--")) {
                // Tested before the plain "<!" case, which would otherwise take a comment for a
                // DOCTYPE.
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("<!")) {
                if (!SkipDoctype()) return false;
            } else {
                return true;
            }
        }
    }
    // The DOCTYPE is skipped, but for the internal general entities it declares
    // (<!ENTITY st0 "fill:#fff;">), which some drawing programs use for styles and namespaces.
    bool SkipDoctype() {
        // Depth inside the internal subset. In <!DOCTYPE svg [<!ENTITY a "x">]> the first '>'
        // comes at depth 1 and is passed over; the last comes at depth 0 and ends the DOCTYPE.
        int bracket = 0;
        for (; i_ < s_.size(); ++i_) {
            char c = s_[i_];
            if (c == '[') ++bracket;
            if (c == ']') --bracket;
            if (bracket > 0 && StartsWith("<!ENTITY")) ReadEntity();
            if (c == '>' && bracket <= 0) {
                ++i_;
                return true;
            }
        }
        return Fail("unterminated DOCTYPE");
    }
    // One declaration at i_; parameter and external entities are left alone. Their text is
    // taken as written: references inside it are not expanded again.
    void ReadEntity() {
        // Works on its own cursor, so an early return leaves i_ untouched and the caller goes on
        // scanning character by character. The 8 is the length of "<!ENTITY".
        size_t k = i_ + 8;
        auto space = [&] {
            while (k < s_.size() && std::isspace(static_cast<unsigned char>(s_[k]))) ++k;
        };
        space();
        if (k >= s_.size() || s_[k] == '%') return;
        size_t start = k;
        while (k < s_.size() && NameChar(s_[k])) ++k;
        std::string name(s_.substr(start, k - start));
        space();
        if (name.empty() || k >= s_.size() || (s_[k] != '"' && s_[k] != '\'')) return;
        char q = s_[k++];
        size_t end = s_.find(q, k);
        if (end == std::string_view::npos) return;
        // emplace keeps an existing entry, so the first declaration of a name stands, as XML
        // requires.
        entities_.emplace(std::move(name), std::string(s_.substr(k, end - k)));
        // Jumping to the closing quote also keeps brackets and '>' inside the entity's text out of
        // the caller's depth count.
        i_ = end;  // the closing '>' is passed over by the caller's loop
    }
    bool Name(std::string& out) {
        size_t start = i_;
        while (i_ < s_.size() && NameChar(s_[i_])) ++i_;
        if (i_ == start) return Fail("expected a name");
        out.assign(s_.substr(start, i_ - start));
        return true;
    }
    // Replaces `out` with `raw`, its references resolved in a single pass. Replacement text is not
    // scanned again, so "&amp;lt;" yields "&lt;" and not "<".
    bool Decode(std::string_view raw, std::string& out) {
        out.clear();
        for (size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] != '&') {
                out += raw[k];
                continue;
            }
            size_t semi = raw.find(';', k);
            if (semi == std::string_view::npos) return Fail("bad entity");
            std::string_view ent = raw.substr(k + 1, semi - k - 1);
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                uint32_t cp = 0;
                bool hex = ent[1] == 'x' || ent[1] == 'X';
                for (size_t j = hex ? 2 : 1; j < ent.size(); ++j) {
                    int d = std::isdigit(static_cast<unsigned char>(ent[j])) ? ent[j] - '0'
                            : hex && std::isxdigit(static_cast<unsigned char>(ent[j]))
                                ? (std::tolower(static_cast<unsigned char>(ent[j])) - 'a' + 10)
                                : -1;
                    // Checking cp before it is multiplied keeps the sum within 32 bits: at most
                    // 0x10ffff * 16 + 15. The last digit can still carry it past the Unicode
                    // range, and AppendUtf8 then adds nothing.
                    if (d < 0 || cp > 0x10ffff) return Fail("bad character reference");
                    cp = cp * (hex ? 16 : 10) + uint32_t(d);
                }
                AppendUtf8(out, cp);
            } else if (auto it = entities_.find(std::string(ent)); it != entities_.end()) {
                // Counted at each use, not at the declaration, and before the text is appended. An
                // entity of 65,536 bytes fits 64 times, exactly 4 MiB; the 65th use fails.
                entityText_ += it->second.size();
                if (entityText_ > kMaxEntityText)
                    return Fail("entities that add more than " + std::to_string(kMaxEntityText) +
                                " bytes of text (entity budget)");
                out += it->second;
            } else {
                // Unknown entities: keep the text as written.
                out.append(raw.substr(k, semi - k + 1));
            }
            k = semi;
        }
        return true;
    }
    static std::string StripPrefix(std::string name) {
        size_t colon = name.find(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
    // Expects i_ on the element's '<' and, on success, leaves it just past the '>' of the closing
    // or self-closing tag. On failure `el` stays partly filled.
    bool Element(XmlElement& el, int depth) {
        // The root is depth 0, so 201 levels are accepted and the next one fails.
        if (depth > kMaxDepth) return Fail("elements nested too deeply");
        if (++elements_ > budget::kMaxElements)
            return Fail("more than " + std::to_string(budget::kMaxElements) +
                        " elements (element budget)");
        ++i_;  // '<'
        std::string raw;
        if (!Name(raw)) return false;
        // The tree keeps the local name ("svg:path" becomes "path"), while `raw` keeps the prefix
        // because the closing tag must match it exactly. Attribute keys keep their prefix.
        el.name = StripPrefix(raw);
        while (true) {
            SkipSpace();
            if (i_ >= s_.size()) return Fail("truncated tag <" + raw + ">");
            if (StartsWith("/>")) {
                i_ += 2;
                return true;
            }
            if (s_[i_] == '>') {
                ++i_;
                break;
            }
            std::string key;
            if (!Name(key)) return false;
            SkipSpace();
            if (i_ >= s_.size() || s_[i_] != '=') return Fail("expected = after " + key);
            ++i_;
            SkipSpace();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\''))
                return Fail("expected a quoted value");
            char q = s_[i_++];
            // Only the same quote character ends the value, so the other kind, and '>', may appear
            // inside it.
            size_t end = s_.find(q, i_);
            if (end == std::string_view::npos) return Fail("unterminated attribute " + key);
            std::string value;
            if (!Decode(s_.substr(i_, end - i_), value)) return false;
            // Moved only after decoding, so a bad entity is reported at the start of its value.
            i_ = end + 1;
            el.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content.
        bool keepText = el.name == "style";
        while (true) {
            size_t lt = s_.find('<', i_);
            if (lt == std::string_view::npos) {
                i_ = s_.size();
                return Fail("truncated: <" + raw + "> is never closed");
            }
            if (keepText && lt > i_) {
                // Style text may come in several runs split by comments or CDATA. Decode clears
                // its output, so each run is decoded apart and then appended.
                std::string decoded;
                if (!Decode(s_.substr(i_, lt - i_), decoded)) return false;
                el.text += decoded;
            }
            i_ = lt;
            if (StartsWith("</")) {
                i_ += 2;
                std::string closing;
                if (!Name(closing)) return false;
                if (closing != raw) return Fail("</" + closing + "> closes <" + raw + ">");
                SkipSpace();
                if (i_ >= s_.size() || s_[i_] != '>') return Fail("truncated closing tag");
                ++i_;
                return true;
            }
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("<![CDATA[")) {
                size_t from = i_ + 9;
                if (!SkipPast("]]>")) return false;
                // CDATA is copied without decoding, since '&' is literal there. i_ is now past
                // "]]>", hence the 3 taken off.
                if (keepText) el.text.append(s_.substr(from, i_ - 3 - from));
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (StartsWith("<!")) {
                return Fail("unexpected markup");
            } else {
                el.children.emplace_back();
                // The child is filled in place. This list does not grow again until the call
                // returns, so the reference to its last entry stays good.
                if (!Element(el.children.back(), depth + 1)) return false;
            }
        }
    }

    std::string_view s_;
    size_t i_ = 0;
    size_t elements_ = 0;
    std::map<std::string, std::string, std::less<>> entities_;
    size_t entityText_ = 0;
};

}  // namespace

// Matches the key as written, prefix included, so "href" does not find "xlink:href". With
// duplicates the first wins. The pointer refers into `attributes` and lasts only while that list
// is unchanged.
const std::string* XmlElement::Attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

// `error` is written only on failure, and `root` may then hold a partial tree that callers should
// not use.
bool ParseXml(std::string_view text, XmlElement& root, std::string& error) {
    Reader r(text);
    if (!r.Document(root)) {
        error = r.error;
        return false;
    }
    return true;
}

}  // namespace hc::vector
