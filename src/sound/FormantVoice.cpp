/*
 * Turns a word into a list of phones and the phones into audio samples. Word looks up the recipe,
 * and Speak plays it phone by phone: pulses and breath noise go through three formant filters,
 * band-filtered noise is added, and the sum is scaled to its peak. Laugh builds its own phones and
 * joins the results of several Speak calls. Nothing is kept between calls, and the noise starts
 * from a fixed seed, so equal input gives equal samples.
 */
#include "sound/FormantVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "sound/Resonator.h"
#include "sound/Synth.h"

namespace truco::sound {
namespace {

using Phone = FormantVoice::Phone;

// The hiss centre of 0 is harmless: the hiss level is 0 too, and Speak raises the centre to 200 Hz
// before tuning.
Phone Vowel(double s, double f1, double f2, double f3) {
    return {s, f1, f2, f3, 1, 0, 0};
}
// The formants still matter in a silent phone, because the phone before it glides towards them.
Phone Silence(double s) {
    return {s, 500, 1500, 2500, 0, 0, 0};
}
Phone Burst(double s, double centre) {
    return {s, 500, 1500, 2500, 0, 1.2, centre};
}
Phone Hiss(double s, double centre) {
    return {s, 500, 1500, 2500, 0, 0.8, centre};
}
Phone Nasal(double s) {
    return {s, 280, 1600, 2600, 0.45, 0, 0};
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// An unknown word gives no phones, and Speak turns an empty list into an empty sample list.
std::vector<Phone> FormantVoice::Word(std::string_view word) {
    if (word == "Truco") {
        return {Silence(0.03),
                Burst(0.025, 4200),
                Vowel(0.06, 420, 1250, 1600),
                Vowel(0.15, 330, 820, 2300),
                Silence(0.05),
                Burst(0.03, 2200),
                Vowel(0.28, 500, 850, 2600)};
    }
    if (word == "Six") {
        return {Hiss(0.15, 6500), Vowel(0.16, 420, 1950, 2600), Silence(0.045), Burst(0.025, 2600),
                Hiss(0.16, 6500)};
    }
    if (word == "Nine") {
        return {Nasal(0.08), Vowel(0.14, 760, 1250, 2500), Vowel(0.14, 360, 2150, 2750),
                Nasal(0.14)};
    }
    if (word == "Twelve") {
        // The last phone is written out because it mixes voice and hiss, which none of the helpers
        // do. The word lasts 0.475 s in all.
        return {Silence(0.03),
                Burst(0.025, 4200),
                Vowel(0.07, 310, 680, 2200),
                Vowel(0.15, 580, 1800, 2500),
                Vowel(0.08, 380, 1100, 2600),
                {0.12, 300, 1400, 2500, 0.5, 0.25, 3800}};
    }
    return {};
}

std::vector<double> FormantVoice::Speak(const std::vector<Phone>& phones, const Timbre& timbre,
                                        double pitchFall) {
    double total = 0;
    for (const Phone& p : phones) {
        total += p.seconds;
    }
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(total * Synth::kRate) + 1);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    Resonator formant[3];
    Resonator hissBand;
    double phase = 0;
    double elapsed = 0;
    double source = 0;
    constexpr double kBandwidth[3] = {70, 100, 140};
    for (std::size_t k = 0; k < phones.size(); ++k) {
        const Phone& p = phones[k];
        // Each phone glides into the next one over its last third, as speech does.
        const Phone& next = k + 1 < phones.size() ? phones[k + 1] : p;
        const long count = std::lround(p.seconds * Synth::kRate);
        // The filters keep their past output when retuned, so a sound rings on across the join
        // instead of being cut.
        hissBand.Tune(std::max(p.hissCentre, 200.0), p.hissCentre * 0.5 + 200, Synth::kRate);
        for (long i = 0; i < count; ++i) {
            const double local = static_cast<double>(i) / static_cast<double>(count);
            // Zero for the first 66% of the phone, then rising to at most 0.5. At 83% it is 0.25,
            // so a formant going from 500 to 300 Hz stands at 450.
            const double blend = std::clamp((local - 0.66) / 0.34, 0.0, 1.0) * 0.5;
            const double f[3] = {Lerp(p.f1, next.f1, blend), Lerp(p.f2, next.f2, blend),
                                 Lerp(p.f3, next.f3, blend)};
            if (i % 64 == 0) {
                for (int j = 0; j < 3; ++j) {
                    formant[j].Tune(f[j] * timbre.formantScale, kBandwidth[j], Synth::kRate);
                }
            }
            const double t = elapsed + static_cast<double>(i) / Synth::kRate;
            // An exclamation: the pitch starts high and falls over the word.
            const double pitch = timbre.pitch * (1 + 0.25 * std::exp(-t * 6)) *
                                 (1 - pitchFall * t / std::max(total, 0.01));
            phase += pitch / Synth::kRate;
            // Glottal pulse: a fast rise and a slower fall, low-passed a little.
            double pulse = 0;
            // Taking off 1 rather than resetting to 0 keeps the leftover fraction, so the pulses
            // hold the right average pitch.
            if (phase >= 1) {
                phase -= 1;
                pulse = 1;
            }
            source = 0.7 * source + pulse;
            const double voicedLevel = Lerp(p.voiced, next.voiced, blend);
            // Breath is scaled by the voiced level too, so it falls silent with the voice.
            const double excitation = voicedLevel * (source + timbre.breath * white(rng) * 3);
            double voiced = 0;
            const double gains[3] = {1.0, 0.7, 0.35};
            for (int j = 0; j < 3; ++j) {
                voiced += gains[j] * formant[j].Step(excitation);
            }
            const double hiss = p.hiss * hissBand.Step(white(rng)) * 6;
            // Fade into and out of silence only: voiced phones that meet keep their level
            // across the join, as the voice does not stop between them.
            const bool fromVoiced = k > 0 && phones[k - 1].voiced > 0 && p.voiced > 0;
            const bool runsOn = k + 1 < phones.size() && next.voiced > 0 && p.voiced > 0;
            // Each fade takes a twelfth of the phone: 10 ms for one of 0.12 s.
            const double edge =
                std::min({1.0, fromVoiced ? 1.0 : local * 12, runsOn ? 1.0 : (1 - local) * 12});
            out.push_back((voiced * 4 + hiss) * std::max(edge, 0.0));
        }
        elapsed += p.seconds;
    }
    double peak = 0;
    for (double v : out) {
        peak = std::max(peak, std::abs(v));
    }
    // An all-silent result has no peak to divide by and stays at zero.
    if (peak > 0) {
        for (double& v : out) {
            v /= peak;
        }
    }
    return out;
}

// Five syllables: the vowel grows from 0.13 to 0.21 s, the pause from 0.07 to 0.15 s, and the last
// pitch is about 75% of the first. Each syllable is scaled to its own peak, so the laugh does not
// fade.
std::vector<double> FormantVoice::Laugh(const Timbre& timbre) {
    std::vector<double> out;
    Timbre t = timbre;
    for (int i = 0; i < 5; ++i) {
        const std::vector<Phone> ha = {Hiss(0.05, 1500), Vowel(0.13 + 0.02 * i, 760, 1250, 2500),
                                       Silence(0.07 + 0.02 * i)};
        const std::vector<double> syllable = Speak(ha, t, 0.25);
        out.insert(out.end(), syllable.begin(), syllable.end());
        t.pitch *= 0.93;
    }
    return out;
}

}  // namespace truco::sound
