// Discovery datagrams: any bytes as a query a host would answer and as an answer a finder
// would list.
#include "engine/platform/net/wire.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(net_discovery, "") {
    using namespace nk::net::wire;
    const nk::net::Id128 application{};
    IsQuery(data, application);
    if (auto a = DecodeAnswer(data))
        if (a->name.size() > nk::net::kMaxName) __builtin_trap();
}
