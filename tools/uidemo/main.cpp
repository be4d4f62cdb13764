// tavrenolix-uidemo: shows the demo window on the phone screen (a real window or headless), or with
// --dialog the demo dialog of twenty controls; replays "--tap X,Y", "--key NAME" and "--type TEXT" in
// order, and with "--screenshot FILE" writes the screen as PNG and exits.
#include "platform/core/Text.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenOptions.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "tools/uidemo/DemoDialog.h"
#include "tools/uidemo/DemoWindow.h"
#include "tools/uidemo/SheetDemo.h"

#include <cstdio>
#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace plat::ui;

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-uidemo [--screen WxH] [--headless|--window] [--scale N] [--image FILE] "
    "[--dialog|--sheet]\n"
    "                         [--tap X,Y]... [--key NAME]... [--type TEXT]... [--screenshot FILE]\n"
    "keys: up down left right enter escape tab back delete home end space soft1 soft2\n";

struct Key {
    int code = 0;
};
using Input = std::variant<POINT, Key, std::wstring>;

bool parsePoint(const std::string& text, POINT& out) {
    int x = 0;
    int y = 0;
    char end = 0;
    // The trailing %c catches leftover text: "10,20" fills two fields and passes, while "10,20x"
    // fills three and "10" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &end) != 2) {
        return false;
    }
    out = POINT{x, y};
    return true;
}

bool parseKey(const std::string& name, Key& out) {
    static const std::map<std::string, int> kKeys = {
        {"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT}, {"right", VK_RIGHT},
        {"enter", VK_RETURN},  {"escape", VK_ESCAPE}, {"tab", VK_TAB},   {"back", VK_BACK},
        {"delete", VK_DELETE}, {"home", VK_HOME},     {"end", VK_END},   {"space", VK_SPACE},
        {"soft1", VK_TSOFT1},  {"soft2", VK_TSOFT2}};
    auto it = kKeys.find(name);
    if (it == kKeys.end()) {
        return false;
    }
    out.code = it->second;
    return true;
}

void replay(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        if (const auto* point = std::get_if<POINT>(&input)) {
            TestDriver::Tap(point->x, point->y);
        } else if (const auto* key = std::get_if<Key>(&input)) {
            TestDriver::Key(key->code);
        } else {
            TestDriver::TypeText(std::get<std::wstring>(input));
        }
    }
}

bool writeScreen(const std::string& file) {
    std::string error;
    if (!WriteScreenshot(file, &error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The dialog's loop replays the inputs on its first idle turn, then writes the screen and ends it,
// unless a person is watching.
int runDialog(const std::filesystem::path& image, const std::vector<Input>& inputs,
              const std::string& screenshot) {
    std::string error;
    if (!uidemo::DemoDialog::LoadResources(&error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
        return 1;
    }
    uidemo::DemoDialog dialog(image);
    bool replayed = false;
    bool written = true;
    const bool stayOpen = screenshot.empty() && Screen::Get().IsInteractive();
    ModalLoop::SetIdleHook([&](int depth) {
        if (replayed || depth != 1) {
            return;
        }
        replayed = true;
        replay(inputs);
        if (!screenshot.empty()) {
            written = writeScreen(screenshot);
        }
        if (!stayOpen) {
            EndDialog(GetActiveWindow(), IDCANCEL);
        }
        PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
    });
    const std::intptr_t result = dialog.Run({});
    ModalLoop::SetIdleHook({});
    if (result < 0) {
        std::fprintf(stderr, "tavrenolix-uidemo: the demo dialog could not be made\n");
        return 1;
    }
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ScreenOptions options;
    std::string error;
    if (!ScreenOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::filesystem::path image = TVX_UIDEMO_IMAGE;
    std::vector<Input> inputs;
    bool dialog = false;
    bool sheet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        POINT point;
        Key key;
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--image" && hasValue) {
            image = args[++i];
        } else if (args[i] == "--dialog") {
            dialog = true;
        } else if (args[i] == "--sheet") {
            sheet = true;
        } else if (args[i] == "--tap" && hasValue && parsePoint(args[i + 1], point)) {
            inputs.emplace_back(point);
            ++i;
        } else if (args[i] == "--key" && hasValue && parseKey(args[i + 1], key)) {
            inputs.emplace_back(key);
            ++i;
        } else if (args[i] == "--type" && hasValue) {
            inputs.emplace_back(plat::Utf8ToWide(args[++i]));
        } else {
            std::fprintf(stderr, "tavrenolix-uidemo: unknown argument '%s'\n%s", args[i].c_str(), kUsage);
            return 2;
        }
    }
    // A screenshot run needs no display.
    if (!options.screenshot.empty() && options.display == ScreenOptions::Display::Auto) {
        options.display = ScreenOptions::Display::Headless;
    }
    if (!Screen::Get().Open(options, &error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
        return 1;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s; running headless\n", error.c_str());
    }
    if (sheet) {
        if (options.screenshot.empty() && !Screen::Get().IsInteractive()) {
            std::fprintf(stderr, "tavrenolix-uidemo: no display; use --screenshot FILE to see the screen\n");
            return 0;
        }
        std::vector<POINT> taps;
        for (const Input& input : inputs) {
            if (const POINT* tap = std::get_if<POINT>(&input)) {
                taps.push_back(*tap);
            }
        }
        return uidemo::RunSheetDemo(taps, options.screenshot);
    }
    if (dialog) {
        return runDialog(image, inputs, options.screenshot.string());
    }
    uidemo::DemoWindow window(image);
    if (!window.Create()) {
        return 1;
    }
    TestDriver::RunUntilIdle();
    replay(inputs);
    if (!options.screenshot.empty()) {
        return writeScreen(options.screenshot.string()) ? 0 : 1;
    }
    if (!Screen::Get().IsInteractive()) {
        std::fprintf(stderr, "tavrenolix-uidemo: no display; use --screenshot FILE to see the screen\n");
        return 0;
    }
    MSG msg;
    while (GetMessage(msg, {}, 0, 0)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}
