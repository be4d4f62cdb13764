// The image lists of the process: a table from handle to strip, never reusing a handle number.
#include "platform/ui/controls/ImageList.h"

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat::ui {

namespace {

// One image list. Image i fills the columns from i * width to (i + 1) * width - 1 of the strip,
// and count stays at or below capacity, so the cells from count up are allocated but hold no image
// yet.
struct Strip {
    int width = 0;
    int height = 0;
    int grow = 1;
    int count = 0;
    int capacity = 0;
    std::shared_ptr<Bitmap> pixels; // capacity images side by side
    // Replaced along with the pixels each time the strip grows, so a copy taken earlier does not
    // outlive the next growth.
    HBITMAP handle;                 // the same pixels, for drawing through a DC
};

class ImageListTable {
public:
    static ImageListTable& Get() {
        static ImageListTable table;
        return table;
    }

    // Numbers start at 1, which leaves 0 to mean the null handle.
    HIMAGELIST add(std::unique_ptr<Strip> strip) {
        std::lock_guard lock(m_mutex);
        const HIMAGELIST handle{m_next++};
        m_lists.emplace(handle.value, std::move(strip));
        return handle;
    }

    // Hands ownership to the caller and forgets the handle in one locked step, so of two calls for
    // the same list only one gets the strip.
    std::unique_ptr<Strip> take(HIMAGELIST list) {
        std::lock_guard lock(m_mutex);
        auto it = m_lists.find(list.value);
        if (it == m_lists.end()) {
            return nullptr;
        }
        auto strip = std::move(it->second);
        m_lists.erase(it);
        return strip;
    }

    // Runs the action with the lock held, passing null for an unknown handle. The action must not
    // call back into the table, since the mutex is not recursive, and must not keep the pointer
    // after it returns.
    template <class F> auto with(HIMAGELIST list, F&& action) -> decltype(action(std::declval<Strip*>())) {
        std::lock_guard lock(m_mutex);
        auto it = m_lists.find(list.value);
        return action(it == m_lists.end() ? nullptr : it->second.get());
    }

private:
    std::mutex m_mutex;
    std::uint32_t m_next = 1;                                          // guarded by m_mutex
    std::unordered_map<std::uint32_t, std::unique_ptr<Strip>> m_lists; // guarded by m_mutex
};

// Gives the strip new pixels and carries the old ones over row by row. The new capacity must not
// be below the old one, because whole old rows are copied. On the first call there is nothing to
// copy or delete.
void allocate(Strip& strip, int capacity) {
    auto pixels = std::make_shared<Bitmap>(strip.width * capacity, strip.height);
    if (strip.pixels) {
        for (int y = 0; y < strip.height; ++y) {
            std::copy_n(strip.pixels->row(y), strip.pixels->width(), pixels->row(y));
        }
        DeleteObject(strip.handle);
    }
    strip.pixels = std::move(pixels);
    strip.handle = AdoptBitmap(strip.pixels);
    strip.capacity = capacity;
}

// Clips the copy to both the cell and what is left of the source: a 10 by 10 bitmap in a 16 by 16
// cell writes 10 columns of 10 rows and leaves the rest of the cell as it was.
void copyInto(Strip& strip, int index, const Bitmap& source, int sourceX) {
    const int width = std::min(strip.width, source.width() - sourceX);
    const int height = std::min(strip.height, source.height());
    for (int y = 0; y < height; ++y) {
        std::copy_n(source.row(y) + sourceX, width, strip.pixels->row(y) + index * strip.width);
    }
}

} // namespace

HIMAGELIST ImageList_Create(int width, int height, unsigned, int initial, int grow) {
    if (width < 1 || height < 1) {
        return {};
    }
    auto strip = std::make_unique<Strip>();
    strip->width = width;
    strip->height = height;
    // At least 1, because ImageList_Add divides by it.
    strip->grow = std::max(1, grow);
    allocate(*strip, std::max(1, initial));
    return ImageListTable::Get().add(std::move(strip));
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) {
    const auto source = GetBitmapObject(image);
    if (!source || source->width() < 1 || source->height() < 1) {
        return -1;
    }
    return ImageListTable::Get().with(list, [&](Strip* strip) {
        if (!strip) {
            return -1;
        }
        // Columns that do not fill a whole cell are dropped: 70 pixels at a width of 16 give 4
        // images, while 10 pixels still give one.
        const int pieces = std::max(1, source->width() / strip->width);
        const int first = strip->count;
        if (first + pieces > strip->capacity) {
            // Rounds up to whole growth steps. With capacity 4, grow 4, 3 images held and 6 to
            // add, 5 cells are lacking: (5 + 3) / 4 = 2 steps, so the capacity becomes 12.
            const int steps = (first + pieces - strip->capacity + strip->grow - 1) / strip->grow;
            allocate(*strip, strip->capacity + steps * strip->grow);
        }
        for (int i = 0; i < pieces; ++i) {
            copyInto(*strip, first + i, *source, i * strip->width);
        }
        strip->count += pieces;
        return first;
    });
}

bool ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, unsigned) {
    struct Source {
        HBITMAP handle;
        int x = 0;
        int width = 0;
        int height = 0;
    };
    // Copies the handle and the cell's place out under the lock, so the blit itself runs without
    // it. A bad list or index leaves the handle null.
    const Source source = ImageListTable::Get().with(list, [&](Strip* strip) {
        if (!strip || index < 0 || index >= strip->count) {
            return Source{};
        }
        return Source{strip->handle, index * strip->width, strip->width, strip->height};
    });
    if (!source.handle) {
        return false;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP old = SelectObject(memory, source.handle);
    const bool drawn = old && BitBlt(dc, x, y, source.width, source.height, memory, source.x, 0, SRCCOPY);
    if (old) {
        // The strip's bitmap has to be out of the DC before the DC is deleted.
        SelectObject(memory, old);
    }
    DeleteDC(memory);
    return drawn;
}

bool ImageList_Destroy(HIMAGELIST list) {
    // Taken out of the table first, so no later lookup finds a strip whose bitmap is gone. A null
    // or already destroyed list ends in false.
    auto strip = ImageListTable::Get().take(list);
    if (!strip) {
        return false;
    }
    DeleteObject(strip->handle);
    return true;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return ImageListTable::Get().with(list, [](Strip* strip) { return strip ? strip->count : 0; });
}

bool ImageList_GetIconSize(HIMAGELIST list, int& width, int& height) {
    // For a bad list the caller's width and height stay untouched.
    return ImageListTable::Get().with(list, [&](Strip* strip) {
        if (!strip) {
            return false;
        }
        width = strip->width;
        height = strip->height;
        return true;
    });
}

int ImageListCapacity(HIMAGELIST list) {
    return ImageListTable::Get().with(list, [](Strip* strip) { return strip ? strip->capacity : 0; });
}

} // namespace plat::ui
