// SkinWriter: the layouts as numbers per orientation (work area, button grid, place button, bars) and the
// elements built from them. Every switch attribute is written out, so nothing rests on a reader's default.
#include "tools/themegen/SkinWriter.h"

#include <array>
#include <span>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "tools/themegen/ThemeIcons.h"

namespace {

using plat::xml::XmlNode;

// A negative marker keeps 0 usable as a real coordinate; many boxes below start at x 0.
constexpr int kNone = -1; // an attribute left out

// A box may be partial: Box{kNone, kNone, 48, 48} carries a size and no place. Code that
// calculates with a box, as AddPlaceButton does with the place box, needs its cx and cy set.
struct Box {
    int x = kNone;
    int y = kNone;
    int cx = kNone;
    int cy = kNone;
};

struct Point {
    int x;
    int y;
};

// The tables below fill this struct by position, without field names. A field added or moved here
// must be added or moved in all five tables; neighbouring ints would otherwise take each other's
// values without a compile error.
struct Layout {
    const wchar_t* orientation;
    int width; // the main window's client area
    int height;
    // Multiplies only what the code works out itself: frame widths, insets, gaps and the main
    // buttons' caption size. Boxes, icon sizes and the other font sizes in the tables are already
    // final pixels.
    int scale;
    bool autolocate; // the main buttons take part in the window's flow layout
    int buttonWidth; // the main buttons' size
    int buttonHeight;
    int buttonIcon;
    // Shares its index with kMainButtons, so entry i here is the place of button i there.
    std::array<Point, 8> at; // their places when not auto-located, in flow order
    Box place;
    int placeIcon;
    int placeFont;
    Box downText;
    int downFont;
    Box topText;
    int topFont;
    // Also the box of the bar's picture, which AddBar lays exactly over the bar.
    Box battery;
    Box batteryIcon;
    Box batteryPercent;
    Box signal;
    Box signalIcon;
    Box signalPercent;
    int percentFont;
    int optionWidth; // pop-up options
    int optionHeight;
    int optionIcon;
    // Only the y of an option's icon is fixed; AddOptionButtons leaves its x out.
    int optionIconY;
    int limitWidth; // time-limit options
    int limitHeight;
    int limitIcon;
};

// qvga portrait 240x268 and landscape 320x188 (the screen less the shell's two bars), vga portrait 480x536
// and landscape 640x376, square 240x188 (a larger square screen reads it scaled). The top text stays below
// the debug line, which sits right of the battery icon on its bottom edge; nothing painted overlaps. The
// buttons start under the new-version notice, which takes the place text's height right under it: the
// window's own flow would put them over it, so every layout places them itself.
const Layout kQvgaPortrait{
    L"portrait",
    240,
    268,
    1,
    false,
    60,
    65,
    48,
    {Point{0, 194}, {60, 194}, {120, 194}, {180, 194}, {0, 129}, {60, 129}, {120, 129}, {180, 129}},
    Box{30, 40, 180, 56},
    48,
    10,
    Box{0, 97, 240, 15},
    11,
    Box{30, 17, 180, 22},
    16,
    Box{8, 20, 14, 44},
    Box{5, 4, 20, 12},
    Box{0, 66, 30, 14},
    Box{218, 20, 14, 44},
    Box{215, 4, 20, 12},
    Box{210, 66, 30, 14},
    10,
    60,
    65,
    48,
    3,
    60,
    58,
    48};
// All eight buttons fit in one row, 8 x 40 = 320, from y 129 to 174 of 188. The place button ends
// at 40 + 56 = 96, just above the text at 97.
const Layout kQvgaLandscape{
    L"landscape",
    320,
    188,
    1,
    false,
    40,
    45,
    32,
    {Point{0, 129}, {40, 129}, {80, 129}, {120, 129}, {160, 129}, {200, 129}, {240, 129}, {280, 129}},
    Box{70, 40, 180, 56},
    48,
    10,
    Box{0, 97, 320, 15},
    11,
    Box{30, 17, 260, 22},
    16,
    Box{8, 20, 14, 44},
    Box{5, 4, 20, 12},
    Box{0, 66, 30, 14},
    Box{298, 20, 14, 44},
    Box{295, 4, 20, 12},
    Box{290, 66, 30, 14},
    10,
    60,
    65,
    48,
    3,
    60,
    58,
    48};
// Not simply the qvga table doubled: the place button starts at 60 rather than 80, and ends at
// 172, above the text at 176. The button rows start at 238 and 368, one button height of 130
// apart, and end at 498 of 536.
const Layout kVgaPortrait{
    L"portrait",
    480,
    536,
    2,
    false,
    120,
    130,
    96,
    {Point{0, 368}, {120, 368}, {240, 368}, {360, 368}, {0, 238}, {120, 238}, {240, 238}, {360, 238}},
    Box{60, 60, 360, 112},
    96,
    20,
    Box{0, 176, 480, 30},
    22,
    Box{60, 33, 360, 26},
    22,
    Box{16, 44, 28, 88},
    Box{10, 8, 40, 24},
    Box{0, 136, 60, 26},
    Box{436, 44, 28, 88},
    Box{430, 8, 40, 24},
    Box{420, 136, 60, 26},
    20,
    120,
    130,
    96,
    6,
    120,
    120,
    96};
// One row again, 8 x 80 = 640, from y 238 to 334 of 376.
const Layout kVgaLandscape{
    L"landscape",
    640,
    376,
    2,
    false,
    80,
    96,
    72,
    {Point{0, 238}, {80, 238}, {160, 238}, {240, 238}, {320, 238}, {400, 238}, {480, 238}, {560, 238}},
    Box{140, 60, 360, 112},
    96,
    20,
    Box{0, 176, 640, 30},
    22,
    Box{60, 33, 520, 26},
    22,
    Box{16, 44, 28, 88},
    Box{10, 8, 40, 24},
    Box{0, 136, 60, 26},
    Box{596, 44, 28, 88},
    Box{590, 8, 40, 24},
    Box{580, 136, 60, 26},
    20,
    120,
    130,
    96,
    6,
    120,
    120,
    96};
// The tightest layout. Two rows of 45 starting at 98 and 143 end at 188, exactly the window's
// height, so a taller button needs both rows moved up. The place button ends at 33 + 38 = 71, one
// pixel above the text.
const Layout kSquare{
    L"square",
    240,
    188,
    1,
    false,
    60,
    45,
    32,
    {Point{0, 143}, {60, 143}, {120, 143}, {180, 143}, {0, 98}, {60, 98}, {120, 98}, {180, 98}},
    Box{35, 33, 170, 38},
    32,
    9,
    Box{30, 72, 180, 12},
    10,
    Box{30, 16, 180, 16},
    12,
    Box{9, 18, 12, 36},
    Box{5, 3, 20, 12},
    Box{0, 56, 30, 14},
    Box{219, 18, 12, 36},
    Box{215, 3, 20, 12},
    Box{210, 56, 30, 14},
    10,
    60,
    65,
    48,
    3,
    60,
    58,
    48};

constexpr Colour kText{30, 40, 60};
constexpr Colour kFrame{90, 100, 120};
constexpr const wchar_t* kFamily = L"Tahoma";

// The main buttons in flow order with their images: on, off, disabled and the kind's third set.
struct MainButton {
    const wchar_t* id;
    const wchar_t* on;
    const wchar_t* off;
    const wchar_t* disabled;
    const wchar_t* extraId; // "auto", "discoverable", "vibrate" or null
    const wchar_t* extra;
};

// The order decides the place on screen through Layout::at. In the qvga portrait table
// "connections", index 0, lands at (0, 194) in the lower row and "wifi", index 4, at (0, 129) in
// the row above it. For "band", on and off stand for 3G and 2G. "hide" and "refresh" have no
// states and repeat one picture.
constexpr MainButton kMainButtons[] = {
    {L"connections", L"connection.png", L"connection_des.png", L"connection_dis.png", nullptr, nullptr},
    {L"band", L"3g.png", L"2g.png", L"2g_dis.png", L"auto", L"auto.png"},
    {L"hide", L"hide.png", L"hide.png", L"hide.png", nullptr, nullptr},
    {L"refresh", L"refresh.png", L"refresh.png", L"refresh.png", nullptr, nullptr},
    {L"wifi", L"wifi.png", L"wifi_des.png", L"wifi_dis.png", nullptr, nullptr},
    {L"bt", L"bluetooth.png", L"bluetooth_des.png", L"bluetooth_dis.png", L"discoverable",
     L"bluetooth_discoverable.png"},
    {L"speaker", L"speaker.png", L"speaker_des.png", L"speaker_dis.png", L"vibrate", L"speaker_vibrate.png"},
    {L"phone", L"mobilephone.png", L"mobilephone_des.png", L"mobilephone_dis.png", nullptr, nullptr},
};

// Each id is also a file name: AddPictureButtons appends ".png", so a new id here or in
// kTimeLimits needs a picture of that name in ThemeIcons.
constexpr const wchar_t* kOptions[] = {L"cancel",  L"settings",      L"places",       L"schedule",
                                       L"actions", L"add_place",     L"assign_place", L"lock",
                                       L"unlock",  L"action_delete", L"action_edit"};
constexpr const wchar_t* kTimeLimits[] = {L"time_limit_none", L"time_limit_1",     L"time_limit_5",
                                          L"time_limit_10",   L"time_limit_30",    L"time_limit_60",
                                          L"time_limit_120",  L"time_limit_custom"};

// Writes the box as attributes of the node itself and skips the fields left at kNone, so
// Box{kNone, kNone, 60, 65} yields cx and cy only. A coordinate of -1 therefore cannot be written.
void SetBox(XmlNode node, const Box& box) {
    if (box.x != kNone) {
        node.setAttribute(L"x", box.x);
    }
    if (box.y != kNone) {
        node.setAttribute(L"y", box.y);
    }
    if (box.cx != kNone) {
        node.setAttribute(L"cx", box.cx);
    }
    if (box.cy != kNone) {
        node.setAttribute(L"cy", box.cy);
    }
}

// Puts the colour on the node itself, as images carry it. Fonts, frames, brushes and gradients
// carry theirs in an "rgb" child, which AddRgb makes.
void SetColour(XmlNode node, Colour colour) {
    node.setAttribute(L"r", colour.r);
    node.setAttribute(L"g", colour.g);
    node.setAttribute(L"b", colour.b);
}

void AddRgb(XmlNode parent, Colour colour) {
    SetColour(parent.appendChild(L"rgb"), colour);
}

// Buttons, bars and texts keep their box in a "position" child, while images have it on their own
// node through SetBox.
void AddPosition(XmlNode parent, const Box& box) {
    SetBox(parent.appendChild(L"position"), box);
}

// The weight is written as a number, not as yes or no; the callers here all pass 700.
void AddFont(XmlNode parent, int size, int bold, Colour colour) {
    XmlNode font = parent.appendChild(L"font");
    font.setAttribute(L"family", kFamily);
    font.setAttribute(L"fontsize", size);
    font.setAttribute(L"fontbold", bold);
    AddRgb(font, colour);
}

// The key colour goes on the image's own node. Callers pass the colour the picture was started
// from in ThemeIcons::Pictures: kFace for the 48-unit icons, kWhite for the backgrounds, bars and
// status pictures. A background changed there has to be changed here too.
XmlNode AddImage(XmlNode parent, const wchar_t* id, const std::wstring& file, const Box& box, Colour key) {
    XmlNode image = parent.appendChild(L"image");
    image.setAttribute(L"id", id);
    SetBox(image, box);
    SetColour(image, key);
    image.setText(file);
    return image;
}

void AddTextItem(XmlNode parent, const wchar_t* id, const Box& box, int size, Colour colour) {
    XmlNode item = parent.appendChild(L"ButtonText");
    item.setAttribute(L"id", id);
    AddPosition(item, box);
    AddFont(item, size, 700, colour);
}

// Four bools in a row are easy to swap at a call: the order is border, text, autolocate,
// transparent.
void SetSwitches(XmlNode button, bool border, bool text, bool autolocate, bool transparent) {
    const auto word = [](bool on) { return on ? L"yes" : L"no"; };
    button.setAttribute(L"border", word(border));
    button.setAttribute(L"text", word(text));
    button.setAttribute(L"autolocate", word(autolocate));
    button.setAttribute(L"transparent", word(transparent));
}

// Frames and faces of the four states: the focused button stands out with a thick blue frame on white.
void AddStates(XmlNode button, int scale) {
    struct State {
        const wchar_t* id;
        int pressedWidth;
        Colour pressedFrame;
        int unpressedWidth;
        Colour unpressedFrame;
        Colour pressedBrush;
        Colour unpressedBrush;
    };
    // Widths grow with the scale: the focused, unpressed frame is 3 pixels in qvga and 6 in vga,
    // against 1 and 2 without focus. The resting face is kFace, the colour the icons are painted
    // on, so an icon's square corners match the button around it.
    const State states[] = {
        {L"focused", 2 * scale, Colour{29, 120, 210}, 3 * scale, Colour{29, 140, 226}, Colour{205, 220, 240},
         Colour{255, 255, 255}},
        {L"not_focused", scale, Colour{150, 165, 190}, scale, Colour{180, 192, 210}, Colour{205, 220, 240},
         ThemeIcons::kFace},
    };
    // Each state gets two border_color and two brush children, told apart only by their "pressed"
    // and "unpressed" ids.
    for (const State& s : states) {
        XmlNode state = button.appendChild(L"state");
        state.setAttribute(L"id", s.id);
        XmlNode pressed = state.appendChild(L"border_color");
        pressed.setAttribute(L"id", L"pressed");
        pressed.setAttribute(L"width", s.pressedWidth);
        AddRgb(pressed, s.pressedFrame);
        XmlNode unpressed = state.appendChild(L"border_color");
        unpressed.setAttribute(L"id", L"unpressed");
        unpressed.setAttribute(L"width", s.unpressedWidth);
        AddRgb(unpressed, s.unpressedFrame);
        XmlNode brushPressed = state.appendChild(L"brush");
        brushPressed.setAttribute(L"id", L"pressed");
        AddRgb(brushPressed, s.pressedBrush);
        XmlNode brushUnpressed = state.appendChild(L"brush");
        brushUnpressed.setAttribute(L"id", L"unpressed");
        AddRgb(brushUnpressed, s.unpressedBrush);
    }
}

// Lays down what all buttons share and returns the node, so that the caller can add its images and
// states. The place and font of the top text are repeated inside each button.
XmlNode AddButton(XmlNode root, const wchar_t* id, const Layout& layout, const Box& position, bool text,
                  bool autolocate, int captionSize) {
    XmlNode button = root.appendChild(L"button");
    button.setAttribute(L"id", id);
    SetSwitches(button, true, text, autolocate, true);
    AddPosition(button, position);
    XmlNode top = button.appendChild(L"TopTextSate");
    AddPosition(top, layout.topText);
    AddFont(top, layout.topFont, 700, kText);
    // This font is a direct child of the button and is for its caption; the one just above belongs
    // to the top text element.
    AddFont(button, captionSize, 700, kText);
    return button;
}

// Pressed and unpressed use the same picture, so a press shows only through the frame and brush
// colours AddStates writes.
void AddStateImages(XmlNode button, const wchar_t* on, const wchar_t* off, const wchar_t* disabled,
                    const Box& box) {
    AddImage(button, L"on_pressed", on, box, ThemeIcons::kFace);
    AddImage(button, L"on_unpressed", on, box, ThemeIcons::kFace);
    AddImage(button, L"off_pressed", off, box, ThemeIcons::kFace);
    AddImage(button, L"off_unpressed", off, box, ThemeIcons::kFace);
    AddImage(button, L"disabled", disabled, box, ThemeIcons::kFace);
}

void AddMainButtons(XmlNode root, const Layout& layout) {
    // Only the size is given, with no x or y for the icon.
    const Box icon{kNone, kNone, layout.buttonIcon, layout.buttonIcon};
    for (std::size_t i = 0; i < std::size(kMainButtons); ++i) {
        const MainButton& b = kMainButtons[i];
        // Starts as a size without a place. The place is filled in only for a layout that
        // positions its own buttons, so an auto-located one would write no x or y at all.
        Box position{kNone, kNone, layout.buttonWidth, layout.buttonHeight};
        if (!layout.autolocate) {
            position.x = layout.at[i].x;
            position.y = layout.at[i].y;
        }
        // The text switch is off for the main buttons, yet a caption size is still written: 9 in
        // qvga, 18 in vga.
        XmlNode button = AddButton(root, b.id, layout, position, false, layout.autolocate, 9 * layout.scale);
        AddStateImages(button, b.on, b.off, b.disabled, icon);
        if (b.extraId != nullptr) {
            // The joined id is a temporary that lives until the end of the whole call, so its
            // c_str() stays valid inside AddImage. For "auto" the two ids are "auto_pressed" and
            // "auto_unpressed".
            AddImage(button, (std::wstring(b.extraId) + L"_pressed").c_str(), b.extra, icon,
                     ThemeIcons::kFace);
            AddImage(button, (std::wstring(b.extraId) + L"_unpressed").c_str(), b.extra, icon,
                     ThemeIcons::kFace);
        }
        AddStates(button, layout.scale);
    }
}

// Has no on, off or disabled images; instead it carries one place icon, a background and four text
// items around the icon.
void AddPlaceButton(XmlNode root, const Layout& layout) {
    XmlNode button = AddButton(root, L"place", layout, layout.place, false, false, layout.placeFont);
    AddImage(button, L"place", L"place_unknown.png", Box{kNone, kNone, layout.placeIcon, layout.placeIcon},
             ThemeIcons::kFace);
    // Keeps the background clear of the frame, which is at most 3 x scale thick. In qvga it leaves
    // 180 - 6 = 174 by 56 - 6 = 50, the exact unit size of placebutton_background.png.
    const int inset = 3 * layout.scale;
    AddImage(button, L"background", L"placebutton_background.png",
             Box{inset, inset, layout.place.cx - 2 * inset, layout.place.cy - 2 * inset}, ThemeIcons::kWhite);
    // Location numbers left of the icon, mode and lock right of it, as two lines each.
    const int gap = 3 * layout.scale;
    // Width of a text column: half the button, less half the icon, the gap and a 2-pixel margin at
    // the button's edge. In qvga that is 90 - 24 - 3 - 2 = 61, so the left column runs from 2 to
    // 63 and the icon starts at 66.
    const int side = layout.place.cx / 2 - layout.placeIcon / 2 - gap - 2;
    // Splits the button into two lines. In qvga half is 28, and the lines run from 2 to 28 and
    // from 28 to 54 of 56.
    const int half = layout.place.cy / 2;
    // Mirrors the left column: in qvga 90 + 24 + 3 = 117, and 117 + 61 = 178 leaves the same 2
    // pixels at the right edge.
    const int right = layout.place.cx / 2 + layout.placeIcon / 2 + gap;
    AddTextItem(button, L"lac_id", Box{2, 2, side, half - 2}, layout.placeFont, kText);
    AddTextItem(button, L"cell_id", Box{2, half, side, half - 2}, layout.placeFont, kText);
    AddTextItem(button, L"mode", Box{right, 2, side, half - 2}, layout.placeFont, kText);
    AddTextItem(button, L"lock", Box{right, half, side, half - 2}, layout.placeFont, kText);
    AddStates(button, layout.scale);
}

// Buttons that show their own picture ("<id>.png") in every state.
void AddPictureButtons(XmlNode root, const Layout& layout, std::span<const wchar_t* const> ids,
                       const Box& position, bool text, const Box& icon) {
    // These buttons are marked autolocate, and the boxes passed in give a size without a place.
    for (const wchar_t* id : ids) {
        XmlNode button = AddButton(root, id, layout, position, text, true, 10);
        const std::wstring file = std::wstring(id) + L".png";
        AddStateImages(button, file.c_str(), file.c_str(), file.c_str(), icon);
        AddStates(button, layout.scale);
    }
}

void AddOptionButtons(XmlNode root, const Layout& layout) {
    AddPictureButtons(root, layout, kOptions, Box{kNone, kNone, layout.optionWidth, layout.optionHeight},
                      true, Box{kNone, layout.optionIconY, layout.optionIcon, layout.optionIcon});
    // Every time-limit option carries the same caption, so its picture alone tells it apart.
    AddPictureButtons(root, layout, kTimeLimits, Box{kNone, kNone, layout.limitWidth, layout.limitHeight},
                      false, Box{kNone, kNone, layout.limitIcon, layout.limitIcon});
}

// Builds either bar; the id is more than a label, since it also chooses the bar picture and the
// icons. An id other than "battery" is treated as the signal bar.
void AddBar(XmlNode root, const wchar_t* id, const Layout& layout, const Box& position, const Box& icon,
            const Box& percent, Colour top, Colour bottom) {
    // Compares the characters; a plain == on the two pointers would compare addresses.
    const bool battery = std::wstring_view(id) == L"battery";
    XmlNode bar = root.appendChild(L"bar");
    bar.setAttribute(L"id", id);
    bar.setAttribute(L"border", L"yes");
    bar.setAttribute(L"autolocate", L"no");
    bar.setAttribute(L"mode", L"gradient");
    AddPosition(bar, position);
    XmlNode begin = bar.appendChild(L"gradient");
    begin.setAttribute(L"id", L"begin");
    AddRgb(begin, top);
    XmlNode end = bar.appendChild(L"gradient");
    end.setAttribute(L"id", L"end");
    AddRgb(end, bottom);
    AddFont(bar, layout.percentFont, 700, kText);
    // Uses the bar's own box, so picture and bar coincide. In qvga this is 14 by 44, the unit size
    // of both bar pictures.
    AddImage(bar, L"bar", battery ? L"bar_battery.png" : L"bar_signal.png", position, ThemeIcons::kWhite);
    AddTextItem(bar, L"percentage", percent, layout.percentFont, kText);
    XmlNode frame = bar.appendChild(L"border_color");
    frame.setAttribute(L"width", layout.scale);
    AddRgb(frame, kFrame);
    if (battery) {
        // Both icons take the same box, one for mains power and one for battery.
        AddImage(bar, L"AC", L"ac.png", icon, ThemeIcons::kWhite);
        AddImage(bar, L"battery", L"battery.png", icon, ThemeIcons::kWhite);
    } else {
        AddImage(bar, L"signal", L"signal.png", icon, ThemeIcons::kWhite);
    }
}

void AddOrientation(XmlNode resolution, const Layout& layout) {
    XmlNode root = resolution.appendChild(L"orientation");
    root.setAttribute(L"id", layout.orientation);
    // The box is the layout's client area, while the picture itself is 240 by 320 units for every
    // layout.
    AddImage(root, L"background", L"background.png", Box{0, 0, layout.width, layout.height},
             ThemeIcons::kWhite);
    XmlNode down = root.appendChild(L"DownTextSate");
    AddPosition(down, layout.downText);
    AddFont(down, layout.downFont, 700, kText);
    // These colour pairs repeat the ones ThemeIcons::Pictures paints into bar_battery.png and
    // bar_signal.png. Change both places together, or gradient and picture will differ.
    AddBar(root, L"battery", layout, layout.battery, layout.batteryIcon, layout.batteryPercent,
           Colour{150, 230, 120}, Colour{40, 160, 70});
    AddBar(root, L"signal", layout, layout.signal, layout.signalIcon, layout.signalPercent,
           Colour{140, 200, 255}, Colour{40, 100, 210});
    AddPlaceButton(root, layout);
    AddMainButtons(root, layout);
    AddOptionButtons(root, layout);
}

// Hands out pointers to the constant tables above, which live as long as the program. An empty
// list means an unknown name, and the order is the order of the orientation elements in the file.
std::vector<const Layout*> LayoutsOf(const std::string& resolution) {
    if (resolution == "qvga") {
        return {&kQvgaPortrait, &kQvgaLandscape};
    }
    if (resolution == "vga") {
        return {&kVgaPortrait, &kVgaLandscape};
    }
    if (resolution == "square") {
        return {&kSquare};
    }
    return {};
}

} // namespace

bool SkinWriter::Write(const std::string& resolution, const std::filesystem::path& folder,
                       std::string& error) {
    const std::vector<const Layout*> layouts = LayoutsOf(resolution);
    // Checked before a document is made, so a wrong name leaves no file behind.
    if (layouts.empty()) {
        error = "unknown resolution " + resolution;
        return false;
    }
    plat::xml::XmlDocument document;
    XmlNode root = document.createDocumentElement(L"tavrenolix");
    XmlNode node = root.appendChild(L"resolution");
    // Widening character by character is enough here, because only the three plain ASCII names get
    // past the check above.
    node.setAttribute(L"id", std::wstring(resolution.begin(), resolution.end()));
    for (const Layout* layout : layouts) {
        AddOrientation(node, *layout);
    }
    // The tree is complete in memory before this one call writes it.
    if (!document.save(folder / "skin.xml")) {
        error = "cannot write skin.xml";
        return false;
    }
    return true;
}
