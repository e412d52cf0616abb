#pragma once

namespace truco {

// The state of a match and of a trick.
enum class Status {
    Waiting = 0,
    Shuffling = 1,
    Cutting = 2,
    Distributing = 3,
    Analysing = 4,
    Starting = 5,
    StartingRound = 6,
    Playing = 7,
    Paused = 8,
    Finish = 9,
    EndGame = 10,
    Answering = 11,
    EndGameByTime = 12,
};

}  // namespace truco
