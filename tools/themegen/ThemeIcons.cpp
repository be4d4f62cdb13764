// ThemeIcons: each picture as a few shapes on a rounded badge. States keep one scheme: "on" is the
// device's colour, off ("_des") is grey with a red slash, disabled ("_dis") is pale with a faded glyph.
#include "tools/themegen/ThemeIcons.h"

#include <cmath>
#include <numbers>

#include "platform/core/Text.h"

namespace {

// Glyph coordinates below are in this 48-unit square, whose centre is (24, 24); WriteAll's scale
// turns them into pixels.
constexpr int kIcon = 48;

constexpr Colour kBlue{30, 110, 215};
constexpr Colour kGrey{138, 148, 160};
constexpr Colour kPale{216, 221, 228};
constexpr Colour kPaleGlyph{176, 183, 193};
constexpr Colour kSlate{90, 110, 140};
constexpr Colour kTeal{25, 140, 170};
constexpr Colour kGreen{45, 155, 85};
constexpr Colour kOrange{228, 132, 32};
constexpr Colour kRed{205, 55, 55};
constexpr Colour kPurple{125, 85, 200};
constexpr Colour kDark{70, 80, 95};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};

using Glyph = std::function<void(IconCanvas&, Colour glyph, Colour badge)>;

// Paints a darker shape first and a lighter one a unit smaller over it, which leaves a one-unit
// rim. The face shades from lighter at the top to slightly darker at the bottom.
void Badge(IconCanvas& canvas, Colour base) {
    // For kBlue this gives (25, 90, 176): green, for instance, is 110 - 110 x 0.18 + 0.5 = 90.7,
    // cut to 90.
    canvas.fill(Shape::RoundRect(4, 4, 44, 44, 9), base.mix(kBlack, 0.18));
    canvas.fillGradient(Shape::RoundRect(5, 5, 43, 43, 8), base.mix(kWhite, 0.22), base.mix(kBlack, 0.06), 5,
                        43);
}

// Has the same rim and shading as Badge and the same extent: radius 20 spans 4 to 44 and radius 19
// spans 5 to 43, so the gradient limits are unchanged.
void RoundBadge(IconCanvas& canvas, Colour base) {
    canvas.fill(Shape::Circle(24, 24, 20), base.mix(kBlack, 0.18));
    canvas.fillGradient(Shape::Circle(24, 24, 19), base.mix(kWhite, 0.22), base.mix(kBlack, 0.06), 5, 43);
}

// Must be painted after the glyph it crosses out. The wide white line under the red one leaves an
// edge of (7 - 3.6) / 2 = 1.7 units on each side, which separates the red from the glyph.
void Slash(IconCanvas& canvas) {
    canvas.fill(Shape::Line({11, 37}, {37, 11}, 7), kWhite);
    canvas.fill(Shape::Line({11, 37}, {37, 11}, 3.6), kRed);
}

// Joins n points with n - 1 thick lines; their round ends close the corners. The result is one
// shape, so it is filled in a single pass. The path is not closed, and fewer than two points give
// a union of nothing.
Shape Polyline(std::vector<ShapePoint> points, double thickness) {
    std::vector<Shape> parts;
    for (std::size_t i = 1; i < points.size(); ++i) {
        parts.push_back(Shape::Line(points[i - 1], points[i], thickness));
    }
    return Shape::Union(std::move(parts));
}

// ---- Glyphs, white on the badge unless a state says otherwise -------------------------------------------

void BluetoothGlyph(IconCanvas& c, Colour g, Colour) {
    // One stroke without lifting: upper left to lower right, in to the foot of the stem, up the
    // stem, out to the upper right and down to the lower left.
    c.fill(Polyline({{17, 17.5}, {31, 30.5}, {24, 37}, {24, 11}, {31, 17.5}, {17, 30.5}}, 3.2), g);
}

// The two arcs mirror each other: -40 to 40 degrees opens to the right, 140 to 220 to the left.
void DiscoverableGlyph(IconCanvas& c, Colour g, Colour b) {
    BluetoothGlyph(c, g, b);
    c.fill(Shape::Arc(24, 24, 15, 2.4, -40, 40), g);
    c.fill(Shape::Arc(24, 24, 15, 2.4, 140, 220), g);
}

void WifiGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Circle(24, 33, 3.2), g);
    // Angles run clockwise with y pointing down, so -135 to -45 is the quarter that faces up.
    for (const double radius : {8.0, 14.0, 20.0}) {
        c.fill(Shape::Arc(24, 34, radius, 3.4, -135, -45), g);
    }
}

// Shared by the sounding and the muted glyph, so both keep the same cone and differ only in what
// stands to its right.
void SpeakerCone(IconCanvas& c, Colour g) {
    c.fill(Shape::Polygon({{11, 19.5}, {17.5, 19.5}, {25, 12}, {25, 36}, {17.5, 28.5}, {11, 28.5}}), g);
}

void SpeakerGlyph(IconCanvas& c, Colour g, Colour) {
    SpeakerCone(c, g);
    c.fill(Shape::Arc(25, 24, 6, 2.8, -50, 50), g);
    c.fill(Shape::Arc(25, 24, 11.5, 2.8, -50, 50), g);
}

// Brings its own cross, which is why speaker_des.png asks Button for no slash.
void MutedGlyph(IconCanvas& c, Colour g, Colour) {
    SpeakerCone(c, g);
    c.fill(Shape::Line({29.5, 19}, {37.5, 29}, 3.2), g);
    c.fill(Shape::Line({37.5, 19}, {29.5, 29}, 3.2), g);
}

void VibrateGlyph(IconCanvas& c, Colour g, Colour) {
    // Cutting the screen out with Minus lets the shaded badge show through, so no colour has to be
    // matched.
    c.fill(Shape::Minus(Shape::RoundRect(18, 11, 30, 37, 2.5), Shape::RoundRect(20.5, 14.5, 27.5, 30, 1)), g);
    c.fill(Shape::Circle(24, 33.5, 1.4), g);
    c.fill(Polyline({{14, 15}, {10.5, 19.5}, {14, 24}, {10.5, 28.5}, {14, 33}}, 2.2), g);
    c.fill(Polyline({{34, 15}, {37.5, 19.5}, {34, 24}, {37.5, 28.5}, {34, 33}}, 2.2), g);
}

void PhoneGlyph(IconCanvas& c, Colour g, Colour) {
    // The screen is a hole, so the badge shows through it whatever its colour.
    Shape body = Shape::Minus(Shape::RoundRect(16.5, 9, 31.5, 39, 3), Shape::RoundRect(19, 12.5, 29, 25, 1));
    c.fill(body, g);
    c.fill(Shape::Line({18.5, 7}, {18.5, 10}, 2), g); // aerial stub
}

// Painted in the badge's colour on top of the body, so it has to run after PhoneGlyph.
void PhoneKeys(IconCanvas& c, Colour badge) {
    for (const double y : {29.0, 33.5}) {
        for (const double x : {20.5, 24.0, 27.5}) {
            c.fill(Shape::Circle(x, y, 1.25), badge);
        }
    }
}

void MobileGlyph(IconCanvas& c, Colour g, Colour b) {
    PhoneGlyph(c, g, b);
    PhoneKeys(c, b);
}

// An arrow up and an arrow down. The second is the first turned half way round the centre: the tip
// at (18.5, 11) becomes (29.5, 37), each coordinate taken from 48.
void ConnectionGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Line({18.5, 36}, {18.5, 18}, 3.6), g);
    c.fill(Shape::Polygon({{11.5, 21}, {18.5, 11}, {25.5, 21}}), g);
    c.fill(Shape::Line({29.5, 12}, {29.5, 30}, 3.6), g);
    c.fill(Shape::Polygon({{22.5, 27}, {29.5, 37}, {36.5, 27}}), g);
}

// The returned function owns its text, because it is called long after this one has returned.
Glyph LabelGlyph(std::wstring text, double height) {
    return [text = std::move(text), height](IconCanvas& c, Colour g, Colour) {
        c.label(text, 24, 24.5, height, true, g);
    };
}

void HideGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Polyline({{15, 16}, {24, 25}, {33, 16}}, 3.8), g);
    c.fill(Shape::Line({15, 33}, {33, 33}, 3.8), g);
}

void RefreshGlyph(IconCanvas& c, Colour g, Colour) {
    // Covers 285 degrees and leaves a gap of 75, from 235 round to 310, the same direction as -50.
    // The arrow head points into that gap.
    c.fill(Shape::Arc(24, 25, 10.5, 3.6, -50, 235), g);
    const double angle = -50 * std::numbers::pi / 180;
    // The end of the arc, where the head sits: about (30.75, 16.96).
    const ShapePoint end{24 + 10.5 * std::cos(angle), 25 + 10.5 * std::sin(angle)};
    // The tangent against the clockwise sense, about (-0.77, -0.64), so up and to the left.
    // Flipping its sign would point the head back along the arc.
    const ShapePoint along{std::sin(angle), -std::cos(angle)}; // direction the arrow points
    const ShapePoint out{std::cos(angle), std::sin(angle)};
    // The tip lies 6 units along the tangent, near (26.1, 13.1). The base is 11 units wide across
    // the arc, wider than the 3.6-unit stroke, so it reads as a head.
    c.fill(Shape::Polygon({{end.x + along.x * 6, end.y + along.y * 6},
                           {end.x + out.x * 5.5, end.y + out.y * 5.5},
                           {end.x - out.x * 5.5, end.y - out.y * 5.5}}),
           g);
}

void CrossGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Line({16, 16}, {32, 32}, 4.6), g);
    c.fill(Shape::Line({32, 16}, {16, 32}, 4.6), g);
}

void ClockGlyph(IconCanvas& c, Colour g, Colour) {
    // A full turn makes a closed ring for the clock face.
    c.fill(Shape::Arc(24, 24, 12.5, 3.2, 0, 360), g);
    c.fill(Shape::Line({24, 24}, {24, 15.5}, 3), g);
    c.fill(Shape::Line({24, 24}, {30, 27}, 3), g);
}

void GearGlyph(IconCanvas& c, Colour g, Colour) {
    std::vector<Shape> parts{Shape::Circle(24, 24, 9.5)};
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double a = tooth * std::numbers::pi / 4;
        // Each tooth starts at radius 8, inside the disc of 9.5, so no gap can show at its root.
        // Eight steps of pi / 4 go once round.
        parts.push_back(Shape::Line({24 + 8 * std::cos(a), 24 + 8 * std::sin(a)},
                                    {24 + 13 * std::cos(a), 24 + 13 * std::sin(a)}, 5));
    }
    // The hole is cut after disc and teeth are joined, so the badge shows through the middle.
    c.fill(Shape::Minus(Shape::Union(std::move(parts)), Shape::Circle(24, 24, 4)), g);
}

// A pin that can be moved and resized: a round head, a triangle for the point and a hole in the
// head. Size 1 with no offset gives the full pin of PinGlyph.
Shape PinShape(double dx, double dy, double size) {
    // Scales about the icon's centre first and shifts afterwards. With size 0.9 and offset (-4,
    // -2) the head's centre (24, 19) moves to (20, 17.5) and the tip (24, 38) to (20, 34.6).
    const auto at = [=](double x, double y) {
        return ShapePoint{24 + (x - 24) * size + dx, 24 + (y - 24) * size + dy};
    };
    const ShapePoint centre = at(24, 19);
    // The helper maps points only, so both radii have to be multiplied by size separately.
    return Shape::Minus(Shape::Union({Shape::Circle(centre.x, centre.y, 9.5 * size),
                                      Shape::Polygon({at(15.8, 23.5), at(32.2, 23.5), at(24, 38)})}),
                        Shape::Circle(centre.x, centre.y, 3.6 * size));
}

void PinGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(PinShape(0, 0, 1), g);
}

// A small white disc at the lower right carrying a mark in the badge's colour.
void CornerMark(IconCanvas& c, Colour badge, bool plus) {
    // The disc spans 27 to 42 both ways, which keeps it inside the badge's face, ending at 43.
    c.fill(Shape::Circle(34.5, 34.5, 7.5), kWhite);
    if (plus) {
        c.fill(Shape::Line({30.5, 34.5}, {38.5, 34.5}, 2.8), badge);
        c.fill(Shape::Line({34.5, 30.5}, {34.5, 38.5}, 2.8), badge);
    } else {
        c.fill(Polyline({{31, 34.5}, {33.8, 37.3}, {38.3, 31.8}}, 2.6), badge);
    }
}

void AddPlaceGlyph(IconCanvas& c, Colour g, Colour b) {
    // The pin is smaller and moved up and left to leave room for the corner disc, which is painted
    // over it and must come second.
    c.fill(PinShape(-4, -2, 0.9), g);
    CornerMark(c, b, true);
}

void AssignPlaceGlyph(IconCanvas& c, Colour g, Colour b) {
    c.fill(PinShape(-4, -2, 0.9), g);
    CornerMark(c, b, false);
}

void CalendarGlyph(IconCanvas& c, Colour g, Colour b) {
    c.fill(Shape::RoundRect(12.5, 14, 35.5, 36, 2.5), g);
    // The red heading lies over the top 6 units of the page, so it follows the page; the two rings
    // then go over the heading.
    c.fill(Shape::RoundRect(12.5, 14, 35.5, 20, 2.5), kRed);
    c.fill(Shape::Line({18, 11}, {18, 16}, 2.6), g);
    c.fill(Shape::Line({30, 11}, {30, 16}, 2.6), g);
    for (const double y : {24.5, 30.5}) {
        for (const double x : {17.5, 24.0, 30.5}) {
            c.fill(Shape::RoundRect(x - 2, y - 2, x + 2, y + 2, 0.6), b);
        }
    }
}

void BoltGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Polygon({{27.5, 9}, {14.5, 27}, {22.5, 27}, {19.5, 39}, {33.5, 20}, {25.5, 20}}), g);
}

// A padlock whose shackle arches at shackleY; its right leg ends at rightLegEnd, in the body when locked
// and short of it when open.
void Padlock(IconCanvas& c, Colour g, Colour b, double shackleY, double rightLegEnd) {
    // With y pointing down, 180 to 360 degrees is the upper half. The ends fall at 24 - 6.5 = 17.5
    // and 24 + 6.5 = 30.5, where the legs start.
    c.fill(Shape::Arc(24, shackleY, 6.5, 3.2, 180, 360), g);
    c.fill(Shape::Line({17.5, shackleY}, {17.5, 23}, 3.2), g);
    c.fill(Shape::Line({30.5, shackleY}, {30.5, rightLegEnd}, 3.2), g);
    // The body starts at 22 and is painted over the shackle, covering the leg ends at 23. The
    // keyhole follows in the badge's colour and needs the body beneath it.
    c.fill(Shape::RoundRect(14.5, 22, 33.5, 37, 2.5), g);
    c.fill(Shape::Circle(24, 28, 2.2), b);
    c.fill(Shape::Line({24, 28}, {24, 32.5}, 2), b);
}

void LockGlyph(IconCanvas& c, Colour g, Colour b) {
    // The right leg runs to 23, past the body's top at 22, so the shackle looks closed.
    Padlock(c, g, b, 18.5, 23);
}

void UnlockGlyph(IconCanvas& c, Colour g, Colour b) {
    // The arch sits 5 units higher and the right leg stops at 16; with its round end it reaches
    // 17.6, clear of the body at 22. The left leg still goes in.
    Padlock(c, g, b, 13.5, 16);
}

void TrashGlyph(IconCanvas& c, Colour g, Colour b) {
    c.fill(Shape::Line({13.5, 15.5}, {34.5, 15.5}, 3), g);
    c.fill(Shape::Minus(Shape::RoundRect(19.5, 10.5, 28.5, 16, 1.5), Shape::RoundRect(22, 13, 26, 16, 0.5)),
           g);
    c.fill(Shape::Polygon({{15.5, 18.5}, {32.5, 18.5}, {30.5, 37}, {17.5, 37}}), g);
    for (const double x : {20.5, 24.0, 27.5}) {
        c.fill(Shape::Line({x, 22}, {x, 33.5}, 1.8), b);
    }
}

void PencilGlyph(IconCanvas& c, Colour g, Colour b) {
    c.fill(Shape::Polygon({{12.5, 35.5}, {14.5, 28.5}, {29, 14}, {34, 19}, {19.5, 33.5}}), g);
    // The point is darkened from the badge's colour, so the pencil keeps its contrast on any badge
    // it is used with.
    c.fill(Shape::Polygon({{12.5, 35.5}, {13.6, 31.6}, {16.4, 34.4}}), b.mix(kBlack, 0.3));
    c.fill(Shape::Line({26.5, 16.5}, {31.5, 21.5}, 1.6), b);
}

void HouseGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Polygon({{11, 24.5}, {24, 12}, {37, 24.5}}), g);
    // The door's hole reaches down to 35.5, past the wall's edge at 35, so no thin strip is left
    // across the threshold.
    c.fill(Shape::Minus(Shape::RoundRect(15, 22, 33, 35, 1), Shape::RoundRect(21.5, 27, 26.5, 35.5, 0.8)), g);
}

void BriefcaseGlyph(IconCanvas& c, Colour g, Colour b) {
    // The handle's hole ends at 19.5, below the handle at 19, which leaves two open legs; the case
    // then covers them from 18 down.
    c.fill(Shape::Minus(Shape::RoundRect(19, 12.5, 29, 19, 2), Shape::RoundRect(21.5, 15, 26.5, 19.5, 0.8)),
           g);
    c.fill(Shape::RoundRect(11.5, 18, 36.5, 34.5, 2.5), g);
    c.fill(Shape::Line({11.5, 25}, {36.5, 25}, 1.4), b);
}

void CarGlyph(IconCanvas& c, Colour g, Colour b) {
    c.fill(Shape::Polygon({{16, 22.5}, {19.5, 15}, {29.5, 15}, {33, 22.5}}), g);
    c.fill(Shape::RoundRect(10.5, 22, 37.5, 31, 3), g);
    c.fill(Shape::Polygon({{18.5, 21.5}, {20.8, 17}, {23.5, 17}, {23.5, 21.5}}), b);
    c.fill(Shape::Polygon({{25.5, 21.5}, {25.5, 17}, {28.3, 17}, {30.5, 21.5}}), b);
    for (const double x : {17.0, 31.0}) {
        // The wheels go over the car's body, and each hub over its wheel, so this order matters.
        c.fill(Shape::Circle(x, 31, 4.2), b.mix(kBlack, 0.35));
        c.fill(Shape::Circle(x, 31, 1.6), g);
    }
}

void TreeGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::RoundRect(22, 25, 26, 37, 1), g);
    c.fill(Shape::Union({Shape::Circle(24, 18, 8), Shape::Circle(18, 23, 6), Shape::Circle(30, 23, 6)}), g);
}

void UnknownPlaceGlyph(IconCanvas& c, Colour g, Colour) {
    c.fill(Shape::Union({Shape::Circle(24, 19, 10.5), Shape::Polygon({{15, 24}, {33, 24}, {24, 39}})}), g);
    // The question mark has a fixed darker grey instead of the badge's colour. It suits the kGrey
    // badge that both pictures using this glyph are given.
    c.label(L"?", 24, 19.5, 15, true, kGrey.mix(kBlack, 0.2));
}

// ---- Families of states ---------------------------------------------------------------------------------

enum class Look { On, Off, Disabled };

// Chooses badge and glyph colours for a state and passes the glyph its badge colour too, for
// details that should look cut out. The "on" colour counts only for Look::On; the other two looks
// are the same for every device.
void Button(IconCanvas& c, Look look, Colour on, const Glyph& glyph, bool slash = true) {
    switch (look) {
    case Look::On:
        Badge(c, on);
        glyph(c, kWhite, on);
        break;
    case Look::Off:
        Badge(c, kGrey);
        glyph(c, kWhite, kGrey);
        // Comes last so that the slash crosses the finished glyph. A glyph that already says "off"
        // switches it out.
        if (slash) {
            Slash(c);
        }
        break;
    case Look::Disabled:
        Badge(c, kPale);
        glyph(c, kPaleGlyph, kPale);
        break;
    }
}

// Holds a recipe, not a picture: nothing is painted until WriteAll calls draw with a canvas.
struct Entry {
    std::wstring name;
    std::function<void(IconCanvas&)> draw;
};

// Adds the three pictures of one device: "wifi" gives wifi.png, wifi_des.png and wifi_dis.png, the
// names the skin's button table refers to. The lambdas capture by value because they outlive the
// arguments of this call.
void AddDevice(std::vector<Entry>& out, const std::wstring& family, Colour on, const Glyph& glyph) {
    out.push_back({family + L".png", [=](IconCanvas& c) { Button(c, Look::On, on, glyph); }});
    out.push_back({family + L"_des.png", [=](IconCanvas& c) { Button(c, Look::Off, on, glyph); }});
    out.push_back({family + L"_dis.png", [=](IconCanvas& c) { Button(c, Look::Disabled, on, glyph); }});
}

// A picture without states, always in white on its badge. Round does the same on a circular badge,
// which the place pictures use.
Entry Plain(const std::wstring& name, Colour badge, const Glyph& glyph) {
    return {name, [=](IconCanvas& c) {
                Badge(c, badge);
                glyph(c, kWhite, badge);
            }};
}

Entry Round(const std::wstring& name, Colour badge, const Glyph& glyph) {
    return {name, [=](IconCanvas& c) {
                RoundBadge(c, badge);
                glyph(c, kWhite, badge);
            }};
}

// The list of all 48-unit icons. File names must agree with those SkinWriter writes into skin.xml,
// as nothing in the code ties the two together.
std::vector<Entry> ButtonIcons() {
    std::vector<Entry> icons;
    AddDevice(icons, L"bluetooth", kBlue, BluetoothGlyph);
    icons.push_back(Plain(L"bluetooth_discoverable.png", kTeal, DiscoverableGlyph));
    AddDevice(icons, L"wifi", kBlue, WifiGlyph);
    icons.push_back(Plain(L"speaker.png", kBlue, SpeakerGlyph));
    // The speaker's states are spelled out instead of using AddDevice, because its off picture has
    // another glyph and no slash.
    icons.push_back(
        {L"speaker_des.png", [](IconCanvas& c) { Button(c, Look::Off, kBlue, MutedGlyph, false); }});
    icons.push_back(
        {L"speaker_dis.png", [](IconCanvas& c) { Button(c, Look::Disabled, kBlue, SpeakerGlyph); }});
    icons.push_back(Plain(L"speaker_vibrate.png", kPurple, VibrateGlyph));
    AddDevice(icons, L"mobilephone", kBlue, MobileGlyph);
    AddDevice(icons, L"connection", kBlue, ConnectionGlyph);
    icons.push_back(Plain(L"2g.png", kOrange, LabelGlyph(L"2G", 19)));
    icons.push_back(Plain(L"3g.png", kBlue, LabelGlyph(L"3G", 19)));
    icons.push_back(
        {L"2g_dis.png", [](IconCanvas& c) { Button(c, Look::Disabled, kOrange, LabelGlyph(L"2G", 19)); }});
    icons.push_back(Plain(L"auto.png", kGreen, LabelGlyph(L"A", 24)));
    icons.push_back(Plain(L"hide.png", kSlate, HideGlyph));
    icons.push_back(Plain(L"refresh.png", kTeal, RefreshGlyph));
    icons.push_back(Plain(L"question.png", kGrey, LabelGlyph(L"?", 27)));
    icons.push_back(Plain(L"cancel.png", kRed, CrossGlyph));
    const std::pair<const wchar_t*, const wchar_t*> limits[] = {
        {L"time_limit_none.png", L"\u221e"}, {L"time_limit_1.png", L"1'"},   {L"time_limit_5.png", L"5'"},
        {L"time_limit_10.png", L"10'"},      {L"time_limit_30.png", L"30'"}, {L"time_limit_60.png", L"1h"},
        {L"time_limit_120.png", L"2h"},
    };
    for (const auto& [name, text] : limits) {
        // The infinity sign gets a greater height than the digits. The string_view makes this a
        // comparison of text rather than of pointers.
        const double height = std::wstring_view(text) == L"\u221e" ? 26 : 17;
        icons.push_back(Plain(name, kTeal, LabelGlyph(text, height)));
    }
    icons.push_back(Plain(L"time_limit_custom.png", kTeal, ClockGlyph));
    icons.push_back(Plain(L"settings.png", kSlate, GearGlyph));
    icons.push_back(Plain(L"places.png", kBlue, PinGlyph));
    icons.push_back(Plain(L"schedule.png", kBlue, CalendarGlyph));
    icons.push_back(Plain(L"actions.png", kOrange, BoltGlyph));
    icons.push_back(Plain(L"add_place.png", kGreen, AddPlaceGlyph));
    icons.push_back(Plain(L"assign_place.png", kBlue, AssignPlaceGlyph));
    icons.push_back(Plain(L"lock.png", kOrange, LockGlyph));
    icons.push_back(Plain(L"unlock.png", kGreen, UnlockGlyph));
    icons.push_back(Plain(L"action_delete.png", kRed, TrashGlyph));
    icons.push_back(Plain(L"action_edit.png", kBlue, PencilGlyph));
    icons.push_back(Round(L"unknown.png", kGrey, UnknownPlaceGlyph));
    icons.push_back(Round(L"place_unknown.png", kGrey, UnknownPlaceGlyph));
    icons.push_back(Round(L"place_home.png", Colour{60, 160, 80}, HouseGlyph));
    icons.push_back(Round(L"place_work.png", Colour{150, 100, 60}, BriefcaseGlyph));
    icons.push_back(Round(L"place_car.png", Colour{200, 70, 60}, CarGlyph));
    icons.push_back(Round(L"place_nature.png", Colour{40, 140, 100}, TreeGlyph));
    return icons;
}

// ---- Status bar pictures, on white (20 x 12 units) and the backgrounds ---------------------------------

void BatteryOutline(IconCanvas& c) {
    // The inner rectangle lies 1.4 units inside the outer on each side, so the frame is evenly
    // thick. What is cut out stays the white the canvas started with.
    c.fill(Shape::Minus(Shape::RoundRect(1, 1.5, 17, 10.5, 1.6), Shape::RoundRect(2.4, 2.9, 15.6, 9.1, 0.6)),
           kDark);
    c.fill(Shape::RoundRect(17, 4, 19, 8, 0.6), kDark);
}

void BatteryPicture(IconCanvas& c) {
    BatteryOutline(c);
    // A fixed, partly full charge: it stops at 11.5, while the inside reaches 15.6. The picture
    // does not follow the real level.
    c.fill(Shape::RoundRect(3.6, 4.1, 11.5, 7.9, 0.4), Colour{60, 170, 80});
}

void AcPicture(IconCanvas& c) {
    BatteryOutline(c);
    c.fill(Shape::Polygon({{10.5, 2.5}, {5.5, 6.6}, {8.6, 6.6}, {7.2, 9.6}, {12.6, 5.4}, {9.5, 5.4}}),
           Colour{235, 160, 20});
}

void SignalPicture(IconCanvas& c) {
    const double heights[] = {3, 5.5, 8, 10.5};
    for (int bar = 0; bar < 4; ++bar) {
        const double left = 1.5 + bar * 4.5;
        c.fill(Shape::RoundRect(left, 11.2 - heights[bar], left + 3, 11.2, 0.5), kDark);
    }
}

void LevelBar(IconCanvas& c, Colour top, Colour bottom, double width, double height) {
    c.fillGradient(Shape::RoundRect(0, 0, width, height, 0), top, bottom, 0, height);
    // White lines part the bar into quarters. At height 44 they fall at 11, 22 and 33; the next,
    // 44, fails the y < 43 test, so none is drawn on the bottom edge.
    for (double y = height / 4; y < height - 1; y += height / 4) {
        c.fill(Shape::Line({0, y}, {width, y}, 0.8), kWhite);
    }
}

} // namespace

// Puts the icons first, then the status and background pictures with their own sizes. The list is
// built anew on each call and holds drawing functions, so calling it paints nothing.
std::vector<ThemeIcons::Picture> ThemeIcons::Pictures() {
    std::vector<Picture> pictures;
    // The loop keeps the temporary list alive until it ends, and nobody else uses it, so names and
    // functions can be moved out.
    for (Entry& icon : ButtonIcons()) {
        pictures.push_back(Picture{std::move(icon.name), kIcon, kIcon, kFace, std::move(icon.draw)});
    }
    // Inside this member function kWhite means ThemeIcons::kWhite, not the constant at the top, so
    // it is the very colour SkinWriter writes as the key.
    pictures.push_back(Picture{L"battery.png", 20, 12, kWhite, BatteryPicture});
    pictures.push_back(Picture{L"ac.png", 20, 12, kWhite, AcPicture});
    pictures.push_back(Picture{L"signal.png", 20, 12, kWhite, SignalPicture});
    pictures.push_back(Picture{L"bar_battery.png", 14, 44, kWhite, [](IconCanvas& c) {
                                   LevelBar(c, Colour{150, 230, 120}, Colour{40, 160, 70}, 14, 44);
                               }});
    pictures.push_back(Picture{L"bar_signal.png", 14, 44, kWhite, [](IconCanvas& c) {
                                   LevelBar(c, Colour{140, 200, 255}, Colour{40, 100, 210}, 14, 44);
                               }});
    pictures.push_back(Picture{
        L"background.png", 240, 320, kWhite, [](IconCanvas& c) {
            c.fillGradient(Shape::RoundRect(0, 0, 240, 320, 0), kWhite, Colour{204, 218, 238}, 40, 320);
        }});
    pictures.push_back(
        Picture{L"placebutton_background.png", 174, 50, kWhite, [](IconCanvas& c) {
                    // The size is the qvga place button's 180 x 56 less an inset of 3 on each
                    // side.
                    c.fillGradient(Shape::RoundRect(0, 0, 174, 50, 0), kWhite, Colour{232, 239, 248}, 0, 50);
                }});
    return pictures;
}

// Taken from the same list WriteAll uses, so the names cannot drift from the files written.
std::vector<std::wstring> ThemeIcons::Names() {
    std::vector<std::wstring> names;
    for (const Picture& picture : Pictures()) {
        names.push_back(picture.name);
    }
    return names;
}

// Stops at the first picture that fails and leaves the files already saved in the folder.
bool ThemeIcons::WriteAll(const std::filesystem::path& folder, std::string& error) const {
    for (const Picture& picture : Pictures()) {
        // Each picture has its own canvas, sized in pixels while the drawing stays in units: at
        // scale 2 an icon is 96 by 96, the vga tables' portrait icon size.
        IconCanvas canvas(picture.width * m_scale, picture.height * m_scale, m_scale, picture.background);
        // Checked before drawing, since a canvas without a bitmap has nothing to paint on.
        if (!canvas.valid()) {
            error = "no bitmap for " + plat::WideToUtf8(picture.name);
            return false;
        }
        picture.draw(canvas);
        if (!canvas.save(folder / plat::WideToUtf8(picture.name), error)) {
            // save has filled in the reason; the picture's name is put in front of it, so the
            // message tells which file failed.
            error = plat::WideToUtf8(picture.name) + ": " + error;
            return false;
        }
    }
    return true;
}
