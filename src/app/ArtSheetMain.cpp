// truco-art-sheet: draws every picture of the game onto contact sheets (PNG) and writes every
// sound as a WAV file, so the art and the sounds can be checked by eye and by ear.
//
//   truco-art-sheet <folder> [--each]
//
// --each also writes every picture on its own, named after its path.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "art/ArtLibrary.h"
#include "art/Canvas.h"
#include "art/Glyphs.h"
#include "sound/FormantVoice.h"
#include "sound/SoundLibrary.h"
#include "sound/WavFile.h"

namespace {

namespace fs = std::filesystem;
using truco::art::ArtLibrary;
using truco::art::Canvas;
using truco::art::Color;
using truco::art::Glyphs;
using truco::art::Rect;
using truco::art::Typeface;

// Returns true when the file was written. The surface borrows the image's pixels instead of
// copying them, so the image must outlive it, and freeing the surface leaves them alone. SDL asks
// for a mutable pointer, hence the const_cast.
bool SavePng(const engine::Image& image, const fs::path& file) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// The sheet a path belongs on: one per deck design, the avatars, and everything else.
std::string SheetOf(const std::string& path) {
    if (path.starts_with("Decks/")) {
        // Takes the text between "Decks/" (6 characters) and the next slash, so "Decks/Blue/7"
        // goes on "deck-Blue". Without a second slash the count is huge and the whole rest is
        // taken.
        return "deck-" + path.substr(6, path.find('/', 6) - 6);
    }
    if (path.starts_with("Characters/")) {
        return "avatars";
    }
    return "items";
}

// Flattens a path into one file name, so that "a/b c" becomes "a_b_c" and needs no subfolder.
std::string FileNameOf(std::string path) {
    std::replace(path.begin(), path.end(), '/', '_');
    std::replace(path.begin(), path.end(), ' ', '_');
    return path;
}

// Large pictures are shrunk to a common tile; small ones keep their own size.
float FitOf(const engine::Image& image) {
    // A 400 by 100 picture gets 0.5 and ends up 200 by 50; a 120 by 80 one gets 1, as the factor
    // never enlarges.
    return std::min(1.0f, 200.0f / static_cast<float>(std::max(image.width, image.height)));
}

// Works in two passes: the first generates the pictures and finds the largest tile, the second
// draws them, because the sheet's size depends on them all. A path without a picture is reported
// and skipped. The result tells whether the sheet itself was saved.
bool WriteSheet(const std::string& name, const std::vector<std::string>& paths,
                const fs::path& folder, bool each) {
    std::vector<std::pair<std::string, engine::Image>> images;
    int tileW = 0, tileH = 0;
    for (const std::string& path : paths) {
        auto image = ArtLibrary::Generate(path);
        if (!image) {
            std::fprintf(stderr, "no picture for %s\n", path.c_str());
            continue;
        }
        if (each && !SavePng(*image, folder / (FileNameOf(path) + ".png"))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
        const float fit = FitOf(*image);
        tileW = std::max(tileW, static_cast<int>(static_cast<float>(image->width) * fit));
        tileH = std::max(tileH, static_cast<int>(static_cast<float>(image->height) * fit));
        images.emplace_back(path, std::move(*image));
    }
    // No pictures means no sheet, which counts as success and avoids a canvas without rows.
    if (images.empty()) {
        return true;
    }
    const int cellW = tileW + 16;
    // The 34 extra pixels are 8 above the tile and 26 below it, where the label goes.
    const int cellH = tileH + 34;
    const int columns = name.starts_with("deck") ? 10 : 8;
    // Rounds up, so a last row that is partly filled still gets its space: 41 pictures in 10
    // columns give 50 / 10 = 5 rows.
    const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    Canvas sheet(columns * cellW, rows * cellH);
    sheet.Clear(Color::Hex(0x2e6b3f));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const Canvas picture = Canvas::FromImage(images[i].second);
        const float x = static_cast<float>(col * cellW + cellW / 2);
        // The middle of the tile area, not a corner: with tiles 200 high a cell is 234, so row 1
        // gives 234 + 8 + 100 = 342.
        const float y = static_cast<float>(row * cellH) + 8 + static_cast<float>(tileH) / 2;
        sheet.Draw(picture, {x, y}, FitOf(images[i].second), 0);
        // Drops the first folder from the label. Without a slash, find gives npos, adding 1 wraps
        // it to 0, and the whole path is kept.
        std::string label = images[i].first.substr(images[i].first.find('/') + 1);
        // Such labels lose one more folder, so "Cards1/7" is shown as "7".
        if (label.starts_with("Cards")) {
            label = label.substr(label.find('/') + 1);
        }
        Glyphs::DrawCentred(sheet, label, {x, static_cast<float>((row + 1) * cellH) - 12}, 13,
                            Color::Hex(0xffffff), Typeface::Sans);
    }
    return SavePng(sheet.ToImage(), folder / ("sheet-" + name + ".png"));
}

bool WriteSounds(const fs::path& folder) {
    bool ok = true;
    for (int i = 0; i < truco::sound::SoundLibrary::kClipCount; ++i) {
        // Pads to two digits, so that clip 3 is "sound-03-" and clip 12 is "sound-12-" and a
        // listing by name keeps the clips' order.
        const std::string file = (i < 10 ? "sound-0" : "sound-") + std::to_string(i) + "-" +
                                 std::string(truco::sound::SoundLibrary::NameOf(i)) + ".wav";
        // The write stands before "&& ok" so that it runs even after an earlier failure; swapped,
        // the first failure would skip all later files.
        ok = truco::sound::WavFile::Write(truco::sound::SoundLibrary::Clip(i), folder / file) && ok;
    }
    // The formant voice that speaks the calls when the build had no speech synthesiser.
    using truco::sound::FormantVoice;
    for (const char* word : {"Truco", "Six", "Nine", "Twelve"}) {
        // Each of the four words is spoken in both timbres, giving eight files such as
        // "voice-fallback-A-Six.wav".
        for (const auto& [tag, timbre] :
             {std::pair{"A", FormantVoice::Low()}, std::pair{"B", FormantVoice::High()}}) {
            engine::AudioClip clip;
            for (double v : FormantVoice::Speak(FormantVoice::Word(word), timbre)) {
                // Scales to 16-bit samples: 0.5 becomes 14500, and values from -1 to 1 stay within
                // 29000, short of the limit of 32767.
                clip.samples.push_back(static_cast<std::int16_t>(v * 29000));
            }
            ok = truco::sound::WavFile::Write(
                     clip, folder / ("voice-fallback-" + std::string(tag) + "-" + word + ".wav")) &&
                 ok;
        }
    }
    return truco::sound::WavFile::Write(truco::sound::SoundLibrary::MenuMusic(),
                                        folder / "music-menu.wav") &&
           ok;
}

}  // namespace

// Exits with 0 when everything was written or help was asked for, 1 when the folder, a sheet or a
// sound could not be written, and 2 for wrong arguments.
int main(int argc, char** argv) {
    // Stays empty without arguments, so the checks below can look at it without reading past argv.
    const std::string first = argc > 1 ? argv[1] : "";
    const bool asksForHelp = first == "-h" || first == "--help";
    // A folder name that starts with a dash is almost certainly a mistyped option.
    if (argc < 2 || argc > 3 || first.empty() || first.front() == '-') {
        std::fprintf(asksForHelp ? stdout : stderr,
                     "usage: %s <folder> [--each]\n"
                     "Writes every generated picture as contact sheets (and each one alone with "
                     "--each) and every sound as a WAV file into <folder>.\n",
                     argv[0]);
        return asksForHelp ? 0 : 2;
    }
    const fs::path folder = first;
    const bool each = argc > 2 && std::string(argv[2]) == "--each";
    std::error_code ec;
    // A folder that already exists is no error here, so the tool can run again over its earlier
    // output.
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Groups the paths by sheet first, since each sheet is laid out from its complete list.
    std::map<std::string, std::vector<std::string>> sheets;
    for (const std::string& path : ArtLibrary::AllPaths()) {
        sheets[SheetOf(path)].push_back(path);
    }
    bool ok = true;
    for (const auto& [name, paths] : sheets) {
        ok = WriteSheet(name, paths, folder, each) && ok;
    }
    ok = WriteSounds(folder) && ok;
    // The extra one is the menu music, which is written apart from the numbered clips.
    std::printf("%zu pictures and %d sounds written to %s\n", ArtLibrary::AllPaths().size(),
                truco::sound::SoundLibrary::kClipCount + 1, folder.string().c_str());
    return ok ? 0 : 1;
}
