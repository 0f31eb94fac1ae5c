// The store's text: "nerik registry 1", then lines of tab-separated fields
//   dword <key> <name> <decimal>     string <key> <name> <text>
// with '%', tab, CR and LF in the fields written as %25, %09, %0D and %0A.
#include <charconv>

#include "engine/platform/registry/registry.h"

namespace nk::registry {
namespace {

// Written first, and skipped on any line where it appears when parsing.
constexpr std::string_view kHeader = "nerik registry 1";

// '%' is escaped so that Unescape can tell a literal percent from an escape. Tab is the field
// separator, and CR and LF end lines.
void AppendEscaped(std::string& out, std::string_view field) {
    for (char c : field) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\t': out += "%09"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Any %XX is decoded, not only the four that are written, so %41 gives "A". A bad digit, or fewer
// than two characters after '%', rejects the field.
std::optional<std::string> Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return std::nullopt;
        int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Splits a line into exactly four tab-separated fields.
bool SplitFields(std::string_view line, std::string_view (&fields)[4]) {
    // Takes the first three tabs as separators. A tab left in the fourth field rejects the line,
    // since written values have their tabs escaped.
    for (int f = 0; f < 3; ++f) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        fields[f] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    if (line.find('\t') != std::string_view::npos) return false;
    fields[3] = line;
    return true;
}

std::optional<Value> ParseLine(std::string_view line) {
    std::string_view f[4];
    if (!SplitFields(line, f)) return std::nullopt;
    auto key = Unescape(f[1]), name = Unescape(f[2]);
    if (!key || !name) return std::nullopt;
    Value v;
    v.key = std::move(*key);
    v.name = std::move(*name);
    if (f[0] == "dword") {
        const char* end = f[3].data() + f[3].size();
        // from_chars must use the whole field, so an empty field, trailing characters or a value
        // out of v.dword's range rejects the line.
        auto [p, ec] = std::from_chars(f[3].data(), end, v.dword);
        if (ec != std::errc() || p != end) return std::nullopt;
    } else if (f[0] == "string") {
        auto text = Unescape(f[3]);
        if (!text) return std::nullopt;
        v.isString = true;
        v.text = std::move(*text);
    } else {
        return std::nullopt;
    }
    return v;
}

}  // namespace

// Splits on LF and drops a trailing CR, so CRLF files parse. A line that fails to parse is
// skipped, so damage loses only that value. Duplicates are kept in file order.
std::vector<Value> ParseStore(std::string_view text) {
    std::vector<Value> values;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == kHeader) continue;
        if (auto v = ParseLine(line)) values.push_back(std::move(*v));
    }
    return values;
}

// Always starts with the header line and ends every value line with LF, in the order the values
// are given.
std::string FormatStore(const std::vector<Value>& values) {
    std::string out(kHeader);
    out += '\n';
    for (const Value& v : values) {
        out += v.isString ? "string\t" : "dword\t";
        AppendEscaped(out, v.key);
        out += '\t';
        AppendEscaped(out, v.name);
        out += '\t';
        if (v.isString)
            AppendEscaped(out, v.text);
        else
            out += std::to_string(v.dword);
        out += '\n';
    }
    return out;
}

}  // namespace nk::registry
