// Reads and checks dialog templates, and finds them among the loaded resources.
#include "platform/ui/dialogs/DialogTemplate.h"

#include "platform/core/Text.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <set>

namespace plat::ui {

namespace {

constexpr std::wstring_view kDialogElement = L"dialog";
constexpr std::wstring_view kControlElement = L"control";
constexpr std::uint32_t kDefaultDialogStyle = WS_POPUP | WS_VISIBLE;
// Coordinates beyond this are typing mistakes, and keep the sums below far from overflow.
constexpr long kMaxUnits = 10000;

class Reader {
public:
    explicit Reader(std::string* error) : m_error(error) {}

    std::optional<DialogTemplate> read(const xml::XmlNode& element) {
        if (element.name() != kDialogElement) {
            failed("not a <dialog> element");
            return std::nullopt;
        }
        DialogTemplate dialog;
        if (!number(element, L"id", dialog.id, true) || !number(element, L"width", dialog.width, false) ||
            !number(element, L"height", dialog.height, false) ||
            !style(element, L"style", kDefaultDialogStyle, dialog.style)) {
            return std::nullopt;
        }
        dialog.title = element.getAttribute(L"title").value_or(L"");
        m_where = "dialog " + std::to_string(dialog.id);
        std::set<int> ids;
        for (const xml::XmlNode& child : element.childElements()) {
            DialogItemTemplate item;
            if (!readItem(child, dialog, item)) {
                return std::nullopt;
            }
            if (item.id != IDC_STATIC && !ids.insert(item.id).second) {
                failed("control id " + std::to_string(item.id) + " given twice");
                return std::nullopt;
            }
            dialog.items.push_back(std::move(item));
        }
        return dialog;
    }

private:
    bool readItem(const xml::XmlNode& element, const DialogTemplate& dialog, DialogItemTemplate& item) {
        if (element.name() != kControlElement) {
            // Appended, not prepended: a one-character literal before a temporary trips GCC 12's false
            // -Wrestrict in Release builds.
            std::string reason(1, '<');
            reason += WideToUtf8(element.name());
            reason += "> is not a control";
            return failed(reason);
        }
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        item.className = element.getAttribute(L"class").value_or(L"");
        if (!number(element, L"id", item.id, true)) {
            return false;
        }
        const std::string control = "control " + std::to_string(item.id);
        if (!IsTemplateClass(item.className)) {
            return failed(control + ": unknown class \"" + WideToUtf8(item.className) + "\"");
        }
        if (!number(element, L"x", x, false) || !number(element, L"y", y, false) ||
            !number(element, L"width", width, false) || !number(element, L"height", height, false) ||
            !style(element, L"style", DefaultTemplateStyle(item.className), item.style) ||
            !style(element, L"exstyle", 0, item.exStyle)) {
            return false;
        }
        // A group box frames others; the focus never stops on it.
        if (item.className == kButtonClass && (item.style & kButtonKindMask) == BS_GROUPBOX) {
            item.style &= ~WS_TABSTOP;
        }
        if (x + width > dialog.width || y + height > dialog.height) {
            return failed(control + " lies outside the dialog");
        }
        item.text = element.getAttribute(L"text").value_or(L"");
        item.units = RECT{x, y, x + width, y + height};
        return true;
    }

    bool number(const xml::XmlNode& element, const wchar_t* name, int& out, bool mayBeNegative) {
        const auto text = element.getAttribute(name);
        if (!text) {
            return failed(std::string("no ") + WideToUtf8(name));
        }
        std::wstring_view digits = *text;
        const bool negative = mayBeNegative && digits.starts_with(L'-');
        if (negative) {
            digits.remove_prefix(1);
        }
        long value = 0;
        if (digits.empty() || digits.size() > 6) {
            return badNumber(name, *text);
        }
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9') {
                return badNumber(name, *text);
            }
            value = value * 10 + (c - L'0');
        }
        if (!mayBeNegative && value > kMaxUnits) {
            return badNumber(name, *text);
        }
        out = static_cast<int>(negative ? -value : value);
        return true;
    }

    bool badNumber(const wchar_t* name, const std::wstring& text) {
        return failed(WideToUtf8(name) + " \"" + WideToUtf8(text) + "\" is not a number");
    }

    bool style(const xml::XmlNode& element, const wchar_t* name, std::uint32_t defaults, std::uint32_t& out) {
        std::wstring unknown;
        const auto value = ParseStyleText(element.getAttribute(name).value_or(L""), defaults, &unknown);
        if (!value) {
            return failed("unknown style \"" + WideToUtf8(unknown) + "\"");
        }
        out = *value;
        return true;
    }

    bool failed(const std::string& reason) {
        if (m_error) {
            *m_error = m_where.empty() ? reason : m_where + ": " + reason;
        }
        return false;
    }

    std::string* m_error;
    std::string m_where;
};

} // namespace

std::optional<DialogTemplate> DialogTemplate::FromNode(const xml::XmlNode& element, std::string* error) {
    return Reader(error).read(element);
}

std::optional<DialogTemplate> DialogTemplate::Parse(std::string_view xmlText, std::string* error) {
    xml::XmlDocument document;
    const auto result = document.loadFromString(xmlText);
    if (result.status != xml::XmlLoadStatus::Ok) {
        if (error) {
            *error = "not XML: " + WideToUtf8(result.description);
        }
        return std::nullopt;
    }
    xml::XmlNode root = document.documentElement();
    if (root.name() != kDialogElement) {
        root = root.child(std::wstring(kDialogElement));
    }
    return FromNode(root, error);
}

HRSRC FindResource(std::wstring_view type, int id) {
    HRSRC resource;
    resource.type = std::wstring(type);
    resource.id = id;
    resource.node = Resources::Get().Find(type, id);
    return resource;
}

std::shared_ptr<const DialogTemplate> LoadResource(const HRSRC& resource, std::string* error) {
    if (!resource || resource.type != RT_DIALOG) {
        if (error) {
            *error = "no dialog " + std::to_string(resource.id);
        }
        return nullptr;
    }
    auto dialog = DialogTemplate::FromNode(resource.node, error);
    return dialog ? std::make_shared<const DialogTemplate>(std::move(*dialog)) : nullptr;
}

} // namespace plat::ui
