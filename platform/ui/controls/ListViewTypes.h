// The "SysListView32" class's numbers and blocks: styles, messages, item and column descriptions, and the
// notices it sends (clicks, state changes, display info for owner data, custom draw), kept equal to the
// phone's numbers.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlNotify.h"

#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kListViewClass = L"SysListView32";

// ---- Styles ----------------------------------------------------------------------------------------
constexpr std::uint32_t LVS_ICON = 0x0000;
constexpr std::uint32_t LVS_REPORT = 0x0001;
constexpr std::uint32_t LVS_SMALLICON = 0x0002;
constexpr std::uint32_t LVS_LIST = 0x0003;
constexpr std::uint32_t LVS_TYPEMASK = 0x0003;
constexpr std::uint32_t LVS_SINGLESEL = 0x0004;
constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008;
constexpr std::uint32_t LVS_SHAREIMAGELISTS = 0x0040;
constexpr std::uint32_t LVS_OWNERDATA = 0x1000;
constexpr std::uint32_t LVS_NOSCROLL = 0x2000;
constexpr std::uint32_t LVS_NOCOLUMNHEADER = 0x4000;

constexpr std::uint32_t LVS_EX_GRIDLINES = 0x00000001;
constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x00000020;
constexpr std::uint32_t LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr std::uint32_t LVS_EX_NOHSCROLL = 0x10000000;

// ---- Messages --------------------------------------------------------------------------------------
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETICONSPACING = LVM_FIRST + 53;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
// The wide-text messages the application's code uses.
constexpr UINT LVM_GETITEM = LVM_FIRST + 75;
constexpr UINT LVM_SETITEM = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 77;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 95;
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 96;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 116;

// ---- Items and columns -----------------------------------------------------------------------------
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// LVM_SETITEMCOUNT flags for owner data.
constexpr LPARAM LVSICF_NOINVALIDATEALL = 0x0001;
constexpr LPARAM LVSICF_NOSCROLL = 0x0002;

// LVM_GETITEMRECT's kind, passed in the rectangle's left.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEM = 0x000E;

// An item: what the mask names is read or written. Texts go through the caller's buffer, at most
// cchTextMax characters with the terminator.
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = -1;
};

// ---- Notices ---------------------------------------------------------------------------------------
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1u;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14u;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 77u;

// LVN_ITEMCHANGED.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// NM_CLICK and LVN_ITEMACTIVATE: the item and the column under the release point.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = -1;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// LVN_GETDISPINFO: the parent copies the cell's text into item.pszText (or points it at its own text).
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

// ---- Custom draw -----------------------------------------------------------------------------------
constexpr std::uint32_t CDDS_PREPAINT = 0x00000001;
constexpr std::uint32_t CDDS_POSTPAINT = 0x00000002;
constexpr std::uint32_t CDDS_ITEM = 0x00010000;
constexpr std::uint32_t CDDS_SUBITEM = 0x00020000;
constexpr std::uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;

constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NEWFONT = 0x02;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;

constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

// A colour left to the list.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    std::uint32_t dwDrawStage = 0;
    HDC hdc;
    RECT rc;
    std::uintptr_t dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = CLR_DEFAULT;
    COLORREF clrTextBk = CLR_DEFAULT;
    int iSubItem = 0;
};

// ---- Tap-and-hold ----------------------------------------------------------------------------------
constexpr std::uint32_t SHRG_RETURNCMD = 0x00000001;
constexpr std::uint32_t SHRG_NOTIFYPARENT = 0x00000002;
constexpr int GN_NONE = 0;
constexpr int GN_CONTEXTMENU = 1000;

struct SHRGINFO {
    std::uint32_t cbSize = sizeof(SHRGINFO);
    HWND hwndClient;
    POINT ptDown;
    std::uint32_t dwFlags = 0;
};

// The list view recognises its own holds (a plat::Clock timer), so a window that asks here at a press
// is told "none" and the press goes on as a tap.
int SHRecognizeGesture(const SHRGINFO& info);

} // namespace plat::ui
