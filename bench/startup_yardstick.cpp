// The start-up bench's yardstick: the least a start of the program has to do before its first frame. It
// opens (or makes) the device's volume, decodes every PNG of the theme folder, writes the largest as the
// frame and ends. Usage: startup_yardstick VOLUME THEME_FOLDER FRAME_PNG
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/propdb/DbVolume.h"
#include "platform/ui/gdi/Gdi.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: startup_yardstick VOLUME THEME_FOLDER FRAME_PNG\n", stderr);
        return 2;
    }
    plat::db::DbVolume volume;
    if (!volume.mount(argv[1])) {
        std::fputs("startup_yardstick: the volume cannot be opened\n", stderr);
        return 1;
    }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], error))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    plat::ui::HBITMAP largest{};
    long largestArea = -1;
    for (const auto& file : files) {
        const plat::ui::HBITMAP bitmap = plat::ui::LoadImageFile(file);
        plat::ui::BITMAP info{};
        if (!bitmap || !plat::ui::GetObject(bitmap, info))
            continue;
        if (static_cast<long>(info.bmWidth) * info.bmHeight > largestArea) {
            largestArea = static_cast<long>(info.bmWidth) * info.bmHeight;
            largest = bitmap;
        }
    }
    if (!largest || !plat::ui::SaveBitmapPng(largest, argv[3])) {
        std::fputs("startup_yardstick: no frame written\n", stderr);
        return 1;
    }
    return 0;
}
