/*
 * The program entry hands shooter::Play to the engine's RunProgram and returns its result.
 */
#include "engine/nerik.h"
#include "game/shooter.h"

int main() { return nk::RunProgram(shooter::Play); }
