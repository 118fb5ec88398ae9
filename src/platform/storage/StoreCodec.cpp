/*
 * Converts named typed objects to JSON text and back by letting each object's persist() walk a
 * visitor. For writing, encode() passes every property to one JsonWriter for counting before it
 * writes the first, so an object shared between properties gets an id where it first appears and a
 * reference after that. For reading, decode() lets Parser fill a Tree, then hands it to one
 * JsonReader, which creates objects through StoredClassRegistry and has persist() fetch their
 * fields by key. Strings in the Tree may point into the input text, so both must live until the
 * objects are built. Broken structure throws StoreFormatError, while bad UTF-8 and unread keys are
 * tolerated and reported.
 */
#include "platform/storage/StoreCodec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/storage/StoredClassRegistry.h"

// The record is written on every update, with hundreds of flowers in it, so the
// codec streams JSON straight into a string and reads it through a flat parse
// tree instead of building a general JSON document.

namespace platform {

namespace {

// These keys share the JSON object with the fields that persist() names, so a field must not use
// one of them. JsonWriter::writeValue() spells the same keys out in its literals; change both
// places together.
constexpr std::string_view CLASS_KEY = "$class";
constexpr std::string_view ID_KEY = "$id";
constexpr std::string_view REF_KEY = "$ref";

// ---- writing ----------------------------------------------------------------

void appendString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;  // start of the characters that need no escape
    // Copies unescaped stretches in one go: for a"b the quote at index 1 flushes a, sets run to 2
    // and adds the escape, and the append after the loop adds b. Bytes from 0x80 up pass through,
    // so UTF-8 text stays as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned matters: as a negative char, a byte above 0x7F would compare below 0x20 and be
        // taken for a control character.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

template <class N>
void appendNumber(std::string& out, N value) {
    // The shortest form of a double needs at most 24 characters and an int 11, so to_chars has
    // room and its error code is not checked.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Walks the objects twice: once to count how often each is reached (so only
// shared ones get an id), then to write them.
class JsonWriter final : public StoredFields {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    bool reading() const override { return false; }

    // Appends nothing to the output. Run it for every root before the first write(): without the
    // counts no object gets an id, shared objects are written out repeatedly and a cycle recurses
    // without end.
    void count(const std::shared_ptr<Storable>& object) {
        counting_ = true;
        writeValue(object);
        counting_ = false;
    }
    void write(const std::shared_ptr<Storable>& object) { writeValue(object); }

    void field(const char* key, int& value) override {
        // Plain values reach no objects, so the counting pass skips them, here and in the
        // overloads below.
        if (counting_) return;
        appendKey(key);
        appendNumber(out_, value);
    }
    void field(const char* key, double& value) override {
        if (counting_) return;
        appendKey(key);
        // JSON has no NaN or infinities; they are written as null and read back as NaN.
        if (std::isfinite(value))
            appendNumber(out_, value);
        else
            out_ += "null";
    }
    void field(const char* key, bool& value) override {
        if (counting_) return;
        appendKey(key);
        out_ += value ? "true" : "false";
    }
    void field(const char* key, std::string& value) override {
        if (counting_) return;
        appendKey(key);
        appendString(out_, value);
    }
    void field(const char* key, std::vector<int>& value) override {
        if (counting_) return;
        appendKey(key);
        out_ += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out_ += ',';
            appendNumber(out_, value[i]);
        }
        out_ += ']';
    }

protected:
    void writeObject(const char* key, const std::shared_ptr<Storable>& value) override {
        if (!counting_) appendKey(key);
        writeValue(value);
    }
    // The template field() calls in StoredFields ask reading() first and take the write path here;
    // false would mean that the key is absent.
    bool readObject(const char*, std::shared_ptr<Storable>&) override { return false; }
    void writeList(const char* key, const std::vector<std::shared_ptr<Storable>>& items) override {
        if (!counting_) {
            appendKey(key);
            out_ += '[';
        }
        // The counting pass visits the items too, or objects shared through lists would get no id.
        // A null item is written as null and so keeps its position.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i && !counting_) out_ += ',';
            writeValue(items[i]);
        }
        if (!counting_) out_ += ']';
    }
    bool readList(const char*, std::vector<std::shared_ptr<Storable>>&) override { return false; }

private:
    // The leading comma is valid because writeValue() has put out "$class" before persist() names
    // its first field.
    void appendKey(const char* key) {
        out_ += ',';
        appendString(out_, key);
        out_ += ':';
    }

    void writeValue(const std::shared_ptr<Storable>& object) {
        const Storable* raw = object.get();
        if (counting_) {
            // Descends only on the first visit, which also ends the walk on cycles. Later visits
            // just raise the count, so an object held by two fields ends at 2. persist() must
            // reach the same objects in both passes for the counts to hold.
            if (raw && ++timesReached_.try_emplace(raw, 0).first->second == 1) object->persist(*this);
            return;
        }
        if (!raw) {
            out_ += "null";
            return;
        }
        // Only shared objects are in ids_, so finding one here means that its full form is already
        // in the output. With id 1 the second holder gets {"$ref":1}.
        if (auto written = ids_.find(raw); written != ids_.end()) {
            out_ += "{\"$ref\":";
            appendNumber(out_, written->second);
            out_ += '}';
            return;
        }
        const Storable& stored = *object;
        const std::string* name = StoredClassRegistry::nameOf(stored);
        if (!name)
            throw StoreFormatError(std::string("class ") + typeid(stored).name() + " is not registered");
        out_ += "{\"$class\":";
        appendString(out_, *name);
        // Ids go in before the fields, so an object that reaches itself refers back to itself.
        if (auto reached = timesReached_.find(raw); reached != timesReached_.end() && reached->second > 1) {
            int id = nextId_++;
            ids_.emplace(raw, id);
            out_ += ",\"$id\":";
            appendNumber(out_, id);
        }
        object->persist(*this);
        out_ += '}';
    }

    std::string& out_;
    bool counting_ = false;
    // Both maps are keyed by address, so the objects must stay alive and in place until the writer
    // is done.
    std::unordered_map<const Storable*, int> timesReached_;
    std::unordered_map<const Storable*, int> ids_;
    int nextId_ = 1;
};

// ---- reading ----------------------------------------------------------------

struct Node {
    // The kind tells which of the fields below holds the value. Int and Double are kept apart so
    // that an integer field can refuse a number written with a fraction or an exponent.
    enum Kind : std::uint8_t { Null, Bool, Int, Double, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    long long integer = 0;
    double number = 0;
    std::string_view text;    // strings
    std::uint32_t first = 0;  // children, in Tree::members
    std::uint32_t count = 0;
};

struct Member {
    std::string_view key;  // empty for array elements
    Node value;
};

// A parse of the whole document: every container's members lie contiguously in
// `members`; strings point into the input, or into `unescaped` when they held escapes.
struct Tree {
    // Nodes refer to this vector by index, not by pointer, because it can reallocate while the
    // parse goes on.
    std::vector<Member> members;
    // Appending to a deque leaves its elements where they are, so views into earlier strings stay
    // valid. In a vector, growth would move short strings and leave their views dangling.
    std::deque<std::string> unescaped;
    Node root;
    // Counts repairs to keys as well as values; each lone surrogate escape adds one of its own.
    int repairedStrings = 0;
};

// The length of the valid UTF-8 sequence starting at text[i], or 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    // C0 and C1 could only start overlong forms, and bytes from F5 up would pass U+10FFFF, so
    // neither group gets a length. A continuation byte in the leading position gets none either.
    std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // The length is at least 2 here, so this byte exists. Four lead bytes allow a narrower range
    // for it: E0 80 80 passes the continuation test above, yet would spell U+0000 in three bytes.
    const unsigned char second = byte(i + 1);
    if (c == 0xE0 && second < 0xA0) return 0;  // overlong
    if (c == 0xED && second > 0x9F) return 0;  // a surrogate
    if (c == 0xF0 && second < 0x90) return 0;  // overlong
    if (c == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
    return length;
}

// Empty text is valid. Parser::string() uses this check to decide whether it can hand out a view
// of the input without a copy.
bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Every byte that starts no valid sequence becomes U+FFFD, so the record is
// valid JSON for other tools once it is written back.
std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8SequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by a single byte, so that valid text right after the damage is found again.
            // E2 82 followed by x becomes two U+FFFD and then x.
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    return out;
}

// A recursive descent parser that makes one pass over the text. pos_ is the next unread byte and
// does not go beyond the end of the text.
class Parser {
public:
    Parser(std::string_view text, Tree& tree) : s_(text), tree_(tree) {}

    void parse() {
        skipSpace();
        tree_.root = value(0);
        skipSpace();
        if (pos_ != s_.size()) fail("text after the document");
    }

private:
    // Bounds the recursion of value() and container(), and with it that of JsonReader, which
    // descends the same tree. The root is at depth 0; a value at depth 256 is still read and one
    // at 257 throws.
    static constexpr int MAX_DEPTH = 256;

    [[noreturn]] void fail(const char* what) const {
        throw StoreFormatError(std::string("not JSON: ") + what + " at byte " + std::to_string(pos_));
    }

    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }

    bool take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Compares just the word's own length. In truex the leftover x is rejected by the caller,
    // which expects a comma, a closing bracket or the end of the document.
    void literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) fail("an unknown word");
        pos_ += word.size();
    }

    // Expects white space to be skipped already and chooses by the first character. Anything that
    // starts no other kind goes to number(), which rejects it when it finds no digits.
    Node value(int depth) {
        if (depth > MAX_DEPTH) fail("nesting too deep");
        if (pos_ >= s_.size()) fail("the document ends early");
        Node node;
        switch (s_[pos_]) {
            case '{':
                container(node, Node::Object, '}', depth);
                break;
            case '[':
                container(node, Node::Array, ']', depth);
                break;
            case '"':
                node.kind = Node::String;
                node.text = string();
                break;
            case 't':
                literal("true");
                node.kind = Node::Bool;
                node.boolean = true;
                break;
            case 'f':
                literal("false");
                node.kind = Node::Bool;
                break;
            case 'n':
                // The node keeps its default kind, Null.
                literal("null");
                break;
            default:
                number(node);
        }
        return node;
    }

    void container(Node& node, Node::Kind kind, char close, int depth) {
        node.kind = kind;
        ++pos_;
        // Nested containers share pending_ as a stack, and each owns the part from its start. For
        // {"a":1,"b":[2,3]} the list starts at 1, moves 2 and 3 to members 0 and 1 and shrinks
        // pending_ back to one entry; the object then lands in members 2 and 3, so the root has
        // first 2 and count 2.
        const std::size_t start = pending_.size();
        skipSpace();
        if (!take(close)) {
            for (;;) {
                skipSpace();
                Member member;
                if (kind == Node::Object) {
                    if (pos_ >= s_.size() || s_[pos_] != '"') fail("a key is missing");
                    member.key = string();
                    skipSpace();
                    if (!take(':')) fail("a colon is missing");
                    skipSpace();
                }
                member.value = value(depth + 1);
                // Pushed only after the value is complete; pushed earlier, it would lie below the
                // children of that value and be out of step with their start.
                pending_.push_back(member);
                skipSpace();
                // After a comma another member must follow: a trailing comma fails on the missing
                // key in an object and inside number() in a list.
                if (take(',')) continue;
                if (take(close)) break;
                fail("a comma is missing");
            }
        }
        node.first = static_cast<std::uint32_t>(tree_.members.size());
        node.count = static_cast<std::uint32_t>(pending_.size() - start);
        tree_.members.insert(tree_.members.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start),
                             pending_.end());
        pending_.resize(start);
    }

    // Callers pass no surrogates and nothing above U+10FFFF. U+20AC takes the three-byte branch
    // and gives E2 82 AC.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::uint32_t hex4() {
        if (pos_ + 4 > s_.size()) fail("a short escape");
        std::uint32_t cp = 0;
        auto result = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, cp, 16);
        // from_chars stops at the first character that is not a hex digit, so the end pointer
        // shows whether all four were digits.
        if (result.ptr != s_.data() + pos_ + 4) fail("a bad escape");
        pos_ += 4;
        return cp;
    }

    std::string_view string() {
        ++pos_;  // the opening quote
        const std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\\') {
            if (static_cast<unsigned char>(s_[pos_]) < 0x20) fail("a control character in a string");
            ++pos_;
        }
        if (pos_ >= s_.size()) fail("a string does not end");
        if (s_[pos_] == '"') {
            // The increment steps over the closing quote, while the length still uses the position
            // before it. This path copies nothing unless the bytes need repair.
            std::string_view plain = s_.substr(start, pos_++ - start);
            if (validUtf8(plain)) return plain;
            ++tree_.repairedStrings;
            tree_.unescaped.push_back(repairUtf8(plain));
            return tree_.unescaped.back();
        }

        // Reached at the first backslash: keeps what was scanned so far and builds the rest
        // character by character.
        std::string out(s_.substr(start, pos_ - start));
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("a string does not end");
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("a broken surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                        // A lone surrogate has no UTF-8 form.
                        ++tree_.repairedStrings;
                        cp = 0xFFFD;
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    fail("an unknown escape");
            }
        }
        if (pos_ >= s_.size()) fail("a string does not end");
        ++pos_;
        // The escapes produce valid UTF-8, but the raw bytes copied between them have not been
        // checked yet.
        if (!validUtf8(out)) {
            ++tree_.repairedStrings;
            out = repairUtf8(out);
        }
        tree_.unescaped.push_back(std::move(out));
        return tree_.unescaped.back();
    }

    void number(Node& node) {
        const std::size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        bool integral = true;
        bool digits = false;
        // Gathers number characters without checking their order. from_chars must then use up the
        // whole run, so 1-2 is refused as malformed.
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c >= '0' && c <= '9') {
                digits = true;
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                integral = false;
            } else {
                break;
            }
            ++pos_;
        }
        if (!digits) fail("an unexpected character");
        const char* begin = s_.data() + start;
        const char* end = s_.data() + pos_;
        // An integer too large for long long falls through and is read as a double, which a double
        // field accepts and toInt() refuses.
        if (integral) {
            auto result = std::from_chars(begin, end, node.integer);
            if (result.ec == std::errc() && result.ptr == end) {
                node.kind = Node::Int;
                return;
            }
        }
        auto result = std::from_chars(begin, end, node.number);
        // A number out of range for a double, such as 1e999, also ends here.
        if (result.ec != std::errc() || result.ptr != end) fail("a malformed number");
        node.kind = Node::Double;
    }

    std::string_view s_;
    Tree& tree_;
    std::size_t pos_ = 0;
    std::vector<Member> pending_;
};

// Serves persist() from the finished tree. One reader must handle all properties in document
// order, because byId_ lets a later property refer to an object from an earlier one.
class JsonReader final : public StoredFields {
public:
    // Takes one flag per member, so the tree must be fully parsed before the reader is made.
    explicit JsonReader(const Tree& tree) : tree_(tree), used_(tree.members.size(), false) {}

    const std::set<std::string>& unknownKeys() const { return unknownKeys_; }
    bool reading() const override { return true; }

    std::shared_ptr<Storable> read(const Node& value) { return decodeObject(value); }

    void field(const char* key, int& value) override {
        if (const Node* v = find(key)) value = toInt(*v, key);
    }
    void field(const char* key, double& value) override {
        const Node* v = find(key);
        if (!v) return;
        if (v->kind == Node::Null)
            value = std::numeric_limits<double>::quiet_NaN();
        else if (v->kind == Node::Double)
            value = v->number;
        else if (v->kind == Node::Int)
            value = static_cast<double>(v->integer);
        else
            wrongKind(key, "a number");
    }
    void field(const char* key, bool& value) override {
        const Node* v = find(key);
        if (!v) return;
        if (v->kind != Node::Bool) wrongKind(key, "a boolean");
        value = v->boolean;
    }
    void field(const char* key, std::string& value) override {
        const Node* v = find(key);
        if (!v) return;
        if (v->kind != Node::String) wrongKind(key, "a string");
        // Copies the characters, so the object does not depend on the input text or the tree.
        value.assign(v->text);
    }
    void field(const char* key, std::vector<int>& value) override {
        const Node* v = find(key);
        if (!v) return;
        if (v->kind != Node::Array) wrongKind(key, "a list of integers");
        std::vector<int> out;
        out.reserve(v->count);
        for (std::uint32_t i = 0; i < v->count; ++i)
            out.push_back(toInt(tree_.members[v->first + i].value, key));
        // Assigned only once every element has been accepted; a bad element throws and leaves the
        // caller's list as it was.
        value = std::move(out);
    }

protected:
    void writeObject(const char*, const std::shared_ptr<Storable>&) override {}
    bool readObject(const char* key, std::shared_ptr<Storable>& value) override {
        const Node* v = find(key);
        // An absent key returns false and the field keeps its value, while a stored null returns
        // true and sets the field to null.
        if (!v) return false;
        value = decodeObject(*v);
        return true;
    }
    void writeList(const char*, const std::vector<std::shared_ptr<Storable>>&) override {}
    bool readList(const char* key, std::vector<std::shared_ptr<Storable>>& items) override {
        const Node* v = find(key);
        if (!v) return false;
        if (v->kind != Node::Array) wrongKind(key, "a list");
        items.reserve(v->count);
        for (std::uint32_t i = 0; i < v->count; ++i)
            items.push_back(decodeObject(tree_.members[v->first + i].value));
        return true;
    }

private:
    // Fields are read in the order they were written, so the search starts just
    // after the last field found.
    const Node* find(std::string_view key) {
        // object_ must be set, which holds because persist() runs inside decodeObject(). Fields in
        // written order match at the first step; a missing key costs a full round and leaves the
        // cursor in place.
        const std::uint32_t n = object_->count;
        for (std::uint32_t step = 0; step < n; ++step) {
            std::uint32_t i = cursor_ + step;
            if (i >= n) i -= n;
            const Member& m = tree_.members[object_->first + i];
            if (m.key == key) {
                // Wraps to 0 after the last member, so the cursor stays below the count.
                cursor_ = i + 1 == n ? 0 : i + 1;
                // noteUnknownKeys() reports what stays unmarked. Of a key that occurs twice, a
                // single lookup marks one, so the other is reported.
                used_[object_->first + i] = true;
                return &m.value;
            }
        }
        return nullptr;
    }

    [[noreturn]] static void wrongKind(const char* key, const char* expected) {
        throw StoreFormatError(std::string("field \"") + key + "\" is not " + expected);
    }

    static int toInt(const Node& v, const char* key) {
        // Goes by how the number was written: 7 is accepted, 7.0 and 7e0 are not.
        if (v.kind != Node::Int) wrongKind(key, "an integer");
        if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max())
            wrongKind(key, "an integer in range");
        return static_cast<int>(v.integer);
    }

    std::shared_ptr<Storable> decodeObject(const Node& v) {
        if (v.kind == Node::Null) return nullptr;
        if (v.kind != Node::Object) throw StoreFormatError("a stored object is not a JSON object");
        // persist() of an outer object comes back here for its nested ones, so the outer position
        // is saved and put back before returning. On a throw it is not restored, and the reader
        // must not be used further.
        const Node* saved = object_;
        const std::uint32_t savedCursor = cursor_;
        object_ = &v;
        cursor_ = 0;
        std::shared_ptr<Storable> object;
        if (const Node* ref = find(REF_KEY)) {
            if (ref->kind != Node::Int) throw StoreFormatError("a reference is not an integer");
            auto found = byId_.find(ref->integer);
            // An object must appear in full before any reference to it, the order in which
            // JsonWriter emits them.
            if (found == byId_.end()) throw StoreFormatError("a reference names no object written before it");
            object = found->second;
            noteUnknownKeys(v, "$ref");
        } else {
            const Node* cls = find(CLASS_KEY);
            if (!cls || cls->kind != Node::String)
                throw StoreFormatError("a stored object has no class name");
            const std::string name(cls->text);
            object = StoredClassRegistry::create(name);
            if (!object) throw StoreFormatError("unknown class \"" + name + "\"");
            // The id is registered before persist() runs, so a field inside the object that refers
            // back to it finds this same, still incomplete, object.
            if (const Node* id = find(ID_KEY)) {
                if (id->kind != Node::Int) throw StoreFormatError("an object id is not an integer");
                if (!byId_.emplace(id->integer, object).second)
                    throw StoreFormatError("two objects share one id");
            }
            object->persist(*this);
            // Must follow persist(), which marks the keys it reads as used.
            noteUnknownKeys(v, name);
        }
        object_ = saved;
        cursor_ = savedCursor;
        return object;
    }

    // Keys of the object that nothing read: a renamed or damaged field name,
    // whose value the next write would drop.
    void noteUnknownKeys(const Node& v, const std::string& className) {
        for (std::uint32_t i = 0; i < v.count; ++i) {
            const Member& m = tree_.members[v.first + i];
            // The class and id keys belong to the format, so they are not reported even where
            // nothing read them, as in a reference that also carries a class.
            if (used_[v.first + i] || m.key == CLASS_KEY || m.key == ID_KEY) continue;
            // The class's own name reads better in a log line than its package path.
            std::string shortName =
                className.substr(className.rfind("::") == std::string::npos ? 0 : className.rfind("::") + 2);
            // Class a::Rose with an unread key hue gives Rose.hue. The set keeps one entry however
            // many objects have that key.
            unknownKeys_.insert(shortName + "." + std::string(m.key));
        }
    }

    const Tree& tree_;
    const Node* object_ = nullptr;
    std::uint32_t cursor_ = 0;
    std::unordered_map<long long, std::shared_ptr<Storable>> byId_;
    std::vector<bool> used_;
    std::set<std::string> unknownKeys_;
};

}  // namespace

std::string StoreCodec::encode(const StoreProperties& properties) {
    // Records only grow between writes, so the last size is a good reservation.
    static std::size_t lastSize = 0;
    std::string out;
    // Adds an eighth as headroom: after a text of 800 bytes the next call reserves 900. The size
    // is shared by all stores and affects only allocation, not the result.
    out.reserve(lastSize + lastSize / 8);
    JsonWriter writer(out);
    // All properties are counted before any is written; otherwise an object shared by two of them
    // would go out the first time without an id.
    for (const auto& [key, object] : properties) writer.count(object);
    out += '{';
    bool first = true;
    // Members at this level get their commas here, since no class key precedes them. A null object
    // is written as null, and decode() leaves that property out.
    for (const auto& [key, object] : properties) {
        if (!first) out += ',';
        first = false;
        appendString(out, key);
        out += ':';
        writer.write(object);
    }
    out += '}';
    lastSize = out.size();
    return out;
}

// Throws on the first structural error, so the caller gets either all properties or none. The
// report may be null and is filled only when decoding succeeds.
StoreProperties StoreCodec::decode(const std::string& text, StoreDecodeReport* report) {
    Tree tree;
    // A rough guess of one member per 24 bytes; a wrong guess costs memory or a reallocation,
    // nothing else.
    tree.members.reserve(text.size() / 24);
    Parser(text, tree).parse();
    if (tree.root.kind != Node::Object) throw StoreFormatError("the document is not a JSON object");
    JsonReader reader(tree);
    StoreProperties properties;
    for (std::uint32_t i = 0; i < tree.root.count; ++i) {
        const Member& m = tree.members[tree.root.first + i];
        if (auto object = reader.read(m.value)) properties.emplace(std::string(m.key), std::move(object));
    }
    if (report) {
        report->unknownKeys.assign(reader.unknownKeys().begin(), reader.unknownKeys().end());
        report->repairedStrings = tree.repairedStrings;
    }
    return properties;
}

}  // namespace platform
