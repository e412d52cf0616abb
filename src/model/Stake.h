#pragma once

namespace truco {

// What a hand is worth, and the calls that raise it: 1 as dealt, 3 once "truco" is accepted,
// then 6, 9 and 12 as "six", "nine" and "twelve" are. Each call asks the next value up; twelve
// is the top, so a call of twelve cannot be raised.
class Stake {
  public:
    enum class Call { None, Truco, Six, Nine, Twelve };

    static constexpr int DEALT = 1;
    static constexpr int TOP = 12;

    // The value above `value` on the ladder; any other value stays.
    static constexpr int Next(int value) {
        switch (value) {
            case 1:
                return 3;
            case 3:
            case 6:
            case 9:
                return value + 3;
            default:
                return value;
        }
    }

    // The call that asks the next value of a hand worth `value` (None at the top).
    static constexpr Call CallFrom(int value) {
        switch (value) {
            case 1:
                return Call::Truco;
            case 3:
                return Call::Six;
            case 6:
                return Call::Nine;
            case 9:
                return Call::Twelve;
            default:
                return Call::None;
        }
    }

    // The raise that answers the call made from `value`: the call after it.
    static constexpr Call RaiseFrom(int value) { return CallFrom(Next(value)); }

    // Whether the call made from `value` can be answered by a raise: all but twelve.
    static constexpr bool CanRaise(int value) { return RaiseFrom(value) != Call::None; }
};

}  // namespace truco
