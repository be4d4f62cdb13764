// List view benchmarks on the headless screen: filling 2,000 rows (inserted with two sub-items, or an
// owner-data count) and one full repaint with custom draw colouring every cell, at 240x320 and 480x640.
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/dialogs/Dialog.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace plat::ui;

// Each row has three columns, so a normal fill sends 2,000 inserts and 4,000 sub-item texts.
constexpr int kRows = 2000;
constexpr const wchar_t* kParentClass = L"ListViewBenchParent";

// Cuts the text to the caller's buffer and always ends it with a null, so cchTextMax must be at
// least 1. With cchTextMax 4, "19992" arrives as "199".
void copyText(const std::wstring& text, LVITEM& item) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(text.data(), n, item.pszText);
    item.pszText[n] = L'\0';
}

// The parent answers as the settings pages do: rows coloured alternately, texts from a table.
LRESULT parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Each notification structure begins with an NMHDR, so the code is read through it first and
    // the same lParam is then cast to the type that belongs to that code.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == LVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        // Row 7, column 2 gives "72", the text fill() stores for that sub-item. Column 0 differs:
        // "70" here, but "7" in a normal list.
        copyText(std::to_wstring(info->item.iItem * 10 + info->item.iSubItem), info->item);
        return 0;
    }
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        if (draw->nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
            // For list views dwItemSpec is the row, so all three cells of a row get one colour:
            // light blue on even rows, white on odd ones.
            draw->clrTextBk = draw->nmcd.dwItemSpec % 2 == 0 ? RGB(200, 200, 255) : RGB(255, 255, 255);
            // Tells the control that the colours in the structure were changed and must be used
            // for this cell.
            return CDRF_NEWFONT;
        }
        // Answers the earlier stages too: the whole-list stage asks for item notices, and the item
        // stage for sub-item notices, since Win32 gives both requests the same value. Without it
        // the colouring branch above would not be reached.
        return CDRF_NOTIFYITEMDRAW;
    }
    return 0;
}

// A parent that answers notifications and a report list filling its work area. The list's messages
// depend on the parent's window procedure for texts and colours.
struct Fixture {
    HWND parent;
    HWND list;

    Fixture(int width, int height, bool ownerData) {
        // Comes first because the work area, and with it the window and column sizes, is read from
        // the screen afterwards.
        Screen::Get().SetSize(width, height);
        WNDCLASS cls;
        cls.lpfnWndProc = &parentProc;
        cls.lpszClassName = kParentClass;
        RegisterClass(cls);
        const RECT work = Screen::Get().workArea();
        parent = CreateWindowEx(0, kParentClass, L"", WS_VISIBLE, work.left, work.top, work.width(),
                                work.height(), {}, 0, nullptr);
        // Owner data is chosen here because Win32 does not let that style be switched after
        // creation; fill() must be given the same flag.
        list = CreateWindowEx(0, kListViewClass, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                  (ownerData ? LVS_OWNERDATA : 0),
                              0, 0, work.width(), work.height(), parent, 1128, nullptr);
        // The font a dialog gives its controls: doubled on the high-resolution screens.
        SendMessage(list, WM_SETFONT, static_cast<WPARAM>(GetDialogFont().value), 0);
        // A zero mask in wParam means that the styles in lParam replace the whole extended set.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 3; ++c) {
            std::wstring title = L"Column " + std::to_wstring(c);
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = title.data();
            // A work area 240 wide gives three columns of 80.
            column.cx = work.width() / 3;
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        }
    }
    ~Fixture() {
        // Destroying the parent destroys its child list as well, so the list needs no call of its
        // own.
        DestroyWindow(parent);
        TestDriver::Reset();
    }

    void fill(bool ownerData) const {
        if (ownerData) {
            // Only the count is handed over; the texts are asked for later through
            // LVN_GETDISPINFO.
            SendMessage(list, LVM_SETITEMCOUNT, kRows, 0);
            return;
        }
        // Empties the list so that repeated fills do not pile up rows. Its cost is part of the
        // timed fill.
        SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
        for (int r = 0; r < kRows; ++r) {
            std::wstring text = std::to_wstring(r);
            // A new item for each row, because the loop below leaves iSubItem at 2 and an insert
            // needs it at 0.
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = r;
            item.pszText = text.data();
            item.lParam = r;
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
            for (int sub = 1; sub <= 2; ++sub) {
                std::wstring subText = std::to_wstring(r * 10 + sub);
                item.iSubItem = sub;
                item.pszText = subText.data();
                SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
            }
        }
    }
};

// The fixture is built before the loop, so creating the windows is not timed.
void BM_Fill(benchmark::State& state) {
    const bool ownerData = state.range(2) != 0;
    Fixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), ownerData);
    for (auto _ : state) {
        fixture.fill(ownerData);
        benchmark::DoNotOptimize(SendMessage(fixture.list, LVM_GETITEMCOUNT, 0, 0));
    }
    state.SetLabel(ownerData ? "owner data" : "normal");
}

void BM_RepaintWithCustomDraw(benchmark::State& state) {
    const bool ownerData = state.range(2) != 0;
    Fixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), ownerData);
    fixture.fill(ownerData);
    // Paints what creation and filling left pending, so that the first timed round is a repaint
    // like the others.
    UpdateWindow(fixture.parent);
    for (auto _ : state) {
        InvalidateRect(fixture.list, nullptr, true);
        // Makes the paint happen inside the timed loop instead of leaving the invalid area for a
        // later message loop.
        UpdateWindow(fixture.list);
    }
    state.counters["cells"] = static_cast<double>(ListViewControl::PaintedCells(fixture.list).size());
    state.SetLabel(ownerData ? "owner data" : "normal");
}

// Registers four runs: each screen size with a normal list and with owner data. The order of the
// values must match range(0), range(1) and range(2) in the benchmarks.
void sizes(benchmark::internal::Benchmark* bench) {
    for (const auto& [width, height] : {std::pair{240, 320}, std::pair{480, 640}}) {
        for (int ownerData : {0, 1}) {
            bench->Args({width, height, ownerData});
        }
    }
    bench->ArgNames({"w", "h", "ownerdata"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Fill)->Apply(sizes);
BENCHMARK(BM_RepaintWithCustomDraw)->Apply(sizes);

} // namespace
