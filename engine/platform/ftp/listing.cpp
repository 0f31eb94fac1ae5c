/*
 * Turns the text of FTP directory listings into Entry values. Both parsers walk the text line by
 * line through ForEachLine, pick out fields separated by blanks and keep the rest of the line as
 * the name, so names may contain blanks. They drop "." and "..", and a line neither form can read
 * is skipped rather than failing the whole listing.
 */
#include "engine/platform/ftp/listing.h"

#include <cctype>
#include <charconv>

#include "engine/platform/os/names.h"

namespace nk::ftp {
namespace {

// Calls f for each line, without its line break.
template <class F>
void ForEachLine(std::string_view text, F f) {
    // A final line without a line break is still passed on, and a trailing break adds no empty
    // line.
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

using os::EqualsIgnoringCase;

// A decimal number; 0 when the text is not one (or does not fit).
uint64_t Number(std::string_view text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything but digits filling the whole field gives 0, so "12K" or "-" count as an unknown
    // size.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

// Splits off the next field separated by blanks; empty at the end.
std::string_view NextField(std::string_view& rest) {
    size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    size_t end = rest.find(' ');
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

// What follows the blanks after the last field: names may contain blanks of their own.
std::string_view Remainder(std::string_view rest) {
    size_t start = rest.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : rest.substr(start);
}

bool ParseUnixLine(std::string_view line, Entry* entry) {
    std::string_view rest = line;
    std::string_view mode = NextField(rest);
    // The mode field, ten characters or more, decides the kind: '-' a file, 'd' a directory, 'l' a
    // link. Other kinds are not read as Unix lines, so the DOS form gets its try.
    if (mode.size() < 10 || (mode[0] != '-' && mode[0] != 'd' && mode[0] != 'l')) return false;
    NextField(rest);  // links
    NextField(rest);  // owner
    NextField(rest);  // group
    std::string_view size = NextField(rest);
    NextField(rest);                            // month
    NextField(rest);                            // day
    // E.g. "drwxr-xr-x 2 u g 4096 Jan 1 10:00 my dir" reaches here with rest " my dir", so the
    // name keeps its inner blank; a line cut off before this field is refused.
    if (NextField(rest).empty()) return false;  // time or year
    std::string_view name = Remainder(rest);
    // A link's name stops before " -> " and its target.
    if (mode[0] == 'l') name = name.substr(0, name.find(" -> "));
    if (name.empty()) return false;
    *entry = {std::string(name), mode[0] == 'd', mode[0] == 'd' ? 0 : Number(size)};
    return true;
}

bool ParseDosLine(std::string_view line, Entry* entry) {
    std::string_view rest = line;
    std::string_view date = NextField(rest);
    // The first field must look like a date such as "01-31-24": at least eight characters, a digit
    // first and '-' third.
    if (date.size() < 8 || date[2] != '-' || !std::isdigit(static_cast<unsigned char>(date[0])))
        return false;
    if (NextField(rest).empty()) return false;  // time
    std::string_view sizeOrDir = NextField(rest);
    std::string_view name = Remainder(rest);
    if (sizeOrDir.empty() || name.empty()) return false;
    const bool directory = sizeOrDir == "<DIR>";
    *entry = {std::string(name), directory, directory ? 0 : Number(sizeOrDir)};
    return true;
}

}  // namespace

std::vector<Entry> ParseMachineListing(std::string_view text) {
    std::vector<Entry> entries;
    ForEachLine(text, [&](std::string_view line) {
        // "fact=value;fact=value; name": the name follows the first blank.
        const size_t blank = line.find(' ');
        // A line needs a blank right after a ';' and something after that blank;
        // "type=file;size=12; notes.txt" gives the name "notes.txt" and the facts
        // "type=file;size=12;".
        if (blank == std::string_view::npos || blank == 0 || line[blank - 1] != ';' ||
            blank + 1 >= line.size())
            return;
        Entry entry{std::string(line.substr(blank + 1)), false, 0};
        std::string_view facts = line.substr(0, blank);
        bool skip = false;
        while (!facts.empty()) {
            const size_t end = facts.find(';');
            std::string_view fact = facts.substr(0, end);
            // Advanced before the check below, so a fact without '=' is passed over and the loop
            // still moves on.
            facts.remove_prefix(end == std::string_view::npos ? facts.size() : end + 1);
            const size_t equals = fact.find('=');
            if (equals == std::string_view::npos) continue;
            std::string_view key = fact.substr(0, equals), value = fact.substr(equals + 1);
            if (EqualsIgnoringCase(key, "type")) {
                entry.directory = EqualsIgnoringCase(value, "dir");
                // The cdir and pdir entries stand for the listed directory and its parent and are
                // left out.
                skip = EqualsIgnoringCase(value, "cdir") || EqualsIgnoringCase(value, "pdir");
            } else if (EqualsIgnoringCase(key, "size")) {
                entry.size = Number(value);
            }
        }
        if (entry.directory) entry.size = 0;
        if (!skip && !IsDotName(entry.name)) entries.push_back(std::move(entry));
    });
    return entries;
}

std::vector<Entry> ParseListing(std::string_view text) {
    std::vector<Entry> entries;
    ForEachLine(text, [&](std::string_view line) {
        Entry entry;
        // The Unix form is tried first, and a line it refuses is tried as DOS.
        if ((ParseUnixLine(line, &entry) || ParseDosLine(line, &entry)) && !IsDotName(entry.name))
            entries.push_back(std::move(entry));
    });
    return entries;
}

}  // namespace nk::ftp
