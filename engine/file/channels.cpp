// Opening, closing, reading and writing channels.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "engine/file/file.h"
#include "engine/file/state.h"

namespace nk {

using file::Channel;
using file::State;

namespace {

// Reads n bytes of a number: 0 when the channel is closed; the end flag is set when no
// byte came. A number cut short keeps the bytes that came (little-endian, the rest 0).
uint32_t ReadNumber(int channel, size_t n) {
    Channel* c = file::OpenChannel(channel);
    if (!c) return 0;
    uint8_t b[4] = {};
    const size_t got = c->Read(b, n);
    if (got == 0) c->endFlag = true;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteNumber(int channel, uint32_t value, size_t n) {
    Channel* c = file::OpenChannel(channel);
    if (!c) return;
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    c->Write(b, n);
}

}  // namespace

void OpenToRead(int channel, const char* name) {
    auto& link = State().link;
    if (channel < 1 || channel > file::kChannels) return link.Error(file::kChannelOutOfRange);
    if (file::OpenChannel(channel)) return link.Error(file::kChannelOpen);
    if (!FileExist(name)) return link.Error(file::kFileMissing);
    std::string& stored = State().storedNames[channel];
    if (!stored.empty()) return;
    stored = file::MediaName(name);
    CoreData* core = link.core;
    if (core && core->UnscrambleMediaFile) core->UnscrambleMediaFile(stored.c_str());
    int fd = os::OpenRegularFile(os::ResolvePath(stored.c_str()));
    if (fd >= 0) State().channels[channel].Open(fd, false);
}

void OpenToWrite(int channel, const char* name) {
    if (channel < 1 || channel > file::kChannels)
        return State().link.Error(file::kChannelOutOfRange);
    if (file::OpenChannel(channel) || !name) return;
    // Created only when no file of that name exists, checked and made in one step.
    int fd = os::CreateNewFile(os::ResolvePath(name));
    if (fd >= 0) State().channels[channel].Open(fd, true);
}

void CloseFile(int channel) {
    if (channel < 1 || channel > file::kChannels) return;
    State().channels[channel].Close();
    std::string& stored = State().storedNames[channel];
    CoreData* core = State().link.core;
    if (!stored.empty() && core && core->RescrambleMediaFile)
        core->RescrambleMediaFile(stored.c_str());
    stored.clear();
}

int FileOpen(int channel) { return file::OpenChannel(channel) ? 1 : 0; }

int FileEnd(int channel) {
    Channel* c = file::OpenChannel(channel);
    return c && c->endFlag ? 1 : 0;
}

int ReadByte(int channel) { return int(ReadNumber(channel, 1)); }
int ReadWord(int channel) { return int(ReadNumber(channel, 2)); }
int ReadLong(int channel) { return int32_t(ReadNumber(channel, 4)); }

float ReadFloat(int channel) {
    const uint32_t bits = ReadNumber(channel, 4);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

int ReadByte(int channel, uint8_t* variable) {
    const int value = ReadByte(channel);
    if (variable) *variable = uint8_t(value);
    return value;
}

int ReadWord(int channel, uint16_t* variable) {
    const int value = ReadWord(channel);
    if (variable) *variable = uint16_t(value);
    return value;
}

int ReadLong(int channel, int32_t* variable) {
    const int value = ReadLong(channel);
    if (variable) *variable = value;
    return value;
}

float ReadFloat(int channel, float* variable) {
    const float value = ReadFloat(channel);
    if (variable) *variable = value;
    return value;
}

char* ReadString(int channel, char* previous) {
    std::string line;
    Channel* c = file::OpenChannel(channel);
    while (c) {
        uint8_t byte = 0;
        if (c->Read(&byte, 1) == 0) {
            if (c->Failed())
                line.clear();  // a failed read gives "", not a part line
            else
                c->endFlag = true;
            break;
        }
        if (byte >= 32 || byte == 9) {
            line += char(byte);
            // A longer line comes in pieces: nothing is lost and no read holds more.
            if (line.size() == file::kLongestLine) break;
            continue;
        }
        // A CR is dropped with the LF after it, and only with an LF: a CR alone ends
        // its line and keeps the next line's first byte.
        if (byte == 13) {
            uint8_t next = 0;
            if (c->Read(&next, 1) == 0) {
                if (!c->Failed()) c->endFlag = true;
            } else if (next != 10) {
                c->Unread();
            }
        }
        break;
    }
    return file::TextResult(previous, line);
}

char* ReadString(int channel, char* previous, char** /*variable*/) {
    return ReadString(channel, previous);
}

void SkipBytes(int channel, int count) {
    Channel* c = file::OpenChannel(channel);
    if (!c || count <= 0) return;
    uint8_t buffer[4096];
    for (size_t left = size_t(count); left > 0;) {
        const size_t want = left < sizeof buffer ? left : sizeof buffer;
        const size_t got = c->Read(buffer, want);
        left -= got;
        if (got < want) {
            c->endFlag = true;
            break;
        }
    }
}

void WriteByte(int channel, int value) { WriteNumber(channel, uint32_t(value), 1); }
void WriteWord(int channel, int value) { WriteNumber(channel, uint32_t(value), 2); }
void WriteLong(int channel, int value) { WriteNumber(channel, uint32_t(value), 4); }

void WriteFloat(int channel, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteNumber(channel, bits, 4);
}

void WriteString(int channel, const char* text) {
    Channel* c = file::OpenChannel(channel);
    if (!c) return;
    if (text) c->Write(text, std::strlen(text));
    c->Write("\r\n", 2);
}

}  // namespace nk
