// CChoosePlaceDialog: the places' icon list and the choice of one.
#include "dialogs/ChoosePlaceDialog.h"

#include <vector>

#include "data/DB.h"
#include "data/TablePlaces.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TraceLog.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "skin/ImageCache.h"

using namespace plat::ui;

CChoosePlaceDialog::CChoosePlaceDialog(HWND parent, int templateId)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kChoiceBar) {}

int CChoosePlaceDialog::OnInitDialog(HWND, UINT, WPARAM, LPARAM) {
    SetListStyle();
    SetChoiceSoftKeys(CDialogSoftKeys::kChoiceButton);
    return 1;
}

HWND CChoosePlaceDialog::List() const {
    return GetDlgItem(GetHWND(), kList);
}

void CChoosePlaceDialog::SetListStyle() {
    const HWND list = List();
    SetWindowLong(list, GWL_STYLE,
                  static_cast<std::intptr_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_ICON));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(kListExtendedStyle));
    FillList();
}

HIMAGELIST CChoosePlaceDialog::MakeImageList() const {
    const HIMAGELIST images =
        ImageList_Create(kIconSide, kIconSide, ILC_COLOR24, kImagesInitial, kImagesGrow);
    if (!images)
        TraceLog(kTraceError, L"CChoosePlaceDialog: no image list");
    return images;
}

void CChoosePlaceDialog::AddItem(int index, const std::wstring& text, const std::wstring& image, int data,
                                 HIMAGELIST images) const {
    const HBITMAP bitmap = LoadImageScaled(image, kIconSide, kIconSide);
    const int imageIndex = bitmap ? ImageList_Add(images, bitmap, HBITMAP{}) : -1;
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = buffer.data();
    item.iImage = imageIndex;
    item.lParam = data;
    if (SendMessage(List(), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)) < 0)
        TraceLog(kTraceError, L"CChoosePlaceDialog: item %d not inserted", index);
}

void CChoosePlaceDialog::FillList() {
    const HIMAGELIST images = MakeImageList();
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    int index = 0;
    for (const CStrPlace& place : db->GetPlaces()->CopyAllRecords()) {
        if (place.GetKey() == CStrPlace::kDefaultPlaceId)
            continue;
        AddItem(index++, place.GetName(), place.GetImage(), place.GetKey(), images);
    }
    SendMessage(List(), LVM_SETIMAGELIST, static_cast<WPARAM>(LVSIL_NORMAL),
                static_cast<LPARAM>(ImageListToParam(images)));
}

int CChoosePlaceDialog::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<UINT>(kList) || header->code != NM_CLICK)
        return 0;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    if (click->iItem == -1)
        return 0;
    wchar_t text[kMaxNameChars + 1] = {};
    LVITEM item;
    item.iItem = click->iItem;
    item.pszText = text;
    item.cchTextMax = kMaxNameChars + 1;
    SendMessage(header->hwndFrom, LVM_GETITEMTEXT, static_cast<WPARAM>(click->iItem),
                reinterpret_cast<LPARAM>(&item));
    LVITEM data;
    data.mask = LVIF_PARAM;
    data.iItem = click->iItem;
    SendMessage(header->hwndFrom, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    m_chosenKey = static_cast<int>(data.lParam);
    m_chosenName = text;
    EndDialog(hwnd, 1);
    return 0;
}

int CChoosePlaceDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
        EndDialog(hwnd, 1);
        break;
    case IDCANCEL:
        EndDialog(hwnd, 2);
        break;
    default:
        break;
    }
    return 1;
}
