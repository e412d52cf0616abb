#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Which of SDL's renderers a window draws with.
enum class RendererKind {
    Automatic,  // SDL's GPU renderer where there is a GPU, its software renderer elsewhere
    Gpu,        // SDL's accelerated renderer (OpenGL and the like) whatever the machine
    Software,   // SDL's own software renderer
};

// Parses "auto", "gpu" or "software"; false for anything else.
bool ParseRendererKind(std::string_view text, RendererKind& kind);

// True when the window should draw with SDL's software renderer. Without a GPU, OpenGL is
// itself a software rasteriser that loads a shader compiler and builds a pipeline for each
// drawing state before it shows anything: a tenth of a second or more before the first frame,
// for a table of 2D pictures that SDL's software renderer draws as fast. A render driver named
// by the player (SDL_RENDER_DRIVER) is SDL's to choose, and Automatic then leaves it to SDL.
bool UseSoftwareRenderer(RendererKind asked, bool gpuPresent, std::string_view driverHint);

// Whether this machine has a GPU that a renderer could draw with: a DRM device (a card or a
// render node) in devices, /dev/dri on Linux.
bool GpuPresent(const std::filesystem::path& devices = "/dev/dri");

}  // namespace engine
