#include "engine/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "engine/DebugLog.h"
#include "engine/FontLibrary.h"
#include "engine/StartupTrace.h"
#include "engine/TextLayout.h"
#include "engine/headless/FreeTypeFont.h"
#include "engine/sdl/ScaledSprites.h"

namespace engine {

namespace {

std::uint8_t Byte(float v) {
    return Color::ToByte(v);
}

// A fingerprint of a frame's draw list, to skip drawing a frame that shows nothing new.
std::uint64_t Fingerprint(const std::vector<DrawCommand>& commands) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (const auto& c : commands) {
        mix(&c.kind, sizeof c.kind);
        mix(&c.rect, sizeof c.rect);
        mix(&c.color, sizeof c.color);
        mix(&c.sprite, sizeof c.sprite);
        mix(&c.uv, sizeof c.uv);
        mix(&c.rotation, sizeof c.rotation);
        bool flips[3] = {c.flipX, c.flipY, c.additive};
        mix(flips, sizeof flips);
        mix(c.text.data(), c.text.size());
        mix(&c.fontPx, sizeof c.fontPx);
    }
    return h;
}

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_AudioDeviceID audio = 0;
    // One white pixel: on a GPU renderer rectangles are drawn as this texture tinted, so that
    // every frame draws with the one pipeline of textured quads. A GL driver that compiles its
    // pipelines on first use then compiles one fewer before the first frame can be shown.
    // The software renderer fills rectangles itself, much faster than it stretches a texture.
    SDL_Texture* white = nullptr;
    // Only when SDL's software renderer draws this window: sprites at their drawn size.
    std::optional<ScaledSprites> scaled;

    // On the software renderer: a copy of a sprite drawn at another size than its own, or
    // tinted, made at the drawn size and tint (src and dst then describe that copy).
    std::optional<ScaledSprites::Scaled> SizedCopy(const Image& image, SDL_Rect& src,
                                                   SDL_FRect& dst, SDL_Color tint,
                                                   std::uint64_t drawn) {
        // The software renderer draws a rectangle of whole pixels, its size cut to an integer.
        const int w = static_cast<int>(dst.w);
        const int h = static_cast<int>(dst.h);
        const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
        if (!scaled || (w == src.w && h == src.h && plain)) {
            return std::nullopt;
        }
        std::optional<ScaledSprites::Scaled> sized = scaled->At(image, src, w, h, tint, drawn);
        if (sized) {
            src = SDL_Rect{0, 0, w, h};
            dst.w = static_cast<float>(w);
            dst.h = static_cast<float>(h);
        }
        return sized;
    }
    Uint32 wakeEvent = 0;
    bool textInput = false;
    bool quit = false;
    bool dirty = true;
    bool changedLastFrame = true;
    bool pressed = false;
    bool dragging = false;
    float pressX = 0;
    float pressY = 0;
    float lastX = 0;
    float lastY = 0;
    std::uint64_t lastFingerprint = 0;
    std::uint64_t frame = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    std::unordered_map<const Image*, SDL_Texture*> sprites;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        std::uint64_t used = 0;
    };
    std::map<std::tuple<std::string, int, bool>, TextTexture> texts;
    // The first frame's lines of text, written while the renderer is made (which takes long and
    // needs no text), so that the first frame only uploads them. Filled by preparer; the main
    // thread reads them only after joining it.
    std::map<std::tuple<std::string, int, bool>, SDL_Surface*> preparedLines;
    std::thread preparer;

    ~Impl() {
        FinishPreparing();
        DropPreparedLines();
        scaled.reset();
        {
            std::lock_guard lock(FontLibrary::Lock());
            for (auto& [image, texture] : sprites) {
                SDL_DestroyTexture(texture);
            }
            for (auto& [key, t] : texts) {
                SDL_DestroyTexture(t.texture);
            }
            if (white != nullptr) {
                SDL_DestroyTexture(white);
            }
            for (auto& [key, font] : fonts) {
                TTF_CloseFont(font);
            }
            TTF_Quit();
        }
        if (audio != 0) {
            SDL_CloseAudioDevice(audio);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    // Called with the font library's lock held.
    TTF_Font* Font(int px, bool bold) {
        auto key = std::make_pair(px, bold);
        auto it = fonts.find(key);
        if (it != fonts.end()) {
            return it->second;
        }
        std::string file =
            (FreeTypeFont::DefaultFontDir() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"))
                .string();
        TTF_Font* font = TTF_OpenFont(file.c_str(), px);
        if (font == nullptr) {
            DebugLog::Write("Cannot open the font " + file + ": " + TTF_GetError());
        }
        fonts[key] = font;
        return font;
    }

    SDL_Texture* Sprite(const Image& image) {
        auto it = sprites.find(&image);
        if (it != sprites.end()) {
            return it->second;
        }
        // Textures are made and freed under the font lock: the software renderer keeps each in a
        // surface, and SDL keeps the pixel formats of all surfaces in one list behind a lock of
        // its own that the thread checker cannot see, while the art's worker makes surfaces too.
        std::lock_guard lock(FontLibrary::Lock());
        SDL_Texture* texture = SDL_CreateTexture(
            renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (texture != nullptr) {
            SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        sprites[&image] = texture;
        return texture;
    }

    const TextTexture* Text(const std::string& line, int px, bool bold) {
        auto key = std::make_tuple(line, px, bold);
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        if (line.empty()) {
            return nullptr;
        }
        SDL_Surface* surface = nullptr;
        if (auto prepared = preparedLines.find(key); prepared != preparedLines.end()) {
            surface = prepared->second;
            preparedLines.erase(prepared);
        } else {
            surface = Render(line, px, bold);
        }
        if (surface == nullptr) {
            return nullptr;
        }
        TextTexture t;
        {
            std::lock_guard lock(FontLibrary::Lock());
            t.texture = SDL_CreateTextureFromSurface(renderer, surface);
            t.w = surface->w;
            t.h = surface->h;
            SDL_FreeSurface(surface);
        }
        t.used = frame;
        return &(texts[key] = t);
    }

    SDL_Surface* Render(const std::string& line, int px, bool bold) {
        std::lock_guard lock(FontLibrary::Lock());
        TTF_Font* font = Font(px, bold);
        if (font == nullptr) {
            return nullptr;
        }
        return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    }

    // On the preparer thread: lays out the texts and writes their lines, as Paint would.
    void PrepareLines(const std::vector<DrawCommand>& commands) {
        auto measure = [this](std::string_view text, float px, bool bold) {
            return Measure(text, px, bold);
        };
        for (const DrawCommand& cmd : commands) {
            const TextLayout::Result& laid = Laid(cmd, measure);
            int px = std::max(1, static_cast<int>(std::lround(laid.px)));
            for (const auto& line : laid.lines) {
                auto key = std::make_tuple(line.text, px, cmd.bold);
                if (line.text.empty() || preparedLines.count(key) != 0) {
                    continue;
                }
                preparedLines[key] = Render(line.text, px, cmd.bold);
            }
        }
    }

    void FinishPreparing() {
        if (preparer.joinable()) {
            preparer.join();
        }
    }

    // Lines prepared for a first frame that came out otherwise.
    void DropPreparedLines() {
        std::lock_guard lock(FontLibrary::Lock());
        for (auto& [key, surface] : preparedLines) {
            SDL_FreeSurface(surface);
        }
        preparedLines.clear();
    }

    // Texts not drawn for a while give their textures back.
    void TrimTexts() {
        std::lock_guard lock(FontLibrary::Lock());
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.used > 600) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Laid-out texts of recent frames: an animated frame lays out only what changed. Lines
    // are kept relative to the box, so a moving label is not laid out again.
    std::map<std::tuple<std::string, int, int, int, int, int>, TextLayout::Result> layouts;
    TextLayout::Result placed;

    const TextLayout::Result& Laid(const DrawCommand& cmd, const TextLayout::Measure& measure) {
        int flags = (cmd.bold ? 1 : 0) | (cmd.wrap ? 2 : 0) | (cmd.bestFit ? 4 : 0) |
                    static_cast<int>(cmd.hAlign) << 3 | static_cast<int>(cmd.vAlign) << 5;
        auto key = std::make_tuple(cmd.text, static_cast<int>(std::lround(cmd.rect.w * 4)),
                                   static_cast<int>(std::lround(cmd.rect.h * 4)),
                                   static_cast<int>(std::lround(cmd.fontPx * 16)),
                                   static_cast<int>(std::lround(cmd.minFontPx * 16)), flags);
        auto it = layouts.find(key);
        if (it == layouts.end()) {
            if (layouts.size() > 4000) {
                layouts.clear();
            }
            DrawCommand atOrigin = cmd;
            atOrigin.rect.x = 0;
            atOrigin.rect.y = 0;
            it = layouts.emplace(key, TextLayout::Lay(atOrigin, measure)).first;
        }
        placed = it->second;
        for (auto& line : placed.lines) {
            line.x = std::round(line.x + cmd.rect.x);
            line.y = std::round(line.y + cmd.rect.y);
        }
        return placed;
    }

    float Measure(std::string_view text, float px, bool bold) {
        std::lock_guard lock(FontLibrary::Lock());
        TTF_Font* font = Font(std::max(1, static_cast<int>(std::lround(px))), bold);
        int w = 0;
        int h = 0;
        if (font == nullptr || text.empty() ||
            TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) {
            return static_cast<float>(text.size()) * px * 0.6f;
        }
        return static_cast<float>(w);
    }
};

namespace {

void MixAudio(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    int frames = length / static_cast<int>(2 * sizeof(std::int16_t));
    mixer->Mix(reinterpret_cast<std::int16_t*>(stream), frames, 2, 44100);
}

}  // namespace

SdlBackend::SdlBackend(Engine& engine, SdlOptions options)
    : engine_(engine), options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
    }
    StartupTrace::Mark("SDL started");
    // Without a display SDL may fall back on a driver that draws nowhere: the game would run
    // on unseen. Only an explicit request (SDL_VIDEODRIVER) may choose such a driver.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver.empty()) &&
        (requested == nullptr || driver != requested)) {
        SDL_Quit();
        throw std::runtime_error("no display to open the window on (video driver \"" + driver +
                                 "\"); set DISPLAY, or run with --headless");
    }
    {
        std::lock_guard lock(FontLibrary::Lock());
        if (TTF_Init() != 0) {
            throw std::runtime_error(std::string("SDL_ttf cannot start: ") + TTF_GetError());
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl_->window == nullptr) {
        throw std::runtime_error(std::string("SDL cannot open a window: ") + SDL_GetError());
    }
    StartupTrace::Mark("window created");
    // Below this the table's texts and buttons no longer fit.
    SDL_SetWindowMinimumSize(impl_->window, SdlOptions::MIN_WIDTH, SdlOptions::MIN_HEIGHT);
    engine_.Canvas().SetTextMeasure(
        [impl = impl_.get()](std::string_view text, float px, bool bold) {
            return impl->Measure(text, px, bold);
        });
    PrepareFirstTexts();
    const bool software = CreateRenderer();
    StartupTrace::Mark("renderer created");
    impl_->FinishPreparing();
    StartupTrace::Mark("first frame's texts ready");
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    if (software) {
        impl_->scaled.emplace(impl_->renderer);
    } else {
        impl_->white = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (impl_->white != nullptr) {
            const Uint32 pixel = 0xffffffff;
            SDL_UpdateTexture(impl_->white, nullptr, &pixel, 4);
        }
    }

    // The sound device opens after the first frame is shown: starting the audio system can take
    // tens of milliseconds, and until then the mixer keeps the voices' time as it does headless.
    audioPending_ = options_.audio;

    // Work posted from other threads wakes the event wait at once.
    impl_->wakeEvent = SDL_RegisterEvents(1);
    Uint32 wakeType = impl_->wakeEvent;
    engine_.MainThread().SetWakeUp([wakeType] {
        SDL_Event e{};
        e.type = wakeType;
        SDL_PushEvent(&e);
    });

    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    engine_.SetScreenSize(w, h);
    engine_.SetBackend(this);
}

bool SdlBackend::CreateRenderer() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software =
        UseSoftwareRenderer(options_.renderer, GpuPresent(), hint != nullptr ? hint : "");
    if (software) {
        // Otherwise SDL may build the window's own picture through OpenGL, which would load
        // all that the software renderer is chosen to spare.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (impl_->renderer == nullptr) {
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (impl_->renderer == nullptr) {
        throw std::runtime_error(std::string("SDL cannot render: ") + SDL_GetError());
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) {
        rendererName_ = info.name;
        return (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    return software;
}

void SdlBackend::PrepareFirstTexts() {
    // The window's size is the renderer's on most systems; where it is not (a scaled display),
    // the lines are laid out again at the first frame.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    engine_.SetScreenSize(w, h);
    std::vector<DrawCommand> texts = engine_.TextsOfTheFrame();
    impl_->preparer =
        std::thread([impl = impl_.get(), texts = std::move(texts)] { impl->PrepareLines(texts); });
}

void SdlBackend::OpenAudio() {
    audioPending_ = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::Write(std::string("No sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = MixAudio;
    want.userdata = &engine_.Mixer();
    impl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (impl_->audio != 0) {
        SDL_PauseAudioDevice(impl_->audio, 0);
        engine_.SetAudioDeviceAttached(true);
    } else {
        DebugLog::Write(std::string("No sound: ") + SDL_GetError());
        // Without a device the audio subsystem would only keep a thread looking for one,
        // which quitting then waits for.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

SdlBackend::~SdlBackend() {
    // The window goes at once; closing the sound device and the rest may take a moment more,
    // and everything the game keeps is written by then.
    SDL_HideWindow(impl_->window);
    SDL_PumpEvents();
    engine_.Canvas().SetTextMeasure({});
    engine_.MainThread().SetWakeUp({});
    engine_.SetBackend(nullptr);
    if (impl_->audio != 0) {
        SDL_PauseAudioDevice(impl_->audio, 1);
        engine_.SetAudioDeviceAttached(false);
    }
}

int SdlBackend::ScreenWidth() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int SdlBackend::ScreenHeight() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void SdlBackend::Run(int maxFrames, const std::function<void(std::uint64_t frame)>& afterFrame) {
    for (int frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
        if (!RunOnce(true)) {
            break;
        }
        if (afterFrame) {
            afterFrame(impl_->frame);
        }
    }
}

bool SdlBackend::RunOnce(bool mayWait) {
    // After the first frame's callbacks, so that its figures do not count the sound device.
    if (audioPending_ && drawn_ > 0) {
        OpenAudio();
    }
    auto started = std::chrono::steady_clock::now();
    bool waited = HandleEvents(mayWait);
    if (impl_->quit || engine_.QuitRequested()) {
        return false;
    }
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - impl_->last).count();
    impl_->last = now;
    engine_.Step(dt);
    ++impl_->frame;
    Draw();
    if (engine_.Focused() != nullptr && !impl_->textInput) {
        SDL_StartTextInput();
        impl_->textInput = true;
    } else if (engine_.Focused() == nullptr && impl_->textInput) {
        SDL_StopTextInput();
        impl_->textInput = false;
    }
    // However the frame went (vsync, nothing to draw, no vsync at all), the loop runs at most
    // at the frame rate, so it never spins a core.
    double budget = 1.0 / std::max(1, options_.maxFramesPerSecond);
    double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (mayWait && !waited && spent < budget) {
        SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
    return !engine_.QuitRequested();
}

bool SdlBackend::HandleEvents(bool mayWait) {
    // Sleep while nothing moves: until an event, a routine's deadline or the longest idle wait.
    // A frame that showed something new is followed at once, for code that moves things
    // frame by frame.
    bool still = !impl_->dirty && !impl_->changedLastFrame;
    double wait = still ? engine_.IdleWaitSeconds(options_.idleWaitSeconds) : 0;
    SDL_Event e;
    bool have = false;
    bool waited = mayWait && wait > 0;
    if (waited) {
        have = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) == 1;
    } else {
        have = SDL_PollEvent(&e) == 1;
    }
    int w = 0;
    int h = 0;
    int windowW = 0;
    int windowH = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    float toPixelsX = windowW > 0 ? static_cast<float>(w) / static_cast<float>(windowW) : 1;
    float toPixelsY = windowH > 0 ? static_cast<float>(h) / static_cast<float>(windowH) : 1;
    while (have) {
        impl_->dirty = true;
        switch (e.type) {
            case SDL_QUIT:
                impl_->quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
                    engine_.SetScreenSize(w, h);
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    engine_.PointerLeft();
                }
                break;
            // Touches arrive as finger events; their mouse copies are left out. A press that
            // moves drags the scroll view under it; one that stays put is a click.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Press(static_cast<float>(e.button.x) * toPixelsX,
                          static_cast<float>(e.button.y) * toPixelsY);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                if ((e.motion.state & SDL_BUTTON_LMASK) != 0) {
                    Drag(static_cast<float>(e.motion.x) * toPixelsX,
                         static_cast<float>(e.motion.y) * toPixelsY);
                } else {
                    engine_.PointerMove(static_cast<float>(e.motion.x) * toPixelsX,
                                        static_cast<float>(e.motion.y) * toPixelsY);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Release(static_cast<float>(e.button.x) * toPixelsX,
                            static_cast<float>(e.button.y) * toPixelsY);
                }
                break;
            case SDL_FINGERDOWN:
                Press(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
                break;
            case SDL_FINGERMOTION:
                Drag(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
                break;
            case SDL_FINGERUP:
                Release(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
                break;
            case SDL_TEXTINPUT:
                engine_.TypeText(e.text.text);
                break;
            case SDL_KEYDOWN: {
                SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) != 0) {
                    if (char* clip = SDL_GetClipboardText(); clip != nullptr) {
                        engine_.TypeText(clip);
                        SDL_free(clip);
                    }
                } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                    engine_.PressKey(Key::Escape);
                } else if (key == SDLK_BACKSPACE) {
                    engine_.PressKey(Key::Backspace);
                } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    engine_.PressKey(Key::Enter);
                } else if (key == SDLK_TAB) {
                    engine_.PressKey(Key::Tab);
                } else if (key == SDLK_LEFT) {
                    engine_.PressKey(Key::Left);
                } else if (key == SDLK_RIGHT) {
                    engine_.PressKey(Key::Right);
                } else if (key == SDLK_UP) {
                    engine_.PressKey(Key::Up);
                } else if (key == SDLK_DOWN) {
                    engine_.PressKey(Key::Down);
                } else if (key == SDLK_SPACE) {
                    engine_.PressKey(Key::Space);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                float notches = static_cast<float>(e.wheel.y) *
                                (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                // Wheel up shows what lies above: the content moves down.
                engine_.ScrollAt(static_cast<float>(mx) * toPixelsX,
                                 static_cast<float>(my) * toPixelsY, -notches);
                break;
            }
            default:
                break;
        }
        have = SDL_PollEvent(&e) == 1;
    }
    return waited;
}

void SdlBackend::Press(float px, float py) {
    impl_->pressed = true;
    impl_->dragging = false;
    impl_->pressX = impl_->lastX = px;
    impl_->pressY = impl_->lastY = py;
    engine_.PointerDown(px, py);
}

void SdlBackend::Drag(float px, float py) {
    if (!impl_->pressed) {
        return;
    }
    constexpr float kDragStart = 10;  // pixels a press may wander and still be a click
    if (!impl_->dragging && std::hypot(px - impl_->pressX, py - impl_->pressY) > kDragStart) {
        impl_->dragging = true;
    }
    if (impl_->dragging) {
        // The content follows the finger: moving up shows what lies further down.
        float designUnits = (impl_->lastY - py) / engine_.Canvas().Scale();
        engine_.ScrollAt(impl_->pressX, impl_->pressY, designUnits, true);
    }
    impl_->lastX = px;
    impl_->lastY = py;
}

void SdlBackend::Release(float px, float py) {
    engine_.PointerUp();
    if (impl_->pressed && !impl_->dragging) {
        engine_.ClickAt(px, py);
    }
    impl_->pressed = false;
    impl_->dragging = false;
}

void SdlBackend::Draw() {
    const std::vector<DrawCommand>& commands = engine_.BuildFrame();
    if (drawn_ == 0) {
        StartupTrace::Mark("first frame built");
    }
    std::uint64_t fingerprint = Fingerprint(commands);
    bool changed = fingerprint != impl_->lastFingerprint || impl_->dirty;
    impl_->changedLastFrame = fingerprint != impl_->lastFingerprint;
    impl_->lastFingerprint = fingerprint;
    impl_->dirty = false;
    if (!changed) {
        return;
    }
    Paint(commands);
    if (drawn_ == 0) {
        impl_->DropPreparedLines();
        StartupTrace::Mark("first frame painted");
        if (StartupTrace::Enabled()) {
            // Apart from the present, so that the trace shows what the driver takes for it.
            SDL_RenderFlush(impl_->renderer);
            StartupTrace::Mark("first frame sent to the driver");
        }
    }
    SDL_RenderPresent(impl_->renderer);
    if (drawn_ == 0) {
        StartupTrace::Mark("first frame presented");
    }
    ++drawn_;
    if (drawn_ % 600 == 0) {
        impl_->TrimTexts();
        if (impl_->scaled) {
            impl_->scaled->Trim(drawn_);
        }
    }
}

void SdlBackend::Paint(const std::vector<DrawCommand>& commands) {
    SDL_Renderer* r = impl_->renderer;
    // A clip left by the last object of the previous frame would cut this whole frame to it.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    bool clipping = false;
    for (const auto& cmd : commands) {
        const Color& c = cmd.color;
        if (cmd.clipped) {
            SDL_Rect area{static_cast<int>(cmd.clip.x), static_cast<int>(cmd.clip.y),
                          static_cast<int>(std::ceil(cmd.clip.w)),
                          static_cast<int>(std::ceil(cmd.clip.h))};
            SDL_RenderSetClipRect(r, &area);
            clipping = true;
        } else if (clipping) {
            SDL_RenderSetClipRect(r, nullptr);
            clipping = false;
        }
        SDL_FRect dst{cmd.rect.x, cmd.rect.y, cmd.rect.w, cmd.rect.h};
        switch (cmd.kind) {
            case DrawCommand::Kind::Rect:
                if (impl_->white != nullptr) {
                    SDL_SetTextureColorMod(impl_->white, Byte(c.r), Byte(c.g), Byte(c.b));
                    SDL_SetTextureAlphaMod(impl_->white, Byte(c.a));
                    SDL_SetTextureBlendMode(impl_->white,
                                            cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                    SDL_RenderCopyF(r, impl_->white, nullptr, &dst);
                    break;
                }
                SDL_SetRenderDrawBlendMode(r,
                                           cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
                SDL_RenderFillRectF(r, &dst);
                break;
            case DrawCommand::Kind::Sprite: {
                SDL_Texture* texture = impl_->Sprite(*cmd.sprite);
                if (texture == nullptr) {
                    break;
                }
                auto sw = static_cast<float>(cmd.sprite->width);
                auto sh = static_cast<float>(cmd.sprite->height);
                SDL_Rect src{static_cast<int>(cmd.uv.x * sw), static_cast<int>(cmd.uv.y * sh),
                             std::max(1, static_cast<int>(cmd.uv.w * sw)),
                             std::max(1, static_cast<int>(cmd.uv.h * sh))};
                SDL_Color tint{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
                bool opaque = false;
                if (auto sized = impl_->SizedCopy(*cmd.sprite, src, dst, tint, drawn_)) {
                    texture = sized->texture;
                    opaque = sized->opaque;
                    tint = SDL_Color{255, 255, 255, 255};  // already in the copy
                }
                SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(texture, tint.a);
                const bool turned = cmd.rotation != 0 || cmd.flipX || cmd.flipY;
                // An opaque copy drawn square is copied; turned, its corners must stay clear.
                SDL_SetTextureBlendMode(texture, cmd.additive        ? SDL_BLENDMODE_ADD
                                                 : opaque && !turned ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND);
                int flip =
                    (cmd.flipX ? SDL_FLIP_HORIZONTAL : 0) | (cmd.flipY ? SDL_FLIP_VERTICAL : 0);
                if (!turned) {
                    SDL_RenderCopyF(r, texture, &src, &dst);
                } else {
                    SDL_RenderCopyExF(r, texture, &src, &dst, -cmd.rotation, nullptr,
                                      static_cast<SDL_RendererFlip>(flip));
                }
                break;
            }
            case DrawCommand::Kind::Text: {
                auto measure = [this](std::string_view text, float px, bool bold) {
                    return impl_->Measure(text, px, bold);
                };
                const TextLayout::Result& laid = impl_->Laid(cmd, measure);
                int px = std::max(1, static_cast<int>(std::lround(laid.px)));
                for (const auto& line : laid.lines) {
                    const Impl::TextTexture* t = impl_->Text(line.text, px, cmd.bold);
                    if (t == nullptr || t->texture == nullptr) {
                        continue;
                    }
                    SDL_SetTextureColorMod(t->texture, Byte(c.r), Byte(c.g), Byte(c.b));
                    SDL_SetTextureAlphaMod(t->texture, Byte(c.a));
                    SDL_FRect to{line.x, line.y, static_cast<float>(t->w),
                                 static_cast<float>(t->h)};
                    SDL_RenderCopyF(r, t->texture, nullptr, &to);
                }
                break;
            }
        }
    }
}

Image SdlBackend::CaptureScreen() {
    Paint(engine_.BuildFrame());
    int w = ScreenWidth();
    int h = ScreenHeight();
    Image shot(w, h);
    bool read = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                     shot.rgba.data(), w * 4) == 0;
    SDL_RenderPresent(impl_->renderer);
    if (!read) {
        DebugLog::Write(std::string("Screen capture failed: ") + SDL_GetError());
        return {};
    }
    return shot;
}

}  // namespace engine
