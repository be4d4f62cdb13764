// The screen in an SDL2 window: the framebuffer is streamed into a texture and scaled up; mouse and
// keyboard events become taps and keys through the input router.
#include "platform/ui/SdlBackend.h"

#include "platform/core/RuntimeLibrary.h"
#include "platform/core/Text.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Screen.h"

#include <SDL2/SDL.h>

namespace plat::ui {

namespace {

// Shows the composed frames in an SDL window and feeds the window's events back to the phone.
// SDL's functions are looked up at run time through one shared table, which Open must obtain
// before anything else here may run. Open then builds the window, renderer and texture, and the
// destructor takes them down again. After that, present pushes frames out through the texture,
// while poll drains SDL's events into the input router and the screen. Frames and the texture have
// the phone's size; only the window and the mouse positions are scaled.
constexpr const char* kTitle = "Tavrenolix";
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// SDL is loaded with the first window, not with the program: a headless start (a screenshot, the device
// tool's requests) would otherwise pay for it and the dozens of libraries it brings on every start.
struct SdlCalls {
    // The types come from SDL's own declarations through decltype, which is not evaluated, so
    // naming a function here does not link the program to it.
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_Log) Log = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GetWindowID) GetWindowID = nullptr;
    decltype(&SDL_SetWindowSize) SetWindowSize = nullptr;
    decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
    decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
    decltype(&SDL_CreateTexture) CreateTexture = nullptr;
    decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
    decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
    decltype(&SDL_RenderClear) RenderClear = nullptr;
    decltype(&SDL_RenderCopy) RenderCopy = nullptr;
    decltype(&SDL_RenderPresent) RenderPresent = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
};

// The calls, loaded once and kept for the life of the process; null with the reason when SDL is missing.
const SdlCalls* Sdl(std::string* error = nullptr) {
    // Kept beside the table because loading is tried only once: later callers get the same reason
    // without a new attempt.
    static std::string failure;
    static const SdlCalls* const calls = []() -> const SdlCalls* {
        // Static, so the library stays open as long as the function pointers taken from it can be
        // used.
        static RuntimeLibrary library;
        if (!library.Open(kSdlLibrary, &failure))
            return nullptr;
        static SdlCalls loaded;
        // The chain stops at the first call that is missing, and a table with gaps is not handed
        // out.
        const bool complete = library.Resolve("SDL_InitSubSystem", loaded.InitSubSystem) &&
                              library.Resolve("SDL_QuitSubSystem", loaded.QuitSubSystem) &&
                              library.Resolve("SDL_GetError", loaded.GetError) &&
                              library.Resolve("SDL_Log", loaded.Log) &&
                              library.Resolve("SDL_CreateWindow", loaded.CreateWindow) &&
                              library.Resolve("SDL_DestroyWindow", loaded.DestroyWindow) &&
                              library.Resolve("SDL_GetWindowID", loaded.GetWindowID) &&
                              library.Resolve("SDL_SetWindowSize", loaded.SetWindowSize) &&
                              library.Resolve("SDL_CreateRenderer", loaded.CreateRenderer) &&
                              library.Resolve("SDL_DestroyRenderer", loaded.DestroyRenderer) &&
                              library.Resolve("SDL_CreateTexture", loaded.CreateTexture) &&
                              library.Resolve("SDL_DestroyTexture", loaded.DestroyTexture) &&
                              library.Resolve("SDL_UpdateTexture", loaded.UpdateTexture) &&
                              library.Resolve("SDL_RenderClear", loaded.RenderClear) &&
                              library.Resolve("SDL_RenderCopy", loaded.RenderCopy) &&
                              library.Resolve("SDL_RenderPresent", loaded.RenderPresent) &&
                              library.Resolve("SDL_StartTextInput", loaded.StartTextInput) &&
                              library.Resolve("SDL_PollEvent", loaded.PollEvent);
        if (!complete) {
            failure = std::string(kSdlLibrary) + " lacks a call the screen window needs";
            return nullptr; // the library stays loaded: unloading SDL is never safe
        }
        return &loaded;
    }();
    if (calls == nullptr && error != nullptr) {
        *error = failure;
    }
    return calls;
}

} // namespace

// Steps run in the order they depend on each other, and a failing step returns null with its
// reason in error. Until the backend object exists there is nothing to undo; from then on its
// destructor cleans up whatever was made.
std::unique_ptr<SdlBackend> SdlBackend::Open(int width, int height, int scale, std::string& error) {
    std::string reason;
    if (Sdl(&reason) == nullptr) {
        error = "no display for the screen window: " + reason;
        return nullptr;
    }
    // SDL counts these initialisations, so the one made here is paired with the QuitSubSystem in
    // the destructor.
    if (Sdl()->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the screen window: ") + Sdl()->GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend(scale));
    // The window is the phone's size times the scale: 240x320 at scale 2 opens as 480x640.
    backend->m_window = Sdl()->CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            width * scale, height * scale, SDL_WINDOW_SHOWN);
    if (!backend->m_window) {
        // The error text is read before the return destroys the backend, because the cleanup calls
        // SDL again and could change it.
        error = std::string("cannot open the screen window: ") + Sdl()->GetError();
        return nullptr;
    }
    // The software renderer works on every display, Xvfb included, and the frames are small.
    backend->m_renderer = Sdl()->CreateRenderer(backend->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->m_renderer) {
        error = std::string("cannot draw in the screen window: ") + Sdl()->GetError();
        return nullptr;
    }
    if (!backend->createTexture(width, height, error)) {
        return nullptr;
    }
    // Letters and digits reach the phone only as text input events, so without this they could not
    // be typed.
    Sdl()->StartTextInput();
    return backend;
}

// Also runs for a half-built backend, hence the checks. The texture belongs to the renderer and
// the renderer to the window, so they go in that order. The call table is there, since Open
// creates no backend without it.
SdlBackend::~SdlBackend() {
    if (m_texture) {
        Sdl()->DestroyTexture(m_texture);
    }
    if (m_renderer) {
        Sdl()->DestroyRenderer(m_renderer);
    }
    if (m_window) {
        Sdl()->DestroyWindow(m_window);
    }
    Sdl()->QuitSubSystem(SDL_INIT_VIDEO);
}

// Replaces the texture, releasing the old one first. The stored size changes only on success,
// because present compares frames with it.
bool SdlBackend::createTexture(int width, int height, std::string& error) {
    if (m_texture) {
        Sdl()->DestroyTexture(m_texture);
    }
    // The texture has the unscaled size, and streaming access suits pixels that are replaced with
    // each frame shown.
    m_texture = Sdl()->CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
    if (!m_texture) {
        error = std::string("cannot make the screen texture: ") + Sdl()->GetError();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void SdlBackend::present(const Bitmap& frame) {
    // A frame of another size than the texture is skipped, since the upload below would read it
    // with the wrong row length.
    if (frame.width() != m_width || frame.height() != m_height) {
        return;
    }
    // The row length is in bytes, four to a pixel: 960 for a width of 240. The null rectangles in
    // RenderCopy stretch the whole texture over the whole window, which does the scaling.
    if (Sdl()->UpdateTexture(m_texture, nullptr, frame.pixels().data(), m_width * 4) != 0 ||
        Sdl()->RenderClear(m_renderer) != 0 ||
        Sdl()->RenderCopy(m_renderer, m_texture, nullptr, nullptr) != 0) {
        Sdl()->Log("screen frame not shown: %s", Sdl()->GetError());
        return;
    }
    Sdl()->RenderPresent(m_renderer);
}

// There is no way to return a failure from here, so it is only logged.
void SdlBackend::resize(int width, int height) {
    Sdl()->SetWindowSize(m_window, width * m_scale, height * m_scale);
    std::string error;
    if (!createTexture(width, height, error)) {
        Sdl()->Log("%s", error.c_str());
    }
}

std::uint32_t SdlBackend::windowId() const {
    return Sdl()->GetWindowID(m_window);
}

int SdlBackend::VirtualKeyOf(std::int32_t key) {
    // SDL's codes for letters are the lowercase characters, while virtual keys use the uppercase
    // ones: SDLK_c is two past SDLK_a and becomes 'C'.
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

// Translates one event. Presses, moves and keys go to the input router, while closing and
// repainting go to the screen.
void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // Window positions are divided back to phone pixels, rounding down: at scale 2, window
            // x 478 and 479 both give 239.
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
        // Keys the phone lacks are dropped, and so are keys that SDL_TEXTINPUT already delivers,
        // which would otherwise be typed twice. A held key repeats, because SDL's repeated
        // key-down events pass through like the first.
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
        // The window's contents may be gone after being uncovered, so a new frame is requested
        // even though nothing on the phone has changed.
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
    // Empties the queue in one go, so events that piled up between two polls are handled together
    // and in order.
    while (Sdl()->PollEvent(&event) != 0) {
        handle(event);
    }
}

} // namespace plat::ui
