// The process's windows: classes, handles, the tree and z-order, geometry, state, focus and invalid parts.
// Only state lives here; the callers send the messages, always after the lock is released.
#include "platform/ui/WindowManager.h"

#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <utility>

namespace plat::ui {

namespace {

// An empty rectangle counts as nothing, so its corner does not stretch the result: {0,0,0,0} with
// {50,50,60,60} gives the second one, not {0,0,60,60}. Two separate rectangles give their bounding
// box, gap included: {0,0,10,10} with {50,0,60,10} gives {0,0,60,10}.
RECT unionRects(const RECT& a, const RECT& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Shared edges count as covered, so a rectangle covers itself.
bool coversRect(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool isTopmost(const WindowRecord& record) {
    return (record.exStyle & WS_EX_TOPMOST) != 0;
}

} // namespace

// The static is built once even if several threads arrive here first, and the reference stays good
// until the process ends.
WindowManager& WindowManager::Get() {
    // Leaked on purpose: threads that end after static destruction still report their queues here.
    static WindowManager* manager = new WindowManager();
    return *manager;
}

// Takes no lock: the caller holds m_mutex and must not use the pointer after releasing it. The
// record is a heap object of its own, so adding other windows does not move it; forgetLocked and
// removeRemote free it.
WindowRecord* WindowManager::find(HWND hwnd) {
    auto it = m_windows.find(hwnd.value);
    return it == m_windows.end() ? nullptr : it->second.get();
}

const WindowRecord* WindowManager::find(HWND hwnd) const {
    auto it = m_windows.find(hwnd.value);
    return it == m_windows.end() ? nullptr : it->second.get();
}

// ---- Classes ---------------------------------------------------------------------------------------

bool WindowManager::registerClass(const WNDCLASS& windowClass) {
    // An empty name is refused; findTopLevel reads an empty class name as "any class".
    if (windowClass.lpszClassName.empty()) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    // The first registration stays: the application registers its classes again harmlessly.
    m_classes.try_emplace(windowClass.lpszClassName, std::make_shared<const WNDCLASS>(windowClass));
    // True also for a name already registered, whose new definition is dropped.
    return true;
}

bool WindowManager::unregisterClass(std::wstring_view name) {
    std::lock_guard lock(m_mutex);
    auto it = m_classes.find(name);
    if (it == m_classes.end()) {
        return false;
    }
    // Windows of this class keep working: each record holds its own share of the WNDCLASS. Later
    // calls to create with this name fail.
    m_classes.erase(it);
    return true;
}

// The returned share keeps the class alive even if another thread unregisters it once the lock is
// gone.
std::shared_ptr<const WNDCLASS> WindowManager::findClass(std::wstring_view name) const {
    std::lock_guard lock(m_mutex);
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

// ---- Windows ---------------------------------------------------------------------------------------

HWND WindowManager::newHandleLocked() {
    // The caller holds m_mutex. Local and remote windows draw from this one counter, which just
    // goes up, so the handle of a destroyed window does not come to name a newer one.
    return HWND{m_nextHandle++};
}

// Builds the record and links it into the tree, and returns an empty handle on failure. Creation
// messages are left to the caller, and WS_VISIBLE in the style does not show the window here.
HWND WindowManager::create(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                           std::uint32_t style, const RECT& rect, HWND parent, int id) {
    auto queue = MessageQueue::ForCurrentThread();
    const bool child = (style & WS_CHILD) != 0;
    std::shared_ptr<Bitmap> surface;
    HBITMAP surfaceHandle;
    // A top-level window owns a bitmap; a child has none and draws into that of its top-level
    // window (see createWindowDC).
    if (!child) {
        surface = std::make_shared<Bitmap>(rect.width(), rect.height());
        surfaceHandle = AdoptBitmap(surface);
        if (!surfaceHandle) {
            return {};
        }
    }
    std::lock_guard lock(m_mutex);
    auto cls = m_classes.find(className);
    const WindowRecord* parentRecord = parent ? find(parent) : nullptr;
    // A child needs a parent that is local and not being destroyed, or creation fails. A top-level
    // window is less strict: with an unusable parent it is still created, just without an owner.
    const bool parentUsable = parentRecord && !parentRecord->remote && !parentRecord->destroying;
    if (cls == m_classes.end() || (child && !parentUsable)) {
        // The bitmap was adopted before the class and parent were checked, so a refusal has to
        // give its handle back.
        if (surfaceHandle) {
            DeleteObject(surfaceHandle);
        }
        return {};
    }
    auto record = std::make_unique<WindowRecord>();
    record->handle = newHandleLocked();
    record->windowClass = cls->second;
    record->proc = cls->second->lpfnWndProc;
    record->text = std::wstring(title);
    // Visibility lives in its own field, so the bit is kept out of the stored style; getLong puts
    // it back.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->id = id;
    record->enabled = (style & WS_DISABLED) == 0;
    // Relative to the parent's corner for a child, and to the screen for a top-level window.
    // rectInTopLevelLocked and screenRect rely on this.
    record->rect = rect;
    record->queue = queue;
    record->surface = surface;
    record->surfaceHandle = surfaceHandle;
    const HWND hwnd = record->handle;
    if (child) {
        record->parent = parent;
        // Sibling lists run from the bottom of the z-order to the top, so a new child starts above
        // its siblings.
        find(parent)->children.push_back(hwnd);
    } else {
        record->owner = parentUsable ? parent : HWND{};
    }
    // Read before the record is moved into the map; afterwards the local pointer is null.
    const bool topmost = isTopmost(*record);
    m_windows.emplace(hwnd.value, std::move(record));
    if (!child) {
        // This is also what enters the window into m_topLevels: raiseLocked first erases the
        // handle, which finds nothing for a new window, and then inserts it at its place.
        raiseLocked(hwnd, topmost ? HWND_TOPMOST : HWND_TOP);
    }
    return hwnd;
}

// First half of destruction: marks the window and its descendants and lists them, parents before
// children. The records stay, so messages can still be sent, until the list goes to finishDestroy.
// A second call for the same window returns an empty list, so it is not torn down twice.
std::vector<HWND> WindowManager::beginDestroy(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote || record->destroying) {
        return {};
    }
    std::vector<HWND> order;
    std::vector<HWND> pending{hwnd};
    // For A with children B and C, and D inside B: A is taken and C, B are stacked; B is taken and
    // D is stacked; then D and C follow. The order is A, B, D, C.
    while (!pending.empty()) {
        HWND next = pending.back();
        pending.pop_back();
        WindowRecord* r = find(next);
        if (!r) {
            continue;
        }
        r->destroying = true;
        order.push_back(next);
        // Reversed onto the stack so that children come out in their own order.
        pending.insert(pending.end(), r->children.rbegin(), r->children.rend());
    }
    return order;
}

// Removes one record and each reference to it held here. The caller holds m_mutex and gets the
// bitmap handle in surfaces, to delete after unlocking. Children are not followed, so the caller
// must list them too.
void WindowManager::forgetLocked(HWND hwnd, std::vector<HBITMAP>& surfaces) {
    WindowRecord* record = find(hwnd);
    if (!record) {
        return;
    }
    if (record->parent) {
        // The parent may already be gone, since threadEnded forgets windows in no particular
        // order.
        if (WindowRecord* parent = find(record->parent)) {
            std::erase(parent->children, hwnd);
        }
    } else {
        std::erase(m_topLevels, hwnd);
    }
    if (record->surfaceHandle) {
        surfaces.push_back(record->surfaceHandle);
    }
    if (record->queue) {
        // Otherwise the queue would keep timers for a handle that no longer exists. This runs with
        // m_mutex held.
        record->queue->killTimersOf(hwnd);
    }
    if (m_focus == hwnd) {
        m_focus = {};
    }
    if (m_active == hwnd) {
        m_active = {};
    }
    if (m_capture == hwnd) {
        m_capture = {};
    }
    // Frees the record, so it must stay the last step that needs it.
    m_windows.erase(hwnd.value);
}

// Second half of destruction, given the list from beginDestroy. Returns whether the active window
// was among those removed, which can no longer be asked afterwards because m_active is cleared.
bool WindowManager::finishDestroy(const std::vector<HWND>& windows) {
    std::vector<HBITMAP> surfaces;
    bool wasActive = false;
    {
        std::lock_guard lock(m_mutex);
        // Children first, so that each parent still exists while its child leaves it.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            // Must come before forgetLocked, which resets m_active.
            wasActive = wasActive || m_active == *it;
            forgetLocked(*it, surfaces);
        }
    }
    // The bitmaps are released after the lock, so no GDI call is made while m_mutex is held here.
    for (HBITMAP surface : surfaces) {
        DeleteObject(surface);
    }
    return wasActive;
}

bool WindowManager::exists(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    return find(hwnd) != nullptr;
}

bool WindowManager::isOwnedByCurrentThread(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    // A remote window has no queue, so it belongs to no thread of this process.
    return record && record->queue && record->queue->thread() == CurrentThreadId();
}

// Null for an unknown or a remote window. The share keeps the queue usable after the lock is
// released, even if its thread ends meanwhile.
std::shared_ptr<MessageQueue> WindowManager::queueOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    return record ? record->queue : nullptr;
}

WNDPROC WindowManager::procOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    return record ? record->proc : WNDPROC{};
}

WNDPROC WindowManager::swapProc(HWND hwnd, WNDPROC proc) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return {};
    }
    // After the swap the parameter holds the former procedure, which a subclassing caller needs
    // for passing messages on. An empty result means that nothing was changed.
    std::swap(record->proc, proc);
    return proc;
}

// Hands out a copy so that it can be called without the lock. It is empty for a local window as
// well as for an unknown one.
RemotePoster WindowManager::remoteOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    return record ? record->remote : RemotePoster{};
}

// A copy of the whole record, which may be out of date as soon as the lock is released. Writing to
// it changes no window, but its surface and queue are shared with the real one.
std::optional<WindowRecord> WindowManager::snapshot(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record) {
        return std::nullopt;
    }
    return *record;
}

bool WindowManager::setText(HWND hwnd, std::wstring_view text) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return false;
    }
    record->text = std::wstring(text);
    return true;
}

// No value means an unknown or remote window, or a negative index that is not handled here. An
// extra slot that was not written yet reads as 0.
std::optional<std::intptr_t> WindowManager::getLong(HWND hwnd, int index) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    switch (index) {
    case GWL_ID:
        return record->id;
    case GWL_STYLE:
        // The two state bits come from the fields, not from the stored style: a window shown
        // through show() reports WS_VISIBLE although style does not contain it.
        return static_cast<std::intptr_t>((record->style & ~(WS_VISIBLE | WS_DISABLED)) |
                                          (record->visible ? WS_VISIBLE : 0) |
                                          (record->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
        return record->exStyle;
    case GWL_USERDATA:
        return record->userData;
    default:
        break;
    }
    // Indexes from zero up are the window's extra slots; other negative ones are refused.
    if (index < 0) {
        return std::nullopt;
    }
    auto it = record->extra.find(index);
    return it == record->extra.end() ? 0 : it->second;
}

std::optional<std::intptr_t> WindowManager::setLong(HWND hwnd, int index, std::intptr_t value) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    std::intptr_t previous = 0;
    switch (index) {
    case GWL_ID:
        previous = std::exchange(record->id, static_cast<int>(value));
        return previous;
    case GWL_STYLE:
        // Visibility and the enabled state change through their own calls, which send their messages.
        previous = record->style;
        record->style = static_cast<std::uint32_t>(value) & ~(WS_VISIBLE | WS_DISABLED);
        return previous;
    case GWL_EXSTYLE:
        previous = std::exchange(record->exStyle, static_cast<std::uint32_t>(value));
        return previous;
    case GWL_USERDATA:
        return std::exchange(record->userData, value);
    default:
        break;
    }
    if (index < 0) {
        return std::nullopt;
    }
    // A missing slot is created as 0, so the first write returns 0. Each index is a slot of its
    // own, not a byte offset: writing index 0 leaves index 4 alone.
    std::intptr_t& slot = record->extra[index];
    return std::exchange(slot, value);
}

bool WindowManager::setFont(HWND hwnd, HFONT font) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record) {
        return false;
    }
    record->font = font;
    return true;
}

// ---- Tree ------------------------------------------------------------------------------------------

HWND WindowManager::parentOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record) {
        return {};
    }
    // As on the phone, a pop-up's parent is its owner.
    return record->parent ? record->parent : record->owner;
}

HWND WindowManager::ownerOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    return record ? record->owner : HWND{};
}

// Climbs the parent links; a top-level window gives itself and an unknown handle gives an empty
// one. Owners are not followed, so an owned dialog is its own top level. The caller holds m_mutex.
HWND WindowManager::topLevelLocked(HWND hwnd) const {
    const WindowRecord* record = find(hwnd);
    while (record && record->parent) {
        hwnd = record->parent;
        record = find(hwnd);
    }
    return record ? hwnd : HWND{};
}

HWND WindowManager::topLevelOf(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    return topLevelLocked(hwnd);
}

// The list itself, not a copy, ordered bottom to top. The caller holds m_mutex, and for a child
// the parent's record must exist.
std::vector<HWND>& WindowManager::siblingsLocked(const WindowRecord& record) {
    if (record.parent) {
        return find(record.parent)->children;
    }
    return m_topLevels;
}

HWND WindowManager::relative(HWND hwnd, UINT relation) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return {};
    }
    if (relation == GW_CHILD) {
        // The child at the top of the z-order comes first.
        return record->children.empty() ? HWND{} : record->children.back();
    }
    if (relation == GW_OWNER) {
        return record->owner;
    }
    // With siblings stored as [A, B, C], C is on top: GW_HWNDFIRST gives C, GW_HWNDNEXT of C gives
    // B, and GW_HWNDNEXT of A gives an empty handle.
    const auto& siblings = record->parent ? find(record->parent)->children : m_topLevels;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) {
        return {};
    }
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.back();
    case GW_HWNDLAST:
        return siblings.front();
    case GW_HWNDNEXT: // next lower in the z-order
        return it == siblings.begin() ? HWND{} : *(it - 1);
    case GW_HWNDPREV:
        return it + 1 == siblings.end() ? HWND{} : *(it + 1);
    default:
        return {};
    }
}

HWND WindowManager::childById(HWND parent, int id) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(parent);
    if (!record) {
        return {};
    }
    // Looks at direct children, not deeper ones. If two share an id, the lower one in the z-order
    // is returned.
    for (HWND child : record->children) {
        if (const WindowRecord* c = find(child); c && c->id == id) {
            return child;
        }
    }
    return {};
}

// A window is not its own descendant, and being owned does not count as being inside.
bool WindowManager::isDescendant(HWND ancestor, HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    while (record && record->parent) {
        if (record->parent == ancestor) {
            return true;
        }
        record = find(record->parent);
    }
    return false;
}

HWND WindowManager::findTopLevel(std::wstring_view className, std::wstring_view title) const {
    std::lock_guard lock(m_mutex);
    // From the top down, so the uppermost match wins. An empty class or title matches anything,
    // and hidden windows are found too.
    for (auto it = m_topLevels.rbegin(); it != m_topLevels.rend(); ++it) {
        const WindowRecord* record = find(*it);
        if (!record || record->destroying) {
            continue;
        }
        const bool classMatches = className.empty() || record->windowClass->lpszClassName == className;
        const bool titleMatches = title.empty() || record->text == title;
        if (classMatches && titleMatches) {
            return *it;
        }
    }
    return {};
}

// A copy, from the bottom of the z-order to the top, so the caller can walk it while windows come
// and go.
std::vector<HWND> WindowManager::topLevelWindows() const {
    std::lock_guard lock(m_mutex);
    return m_topLevels;
}

std::vector<HWND> WindowManager::windowsOfCurrentThread() const {
    std::lock_guard lock(m_mutex);
    const ThreadId thread = CurrentThreadId();
    std::vector<HWND> out;
    for (HWND top : m_topLevels) {
        const WindowRecord* record = find(top);
        if (record && record->queue && record->queue->thread() == thread) {
            out.push_back(top);
        }
    }
    return out;
}

// ---- State and geometry ----------------------------------------------------------------------------

std::optional<bool> WindowManager::show(HWND hwnd, bool visible) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    // Returns the former visibility, so the caller can tell whether anything changed. Nothing is
    // marked for painting here.
    return std::exchange(record->visible, visible);
}

// A window is visible when it and each of its ancestors are: a shown button in a hidden dialog is
// not. The caller holds m_mutex.
bool WindowManager::isVisibleLocked(HWND hwnd) const {
    const WindowRecord* record = find(hwnd);
    while (record) {
        if (!record->visible) {
            return false;
        }
        if (!record->parent) {
            return true;
        }
        record = find(record->parent);
    }
    return false;
}

bool WindowManager::isVisible(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    return isVisibleLocked(hwnd);
}

std::optional<bool> WindowManager::enable(HWND hwnd, bool enable) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    // Reports whether the window was disabled before: enabling a disabled window gives true,
    // enabling an enabled one gives false.
    return !std::exchange(record->enabled, enable);
}

bool WindowManager::isEnabled(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    return record && record->enabled;
}

// Stricter than isEnabled: a disabled ancestor blocks the window too, so disabling a dialog also
// stops input to its controls. Visibility is not looked at.
bool WindowManager::acceptsInput(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote || record->destroying) {
        return false;
    }
    while (record) {
        if (!record->enabled) {
            return false;
        }
        record = record->parent ? find(record->parent) : nullptr;
    }
    return true;
}

// Moves a window within its sibling list, where the end is the top. The caller holds m_mutex and
// has made sure that hwnd exists, since the record is used unchecked.
void WindowManager::raiseLocked(HWND hwnd, HWND insertAfter) {
    WindowRecord* record = find(hwnd);
    auto& siblings = siblingsLocked(*record);
    // Taken out before any position is searched: later iterators stay valid, and the handle is in
    // the list once.
    std::erase(siblings, hwnd);
    // The style bit must change before the search below, which depends on whether this window is
    // topmost now.
    if (insertAfter == HWND_TOPMOST) {
        record->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        record->exStyle &= ~WS_EX_TOPMOST;
    }
    // Top-level windows that are not topmost stay below every topmost one.
    auto firstTopmost = siblings.end();
    // Children and topmost windows keep end() and go to the very top. For others, with [A, B, T]
    // where T is topmost, raising A leaves [B, T], finds T and gives [B, A, T].
    if (!record->parent && !isTopmost(*record)) {
        firstTopmost = std::find_if(siblings.begin(), siblings.end(), [&](HWND h) {
            const WindowRecord* r = find(h);
            return r && isTopmost(*r);
        });
    }
    if (insertAfter == HWND_BOTTOM) {
        siblings.insert(siblings.begin(), hwnd);
        return;
    }
    if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        // Just below the given window, when it is a sibling.
        auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
        if (it != siblings.end()) {
            // Inserting before an entry means below it: with [B, C] left and C given, A lands as
            // [B, A, C]. A handle that is not a sibling falls through to the top instead.
            siblings.insert(it, hwnd);
            return;
        }
    }
    siblings.insert(firstTopmost, hwnd);
}

std::optional<WindowManager::PosChange> WindowManager::setPos(HWND hwnd, HWND insertAfter, int x, int y,
                                                              int width, int height, UINT flags) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    // Records what really changed, so the caller can choose its messages after the lock is
    // released.
    PosChange change;
    change.oldRect = record->rect;
    RECT rect = record->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        // Shifts both corners, so a move alone keeps the size; the size step below then builds on
        // the new corner.
        rect = OffsetRectBy(rect, x - rect.left, y - rect.top);
    }
    if ((flags & SWP_NOSIZE) == 0) {
        // A negative size becomes 0, so right and bottom do not fall before left and top.
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    // Compared by value, not by flags: a call that sets the present position again reports no
    // move.
    change.moved = rect.left != change.oldRect.left || rect.top != change.oldRect.top;
    change.resized = rect.width() != change.oldRect.width() || rect.height() != change.oldRect.height();
    record->rect = rect;
    change.rect = rect;
    // The bitmap has to keep the size of the window. Children have none, so a resized child
    // changes just its rectangle.
    if (change.resized && record->surface) {
        record->surface->resize(rect.width(), rect.height());
    }
    if ((flags & SWP_NOZORDER) == 0) {
        raiseLocked(hwnd, insertAfter);
    }
    // shown and hidden report a change of state, so showing a window that is already visible
    // leaves shown unset.
    if ((flags & SWP_SHOWWINDOW) != 0 && !record->visible) {
        record->visible = true;
        change.shown = true;
    }
    if ((flags & SWP_HIDEWINDOW) != 0 && record->visible) {
        record->visible = false;
        change.hidden = true;
    }
    return change;
}

// The window's rectangle in the coordinates of its top-level window, which are also those of the
// shared bitmap. The caller holds m_mutex.
std::optional<RECT> WindowManager::rectInTopLevelLocked(HWND hwnd) const {
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    RECT rect{0, 0, record->rect.width(), record->rect.height()};
    // The top-level window's own position is left out. A 50 by 30 button at (10,20) in a panel at
    // (5,100) gives {10,20,60,50} after the first step and {15,120,65,150} after the second.
    while (record && record->parent) {
        rect = OffsetRectBy(rect, record->rect.left, record->rect.top);
        record = find(record->parent);
    }
    return rect;
}

// The part of the window that its ancestors leave visible, in top-level coordinates; empty when it
// or an ancestor is hidden. Overlapping siblings are not subtracted. The caller holds m_mutex.
RECT WindowManager::visibleClipLocked(HWND hwnd) const {
    if (!isVisibleLocked(hwnd)) {
        return RECT{};
    }
    RECT clip = rectInTopLevelLocked(hwnd).value_or(RECT{});
    const WindowRecord* record = find(hwnd);
    while (record && record->parent) {
        clip = IntersectRects(clip, rectInTopLevelLocked(record->parent).value_or(RECT{}));
        record = find(record->parent);
    }
    return clip;
}

std::optional<RECT> WindowManager::screenRect(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    auto rect = rectInTopLevelLocked(hwnd);
    const WindowRecord* top = find(topLevelLocked(hwnd));
    if (!rect || !top) {
        return std::nullopt;
    }
    // The top-level rectangle is in screen coordinates, so adding its corner finishes the
    // conversion: {15,120,65,150} in a window at (0,26) becomes {15,146,65,176}.
    return OffsetRectBy(*rect, top->rect.left, top->rect.top);
}

std::optional<POINT> WindowManager::clientOrigin(HWND hwnd) const {
    // screenRect takes the lock itself, so it must not be held here.
    auto rect = screenRect(hwnd);
    if (!rect) {
        return std::nullopt;
    }
    // There is no separate frame: the client area begins at the window's own corner.
    return POINT{rect->left, rect->top};
}

HWND WindowManager::windowFromPoint(POINT point) const {
    std::lock_guard lock(m_mutex);
    for (auto it = m_topLevels.rbegin(); it != m_topLevels.rend(); ++it) {
        const WindowRecord* record = find(*it);
        if (!record || !record->visible || !record->rect.contains(point)) {
            continue;
        }
        HWND hit = *it;
        // From here the point is relative to the window in record, as its children's rectangles
        // are. Each step down subtracts the child's corner again.
        POINT local{point.x - record->rect.left, point.y - record->rect.top};
        for (bool descended = true; descended;) {
            descended = false;
            for (auto c = record->children.rbegin(); c != record->children.rend(); ++c) {
                const WindowRecord* child = find(*c);
                if (child && child->visible && child->rect.contains(local)) {
                    hit = *c;
                    local = POINT{local.x - child->rect.left, local.y - child->rect.top};
                    record = child;
                    descended = true;
                    // The loop must end here: record now names the child, while c still walks the
                    // former window's list.
                    break;
                }
            }
        }
        // The uppermost visible window that contains the point ends the search, with or without a
        // child there. Disabled windows are hit as well.
        return hit;
    }
    return {};
}

std::vector<HWND> WindowManager::topLevelsWithRect(const RECT& rect) const {
    std::lock_guard lock(m_mutex);
    std::vector<HWND> out;
    for (HWND top : m_topLevels) {
        const WindowRecord* record = find(top);
        if (record && !record->destroying && record->rect == rect) {
            out.push_back(top);
        }
    }
    return out;
}

// ---- Focus, activation, capture --------------------------------------------------------------------

HWND WindowManager::focus() const {
    std::lock_guard lock(m_mutex);
    return m_focus;
}

// Stores the handle as given, an empty one for no focus, and returns the former one so that the
// caller can notify both windows.
HWND WindowManager::exchangeFocus(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_focus, hwnd);
}

HWND WindowManager::active() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

HWND WindowManager::exchangeActive(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    if (hwnd && find(hwnd)) {
        const WindowRecord* record = find(hwnd);
        // Activation raises the window within its own group: an ordinary one goes above its peers
        // but stays below the topmost ones.
        raiseLocked(hwnd, isTopmost(*record) ? HWND_TOPMOST : HWND_TOP);
    }
    return std::exchange(m_active, hwnd);
}

HWND WindowManager::capture() const {
    std::lock_guard lock(m_mutex);
    return m_capture;
}

HWND WindowManager::exchangeCapture(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_capture, hwnd);
}

HWND WindowManager::nextActivationCandidate(HWND leaving) const {
    std::lock_guard lock(m_mutex);
    // Bars and pop-up menus above everything never take activation: the window beneath them does.
    auto usable = [&](HWND h) {
        const WindowRecord* r = find(h);
        return r && h != leaving && r->visible && r->enabled && !r->destroying &&
               (r->exStyle & WS_EX_NOACTIVATE) == 0;
    };
    // The owner comes first even when other windows lie above it, so closing a dialog goes back to
    // the window that opened it.
    if (const WindowRecord* record = find(leaving); record && usable(record->owner)) {
        return record->owner;
    }
    for (auto it = m_topLevels.rbegin(); it != m_topLevels.rend(); ++it) {
        if (usable(*it)) {
            return *it;
        }
    }
    return {};
}

// ---- Painting --------------------------------------------------------------------------------------

void WindowManager::markTreeLocked(HWND hwnd, const RECT& surfaceRect, HWND target, bool erase) {
    WindowRecord* record = find(hwnd);
    if (!record) {
        return;
    }
    // Both rectangles are now in top-level coordinates and can be compared.
    const RECT own = rectInTopLevelLocked(hwnd).value_or(RECT{});
    const RECT hit = IntersectRects(own, surfaceRect);
    if (!hit.empty()) {
        // Stored in the window's own coordinates: a window at {10,10,60,40} hit by {0,0,20,20}
        // shares {10,10,20,20} with it and records {0,0,10,10}. Earlier invalid parts are kept
        // through the union.
        record->invalid = unionRects(record->invalid, OffsetRectBy(hit, -own.left, -own.top));
        // Windows under or over the changed one repaint their background there too: children are
        // transparent over their parent and everything shares the one surface.
        record->erase = record->erase || erase || hwnd != target;
        // The owning thread may be waiting for messages and has to look for painting again.
        if (record->queue) {
            record->queue->wake();
        }
    }
    // The window paints its whole invalid part, one rectangle that may now span children the change
    // itself missed (between two changed ones): they are painted over and must be painted again.
    const RECT spread = record->invalid.empty()
                            ? surfaceRect
                            : unionRects(surfaceRect, OffsetRectBy(record->invalid, own.left, own.top));
    // Reached even if this window was not hit. If its invalid part grew from {0,0,10,10} to
    // {0,0,60,10}, a child between 20 and 30 is marked although neither change touched it.
    for (HWND child : record->children) {
        markTreeLocked(child, spread, target, erase);
    }
}

// Marks part of a window, or all of it for a null rect, given in its own coordinates. False means
// an unknown or remote window.
bool WindowManager::invalidate(HWND hwnd, const RECT* rect, bool erase) {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return false;
    }
    const RECT client{0, 0, record->rect.width(), record->rect.height()};
    const RECT part = rect ? IntersectRects(*rect, client) : client;
    if (part.empty()) {
        // A part wholly outside the window needs no painting, which counts as success.
        return true;
    }
    const RECT own = rectInTopLevelLocked(hwnd).value_or(RECT{});
    // Starts at the top-level window, not at hwnd, because ancestors and overlapping siblings draw
    // into the same bitmap.
    markTreeLocked(topLevelLocked(hwnd), OffsetRectBy(part, own.left, own.top), hwnd, erase);
    return true;
}

// Clears this window's invalid part and leaves its children's alone. With {0,0,100,50} invalid,
// validating {0,0,100,25} changes nothing; validating {0,0,100,50} or a null rect clears it.
bool WindowManager::validate(HWND hwnd, const RECT* rect) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return false;
    }
    // The invalid part is one rectangle: a partial validation that leaves a non-rectangular rest keeps
    // it all, which repaints a little more than needed and never less.
    if (!rect || coversRect(*rect, record->invalid)) {
        record->invalid = RECT{};
        record->erase = false;
    }
    return true;
}

std::optional<RECT> WindowManager::invalidRect(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    // An empty rectangle means there is nothing to paint, unlike no value, which means no such
    // local window.
    return record->invalid;
}

std::optional<std::pair<RECT, bool>> WindowManager::takeInvalid(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record || record->remote) {
        return std::nullopt;
    }
    // Read and cleared under one lock: an invalidation from another thread is either in this
    // result or left for the next paint, not lost between the two.
    std::pair<RECT, bool> taken{record->invalid, record->erase};
    record->invalid = RECT{};
    record->erase = false;
    return taken;
}

// Parents before children and lower siblings before upper ones, so on the shared bitmap the upper
// windows are drawn last. The caller holds m_mutex.
void WindowManager::collectPaintOrderLocked(HWND hwnd, std::vector<HWND>& out) const {
    const WindowRecord* record = find(hwnd);
    if (!record) {
        return;
    }
    out.push_back(hwnd);
    for (HWND child : record->children) {
        collectPaintOrderLocked(child, out);
    }
}

HWND WindowManager::windowNeedingPaint(HWND filter) const {
    std::lock_guard lock(m_mutex);
    const ThreadId thread = CurrentThreadId();
    std::vector<HWND> order;
    for (HWND top : m_topLevels) {
        collectPaintOrderLocked(top, order);
    }
    for (HWND hwnd : order) {
        const WindowRecord* record = find(hwnd);
        // Skips windows already being painted, which would otherwise be offered again from inside
        // their own painting, and windows of other threads. Hidden ones keep their invalid part
        // until they are visible. An empty filter accepts any window.
        if (record->invalid.empty() || record->painting || record->destroying || !record->queue ||
            record->queue->thread() != thread || (filter && filter != hwnd) || !isVisibleLocked(hwnd)) {
            continue;
        }
        return hwnd;
    }
    return {};
}

std::vector<HWND> WindowManager::treeNeedingPaint(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    const ThreadId thread = CurrentThreadId();
    std::vector<HWND> order;
    // Covers the whole top-level tree even when hwnd is a child. For an unknown handle the list
    // stays empty.
    collectPaintOrderLocked(topLevelLocked(hwnd), order);
    std::erase_if(order, [&](HWND h) {
        const WindowRecord* record = find(h);
        return record->invalid.empty() || record->painting || record->destroying || !record->queue ||
               record->queue->thread() != thread || !isVisibleLocked(h);
    });
    return order;
}

bool WindowManager::setPainting(HWND hwnd, bool painting) {
    std::lock_guard lock(m_mutex);
    WindowRecord* record = find(hwnd);
    if (!record) {
        return false;
    }
    // Returns the former flag, so a nested caller can put it back. An unknown window also gives
    // false.
    return std::exchange(record->painting, painting);
}

HDC WindowManager::createWindowDC(HWND hwnd) const {
    HBITMAP surface;
    POINT origin;
    RECT clip;
    {
        std::lock_guard lock(m_mutex);
        const WindowRecord* top = find(topLevelLocked(hwnd));
        auto own = rectInTopLevelLocked(hwnd);
        if (!top || !own || !top->surfaceHandle) {
            return {};
        }
        // Copied out under the lock so that the GDI calls below run without it.
        surface = top->surfaceHandle;
        origin = POINT{own->left, own->top};
        // Drawing is bounded by the ancestors, and a hidden window gets an empty clip.
        clip = visibleClipLocked(hwnd);
    }
    HDC dc = CreateSurfaceDC(surface);
    if (dc && !SetSurfaceDCPlacement(dc, origin, clip)) {
        // A DC without its placement would draw at the wrong spot of the shared bitmap, so it is
        // dropped; otherwise it passes to the caller.
        DeleteDC(dc);
        return {};
    }
    return dc;
}

std::vector<WindowManager::Layer> WindowManager::layers() const {
    std::lock_guard lock(m_mutex);
    std::vector<Layer> out;
    for (HWND top : m_topLevels) {
        const WindowRecord* record = find(top);
        if (record && record->visible && record->surface) {
            // Bottom window first, so drawing them in order stacks them correctly. Each layer
            // shares the bitmap, which outlives a window closed in the meantime.
            out.push_back(Layer{record->rect, record->surface});
        }
    }
    return out;
}

// ---- Remote windows --------------------------------------------------------------------------------

HWND WindowManager::addRemote(RemotePoster poster) {
    // The poster is what marks a record as remote throughout this class, so an empty one would
    // look like a local window without a queue.
    if (!poster) {
        return {};
    }
    std::lock_guard lock(m_mutex);
    auto record = std::make_unique<WindowRecord>();
    record->handle = newHandleLocked();
    record->remote = std::move(poster);
    const HWND hwnd = record->handle;
    // Not entered into m_topLevels: remote windows take no part in z-order, hit testing,
    // activation candidates or painting.
    m_windows.emplace(hwnd.value, std::move(record));
    return hwnd;
}

bool WindowManager::removeRemote(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    const WindowRecord* record = find(hwnd);
    // Local windows are refused, since they must leave through beginDestroy and finishDestroy to
    // be unlinked and release their bitmap.
    if (!record || !record->remote) {
        return false;
    }
    m_windows.erase(hwnd.value);
    return true;
}

void WindowManager::setRemoteFinder(RemoteFinder finder) {
    std::lock_guard lock(m_mutex);
    m_remoteFinder = std::move(finder);
}

WindowManager::RemoteFinder WindowManager::remoteFinder() const {
    std::lock_guard lock(m_mutex);
    // A copy, so the finder can run without the lock and may itself call this class.
    return m_remoteFinder;
}

// ---- Registered messages ---------------------------------------------------------------------------

UINT WindowManager::registerMessage(std::wstring_view name) {
    if (name.empty()) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_registeredMessages.find(name);
    if (it != m_registeredMessages.end()) {
        // The same name gives the same number for the life of the process, so separate callers
        // agree on it.
        return it->second;
    }
    // Entries are not removed, so the count is the next free offset: the first name gets
    // kFirstRegisteredMessage, the third gets that plus 2.
    const UINT number = kFirstRegisteredMessage + static_cast<UINT>(m_registeredMessages.size());
    // Message numbers end at 0xFFFF; beyond it the result is 0, as for an empty name, and nothing
    // is stored.
    if (number > 0xFFFF) {
        return 0;
    }
    m_registeredMessages.emplace(std::wstring(name), number);
    return number;
}

// ---- Threads ---------------------------------------------------------------------------------------

void WindowManager::threadStarted(const std::shared_ptr<MessageQueue>& queue) {
    std::lock_guard lock(m_mutex);
    // Held weakly, as the lock() in queueOfThread shows: this table does not keep a queue alive. A
    // thread id used again replaces its old entry.
    m_queues[queue->thread()] = queue;
}

void WindowManager::threadEnded(const std::shared_ptr<MessageQueue>& queue) {
    std::vector<HBITMAP> surfaces;
    {
        std::lock_guard lock(m_mutex);
        // Windows die with their thread; nobody is left to answer their messages.
        std::vector<HWND> orphans;
        // Collected first, because forgetLocked erases from m_windows and would upset this loop.
        // Remote windows have no queue and stay.
        for (const auto& [value, record] : m_windows) {
            if (record->queue == queue) {
                orphans.push_back(record->handle);
            }
        }
        for (HWND hwnd : orphans) {
            forgetLocked(hwnd, surfaces);
        }
        m_queues.erase(queue->thread());
    }
    for (HBITMAP surface : surfaces) {
        DeleteObject(surface);
    }
}

std::shared_ptr<MessageQueue> WindowManager::queueOfThread(ThreadId thread) const {
    std::lock_guard lock(m_mutex);
    auto it = m_queues.find(thread);
    // Null for a thread without a queue, and also when the queue is gone but its entry is still
    // here.
    return it == m_queues.end() ? nullptr : it->second.lock();
}

} // namespace plat::ui
