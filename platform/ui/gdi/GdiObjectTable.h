// The process-wide table behind the drawing handles: handle numbers to objects, stock objects at fixed
// numbers, never reusing a number. Safe from any thread.
#pragma once

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Brush.h"
#include "platform/ui/gdi/DeviceContext.h"
#include "platform/ui/gdi/Font.h"
#include "platform/ui/gdi/GdiHandle.h"
#include "platform/ui/gdi/Pen.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <variant>

namespace plat::ui {

class GdiObjectTable {
public:
    using Object =
        std::variant<std::shared_ptr<DeviceContext>, std::shared_ptr<Bitmap>, std::shared_ptr<const Pen>,
                     std::shared_ptr<const Brush>, std::shared_ptr<const Font>>;

    static GdiObjectTable& instance();

    std::uint32_t add(Object object);
    bool remove(std::uint32_t handle);
    bool isStock(std::uint32_t handle) const { return handle > 0 && handle < kFirstHandle; }
    GdiKind kindOf(std::uint32_t handle);

    std::shared_ptr<DeviceContext> dc(HDC h) { return find<std::shared_ptr<DeviceContext>>(h.value); }
    std::shared_ptr<Bitmap> bitmap(HBITMAP h) { return find<std::shared_ptr<Bitmap>>(h.value); }
    std::shared_ptr<const Pen> pen(HPEN h) { return find<std::shared_ptr<const Pen>>(h.value); }
    std::shared_ptr<const Brush> brush(HBRUSH h) { return find<std::shared_ptr<const Brush>>(h.value); }
    std::shared_ptr<const Font> font(HFONT h) { return find<std::shared_ptr<const Font>>(h.value); }

    // The handle of a stock object (GetStockObject's numbers), null for an unknown number.
    static HGDIOBJ stock(int index);
    // The 1x1 bitmap a memory DC holds before the application selects its own.
    static HBITMAP defaultBitmap() { return HBITMAP{kDefaultBitmap}; }

private:
    GdiObjectTable();
    void addStock(std::uint32_t handle, Object object);

    template <class T> T find(std::uint32_t handle) {
        std::lock_guard guard(m_lock);
        auto it = m_objects.find(handle);
        if (it == m_objects.end()) {
            return T{};
        }
        if (const T* object = std::get_if<T>(&it->second)) {
            return *object;
        }
        return T{};
    }

    // Above 0 and 1: a handler that answers TRUE to a colour message must not name a stock brush.
    static constexpr std::uint32_t kStockBase = 0x10;
    static constexpr std::uint32_t kDefaultBitmap = 0x40;
    static constexpr std::uint32_t kFirstHandle = 0x100;

    std::mutex m_lock;
    std::uint32_t m_next = kFirstHandle;                 // guarded by m_lock
    std::unordered_map<std::uint32_t, Object> m_objects; // guarded by m_lock
};

} // namespace plat::ui
