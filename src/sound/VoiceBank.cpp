/*
 * Turns a voice and a word into a finished clip. A recording is tried first: it is decoded,
 * trimmed, brought to the synth's rate and mixed into a Synth. When none is found or it proves
 * unusable, the formant voice speaks the word instead. Both paths end in the same peak of 0.9, so
 * neither source is scaled higher than the other.
 */
#include "sound/VoiceBank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sound/EmbeddedVoice.h"
#include "sound/FormantVoice.h"
#include "sound/Synth.h"
#include "sound/WavFile.h"

namespace truco::sound {
namespace {

bool KnownWord(std::string_view word) {
    return word == "Truco" || word == "Six" || word == "Nine" || word == "Twelve";
}

// Recordings are keyed by voice and word, such as "A/Truco".
const EmbeddedVoice* Find(char voice, std::string_view word) {
    const std::string name = std::string(1, voice) + "/" + std::string(word);
    for (const EmbeddedVoice& v : EmbeddedVoices()) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// The synthesiser pads its words with silence; a call on the table must start at once.
std::vector<double> Trimmed(const engine::AudioClip& clip) {
    const auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) > 400; };
    const auto first = std::find_if(clip.samples.begin(), clip.samples.end(), loud);
    // base() of the reverse iterator points one past the last loud sample. If nothing is loud,
    // first is the end and last the beginning, so the result is empty.
    const auto last = std::find_if(clip.samples.rbegin(), clip.samples.rend(), loud).base();
    std::vector<double> out;
    if (first >= last) {
        return out;
    }
    // Keeps 10 ms before the word and 30 ms after it, less where the clip ends sooner, so soft
    // edges are not cut off.
    const long pad = clip.sampleRate / 100;
    const auto from = first - std::min<long>(pad, first - clip.samples.begin());
    const auto to = last + std::min<long>(pad * 3, clip.samples.end() - last);
    for (auto it = from; it != to; ++it) {
        out.push_back(static_cast<double>(*it) / 32768.0);
    }
    return out;
}

// Linear interpolation is enough for speech going up from the synthesiser's rate.
std::vector<double> Resampled(const std::vector<double>& in, int fromRate) {
    if (fromRate == Synth::kRate || in.empty()) {
        return in;
    }
    // From 22050 Hz the step is 0.5: output 3 reads position 1.5, halfway between inputs 1 and 2.
    const double step = static_cast<double>(fromRate) / Synth::kRate;
    const auto count = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(k);
        const double b = k + 1 < in.size() ? in[k + 1] : in[k];
        out[i] = in[k] * (1 - f) + b * f;
    }
    return out;
}

std::optional<engine::AudioClip> FromRecording(const EmbeddedVoice& v) {
    const auto decoded = WavFile::Decode({v.data, v.size});
    if (!decoded || decoded->sampleRate <= 0) {
        return std::nullopt;
    }
    const std::vector<double> samples = Resampled(Trimmed(*decoded), decoded->sampleRate);
    // Under a tenth of a second, 4410 samples, it cannot be a word; nullopt sends Call on to the
    // formant voice.
    if (samples.size() < static_cast<std::size_t>(Synth::kRate / 10)) {
        return std::nullopt;
    }
    Synth synth(static_cast<double>(samples.size()) / Synth::kRate);
    synth.Mix(0, samples);
    return synth.ToClip(0.9);
}

}  // namespace

std::optional<engine::AudioClip> VoiceBank::Call(char voice, std::string_view word) {
    if ((voice != 'A' && voice != 'B') || !KnownWord(word)) {
        return std::nullopt;
    }
    if (const EmbeddedVoice* recorded = Find(voice, word)) {
        if (auto clip = FromRecording(*recorded)) {
            return clip;
        }
    }
    const auto timbre = voice == 'A' ? FormantVoice::Low() : FormantVoice::High();
    const std::vector<double> spoken = FormantVoice::Speak(FormantVoice::Word(word), timbre);
    // The extra 0.05 s of silence takes the 10 ms fade of ToClip, which would otherwise fall on
    // the end of the word.
    Synth synth(static_cast<double>(spoken.size()) / Synth::kRate + 0.05);
    synth.Mix(0, spoken);
    return synth.ToClip(0.9);
}

}  // namespace truco::sound
