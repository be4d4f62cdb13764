// The process-wide handle table: stock objects, adding, finding and removing objects by number.
#include "platform/ui/gdi/GdiObjectTable.h"

#include "platform/ui/gdi/FontEngine.h"

namespace plat::ui {

// Keeps drawing objects alive behind plain numbers, so callers hold a handle and fetch the object
// through the table when they need it. The constructor fills the reserved numbers below 0x100 when
// instance() first runs; add() then counts upward from there and remove() drops entries. One mutex
// guards the map and the counter, except in the constructor, which no second thread can overlap
// because a local static is initialised once. Lookups return shared pointers, so an object removed
// while in use lives until its last holder lets go.
GdiObjectTable& GdiObjectTable::instance() {
    // Never destroyed: static objects elsewhere may still release their bitmaps while the process ends.
    static GdiObjectTable* table = new GdiObjectTable();
    return *table;
}

GdiObjectTable::GdiObjectTable() {
    struct StockBrush {
        int index;
        COLORREF color;
    };
    static constexpr StockBrush kBrushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                                              {LTGRAY_BRUSH, RGB(192, 192, 192)},
                                              {GRAY_BRUSH, RGB(128, 128, 128)},
                                              {DKGRAY_BRUSH, RGB(64, 64, 64)},
                                              {BLACK_BRUSH, RGB(0, 0, 0)}};
    for (const StockBrush& b : kBrushes) {
        addStock(stock(b.index).value, std::make_shared<const Brush>(b.color));
    }
    addStock(stock(NULL_BRUSH).value, std::make_shared<const Brush>(Brush::null()));
    addStock(stock(WHITE_PEN).value, std::make_shared<const Pen>(PS_SOLID, 1, RGB(255, 255, 255)));
    addStock(stock(BLACK_PEN).value, std::make_shared<const Pen>(PS_SOLID, 1, RGB(0, 0, 0)));
    addStock(stock(NULL_PEN).value, std::make_shared<const Pen>(PS_NULL, 1, RGB(0, 0, 0)));
    LOGFONT system;
    system.lfHeight = -FontEngine::kDefaultEmHeight;
    system.lfWeight = FW_NORMAL;
    FontFace* face = FontEngine::instance().faceFor(system, nullptr);
    auto systemFont = std::make_shared<const Font>(system, face);
    // Both font numbers, 13 + 1 = 14 and 17 + 1 = 18, share this one Font.
    addStock(stock(SYSTEM_FONT).value, systemFont);
    addStock(stock(DEFAULT_GUI_FONT).value, systemFont);
    // 0x40 lies above the highest stock number, 18, and below 0x100, so isStock() covers it and
    // remove() cannot erase it.
    addStock(kDefaultBitmap, std::make_shared<Bitmap>(1, 1));
}

void GdiObjectTable::addStock(std::uint32_t handle, Object object) {
    m_objects.emplace(handle, std::move(object));
}

HGDIOBJ GdiObjectTable::stock(int index) {
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        // The base of 1 keeps index 0 off the null handle: WHITE_BRUSH becomes 1 and NULL_BRUSH 6.
        return HGDIOBJ{kStockBase + static_cast<std::uint32_t>(index)};
    default:
        return HGDIOBJ{};
    }
}

std::uint32_t GdiObjectTable::add(Object object) {
    std::lock_guard guard(m_lock);
    std::uint32_t handle = m_next++;
    m_objects.emplace(handle, std::move(object));
    return handle;
}

bool GdiObjectTable::remove(std::uint32_t handle) {
    // Destroy outside the lock: the last reference to a DC releases the objects selected into it.
    Object removed;
    {
        std::lock_guard guard(m_lock);
        if (isStock(handle)) {
            // Deleting a stock object reports success but leaves the entry in place; an unassigned
            // number in the reserved range gives false.
            return m_objects.contains(handle);
        }
        auto it = m_objects.find(handle);
        if (it == m_objects.end()) {
            return false;
        }
        removed = std::move(it->second);
        m_objects.erase(it);
    }
    return true;
}

GdiKind GdiObjectTable::kindOf(std::uint32_t handle) {
    // Must list the kinds in the order of the alternatives in Object, since the variant's index
    // picks the entry.
    static constexpr GdiKind kKinds[] = {GdiKind::Dc, GdiKind::Bitmap, GdiKind::Pen, GdiKind::Brush,
                                         GdiKind::Font};
    std::lock_guard guard(m_lock);
    auto it = m_objects.find(handle);
    if (it == m_objects.end()) {
        return GdiKind::Any;
    }
    return kKinds[it->second.index()];
}

} // namespace plat::ui
