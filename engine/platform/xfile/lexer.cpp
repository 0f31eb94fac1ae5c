// Text: words, quoted strings, <GUID>s and punctuation, with "//" and "#" comments.
// Binary: 16-bit little-endian token codes, some followed by their data.
#include "engine/platform/xfile/lexer.h"

#include <array>
#include <charconv>
#include <cstring>

namespace nk::xfile {

namespace {

// Little-endian reads; the callers check that the bytes are there first.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Character classes of the text form, by table: words are most of a file.
enum : uint8_t { kWordChar, kSpace, kSpecial };
// Zero-initialised, so every byte not listed is kWordChar; '/' is a word character too, and
// ReadText splits on "//" itself.
constexpr auto kClasses = [] {
    std::array<uint8_t, 256> c{};
    for (unsigned char s : {' ', '\t', '\r', '\n', '\0'}) c[s] = kSpace;
    for (unsigned char s : std::string_view("{}[]();,<>\"#")) c[s] = kSpecial;
    return c;
}();
bool IsSpace(uint8_t c) { return kClasses[c] == kSpace; }
// True for spaces as well as punctuation, so a word ends at either; '.', '-' and '+' are word
// characters, which keeps numbers and "..." whole.
bool IsSpecial(uint8_t c) { return kClasses[c] != kWordChar; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the given number of hex digits from `from` on, most significant first; the caller keeps
// them within text, as ParseGuid does by checking for a length of 36.
bool Hex(std::string_view text, size_t from, size_t digits, uint64_t& out) {
    out = 0;
    for (size_t i = from; i < from + digits; ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) return false;
        out = out << 4 | uint64_t(d);
    }
    return true;
}

// A word of text as a number when the whole word is one.
Token::Kind Classify(std::string_view word, double& number) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    // from_chars accepts no leading '+', so it is stepped over for both parses.
    if (begin != end && *begin == '+') ++begin;
    int64_t integer = 0;
    // A word with '.', 'e', 'E', 'n' or 'N' skips the integer parse and goes straight to the
    // floating one, which also reads "inf" and "nan". So "42" is an integer, "1e3" a real of 1000,
    // and "12ab" a name because neither parse reaches the end.
    const bool real = word.find_first_of(".eEnN") != std::string_view::npos;
    auto [p, ec] = real ? std::from_chars_result{begin, std::errc::invalid_argument}
                        : std::from_chars(begin, end, integer);
    if (ec == std::errc() && p == end) {
        // "-0" stays negative zero, should a real member be written so.
        number = integer == 0 && word[0] == '-' ? -0.0 : double(integer);
        return Token::kInteger;
    }
    auto [q, ec2] = std::from_chars(begin, end, number);
    if (ec2 == std::errc() && q == end) return Token::kReal;
    return Token::kName;
}

// Binary token codes.
enum : uint16_t {
    kTokName = 1,
    kTokString = 2,
    kTokInteger = 3,
    kTokGuid = 5,
    kTokIntegerList = 6,
    kTokFloatList = 7,
    kTokOpenBrace = 10,
    kTokCloseBrace = 11,
    kTokOpenParen = 12,
    kTokCloseParen = 13,
    kTokOpenBracket = 14,
    kTokCloseBracket = 15,
    kTokOpenAngle = 16,
    kTokCloseAngle = 17,
    kTokDot = 18,
    kTokComma = 19,
    kTokSemicolon = 20,
    kTokTemplate = 31,
    kTokWord = 40,
    kTokArray = 52,
};

// Keyword tokens 40 to 51 name the primitive types; the parser sees them as names.
constexpr const char* kTypeNames[] = {"WORD",  "DWORD",  "FLOAT", "DOUBLE", "CHAR",    "UCHAR",
                                      "SWORD", "SDWORD", "VOID",  "STRING", "UNICODE", "CSTRING"};

}  // namespace

// The text form is 8-4-4-4-12: the first three groups fill data1 to data3, and the last two give
// data4 byte by byte, most significant first, so the fourth group becomes data4[0] and data4[1].
bool ParseGuid(std::string_view t, Guid& out) {
    if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') return false;
    uint64_t a, b, c, d, e;
    if (!Hex(t, 0, 8, a) || !Hex(t, 9, 4, b) || !Hex(t, 14, 4, c) || !Hex(t, 19, 4, d) ||
        !Hex(t, 24, 12, e))
        return false;
    out.data1 = uint32_t(a), out.data2 = uint16_t(b), out.data3 = uint16_t(c);
    out.data4[0] = uint8_t(d >> 8), out.data4[1] = uint8_t(d);
    for (int i = 0; i < 6; ++i) out.data4[2 + i] = uint8_t(e >> (8 * (5 - i)));
    return true;
}

// One token of lookahead: Peek reads and keeps the next token, and Next hands the kept one back
// before reading on.
const Token& Lexer::Peek() {
    if (!hasPeeked_) {
        peeked_ = binary_ ? ReadBinary() : ReadText();
        hasPeeked_ = true;
    }
    return peeked_;
}

Token Lexer::Next() {
    if (hasPeeked_) {
        hasPeeked_ = false;
        return peeked_;
    }
    return binary_ ? ReadBinary() : ReadText();
}

Token Lexer::ReadText() {
    Token t;
    const uint8_t* d = data_.data();
    for (;;) {
        while (at_ < data_.size() && IsSpace(d[at_])) ++at_;
        if (at_ == data_.size()) return t;  // kEnd
        bool slashes = d[at_] == '/' && at_ + 1 < data_.size() && d[at_ + 1] == '/';
        if (d[at_] != '#' && !slashes) break;
        while (at_ < data_.size() && d[at_] != '\n') ++at_;
    }
    const char* start = reinterpret_cast<const char*>(d + at_);
    switch (d[at_]) {
        case '{': ++at_, t.kind = Token::kOpenBrace; return t;
        case '}': ++at_, t.kind = Token::kCloseBrace; return t;
        case '[': ++at_, t.kind = Token::kOpenBracket; return t;
        case ']': ++at_, t.kind = Token::kCloseBracket; return t;
        case ';':
        case ',':
        case '(':
        case ')':
        // These five only separate values, so the parser gets one kind for all; a '>' reached here
        // is not part of a GUID.
        case '>': ++at_, t.kind = Token::kSeparator; return t;
        case '"': {
            size_t close = at_ + 1;
            while (close < data_.size() && d[close] != '"') ++close;
            if (close == data_.size()) return t.kind = Token::kError, t;
            t.kind = Token::kString;
            t.text = std::string_view(start + 1, close - at_ - 1);
            at_ = close + 1;
            return t;
        }
        case '<': {
            size_t close = at_ + 1;
            while (close < data_.size() && d[close] != '>' && close - at_ < 64) ++close;
            if (close == data_.size() || d[close] != '>') return t.kind = Token::kError, t;
            std::string_view inside(start + 1, close - at_ - 1);
            while (!inside.empty() && IsSpace(uint8_t(inside.front()))) inside.remove_prefix(1);
            while (!inside.empty() && IsSpace(uint8_t(inside.back()))) inside.remove_suffix(1);
            at_ = close + 1;
            t.kind = ParseGuid(inside, t.guid) ? Token::kGuid : Token::kError;
            return t;
        }
        default: break;
    }
    size_t end = at_;
    // A word also ends where "//" begins, so "abc//note" gives the word "abc" and then a comment.
    while (end < data_.size() && !IsSpecial(d[end]) &&
           !(d[end] == '/' && end + 1 < data_.size() && d[end + 1] == '/'))
        ++end;
    t.text = std::string_view(start, end - at_);
    at_ = end;
    // Checked before Classify, which would call "..." a name.
    if (t.text == "...") return t.kind = Token::kEllipsis, t;
    t.kind = Classify(t.text, t.number);
    return t;
}

Token Lexer::ReadBinary() {
    Token t;
    if (Left() == 0) return t;  // kEnd
    // A single leftover byte cannot hold a token code.
    if (Left() < 2) return t.kind = Token::kError, t;
    const uint8_t* p = data_.data() + at_;
    uint16_t code = Read16(p);
    at_ += 2, p += 2;
    // Each case below that finds its data cut short returns with this kind.
    t.kind = Token::kError;
    switch (code) {
        case kTokName:
        case kTokString: {
            if (Left() < 4) return t;
            uint32_t n = Read32(p);
            // Comparing n with what is left, rather than adding it to at_, keeps a huge count from
            // wrapping the position.
            if (n > Left() - 4) return t;
            t.kind = code == kTokName ? Token::kName : Token::kString;
            t.text = std::string_view(reinterpret_cast<const char*>(p + 4), n);
            at_ += 4 + size_t(n);
            return t;  // a string's closing ';' or ',' comes as a token of its own
        }
        case kTokInteger:
            if (Left() < 4) return t;
            t.kind = Token::kInteger;
            t.number = Read32(p);
            at_ += 4;
            return t;
        case kTokGuid:
            if (Left() < 16) return t;
            t.kind = Token::kGuid;
            // Three little-endian fields, then the last 8 bytes as they are stored.
            t.guid.data1 = Read32(p), t.guid.data2 = Read16(p + 4), t.guid.data3 = Read16(p + 6);
            std::memcpy(t.guid.data4, p + 8, 8);
            at_ += 16;
            return t;
        case kTokIntegerList:
        case kTokFloatList: {
            if (Left() < 4) return t;
            uint32_t n = Read32(p);
            size_t each = code == kTokIntegerList ? 4 : size_t(floatBytes_);
            // Dividing instead of multiplying n by each keeps the check free of overflow; with 100
            // bytes left and 4-byte items, at most 24 fit.
            if (n > (Left() - 4) / each) return t;
            t.kind = code == kTokIntegerList ? Token::kIntegerList : Token::kRealList;
            t.count = n;
            // The items are not decoded: list points at them in the data and count says how many
            // there are.
            t.list = p + 4;
            at_ += 4 + n * each;
            return t;
        }
        case kTokOpenBrace: t.kind = Token::kOpenBrace; return t;
        case kTokCloseBrace: t.kind = Token::kCloseBrace; return t;
        case kTokOpenBracket: t.kind = Token::kOpenBracket; return t;
        case kTokCloseBracket: t.kind = Token::kCloseBracket; return t;
        case kTokOpenParen:
        case kTokCloseParen:
        case kTokOpenAngle:
        case kTokCloseAngle:
        case kTokComma:
        case kTokSemicolon: t.kind = Token::kSeparator; return t;
        // Given the same kind as the text "...".
        case kTokDot: t.kind = Token::kEllipsis; return t;
        case kTokTemplate: t.kind = Token::kName, t.text = "template"; return t;
        case kTokArray: t.kind = Token::kName, t.text = "array"; return t;
        default:
            // Codes 40 to 51 index kTypeNames from 0, so 42 gives "FLOAT"; any other unknown code
            // keeps kError.
            if (code >= kTokWord && code < kTokArray) {
                t.kind = Token::kName;
                t.text = kTypeNames[code - kTokWord];
            }
            return t;
    }
}

}  // namespace nk::xfile
