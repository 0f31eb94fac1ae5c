// Bytes from the network: as a message the program would read (kinds 1..8) and as each
// packet of the net layer (join, roster, player requests, relayed data, takeover).
#include <cstring>

#include "engine/multiplayer/message.h"
#include "engine/platform/net/wire.h"
#include "fuzz/harness/targets.h"

namespace {

// Reads every byte a checked message claims, so a body past the end is caught.
void Read(std::span<const uint8_t> message) {
    using namespace nk::multiplayer;
    if (!CheckMessage(message)) return;
    const std::span<const uint8_t> data = MessageData(message);
    volatile uint8_t sum = 0;
    for (uint8_t b : data) sum = uint8_t(sum + b);
    if (MessageKind(message) == kString &&
        std::strlen(reinterpret_cast<const char*>(data.data())) >= data.size())
        __builtin_trap();  // a checked string ends inside its size
    (void)sum;
}

}  // namespace

NK_FUZZ_TARGET(net_message, "") {
    using namespace nk::net::wire;
    Read(data);
    DecodeHello(data);
    DecodeWelcome(data);
    DecodeJoined(data);
    DecodeId(data);
    DecodeAddPlayer(data);
    DecodeRejoin(data);
    if (auto d = DecodeData(data)) Read(d->bytes);
}
