#pragma once

#include <string_view>
#include <vector>

namespace truco::sound {

// A small source-filter voice: a glottal pulse train through three formant resonators, with
// filtered noise for the hissing and bursting sounds. It speaks the four calls of the table
// when no recorded voice is at hand, and laughs for the skull.
class FormantVoice {
  public:
    struct Timbre {
        double pitch;         // Hz at the start of a word
        double formantScale;  // 1 for a man's voice, about 1.15 for a woman's
        double breath;        // noise mixed into the voiced sound
    };

    // One sound of speech; frequencies in Hz before the timbre's scale.
    struct Phone {
        double seconds;
        double f1, f2, f3;
        double voiced;      // level of the pulse train
        double hiss;        // level of the noise
        double hissCentre;  // centre of the noise band
    };

    static Timbre Low() { return {125, 1.0, 0.04}; }
    static Timbre High() { return {215, 1.17, 0.06}; }

    // Samples at the synthesiser's rate, peak about 1.
    static std::vector<double> Speak(const std::vector<Phone>& phones, const Timbre& timbre,
                                     double pitchFall = 0.35);
    // "Truco", "Six", "Nine", "Twelve"; empty for any other word.
    static std::vector<Phone> Word(std::string_view word);
    // The skull's "ha ha ha ha", falling and slowing down.
    static std::vector<double> Laugh(const Timbre& timbre);
};

}  // namespace truco::sound
