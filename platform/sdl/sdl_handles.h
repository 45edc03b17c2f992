// Owners for SDL handles: each is freed by its own function,
// once, on every way out of a scope, exceptions included.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

namespace kv {

template <auto Free>
struct SdlDeleter {
  template <class T>
  void operator()(T* handle) const {
    Free(handle);
  }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;
using RWopsPtr = std::unique_ptr<SDL_RWops, SdlDeleter<SDL_RWclose>>;
using AudioStreamPtr = std::unique_ptr<SDL_AudioStream, SdlDeleter<SDL_FreeAudioStream>>;

}  // namespace kv
