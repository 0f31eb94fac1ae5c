// The header, then one parser over the token stream of either form: templates are kept as
// declared, data objects are built with their values, children and references, and the
// references are bound to the objects they name once the whole file is read.
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>

#include "engine/platform/xfile/compressed.h"
#include "engine/platform/xfile/lexer.h"
#include "engine/platform/xfile/xfile.h"

namespace nk::xfile {

namespace {

// Exactly four ASCII digits, read as a decimal number: "0303" gives 303 and "0032" gives 32. The
// caller has checked that the bytes exist.
bool Digits(const uint8_t* p, int& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        out = out * 10 + (p[i] - '0');
    }
    return true;
}

// Recursive descent over the lexer's tokens. Templates and data objects are appended to the
// document as each one completes, and the first failure reason is kept in `why`.
class Parser {
  public:
    Parser(Lexer& lexer, Document& document) : lex_(lexer), doc_(document) {}

    bool File() {
        for (;;) {
            const Token& t = lex_.Peek();
            // Separators between top-level items are skipped. A data object is added to the
            // document only after its whole body has parsed.
            if (t.kind == Token::kEnd) return true;
            if (t.kind == Token::kSeparator) {
                lex_.Next();
            } else if (t.kind == Token::kName && t.text == "template") {
                lex_.Next();
                if (!TemplateBody()) return false;
            } else if (t.kind == Token::kName) {
                auto object = std::make_unique<DataObject>();
                object->templateName = std::string(lex_.Next().text);
                if (!ObjectBody(*object, 1)) return false;
                doc_.objects.push_back(std::move(object));
            } else {
                return Fail("expected a template or a data object");
            }
        }
    }

    std::string why;

  private:
    bool Fail(const char* reason) {
        // The innermost reason is kept, because outer callers also call Fail while the failure
        // unwinds.
        if (why.empty()) why = reason;
        return false;
    }

    bool Expect(Token::Kind kind, const char* reason) {
        // The token is consumed whether or not it matches.
        return lex_.Next().kind == kind || Fail(reason);
    }

    bool TemplateBody() {
        Template tpl;
        Token name = lex_.Next();
        if (name.kind != Token::kName) return Fail("template without a name");
        tpl.name = std::string(name.text);
        if (!Expect(Token::kOpenBrace, "template without '{'")) return false;
        // An optional GUID may only come right after the '{'.
        if (lex_.Peek().kind == Token::kGuid) tpl.id = lex_.Next().guid;
        for (;;) {
            Token t = lex_.Next();
            switch (t.kind) {
                // The template is stored only once its closing brace is reached.
                case Token::kCloseBrace: doc_.templates.push_back(std::move(tpl)); return true;
                case Token::kSeparator: break;
                case Token::kOpenBracket:
                    if (!Restriction(tpl)) return false;
                    break;
                case Token::kName:
                    if (!MemberRest(tpl, t)) return false;
                    break;
                default: return Fail("bad template member");
            }
        }
    }

    bool Restriction(Template& tpl) {
        for (;;) {
            Token t = lex_.Next();
            switch (t.kind) {
                case Token::kCloseBracket: return true;
                // Once "..." is seen the template stays open. A name only turns kClosed into
                // kRestricted, so names and "..." in either order leave it open. Names are always
                // recorded.
                case Token::kEllipsis: tpl.restriction = Template::kOpen; break;
                case Token::kName:
                    if (tpl.restriction == Template::kClosed)
                        tpl.restriction = Template::kRestricted;
                    tpl.allowed.emplace_back(t.text);
                    break;
                case Token::kGuid:
                case Token::kSeparator: break;
                default: return Fail("bad template restriction");
            }
        }
    }

    bool MemberRest(Template& tpl, const Token& first) {
        Member m;
        // Either "array TYPE name [d]..." or "TYPE name". The name is optional, and only arrays
        // take dimensions.
        bool array = first.text == "array";
        Token type = array ? lex_.Next() : first;
        if (type.kind != Token::kName) return Fail("member without a type");
        m.type = std::string(type.text);
        if (lex_.Peek().kind == Token::kName) m.name = std::string(lex_.Next().text);
        while (array && lex_.Peek().kind == Token::kOpenBracket) {
            lex_.Next();
            Token d = lex_.Next();
            // Binary integers carry no text, so the value itself is written out. A text integer
            // keeps its written form, and a name refers to another member.
            if (d.kind == Token::kInteger && d.text.empty()) {
                m.dimensions.push_back(std::to_string(uint32_t(d.number)));
            } else if (d.kind == Token::kName || d.kind == Token::kInteger) {
                m.dimensions.emplace_back(d.text);
            } else {
                return Fail("bad array dimension");
            }
            if (!Expect(Token::kCloseBracket, "array dimension without ']'")) return false;
        }
        if (array && m.dimensions.empty()) return Fail("array without a dimension");
        tpl.members.push_back(std::move(m));
        return true;
    }

    // After the template name: [name] '{' [GUID] values, children and references '}'.
    bool ObjectBody(DataObject& object, int depth) {
        // Depth starts at 1 for top-level objects. The limit bounds recursion on deeply nested
        // input.
        if (depth > kMaxDepth) return Fail("data objects nested too deep");
        const Token& n = lex_.Peek();
        // A text name may look like a number ("Frame 1 {"); binary numbers carry no text.
        if (n.kind == Token::kName ||
            ((n.kind == Token::kInteger || n.kind == Token::kReal) && !n.text.empty()))
            object.name = std::string(lex_.Next().text);
        if (!Expect(Token::kOpenBrace, "data object without '{'")) return false;
        // The GUID is optional and is only recognised right after the '{'. Later GUIDs are skipped
        // below.
        if (lex_.Peek().kind == Token::kGuid) object.id = lex_.Next().guid, object.hasId = true;
        for (;;) {
            Token t = lex_.Next();
            switch (t.kind) {
                case Token::kCloseBrace: return true;
                case Token::kSeparator:
                case Token::kGuid: break;
                case Token::kInteger: object.values.push_back({Value::kInteger, t.number}); break;
                case Token::kReal: object.values.push_back({Value::kReal, t.number}); break;
                case Token::kString:
                    // Strings are stored apart from the values. The value's number holds the
                    // string's index in `strings`, which ValueReader::String follows.
                    object.values.push_back({Value::kString, double(object.strings.size())});
                    object.strings.emplace_back(t.text);
                    break;
                case Token::kIntegerList:
                case Token::kRealList: AppendList(object, t); break;
                case Token::kOpenBrace:
                    if (!Reference(object)) return false;
                    break;
                case Token::kName: {
                    Child c;
                    c.object = std::make_unique<DataObject>();
                    c.object->templateName = std::string(t.text);
                    if (!ObjectBody(*c.object, depth + 1)) return false;
                    // An owned child is also its own target, so readers can treat owned and
                    // referenced children alike through `target`.
                    c.target = c.object.get();
                    object.children.push_back(std::move(c));
                    break;
                }
                default: return Fail("data object cut short or malformed");
            }
        }
    }

    void AppendList(DataObject& object, const Token& t) {
        // Binary integers are decoded little-endian, whatever the host byte order. Reals are
        // copied byte for byte at the file's float size, 4 or 8 bytes.
        object.values.reserve(object.values.size() + t.count);
        const uint8_t* p = t.list;
        if (t.kind == Token::kIntegerList) {
            for (uint32_t i = 0; i < t.count; ++i, p += 4) {
                uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                             uint32_t(p[3]) << 24;
                object.values.push_back({Value::kInteger, double(v)});
            }
        } else if (lex_.FloatBytes() == 8) {
            for (uint32_t i = 0; i < t.count; ++i, p += 8) {
                double v;
                std::memcpy(&v, p, 8);
                object.values.push_back({Value::kReal, v});
            }
        } else {
            for (uint32_t i = 0; i < t.count; ++i, p += 4) {
                float v;
                std::memcpy(&v, p, 4);
                object.values.push_back({Value::kReal, double(v)});
            }
        }
    }

    // "{ Name }", "{ Name <GUID> }" or "{ <GUID> }".
    bool Reference(DataObject& object) {
        Child c;
        Token t = lex_.Next();
        // A text name may be lexed as a number, so its written text is taken as the name.
        if (t.kind == Token::kName || t.kind == Token::kInteger || t.kind == Token::kReal) {
            c.reference = std::string(t.text);
            t = lex_.Next();
        }
        if (t.kind == Token::kGuid) {
            c.referenceId = t.guid;
            // A reference is looked up by GUID only when it has no name. Otherwise the GUID is
            // kept but Bind looks the name up.
            c.byId = c.reference.empty();
            t = lex_.Next();
        }
        if (t.kind != Token::kCloseBrace) return Fail("bad reference");
        object.children.push_back(std::move(c));
        return true;
    }

    Lexer& lex_;
    Document& doc_;
};

// Every named object and every object with a GUID, the first of each name or GUID winning.
struct Index {
    // The keys view the objects' own name strings, so the index must not outlive the document or
    // see those names change.
    std::unordered_map<std::string_view, const DataObject*> names;
    // emplace does not replace an existing key, so the first object added under a name or GUID
    // wins.
    std::map<std::string, const DataObject*> ids;  // the GUID's 16 bytes

    static std::string Key(const Guid& g) {
        // The Guid's raw bytes serve as the map key.
        return std::string(reinterpret_cast<const char*>(&g), sizeof g);
    }
    // Only owned objects are indexed, depth-first with a parent before its children. Reference
    // children name objects and are not objects themselves.
    void Add(const DataObject& object) {
        if (!object.name.empty()) names.emplace(object.name, &object);
        if (object.hasId) ids.emplace(Key(object.id), &object);
        for (const Child& c : object.children)
            if (c.object) Add(*c.object);
    }
    void Bind(DataObject& object) const {
        for (Child& c : object.children) {
            if (c.object) {
                Bind(*c.object);
            } else if (c.byId) {
                auto found = ids.find(Key(c.referenceId));
                // A reference naming no known object gets a null target, which the mesh readers
                // skip.
                c.target = found == ids.end() ? nullptr : found->second;
            } else {
                auto found = names.find(c.reference);
                c.target = found == names.end() ? nullptr : found->second;
            }
        }
    }
};

}  // namespace

bool ReadHeader(std::span<const uint8_t> bytes, Header& out) {
    // The header is 16 bytes: "xof ", a four-digit version, a four-character format and four
    // digits of float size. For example, "xof 0303txt 0032" gives version 3.3, text, uncompressed
    // and 32-bit reals.
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0) return false;
    int version, floatBits;
    if (!Digits(bytes.data() + 4, version) || !Digits(bytes.data() + 12, floatBits)) return false;
    out.major = version / 100, out.minor = version % 100;
    const char* format = reinterpret_cast<const char*>(bytes.data() + 8);
    if (std::memcmp(format, "txt ", 4) == 0) {
        out.encoding = Encoding::kText, out.compressed = false;
    } else if (std::memcmp(format, "bin ", 4) == 0) {
        out.encoding = Encoding::kBinary, out.compressed = false;
    } else if (std::memcmp(format, "tzip", 4) == 0) {
        out.encoding = Encoding::kText, out.compressed = true;
    } else if (std::memcmp(format, "bzip", 4) == 0) {
        out.encoding = Encoding::kBinary, out.compressed = true;
    } else {
        return false;
    }
    if (floatBits != 32 && floatBits != 64) return false;
    out.floatBits = floatBits;
    return true;
}

bool Read(std::span<const uint8_t> bytes, Document& out, std::string* why) {
    // The document is reset on entry and again on any failure, so the caller never gets a partly
    // parsed one.
    out = Document();
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        out = Document();
        return false;
    };
    if (!ReadHeader(bytes, out.header)) return fail("not an X file header");
    std::span<const uint8_t> body = bytes.subspan(16);
    std::vector<uint8_t> expanded;
    if (out.header.compressed) {
        if (!Expand(body, expanded)) return fail("broken compressed data");
        // body now views `expanded`, which stays alive until the lexer and parser are done with it
        // in the block below.
        body = expanded;
    }
    try {
        Lexer lexer(body, out.header.encoding, out.header.floatBits);
        Parser parser(lexer, out);
        if (!parser.File()) return fail(parser.why);
        // Every object is indexed before any is bound, and only after the whole file has parsed,
        // so references to objects that come later in the file resolve.
        Index index;
        for (const auto& o : out.objects) index.Add(*o);
        for (auto& o : out.objects) index.Bind(*o);
    } catch (const std::bad_alloc&) { return fail("out of memory"); }
    return true;
}

const Template* Document::FindTemplate(std::string_view name) const {
    for (const Template& t : templates)
        if (t.name == name) return &t;
    return nullptr;
}

bool ValueReader::Integer(uint32_t& out) {
    if (Left() == 0) return false;
    const Value& v = object_.values[next_];
    // Only integer values within uint32_t range are accepted. On failure nothing is consumed.
    if (v.kind != Value::kInteger || v.number < 0 || v.number > 4294967295.0) return false;
    out = uint32_t(v.number);
    ++next_;
    return true;
}

bool ValueReader::Real(float& out) {
    // Integers are accepted as reals too. Strings are not.
    if (Left() == 0 || object_.values[next_].kind == Value::kString) return false;
    out = float(object_.values[next_++].number);
    return true;
}

bool ValueReader::Reals(float* out, int count) {
    for (int i = 0; i < count; ++i)
        if (!Real(out[i])) return false;
    return true;
}

bool ValueReader::String(std::string& out) {
    if (Left() == 0 || object_.values[next_].kind != Value::kString) return false;
    out = object_.strings[size_t(object_.values[next_++].number)];
    return true;
}

bool ValueReader::Count(uint32_t& out, uint32_t valuesEach) {
    uint32_t n;
    // Only the number of values left is checked, not their kinds. The product is taken in 64 bits,
    // so a huge count cannot wrap; for example, n = 1000 with valuesEach = 3 needs at least 3000
    // values left.
    if (!Integer(n) || uint64_t(n) * valuesEach > Left()) return false;
    out = n;
    return true;
}

}  // namespace nk::xfile
