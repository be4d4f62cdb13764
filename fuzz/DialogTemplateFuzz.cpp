// The dialog template reader: any bytes give a template that keeps its controls inside it with ids given
// once, or a refusal that says why.
#include "platform/ui/dialogs/DialogTemplate.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    const auto dialog =
        plat::ui::DialogTemplate::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!dialog) {
        if (error.empty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    std::set<int> ids;
    for (const plat::ui::DialogItemTemplate& item : dialog->items) {
        const plat::ui::RECT& units = item.units;
        if (units.left < 0 || units.top < 0 || units.right > dialog->width || units.bottom > dialog->height)
            __builtin_trap(); // a control outside its dialog is refused
        if (item.id != plat::ui::IDC_STATIC && !ids.insert(item.id).second)
            __builtin_trap(); // an id given twice is refused
    }
    return 0;
}
