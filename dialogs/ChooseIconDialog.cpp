// CChooseIconDialog: the theme's place icons and the choice of one.
#include "dialogs/ChooseIconDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "skin/SkinXML.h"
#include "windows/BaseWindow.h"

using namespace plat::ui;

namespace {

constexpr std::wstring_view kIconPrefix = L"place_";
constexpr std::wstring_view kIconSuffix = L".png";

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The phone's file system ignores case, as its search did.
bool IsPlaceIcon(const std::wstring& name) {
    if (name.size() <= kIconPrefix.size() + kIconSuffix.size())
        return false;
    const auto same = [](wchar_t a, wchar_t b) { return Lower(a) == Lower(b); };
    return std::equal(kIconPrefix.begin(), kIconPrefix.end(), name.begin(), same) &&
           std::equal(kIconSuffix.rbegin(), kIconSuffix.rend(), name.rbegin(), same);
}

// The theme folder the image cache loads from: the main window's skin, or the process's.
std::wstring ThemeFolder() {
    CBaseWindow* main = CBaseWindow::GetMainWindow();
    CSkinXML* skin =
        main != nullptr && main->GetSkin() != nullptr ? main->GetSkin() : CSkinXML::GetInstance();
    std::wstring folder;
    skin->GetThemeDirectory(folder);
    return folder;
}

} // namespace

CChooseIconDialog::CChooseIconDialog(HWND parent, int templateId) : CChoosePlaceDialog(parent, templateId) {}

std::vector<std::wstring> CChooseIconDialog::FindPlaceIcons(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(plat::HostPath(folder), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code typeError;
        if (entry->is_directory(typeError))
            continue;
        std::wstring name = entry->path().filename().wstring();
        if (IsPlaceIcon(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void CChooseIconDialog::SetListStyle() {
    const HWND list = List();
    SetWindowLong(list, GWL_STYLE,
                  static_cast<std::intptr_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_ICON));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(kListExtendedStyle));
    SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(kIconSpacingX, kIconSpacingY));
    FillList();
}

void CChooseIconDialog::FillList() {
    const HIMAGELIST images = MakeImageList();
    m_fileNames = FindPlaceIcons(ThemeFolder());
    for (std::size_t i = 0; i < m_fileNames.size(); ++i)
        AddItem(static_cast<int>(i), std::wstring(), m_fileNames[i], static_cast<int>(i), images);
    SendMessage(List(), LVM_SETIMAGELIST, static_cast<WPARAM>(LVSIL_NORMAL),
                static_cast<LPARAM>(ImageListToParam(images)));
}
