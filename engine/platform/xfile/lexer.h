// The token stream shared by the text and binary forms, so one parser serves both.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/platform/xfile/xfile.h"

namespace nk::xfile {

struct Token {
    enum Kind {
        kEnd,
        kError,
        kName,  // identifiers and keywords ("template", "array", "DWORD"...)
        kString,
        kInteger,
        kReal,
        kGuid,
        kIntegerList,  // binary only: `count` 32-bit integers at `list`
        kRealList,     // binary only: `count` reals of the file's float size at `list`
        kOpenBrace,
        kCloseBrace,
        kOpenBracket,
        kCloseBracket,
        kSeparator,  // ';' ',' and the binary form's other punctuation
        kEllipsis,   // "..." in a template's restriction
    };
    Kind kind = kEnd;
    std::string_view text;  // a name, a string, or a number as written
    double number = 0;
    Guid guid;
    const uint8_t* list = nullptr;
    uint32_t count = 0;
};

class Lexer {
  public:
    // `body` is the file after its header (decompressed already).
    Lexer(std::span<const uint8_t> body, Encoding encoding, int floatBits)
        : data_(body), binary_(encoding == Encoding::kBinary), floatBytes_(floatBits / 8) {}

    const Token& Peek();
    Token Next();
    int FloatBytes() const { return floatBytes_; }

  private:
    Token ReadText();
    Token ReadBinary();
    size_t Left() const { return data_.size() - at_; }

    std::span<const uint8_t> data_;
    size_t at_ = 0;
    bool binary_;
    int floatBytes_;
    Token peeked_;
    bool hasPeeked_ = false;
};

// "3D82AB44-62DA-11CF-AB39-0020AF71E433" (hex digits in either case).
bool ParseGuid(std::string_view text, Guid& out);

}  // namespace nk::xfile
