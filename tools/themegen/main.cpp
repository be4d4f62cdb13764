// tavrenolix-themegen OUTDIR: writes the default theme (OUTDIR/qvga, OUTDIR/vga, OUTDIR/square), each
// folder with its skin file and every picture the program and the skin name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/themegen/SkinWriter.h"
#include "tools/themegen/ThemeIcons.h"

namespace {

struct Folder {
    const char* name;
    int scale;
};

constexpr Folder kFolders[] = {{"qvga", 1}, {"vga", 2}, {"square", 1}};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrenolix-themegen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (const Folder& folder : kFolders) {
        const std::filesystem::path target = out / folder.name;
        std::error_code made;
        std::filesystem::create_directories(target, made);
        if (made) {
            std::fprintf(stderr, "%s: %s\n", target.c_str(), made.message().c_str());
            return 1;
        }
        std::string error;
        if (!ThemeIcons(folder.scale).WriteAll(target, error) ||
            !SkinWriter::Write(folder.name, target, error)) {
            std::fprintf(stderr, "%s: %s\n", target.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
