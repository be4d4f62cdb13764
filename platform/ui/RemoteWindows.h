// Windows of another process (another copy of the program, a plug-in): a local handle that only takes
// posted messages, and the finder FindWindow asks when no window of this process matches.
#pragma once

#include "platform/ui/WindowRecord.h"
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <string_view>

namespace plat::ui {

class RemoteWindows {
public:
    // A new handle naming the remote window; posting to it calls poster (which says whether the other
    // side took it). IsWindow holds until Remove.
    static HWND Add(RemotePoster poster);
    static bool Remove(HWND hwnd);

    // Returns a poster for the other process's window of that class and title, or an empty one.
    using Finder = std::function<RemotePoster(std::wstring_view className, std::wstring_view title)>;
    static void SetFinder(Finder finder);
};

} // namespace plat::ui
