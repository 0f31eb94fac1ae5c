/*
 * Answers CD audio command strings with fixed replies, as a machine with no drive would. Each
 * command is normalised first, so case and runs of whitespace do not affect matching.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "engine/platform/media/media.h"

namespace nk::media {
namespace {

// Lower case, single spaces, no blanks at either end.
std::string Normalise(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isspace(c)) {
            // A run of whitespace becomes one space, and leading whitespace adds none; "
            // Status\tCDAUDIO  mode " becomes "status cdaudio mode".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += char(std::tolower(c));
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Reply(const char* text, char* reply, size_t size) {
    // A null buffer or zero size gets no reply at all.
    if (!reply || size == 0) return;
    std::strncpy(reply, text, size - 1);
    // Written here because strncpy leaves no terminator when the text fills size - 1 bytes; longer
    // replies are cut off.
    reply[size - 1] = 0;
}

}  // namespace

int SendCommandString(const char* command, char* reply, size_t replySize) {
    // A null command is treated as empty and gets an empty reply.
    const std::string c = Normalise(command ? command : "");
    if (c == "status cdaudio number of tracks")
        Reply("0", reply, replySize);
    else if (c == "status cdaudio mode")
        Reply("stopped", reply, replySize);
    else
        Reply("", reply, replySize);
    return 0;
}

bool SetSpeakersVolume(int) { return false; }

}  // namespace nk::media
