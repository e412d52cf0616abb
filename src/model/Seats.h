#pragma once

namespace truco {

// Seats 0 to 3 round the table; 0 and 2 are partners, as are 1 and 3. Play passes from seat s
// to s - 1 (3 after 0); the deal goes the other way.
class Seats {
  public:
    static constexpr int COUNT = 4;

    // The pair of a seat: 0 for seats 0 and 2, 1 for seats 1 and 3.
    static constexpr int Pair(int seat) { return seat & ~2; }
    static constexpr bool ArePartners(int a, int b) { return Pair(a) == Pair(b); }
    static constexpr int Partner(int seat) { return (seat + 2) % COUNT; }
    // The seat that plays after this one.
    static constexpr int NextToPlay(int seat) { return seat == 0 ? COUNT - 1 : seat - 1; }
    static constexpr bool IsSeat(int seat) { return seat >= 0 && seat < COUNT; }
};

}  // namespace truco
