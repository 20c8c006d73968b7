#include "content/json_reader.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/services/log.h"

namespace hh {

using nlohmann::json;

std::string inQuotes(std::string_view s) {
    constexpr size_t kMax = 80, kHead = 40, kTail = 36;
    auto clean = [](std::string_view part) { return printable(part); };
    if (s.size() <= kMax) return "\"" + clean(s) + "\"";
    // Cut on character boundaries: never inside a UTF-8 sequence.
    size_t head = kHead, tail = s.size() - kTail;
    while (head > 0 && (static_cast<unsigned char>(s[head]) & 0xC0) == 0x80) --head;
    while (tail < s.size() && (static_cast<unsigned char>(s[tail]) & 0xC0) == 0x80) ++tail;
    return "\"" + clean(s.substr(0, head)) + "..." + clean(s.substr(tail)) + "\" (" + std::to_string(s.size()) +
           " bytes)";
}

std::string contentError(const std::string& file, const std::string& objectPath, const std::string& field,
                         const std::string& why) {
    std::string e = file;
    if (!objectPath.empty()) e += ": object " + inQuotes(objectPath);
    if (!field.empty()) e += (objectPath.empty() ? ": field " : ", field ") + inQuotes(field);
    return e + ": " + why;
}

namespace {

enum class Role { root, objectList, object, componentList, component, camera, spriteList, sprite, value };

struct Frame {
    Role role;
    json* node;
    std::string key;  // the key being read (objects)
    size_t index = 0;  // elements so far (arrays)
    std::string name;  // an object's or sprite's "name", a component's "type", once read
};

// Builds the document like nlohmann's own DOM reader, and knows at each point
// which object and field it is in, for the message and the depth limits.
class Reader : public nlohmann::json_sax<json> {
public:
    Reader(ContentFile kind, const std::string& text) : kind_(kind), text_(text) {}

    json root;
    std::string why;

    bool null() override { return put(json(nullptr)); }
    bool boolean(bool v) override { return put(json(v)); }
    bool number_integer(number_integer_t v) override { return put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
    bool number_float(number_float_t v, const string_t& s) override {
        // Every number of a content file ends up as a float.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return fail("number out of range: " + inQuotes(s));
        return put(json(v));
    }
    bool string(string_t& v) override {
        // A NUL would end the text early wherever it is passed on as a C string.
        if (v.find('\0') != std::string::npos) return fail("a NUL byte in the text " + inQuotes(v));
        if (!frames_.empty()) {
            Frame& f = frames_.back();
            bool named = (f.role == Role::object || f.role == Role::sprite) && f.key == "name";
            if (named || (f.role == Role::component && f.key == "type")) f.name = v;
        }
        return put(json(std::move(v)));
    }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        f.key = k;
        if (k.find('\0') != std::string::npos) return fail("a NUL byte in the key " + inQuotes(k));
        // The last one would silently win: the file says two things at once.
        if (f.node->contains(k)) return fail("the key " + inQuotes(k) + " appears twice");
        slot_ = &(*f.node)[k];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& ex) override {
        if (ex.id == 406) {
            why = "number out of range: " + inQuotes(lastToken);
        } else {
            // nlohmann's text: "[json.exception...] parse error at line L, column C: REASON; last read: 'TOKEN'".
            std::string what = ex.what();
            size_t at = what.find("column ");
            at = at == std::string::npos ? std::string::npos : what.find(": ", at);
            std::string reason = at == std::string::npos ? what : what.substr(at + 2);
            size_t last = reason.find("; last read:");
            if (last != std::string::npos) reason = reason.substr(0, last);
            if (reason.size() > 160) reason = reason.substr(0, 160) + "...";
            why = "not valid JSON (" + lineColumn(tokenStart(position)) + "): " + reason;
            if (!lastToken.empty()) why += "; last read: " + inQuotes(lastToken);
        }
        where();
        return false;
    }

    std::string objectPath, field;

private:
    bool fail(std::string w) {
        why = std::move(w);
        where();
        return false;
    }

    // The parser stops on the last character of the token it could not
    // take; a person looks for where that token begins.
    size_t tokenStart(size_t position) const {
        if (position == 0 || position > text_.size()) return position;
        size_t i = position - 1;  // the last character read
        auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-'; };
        if (text_[i] == '"') {
            size_t j = i;
            while (j > 0) {
                --j;
                if (text_[j] != '"') continue;
                size_t slashes = 0;
                while (j > slashes && text_[j - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) return j + 1;
            }
            return position;
        }
        if (!word(text_[i])) return position;
        while (i > 0 && word(text_[i - 1])) --i;
        return i + 1;
    }

    std::string lineColumn(size_t position) const {
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(col);
    }

    // The object path and the field at the point of the error.
    void where() {
        objectPath.clear();
        field.clear();
        for (const Frame& f : frames_) {
            switch (f.role) {
                case Role::root:
                    field = f.key;
                    break;
                case Role::object:
                    objectPath += (objectPath.empty() ? "" : "/") + (f.name.empty() ? std::string("?") : f.name);
                    field = f.key;
                    break;
                case Role::component:
                    field = (f.name.empty() ? std::string("components") : f.name) + (f.key.empty() ? "" : "." + f.key);
                    break;
                case Role::camera:
                    field = "camera" + (f.key.empty() ? "" : "." + f.key);
                    break;
                case Role::sprite:
                    field = "sprites/" + (f.name.empty() ? std::string("?") : f.name) + (f.key.empty() ? "" : "." + f.key);
                    break;
                case Role::objectList:
                case Role::componentList:
                case Role::spriteList:
                    break;
                case Role::value:
                    return;
            }
        }
    }

    Role childRole(bool isObject) const {
        if (frames_.empty()) return isObject ? Role::root : Role::value;
        const Frame& top = frames_.back();
        const std::string& k = top.key;
        switch (top.role) {
            case Role::root:
                if (kind_ == ContentFile::sprites) return !isObject && k == "sprites" ? Role::spriteList : Role::value;
                if (!isObject && (k == "objects" || k == "templates")) return Role::objectList;
                if (kind_ == ContentFile::scene && isObject && k == "camera") return Role::camera;
                return Role::value;
            case Role::objectList:
                return isObject ? Role::object : Role::value;
            case Role::object:
                if (!isObject && k == "children") return Role::objectList;
                if (!isObject && k == "components") return Role::componentList;
                return Role::value;
            case Role::componentList:
                return isObject ? Role::component : Role::value;
            case Role::spriteList:
                return isObject ? Role::sprite : Role::value;
            default:
                return Role::value;
        }
    }

    bool open(bool isObject) {
        Role role = childRole(isObject);
        if (role == Role::object && ++objects_ > kMaxDepth)
            return fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (role == Role::value && ++values_ > kMaxDepth)
            return fail("values nested deeper than " + std::to_string(kMaxDepth) + " levels");
        json* node = place(isObject ? json::object() : json::array());
        frames_.push_back({role, node, {}, 0, {}});
        return true;
    }

    bool close() {
        if (frames_.back().role == Role::object) --objects_;
        if (frames_.back().role == Role::value) --values_;
        frames_.pop_back();
        return true;
    }

    bool put(json v) {
        place(std::move(v));
        return true;
    }

    // An open container is always the last element of its parent, and
    // nothing is added to the parent until it closes, so the pointers kept
    // in the frames stay valid.
    json* place(json v) {
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = frames_.back();
        if (top.node->is_array()) {
            ++top.index;
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    ContentFile kind_;
    const std::string& text_;
    std::vector<Frame> frames_;
    json* slot_ = nullptr;
    int objects_ = 0, values_ = 0;
};

}  // namespace

bool readJson(const std::string& text, const std::string& file, ContentFile kind, json& out, std::string& error) {
    Reader r(kind, text);
    bool ok = false;
#if defined(__cpp_exceptions)
    try {
#endif
        // Through pointers, as every JSON text of the game is read: one parser in the program.
        ok = json::sax_parse(text.data(), text.data() + text.size(), &r);
#if defined(__cpp_exceptions)
    } catch (const std::exception& e) {
        // The reader reports through parse_error; this is the last guard (the
        // page, built without exceptions, has only parse_error).
        r.why = std::string("cannot read: ") + e.what();
    }
#endif
    if (!ok) {
        error = contentError(file, r.objectPath, r.field, r.why.empty() ? "not valid JSON" : r.why);
        return false;
    }
    out = std::move(r.root);
    return true;
}

}  // namespace hh
