// The screen in a real window (SDL2): frames scaled up, mouse buttons to taps (a held button is a
// held press), keys to the phone's keys, and closing the window to a close request.
#pragma once

#include "platform/ui/ScreenBackend.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace plat::ui {

class SdlBackend final : public ScreenBackend {
public:
    // Null with a reason when there is no display or SDL refuses.
    static std::unique_ptr<SdlBackend> Open(int width, int height, int scale, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool interactive() const override { return true; }
    void present(const Bitmap& frame) override;
    void poll() override;
    void resize(int width, int height) override;

    std::uint32_t windowId() const override;
    int scale() const { return m_scale; }
    // The SDL key code of a key turned into the phone's virtual key, 0 for keys the phone lacks.
    static int VirtualKeyOf(std::int32_t sdlKey);
    static bool madeByTextInput(int virtualKey);

private:
    SdlBackend(int scale) : m_scale(scale) {}
    bool createTexture(int width, int height, std::string& error);
    void handle(const SDL_Event& event);

    int m_scale;
    int m_width = 0;
    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

} // namespace plat::ui
