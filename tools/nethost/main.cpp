// nethost: a dedicated host. A windowless engine program that hosts a named session on a UDP
// port and keeps it going, relaying every player's messages; its own player is the server
// player. It prints joins and leaves and runs until interrupted.
//
//   nethost [--name GAME] [--port PORT] [--players MAX] [--type TYPE] [--player NAME]
//
// Open the UDP port to the players. There is no NAT traversal and no encryption.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/nerik.h"

namespace {

std::string gName = "Nerik game", gPlayer = "host";
int gPort = 27100, gPlayers = 32, gType = 1;
volatile std::sig_atomic_t gStop = 0;

void Host() {
    const std::string address = ":" + std::to_string(gPort);
    nk::SetNetConnection(1, address.c_str());
    nk::CreateNetGame(gName.c_str(), gPlayer.c_str(), gPlayers, gType);
    if (!nk::NetGameExists()) {
        std::fprintf(stderr, "nethost: cannot host on UDP port %d\n", gPort);
        return;
    }
    std::printf("nethost: \"%s\" on UDP port %d, up to %d players\n", gName.c_str(), gPort,
                gPlayers);
    std::fflush(stdout);
    while (!gStop && nk::NetGameExists()) {
        // Messages for the server player itself are read and let go; the relaying happens
        // below the module.
        for (nk::GetNetMessage(); nk::NetMessageExists(); nk::GetNetMessage()) {}
        while (int slot = nk::NetPlayerCreated()) std::printf("nethost: player %d joined\n", slot);
        while (int slot = nk::NetPlayerDestroyed()) std::printf("nethost: player %d left\n", slot);
        std::fflush(stdout);
        nk::SleepFor(10);
    }
    nk::FreeNetGame();
}

bool Option(int argc, char** argv, int& i, const char* name, std::string& value) {
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (Option(argc, argv, i, "--name", gName) || Option(argc, argv, i, "--player", gPlayer))
            continue;
        if (Option(argc, argv, i, "--port", value))
            gPort = std::atoi(value.c_str());
        else if (Option(argc, argv, i, "--players", value))
            gPlayers = std::atoi(value.c_str());
        else if (Option(argc, argv, i, "--type", value))
            gType = std::atoi(value.c_str());
        else {
            std::fprintf(stderr,
                         "usage: nethost [--name GAME] [--port PORT] [--players MAX] "
                         "[--type TYPE] [--player NAME]\n");
            return 2;
        }
    }
    // No window: the dummy video driver stands in for a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    return nk::RunProgram(Host);
}
