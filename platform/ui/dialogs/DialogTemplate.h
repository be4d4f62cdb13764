// A dialog template: the dialog's size in dialog units, its title and style, and its controls, read
// from a <dialog> element. Reading is a pure function of the text: a template that names an unknown
// class or style, puts a control outside the dialog, or repeats a control id is refused with a reason.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"
#include "platform/xml/XmlNode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

// Texts and pictures need no id: any number of controls may share this one.
constexpr int IDC_STATIC = -1;

struct DialogItemTemplate {
    int id = 0;
    std::wstring className;
    std::wstring text;
    std::uint32_t style = 0; // WS_CHILD and WS_VISIBLE included
    std::uint32_t exStyle = 0;
    RECT units; // dialog units
};

struct DialogTemplate {
    int id = 0;
    std::wstring title;
    std::uint32_t style = 0;
    int width = 0; // dialog units
    int height = 0;
    std::vector<DialogItemTemplate> items;

    // Parses a <dialog> element, alone or as the first one under <resources>.
    static std::optional<DialogTemplate> Parse(std::string_view xmlText, std::string* error = nullptr);
    static std::optional<DialogTemplate> FromNode(const xml::XmlNode& element, std::string* error = nullptr);
};

// Style texts as templates write them: names joined by "|" ("ES_NUMBER | WS_TABSTOP"), "NOT NAME" to
// take a default away, or numbers (decimal or 0x hex). Nullopt names the first word not understood.
std::optional<std::uint32_t> ParseStyleText(std::wstring_view text, std::uint32_t defaults,
                                            std::wstring* unknown = nullptr);
// Whether templates may name the class, and the styles its controls get unless the template says NOT.
bool IsTemplateClass(std::wstring_view className);
std::uint32_t DefaultTemplateStyle(std::wstring_view className);

// ---- Dialog resources ---------------------------------------------------------------------------
inline constexpr std::wstring_view RT_DIALOG = L"dialog";

// A found resource: its type, id and element (null when missing).
struct HRSRC {
    std::wstring type;
    int id = 0;
    xml::XmlNode node;
    explicit operator bool() const { return static_cast<bool>(node); }
};

HRSRC FindResource(std::wstring_view type, int id);
// Reads a dialog resource into its template; null with the reason when it is missing or malformed.
std::shared_ptr<const DialogTemplate> LoadResource(const HRSRC& resource, std::string* error = nullptr);

} // namespace plat::ui
