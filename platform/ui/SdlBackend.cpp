// The screen in an SDL2 window: the framebuffer is streamed into a texture and scaled up; mouse and
// keyboard events become taps and keys through the input router.
#include "platform/ui/SdlBackend.h"

#include "platform/core/Text.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Screen.h"

#include <SDL2/SDL.h>

namespace plat::ui {

namespace {

constexpr const char* kTitle = "Tavrenolix";

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(int width, int height, int scale, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the screen window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend(scale));
    backend->m_window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         width * scale, height * scale, SDL_WINDOW_SHOWN);
    if (!backend->m_window) {
        error = std::string("cannot open the screen window: ") + SDL_GetError();
        return nullptr;
    }
    // The software renderer works on every display, Xvfb included, and the frames are small.
    backend->m_renderer = SDL_CreateRenderer(backend->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->m_renderer) {
        error = std::string("cannot draw in the screen window: ") + SDL_GetError();
        return nullptr;
    }
    if (!backend->createTexture(width, height, error)) {
        return nullptr;
    }
    SDL_StartTextInput();
    return backend;
}

SdlBackend::~SdlBackend() {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::createTexture(int width, int height, std::string& error) {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    m_texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void SdlBackend::present(const Bitmap& frame) {
    if (frame.width() != m_width || frame.height() != m_height) {
        return;
    }
    if (SDL_UpdateTexture(m_texture, nullptr, frame.pixels().data(), m_width * 4) != 0 ||
        SDL_RenderClear(m_renderer) != 0 || SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr) != 0) {
        SDL_Log("screen frame not shown: %s", SDL_GetError());
        return;
    }
    SDL_RenderPresent(m_renderer);
}

void SdlBackend::resize(int width, int height) {
    SDL_SetWindowSize(m_window, width * m_scale, height * m_scale);
    std::string error;
    if (!createTexture(width, height, error)) {
        SDL_Log("%s", error.c_str());
    }
}

std::uint32_t SdlBackend::windowId() const {
    return SDL_GetWindowID(m_window);
}

int SdlBackend::VirtualKeyOf(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    switch (key) {
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_F1: // the left soft key
        return VK_TSOFT1;
    case SDLK_F2: // the right soft key
        return VK_TSOFT2;
    case SDLK_F6:
        return VK_F6;
    default:
        return 0;
    }
}

bool SdlBackend::madeByTextInput(int virtualKey) {
    // Letters and digits arrive as text input (with their case and layout), not as keys.
    return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            InputRouter::Press(POINT{event.button.x / m_scale, event.button.y / m_scale});
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            InputRouter::Release(POINT{event.button.x / m_scale, event.button.y / m_scale});
        }
        break;
    case SDL_MOUSEMOTION:
        // A touch screen only sees the finger while it is down.
        if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
            InputRouter::Move(POINT{event.motion.x / m_scale, event.motion.y / m_scale});
        }
        break;
    case SDL_TEXTINPUT:
        // Typed text reaches the focus as characters. A space comes from its key (which buttons need).
        for (wchar_t c : Utf8ToWide(event.text.text)) {
            if (c != L' ') {
                InputRouter::Char(c);
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (int vk = VirtualKeyOf(event.key.keysym.sym); vk != 0 && !madeByTextInput(vk)) {
            if (event.type == SDL_KEYDOWN) {
                InputRouter::KeyDown(vk);
            } else {
                InputRouter::KeyUp(vk);
            }
        }
        break;
    case SDL_QUIT:
        Screen::Get().RequestClose();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Screen::Get().MarkDirty();
        }
        break;
    default:
        break;
    }
}

void SdlBackend::poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
}

} // namespace plat::ui
