// The program's resource data: menus, soft-key bars, strings, icons and dialog templates read from the
// XML files of the resource folder, each element keyed by its type (element name) and numeric id.
#pragma once

#include "platform/ui/gdi/GdiHandle.h"
#include "platform/xml/XmlNode.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::ui {

// Resource types: the element names in the files.
inline constexpr std::wstring_view kResourceMenu = L"menu";
inline constexpr std::wstring_view kResourceSoftKeyBar = L"softkeybar";
inline constexpr std::wstring_view kResourceString = L"string";
inline constexpr std::wstring_view kResourceIcon = L"icon";
inline constexpr std::wstring_view kResourceDialog = L"dialog";

class Resources {
public:
    static Resources& Get();

    // The folder read when nothing was loaded yet: $TAVRENOLIX_RESOURCES, "resources" beside the
    // program, or the source tree's folder.
    static std::filesystem::path DefaultFolder();

    // Replaces what is loaded by every *.xml file under the folder (root element "resources", one child
    // per resource with an "id" attribute). A file that cannot be read, or a (type, id) given twice, fails
    // the load and keeps what was loaded before.
    bool Load(const std::filesystem::path& folder, std::string* error = nullptr);
    // Loads the default folder unless something is loaded already.
    bool EnsureLoaded(std::string* error = nullptr);

    // The resource's element, or a null node. The same id may name resources of different types.
    xml::XmlNode Find(std::wstring_view type, int id);
    // The folder the current resources came from (files named by resources are relative to it).
    std::filesystem::path Folder();

private:
    Resources() = default;
    using Key = std::pair<std::wstring, int>;

    std::mutex m_mutex;
    std::map<Key, xml::XmlNode> m_entries; // guarded by m_mutex
    std::filesystem::path m_folder;        // guarded by m_mutex
    bool m_loaded = false;                 // guarded by m_mutex
};

// The text of a string resource; empty when there is none.
std::wstring LoadString(int id);
// An icon resource's picture at the asked size (scaled when its file differs); null when missing.
HBITMAP LoadIconResource(int id, int width, int height);

} // namespace plat::ui
