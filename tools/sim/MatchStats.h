#pragma once

namespace truco::sim {

// What one bots-only match did, counted as it was played.
struct MatchStats {
    int Hands = 0;
    bool BlueWon = false;
    // The players given for Blue sat on the Red side (the second match of a duplicate pair).
    bool Swapped = false;
    int TeamBlue = 0;
    int TeamRed = 0;
    // Calls of truco made on a player's turn; every raise is a call of its own as well. Each
    // call or raise ends once: accepted, raised again or refused by both of the pair.
    int Calls = 0;
    int Raises = 0;
    int Accepted = 0;
    int Refused = 0;
    // Answers that ran and left the call to the partner.
    int PassedToPartner = 0;
    int HandsOfElevenPlayed = 0;
    int HandsOfElevenRefused = 0;
    int HandsOfIron = 0;
    int HiddenCards = 0;
    // Wall time of the whole match and of its shuffles (new deck and its passes).
    double Seconds = 0;
    double ShuffleSeconds = 0;
};

}  // namespace truco::sim
