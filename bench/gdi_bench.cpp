// Drawing layer timings: a full-screen repaint (gradient, ten bitmaps, ten text lines) at the phone's
// sizes, and text drawing alone, where the glyph cache makes repeated strings cheap.
#include "platform/ui/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace plat::ui;

// The layout in paint assumes ten icons in two rows of five, so another count also needs its `2`
// and `5` changed.
constexpr int kBitmaps = 10;
constexpr int kLines = 10;

// A screen-sized memory surface with ten icon bitmaps and a font, as the main window paints with.
class Scene {
public:
    // Creates the bitmaps, contexts and font once, which keeps their cost out of the timed frames.
    // Icons are selected into m_images and copied from there to m_screen.
    Scene(int width, int height) : m_width(width), m_height(height) {
        m_screen = CreateCompatibleDC(HDC{});
        m_screenBitmap = CreateCompatibleBitmap(m_screen, width, height);
        // The previous bitmap is kept because the destructor must select it again: GDI does not
        // delete a bitmap that is still selected into a context.
        m_oldScreen = SelectObject(m_screen, m_screenBitmap);
        m_images = CreateCompatibleDC(HDC{});
        const int side = width / 6;
        for (int i = 0; i < kBitmaps; ++i) {
            HBITMAP icon = CreateCompatibleBitmap(m_images, side, side);
            HGDIOBJ old = SelectObject(m_images, icon);
            HBRUSH white = HBRUSH{GetStockObject(WHITE_BRUSH).value};
            // White fills the whole icon first because paint passes white as the transparent
            // colour. The coloured square then leaves a quarter of the side free at each edge:
            // with side 40 it spans 10 to 30.
            FillRect(m_images, RECT{0, 0, side, side}, white);
            // The colours run from (0, 255, 128) at i = 0 to (180, 75, 128) at i = 9, so no square
            // matches the white key.
            HBRUSH colour = CreateSolidBrush(RGB(20 * i, 255 - 20 * i, 128));
            FillRect(m_images, RECT{side / 4, side / 4, side - side / 4, side - side / 4}, colour);
            DeleteObject(colour);
            SelectObject(m_images, old);
            m_icons.push_back(icon);
        }
        m_font = CreateFont(height / 20, FW_BOLD, L"Tahoma");
    }
    ~Scene() {
        for (HBITMAP icon : m_icons) {
            DeleteObject(icon);
        }
        DeleteObject(m_font);
        DeleteDC(m_images);
        SelectObject(m_screen, m_oldScreen);
        DeleteObject(m_screenBitmap);
        DeleteDC(m_screen);
    }

    void paint() {
        // Colour channels are 16 bits wide here, so 0xFF00 is close to full strength: blue at the
        // top edge turns to green at the bottom.
        const std::array<TRIVERTEX, 2> gradient{TRIVERTEX{0, 0, 0, 0, 0xFF00, 0},
                                                TRIVERTEX{m_width, m_height, 0, 0xFF00, 0, 0}};
        const GRADIENT_RECT area{0, 1};
        GradientFill(m_screen, gradient, std::span(&area, 1), GRADIENT_FILL_RECT_V);
        const int side = m_width / 6;
        for (int i = 0; i < kBitmaps; ++i) {
            HGDIOBJ old = SelectObject(m_images, m_icons[i]);
            const int x = (i % 5) * (side + 4);
            // The first row starts two steps above the bottom edge, the second one step. At
            // 240x320 side is 40, so icons 0 to 4 start at y = 232 and icons 5 to 9 at y = 276.
            const int y = m_height - (2 - i / 5) * (side + 4);
            TransparentImage(m_screen, x, y, side, side, m_images, 0, 0, side, side, RGB(255, 255, 255));
            SelectObject(m_images, old);
        }
        HFONT oldFont = SelectObject(m_screen, m_font);
        SetBkMode(m_screen, TRANSPARENT);
        // At height 320 this gives 17 pixels, so the ten lines cover y = 10 to 180 and end above
        // the icons.
        const int lineHeight = m_height / 18;
        for (int i = 0; i < kLines; ++i) {
            RECT line{10, 10 + i * lineHeight, m_width - 10, 10 + (i + 1) * lineHeight};
            DrawText(m_screen, m_texts[i % m_texts.size()], line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(m_screen, oldFont);
    }

    HDC screen() const { return m_screen; }

private:
    int m_width;
    int m_height;
    HDC m_screen;
    HBITMAP m_screenBitmap;
    HBITMAP m_oldScreen;
    HDC m_images;
    std::vector<HBITMAP> m_icons;
    HFONT m_font;
    std::array<std::wstring, 4> m_texts{L"Home - Evening", L"Bluetooth - ON", L"Battery 87%",
                                        L"Work: 08:00-17:30"};
};

void BM_FullScreenRepaint(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.paint(); // first frame fills the glyph cache
    for (auto _ : state) {
        scene.paint();
        benchmark::DoNotOptimize(GetPixel(scene.screen(), 5, 5));
    }
    state.SetLabel("per frame");
}
BENCHMARK(BM_FullScreenRepaint)->Args({240, 320})->Args({480, 640})->Unit(benchmark::kMicrosecond);

void BM_DrawTextRepeated(benchmark::State& state) {
    Scene scene(240, 320);
    HFONT font = CreateFont(-12, FW_NORMAL, L"Tahoma");
    HFONT old = SelectObject(scene.screen(), font);
    SetBkMode(scene.screen(), TRANSPARENT);
    for (auto _ : state) {
        RECT line{0, 0, 240, 20};
        benchmark::DoNotOptimize(DrawText(scene.screen(), L"The quick brown fox jumps over the lazy dog",
                                          line, DT_LEFT | DT_SINGLELINE));
    }
    SelectObject(scene.screen(), old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawTextRepeated)->Unit(benchmark::kMicrosecond);

void BM_DrawTextNewSize(benchmark::State& state) {
    // Each font size opens a face and renders its glyphs once: the cost repeated strings avoid.
    Scene scene(240, 320);
    int size = 6;
    for (auto _ : state) {
        // Starting from size 6, the first height is 6 % 200 + 6 = 12 and the 150th is 161. Sizes
        // would repeat only after 200 steps, so the fixed iteration count below keeps every font
        // in a run new.
        HFONT font = CreateFont(-(size++ % 200 + 6), FW_NORMAL, L"Tahoma");
        HFONT old = SelectObject(scene.screen(), font);
        RECT line{0, 0, 240, 20};
        benchmark::DoNotOptimize(
            DrawText(scene.screen(), L"The quick brown fox", line, DT_LEFT | DT_SINGLELINE));
        SelectObject(scene.screen(), old);
        DeleteObject(font);
    }
}
BENCHMARK(BM_DrawTextNewSize)->Iterations(150)->Unit(benchmark::kMicrosecond);

} // namespace
