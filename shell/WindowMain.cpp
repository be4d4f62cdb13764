// CWindowMain: creation of the hidden main window, its soft-key bar and translated menu, the screen
// classes of OnSize, the close rules and the message hub (timers, idle, totals, plug-in).
#include "shell/WindowMain.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/BTMgr.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/device/RemoteAccess.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/ConnectionsMgr.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "shell/App.h"
#include "shell/AppMessages.h"
#include "skin/ImageCache.h"
#include "windows/ButtonBT.h"
#include "windows/ButtonBand.h"
#include "windows/ButtonConnections.h"
#include "windows/ButtonOwnCurrentLocation.h"
#include "windows/ButtonPhone.h"
#include "windows/ButtonSpeaker.h"
#include "windows/ButtonWifi.h"

using namespace plat::ui;

namespace {

// The drop-down menu's texts by position; an empty key keeps the resource's own text (the volume
// levels, the separator).
struct MenuText {
    std::wstring_view key;
    // Texts of the item's own submenu, in position order. Empty for a plain command, and also
    // where a submenu is to keep all its resource texts.
    std::vector<MenuText> children;
};

// The table mirrors the menu resource position by position, so an entry added, dropped or moved
// here must be matched in the resource. The root's key is empty because the menu itself has no
// caption. The empty entry between the data menu and "ABOUT TITLE" only holds the separator's
// position; without it the three texts after it would land one item too early.
const MenuText& MainMenuTexts() {
    static const MenuText kMenu{
        L"",
        {
            {L"PAGE MAIN", {}},
            {L"MENU_MAIN_PANEL_CURRENT_LOCATION",
             {{L"MENU_MAIN_PANEL_CURRENT_LOCATION_ADD_PROFILE", {}},
              {L"MENU_MAIN_PANEL_CURRENT_LOCATION_ASSIGN_PROFILE", {}},
              {L"MENU_MAIN_PANEL_CURRENT_LOCATION_SCHEDULE_PROFILE", {}},
              {L"MENU_MAIN_PANEL_CURRENT_LOCATION_ACTIONS_PROFILE", {}},
              {L"MENU_MAIN_PANEL_CURRENT_LOCATION_LOCK", {}},
              {L"MENU_MAIN_PANEL_CURRENT_LOCATION_UNLOCK", {}}}},
            {L"TEST",
             {{L"TEST_DEC_BATTERY", {}},
              {L"TEST_DEC_SIGNAL", {}},
              {L"TEST_CHANGE_LOC1", {}},
              {L"TEST_CHANGE_LOC2", {}},
              {L"TEST_RESTART", {}},
              {L"TEST_RIC", {}},
              {L"TEST_SEND_MAIL", {}},
              {L"TEST_PROVIDERS", {}},
              {L"TEST_SEND_SMS", {}},
              {L"BEAM", {{L"ON", {}}, {L"OFF", {}}}},
              {L"CALL FORWARDING", {{L"ON", {}}, {L"OFF", {}}}},
              {L"VOLUME_LEVEL", {}},
              {L"BACKLIGHT", {}},
              {L"TODAY THEME", {}},
              {L"RING TONE", {}},
              {L"MEMORY", {}},
              {L"MENU LOCATION REPORT", {}}}},
            {L"MENU_DATA",
             {{L"MENU_DATA_BACKUP", {}},
              {L"MENU_DATA_RESTORE", {}},
              {L"MENU_DATA_CHECK_INTEGRITY", {}},
              {L"MENU_DATA_FORMAT", {}},
              {L"MENU_DATA_XML", {{L"MENU_DATA_XML_IMPORT", {}}, {L"MENU_DATA_XML_EXPORT", {}}}}}},
            {L"", {}},
            {L"ABOUT TITLE", {}},
            {L"MENU_HELP_TEXT", {}},
            {L"EXIT", {}},
        }};
    return kMenu;
}

// The phone manager's reason for a change of external power.
constexpr int kReasonExternalPower = 1;
// What the hide and refresh buttons are told before they are made: they belong to no manager.
constexpr int kNoManagerStatus = 0;
constexpr int kNoManagerId = 7;
constexpr int kNoManagerReason = 10;

// The notification-area icon.
constexpr UINT kTrayIconId = 14;
constexpr UINT kTrayIconDataSize = 152;
constexpr int kTrayIconResource = 4;
constexpr int kTrayIconSide = 32;

constexpr std::wstring_view kConnectionsMessageName = L"CONNMGR_STATUS_CHANGE_NOTIFICATION_MSG";
// The registered number of the connection manager's status message, 0 until registered.
std::atomic<UINT> s_connectionsMessage{0};

// Positions in the location sub-menu.
enum LocationItem : UINT { kAddPlace, kAssignPlace, kSchedulePlace, kPlaceActions, kLock, kUnlock };
// The resource's Exit item carries this command; the rebuilt one carries kCommandExit.
constexpr UINT kResourceExitCommand = 8;

std::wstring Translate(std::wstring_view key) {
    return CTranslator::GetInstance()->GetText(std::wstring(key));
}

// Walks one menu level by position and stops at the shorter of menu and table, so extra resource
// items keep their text. Each translated item is taken out and put back at the same position,
// which keeps the later positions valid. An entry without children, such as "VOLUME_LEVEL", makes
// the recursive call return at once and leaves its submenu's items untouched.
void TranslateMenuLevel(HMENU menu, const MenuText& texts) {
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count && position < static_cast<int>(texts.children.size());
         ++position) {
        const MenuText& text = texts.children[position];
        const UINT at = static_cast<UINT>(position);
        if (const HMENU submenu = GetSubMenu(menu, position)) {
            TranslateMenuLevel(submenu, text);
            // The children are translated by now; only the caption of this item stays as it is.
            if (text.key.empty())
                continue;
            // The submenu survives its item's removal and moves under the new text.
            if (!RemoveMenu(menu, at, MF_BYPOSITION) ||
                !InsertMenu(menu, at, MF_BYPOSITION | MF_POPUP, MenuToParam(submenu), Translate(text.key)))
                TraceLog(kTraceError, L"CWindowMain: no se pudo traducir el submenu %d", position);
            continue;
        }
        if (text.key.empty() || (GetMenuState(menu, at, MF_BYPOSITION) & MF_SEPARATOR) != 0)
            continue;
        // The command must be read before the item is deleted, because the rebuilt item has to
        // send the same one. Only the Exit item changes: 8 in the resource becomes kCommandExit.
        UINT command = GetMenuItemID(menu, position);
        if (command == kResourceExitCommand)
            command = CWindowMain::kCommandExit;
        // DeleteMenu is enough here because the item has no submenu to keep. The new item takes
        // over just the position, the command and the translated text.
        if (!DeleteMenu(menu, at, MF_BYPOSITION) ||
            !InsertMenu(menu, at, MF_BYPOSITION | MF_STRING, command, Translate(text.key)))
            TraceLog(kTraceError, L"CWindowMain: no se pudo traducir el elemento %d", position);
    }
}

} // namespace

// Publishes the object in the shared window slot, the skin slot and the application object before
// any window exists. Until InitGUI has created the window, code that reaches it through these
// slots finds no usable handle.
CWindowMain::CWindowMain(bool automaticLayout) : CBaseWindow(automaticLayout) {
    SetMainWindow(this);
    SetMainWindowSkin(&m_skin);
    if (CApp* app = CApp::GetApp())
        app->SetMainWindow(this);
}

// Teardown runs from the outside in: first the ways into the object, then the tray icon and the
// window, last the buttons. It also has to work after an InitGUI that returned false or threw half
// way, so each step copes with things that were never made.
CWindowMain::~CWindowMain() {
    // Nothing may reach the window through the shared slots, a manager or the location manager's
    // repaints while it goes; the buttons stop listening before they are deleted.
    if (CApp* app = CApp::GetApp(); app && app->GetMainWindow() == this)
        app->SetMainWindow(nullptr);
    // The hook holds a lambda that captured this object, so it has to go before the object does.
    CRilMgr::SetIndicatorHook(nullptr);
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
    SetMainWindowSkin(nullptr);
    StopListening();
    plat::ConnMgrUnregisterStatusChange(m_connectionsSubscription);
    // Both containers refer to buttons they do not own. They are emptied before DestroyWindow, so
    // that a colour message sent while the window goes finds no button in the map.
    m_buttonMap.clear();
    m_buttonList.clear();
    // The icon is identified by the window handle together with its id, so it is removed while the
    // handle still stands for this window.
    DeleteTrayIcon();
    // The window may never have been created, or an honoured close may have destroyed it already.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    // m_buttons owns the buttons from the moment CreateButtons releases them into it. Slots that
    // were never filled are null, and deleting null does nothing.
    for (CButtonOwnDrawImage*& button : m_buttons) {
        delete button;
        button = nullptr;
    }
    // This was a second pointer to the first button, which has just been deleted.
    m_placeButton = nullptr;
    // Comes last, so that messages sent during DestroyWindow still find this object through its
    // handle.
    UnregisterWindow(m_hwnd);
}

// Can be called again without effect: the flag and the manager slots are cleared as each listener
// is removed.
void CWindowMain::StopListening() {
    if (m_listeningToPhone) {
        if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
            if (!phone->RemoveStatusListener(this))
                TraceLog(kTraceError, L"CWindowMain: no se pudo dejar de escuchar al telefono");
        m_listeningToPhone = false;
    }
    StopButtonListening();
}

// Undoes the listening set up by CreateButtons. The sink goes first because its lambda captured
// this window and would otherwise still call SetCurrentPlace. A manager slot is filled only after
// a successful AddStatusListener, so only registrations that were made are removed.
void CWindowMain::StopButtonListening() {
    if (m_placeButton)
        m_placeButton->SetPlaceSink(nullptr);
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        CMgr* manager = m_buttonManagers[index];
        if (manager && m_buttons[index] && !manager->RemoveStatusListener(m_buttons[index]))
            TraceLog(kTraceError, L"CWindowMain: el boton %d sigue escuchando", static_cast<int>(index));
        m_buttonManagers[index] = nullptr;
    }
}

// Builds the window in dependency order: class, window, images, skin, bars, buttons, tray icon,
// connection notices. It returns false when a window of this class exists already or when the
// class, the window or a wanted tray icon cannot be made; a missing battery or signal image throws
// instead. What was built before a failure stays for the destructor to take down.
bool CWindowMain::InitGUI(HINSTANCE, const std::wstring&, int) {
    // Remembered so that the window that was in front gets the foreground back at the end,
    // whatever creating this window and its buttons did to it.
    const HWND previousForeground = GetForegroundWindow();
    if (const HWND existing = FindWindow(kClassName, {})) {
        SetForegroundWindow(existing);
        return false;
    }
    WNDCLASS windowClass;
    windowClass.lpszClassName = std::wstring(kClassName);
    windowClass.lpfnWndProc = &CBaseWindow::StaticWndProc;
    windowClass.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    if (!RegisterClass(windowClass)) {
        TraceLog(kTraceError, L"CWindowMain: no se pudo registrar la clase %s", std::wstring(kClassName));
        return false;
    }
    // CreateWindowEx already sends messages, WM_CREATE among them, before it returns and before
    // RegisterWindow ties the handle to this object. Until then this slot is what links those
    // messages to the object.
    SetCreatingWindow(this);
    // The style is 0, so WS_VISIBLE is not set and the window starts hidden.
    m_hwnd = CreateWindowEx(0, kClassName, kClassName, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, HWND{}, 0, nullptr);
    if (!m_hwnd) {
        TraceLog(kTraceError, L"CWindowMain: no se pudo crear la ventana %s", std::wstring(kClassName));
        return false;
    }
    RegisterWindow(m_hwnd, this);
    m_handle = HwndToParam(m_hwnd);

    // Loaded up front, so that a missing image stops the start with its name in the message and
    // not at some later paint.
    for (const std::wstring* name : {&m_batteryImageName, &m_signalImageName}) {
        if (!LoadImageCached(*name))
            throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR LOADING"), *name);
    }
    // The skin must be loaded before LoadBars, which reads the battery and signal bars out of it.
    LoadSkin();
    // The phone manager reports changes of external power, which StatusChanged turns into a
    // repaint of the battery icon. The result is kept so that StopListening removes only a
    // listener that was added.
    if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
        m_listeningToPhone = phone->AddStatusListener(this);
    LoadBars();
    CRilMgr::SetIndicatorHook(
        [this](CRilMgr::Indicator indicator) { InvalidateIndicator(static_cast<int>(indicator)); });

    CreateButtons();
    // With the setting at 0 no icon is tried and the start goes on. With any other value a failed
    // icon ends the start, since a tap on the icon is how OnTrayIcon shows the hidden window.
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kTrayIcon) != 0 && !AddTrayIcon()) {
        VornUtils::ProcesarError(L"%s", Translate(L"ERROR TRAY ICON"));
        return false;
    }
    if (m_placeButton)
        SetFocus(m_placeButton->GetHWND());
    RegisterConnectionsMessage();
    UpdateNotificationsDebugInfo();
    UpdateWindow(m_hwnd);
    if (previousForeground)
        SetForegroundWindow(previousForeground);
    return true;
}

// Constructs all the buttons first and then takes them one by one through the same steps:
// configuration id, ownership, creation, listening, first status. As long as a button is still in
// the table its unique_ptr frees it if something throws; afterwards m_buttons owns it and the
// destructor deletes it.
void CWindowMain::CreateButtons() {
    const HINSTANCE instance = m_instance;
    const std::wstring connections = Translate(L"CONNECTIONS BUTTON");
    const std::wstring band = Translate(L"BAND BUTTON");
    const std::wstring hide = Translate(L"HIDE BUTTON");
    const std::wstring refresh = Translate(L"REFRESH BUTTON");
    const std::wstring wifi = Translate(L"WIFI BUTTON");
    const std::wstring bluetooth = Translate(L"BT BUTTON");
    const std::wstring sound = Translate(L"SOUND BUTTON");
    const std::wstring phone = Translate(L"PHONE BUTTON");
    constexpr int kWidth = kLargeButtonWidth;
    constexpr int kHeight = kLargeButtonHeight;
    constexpr int kPlaceSide = 60;
    constexpr int kMargin = 8;

    // The table's order is also the button list's, the focus order and the layout order.
    struct Made {
        std::unique_ptr<CButtonOwnDrawImage> button;
        const wchar_t* configId;
        // The hide and refresh buttons have -1: they get one fixed status before creation and
        // never listen to anything.
        int managerId; // -1: none
    };
    Made made[] = {
        {std::make_unique<CButtonOwnCurrentLocation>(this, 0, 0, kPlaceSide, kPlaceSide, instance, nullptr,
                                                     CButtonOwnCurrentLocation::kCommandId, true, true,
                                                     kMargin),
         CButtonOwnCurrentLocation::kConfigId, CMgr::kIdLocation},
        {std::make_unique<CButtonConnections>(this, 0, 0, kWidth, kHeight, instance, L"connection_des.png",
                                              L"connection_des.png", L"connection.png", L"connection.png",
                                              L"connection_dis.png", connections.c_str(), 108, true, true,
                                              kMargin),
         L"connections", CMgr::kIdConnections},
        {std::make_unique<CButtonBand>(this, 0, 0, kWidth, kHeight, instance, L"2g.png", L"2g.png", L"3g.png",
                                       L"3g.png", L"2g_dis.png", L"auto.png", band.c_str(), 110, true, true,
                                       kMargin),
         L"band", CMgr::kIdBand},
        {std::make_unique<CButtonOwnDrawImage>(
             this, 0, 0, kWidth, kHeight, instance, L"hide.png", L"hide.png", L"hide.png", L"hide.png",
             L"hide.png", hide.c_str(), kCommandHideButton, true, true, kMargin, nullptr),
         L"hide", -1},
        {std::make_unique<CButtonOwnDrawImage>(this, 0, 0, kWidth, kHeight, instance, L"refresh.png",
                                               L"refresh.png", L"refresh.png", L"refresh.png", L"refresh.png",
                                               refresh.c_str(), kCommandRefreshButton, true, true, kMargin,
                                               nullptr),
         L"refresh", -1},
        {std::make_unique<CButtonWifi>(this, 0, 0, kWidth, kHeight, instance, L"wifi_des.png",
                                       L"wifi_des.png", L"wifi.png", L"wifi.png", L"wifi_dis.png",
                                       wifi.c_str(), 105, true, true, kMargin),
         L"wifi", CMgr::kIdWifi},
        {std::make_unique<CButtonBT>(this, 0, 0, kWidth, kHeight, instance, L"bluetooth_des.png",
                                     L"bluetooth_des.png", L"bluetooth.png", L"bluetooth.png",
                                     L"bluetooth_dis.png", L"bluetooth_discoverable.png", bluetooth.c_str(),
                                     103, true, true, kMargin),
         L"bt", CMgr::kIdBluetooth},
        {std::make_unique<CButtonSpeaker>(this, 0, 0, kWidth, kHeight, instance, L"speaker_des.png",
                                          L"speaker_des.png", L"speaker.png", L"speaker.png",
                                          L"speaker_dis.png", L"speaker_vibrate.png", sound.c_str(), 104,
                                          true, true, kMargin),
         L"speaker", CMgr::kIdRinger},
        {std::make_unique<CButtonPhone>(this, 0, 0, kWidth, kHeight, instance, L"mobilephone_des.png",
                                        L"mobilephone_des.png", L"mobilephone.png", L"mobilephone.png",
                                        L"mobilephone_dis.png", phone.c_str(), 107, true, true, kMargin),
         L"phone", CMgr::kIdPhone},
    };
    // One index serves the table, m_buttons and m_buttonManagers alike, so a button added to the
    // table needs the array in the class to grow with it. The place button must stay first: the
    // code below casts entry 0 to its class.
    static_assert(std::size(made) == std::tuple_size_v<decltype(m_buttons)>);
    // Before it listens: a report that comes at once must already reach the plug-in's settings.
    static_cast<CButtonOwnCurrentLocation*>(made[0].button.get())
        ->SetPlaceSink([this](const std::wstring& place, const std::wstring& period) {
            SetCurrentPlace(place, period);
        });

    for (std::size_t index = 0; index < std::size(made); ++index) {
        CButtonOwnDrawImage* button = made[index].button.get();
        button->SetConfigId(made[index].configId);
        if (made[index].managerId < 0)
            button->StatusChanged(kNoManagerStatus, kNoManagerId, kNoManagerReason);
        // Owned from here on, so that a throwing Create leaves nothing behind.
        m_buttons[index] = made[index].button.release();
        button->Create();
        if (made[index].managerId < 0)
            continue;
        // A manager that is not part of this build leaves its button in its first state.
        CMgr* manager = CMgr::GetMgr(made[index].managerId);
        if (!manager)
            continue;
        // Recorded only on success, because StopButtonListening removes the button from exactly
        // the managers noted here.
        if (manager->AddStatusListener(button))
            m_buttonManagers[index] = manager;
        // The other managers are asked for their status at once, so their buttons start with a
        // real state. The location manager is left out because its button depends on the schedule
        // engine; its first status is queued at the end of this method instead.
        if (made[index].managerId != CMgr::kIdLocation)
            manager->RefreshStatus(true);
    }
    // Null until this point, which is why the methods that use the place button test it first:
    // messages can arrive while the buttons are still being made.
    m_placeButton = static_cast<CButtonOwnCurrentLocation*>(m_buttons[0]);
    // The location may be known already: the place is shown without waiting for it to change, once
    // start-up has made the schedule engine the place depends on.
    if (m_buttonManagers[0])
        RunOnGuiThread([this] { m_placeButton->StatusChanged(0, CMgr::kIdLocation, 0); });
}

// Adds the icon and has its mouse events sent to this window as kMsgTrayIcon, which OnMessage
// passes to OnTrayIcon. Handle and id must be the same pair that DeleteTrayIcon uses, or the icon
// could not be removed.
bool CWindowMain::AddTrayIcon() {
    NOTIFYICONDATA data;
    data.cbSize = kTrayIconDataSize;
    data.hWnd = m_hwnd;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = kMsgTrayIcon;
    data.hIcon = LoadIconResource(kTrayIconResource, kTrayIconSide, kTrayIconSide);
    // The icon handle is tested first, so an icon resource that does not load counts as a failure
    // and nothing is added.
    m_trayIconAdded = data.hIcon && Shell_NotifyIcon(NIM_ADD, data);
    if (!m_trayIconAdded)
        TraceLog(kTraceError, L"CWindowMain: no se pudo poner el icono de la bandeja");
    return m_trayIconAdded;
}

void CWindowMain::DeleteTrayIcon() {
    NOTIFYICONDATA data;
    data.cbSize = kTrayIconDataSize;
    data.hWnd = m_hwnd;
    data.uID = kTrayIconId;
    // Whether it was added or not: a delete of an absent icon only fails.
    Shell_NotifyIcon(NIM_DELETE, data);
    m_trayIconAdded = false;
}

// Stores the choice first, so that the next start follows it in InitGUI, and then applies it to
// the running window. Switching on twice adds no second icon, because m_trayIconAdded ends the
// call early.
bool CWindowMain::SetTrayIcon(bool on) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kTrayIcon, on ? 1 : 0);
    if (!on) {
        DeleteTrayIcon();
        return true;
    }
    if (m_trayIconAdded || AddTrayIcon())
        return true;
    VornUtils::ProcesarError(L"%s", Translate(L"ERROR TRAY ICON"));
    return false;
}

// The message number is assigned at run time, so it cannot be a case label; OnMessage compares it
// in its default branch instead.
void CWindowMain::RegisterConnectionsMessage() {
    const UINT message = RegisterWindowMessage(kConnectionsMessageName);
    if (message == 0) {
        VornUtils::ProcesarError(L"Error creando mensaje de conexiones");
        return;
    }
    // Stored before the subscription below, so that the first notice to arrive is already
    // recognised. The callback captures only the window handle and the number, not this object,
    // and therefore touches no member from the service's thread.
    s_connectionsMessage = message;
    // The notice comes on the connection service's thread: it only posts.
    if (m_connectionsSubscription == 0)
        m_connectionsSubscription = plat::ConnMgrRegisterForStatusChange(
            [hwnd = m_hwnd, message] { PostMessage(hwnd, message, 0, 0); });
}

// The bars come from the skin currently loaded, so they have to be read again after each LoadSkin;
// OnSize does this when the orientation changes.
void CWindowMain::LoadBars() {
    m_skin.GetBarElement(m_batteryBar, std::wstring(kBatteryBarId));
    m_skin.GetBarElement(m_signalBar, std::wstring(kSignalBarId));
}

// Runs inside CreateWindowEx, when m_hwnd is not set yet, so the handle from the message is used.
LRESULT CWindowMain::OnCreate(HWND hwnd, UINT, WPARAM, LPARAM) {
    CreateSoftKeyBar(hwnd);
    // The first OnSize lays the window out.
    m_orientation = kOrientationNone;
    return 0;
}

// A missing bar is fatal: the user sees a box and the exception ends the creation. Failures
// further down, such as a text that cannot be set or a bar without a menu, are only logged and the
// window lives on with what it has.
void CWindowMain::CreateSoftKeyBar(HWND hwnd) {
    SHMENUBARINFO info;
    info.hwndParent = hwnd;
    info.nToolBarId = kSoftKeyBarResource;
    if (!SHCreateMenuBar(info)) {
        const std::wstring text = Translate(L"ERROR CREATING MENU");
        VornUtils::ShowBox(text, L"Error", VornUtils::kBoxOk | VornUtils::kBoxIconError);
        throw CBaseException(text);
    }
    if (!SetSoftKeyText(info.hwndMB, kCommandHide, Translate(L"MENU_HIDE")) ||
        !SetSoftKeyText(info.hwndMB, kCommandMenu, Translate(L"MENU_MENU")))
        TraceLog(kTraceError, L"CWindowMain: no se pudieron poner los textos de la barra");
    const HMENU menu = GetSoftKeyMenu(info.hwndMB, kCommandMenu);
    if (!menu) {
        TraceLog(kTraceError, L"CWindowMain: la barra no tiene menu");
        return;
    }
    TranslateMenu(menu);
    if (!DrawMenuBar(hwnd))
        TraceLog(kTraceError, L"CWindowMain: no se pudo redibujar la barra");
}

void CWindowMain::TranslateMenu(HMENU menu) {
    TranslateMenuLevel(menu, MainMenuTexts());
    // Taken by position once the texts are replaced; translation keeps both the positions and the
    // submenu handles. OnInitMenuPopup compares against this handle to know which menu is opening.
    m_locationSubmenu = GetSubMenu(menu, kLocationSubmenuPosition);
}

// Works from the size of the whole screen, not of the window, and does the costly part only when
// the orientation changes. On a turn from 240x320 to 320x240 it goes from portrait to landscape,
// so skin, bars and layout are redone; a further size message at 320x240 returns early. Exceptions
// are caught here so that none leaves through the window procedure.
LRESULT CWindowMain::OnSize(HWND hwnd, UINT, WPARAM, LPARAM) {
    try {
        m_skin.DetectScreen();
        const HDC dc = GetDC(hwnd);
        if (!dc)
            return 0;
        const int width = GetDeviceCaps(dc, HORZRES);
        const int height = GetDeviceCaps(dc, VERTRES);
        if (!ReleaseDC(hwnd, dc))
            TraceLog(kTraceError, L"CWindowMain::OnSize: no se pudo soltar el contexto");
        // Must be read before ApplyScreen overwrites it. After OnCreate it is kOrientationNone, so
        // the first size message always lays the window out.
        const int before = m_orientation;
        ApplyScreen(width, height);
        const int now = m_orientation;
        if (now == before && before != kOrientationNone)
            return 0;
        LoadSkin();
        LoadBars();
        Relayout(kRelayoutReorderShell);
        InvalidateRect(hwnd, nullptr, true);
    } catch (...) {
        TraceLog(kTraceError, L"CWindowMain::OnSize: error");
    }
    return 0;
}

// Derives orientation, resolution mode and button size from the screen alone. 240x320 is portrait
// and gets large buttons; 320x240 is landscape and gets large ones only if 240 equals
// kHighResolutionLandscapeHeight. For a square screen the small size is multiplied by the skin
// scale, so a scale of 2 doubles both sides of a button.
void CWindowMain::ApplyScreen(int width, int height) {
    if (height > width) {
        m_orientation = kOrientationPortrait;
        m_buttonWidth = kLargeButtonWidth;
        m_buttonHeight = kLargeButtonHeight;
        m_resolutionMode = height == kHighResolutionSide ? kResolutionHigh : kResolutionNormal;
    } else if (height < width) {
        m_orientation = kOrientationLandscape;
        const bool high = height == kHighResolutionLandscapeHeight;
        m_resolutionMode = high ? kResolutionHigh : kResolutionNormal;
        m_buttonWidth = high ? kLargeButtonWidth : kSmallButtonWidth;
        m_buttonHeight = high ? kLargeButtonHeight : kSmallButtonHeight;
    } else {
        m_orientation = kOrientationSquare;
        // The square skin is drawn for 240x240; a larger square screen reads it scaled, and its buttons
        // and margins follow. A small one keeps the resolution mode it had.
        const int scale = CSkinXML::SkinScale(width, height);
        if (scale > 1)
            m_resolutionMode = kResolutionHigh;
        m_buttonWidth = kSmallButtonWidth * scale;
        m_buttonHeight = kSmallButtonHeight * scale;
    }
}

LRESULT CWindowMain::OnEnterButton(HWND hwnd, UINT, WPARAM, LPARAM) {
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

LRESULT CWindowMain::OnCloseApp(HWND hwnd) {
    // Cleared before hiding, because hiding can bring a WM_ACTIVATE at once. With 0 here
    // OnActivate keeps the window hidden on losing activation, as it does during start-up.
    m_activated = 0;
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

// Only marks the coming close as an exit the user asked for and posts it; the question is asked
// later, in OnClose. If the post fails the mark is taken back, or the next close from the system
// would pass for a user's exit.
LRESULT CWindowMain::OnExit(HWND hwnd) {
    m_exitFlag = kCloseExit;
    if (!PostMessage(hwnd, WM_CLOSE, 0, 0)) {
        m_exitFlag = kClosePlain;
        TraceLog(kTraceError, L"CWindowMain::OnExit: no se pudo pedir el cierre");
    }
    return 0;
}

// Decides by the kind of close: a restart closes without asking, an exit asks the user, and a
// plain close depends on the setting that lets the system close the program.
LRESULT CWindowMain::OnClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read and reset in one step, so a mark counts for one close only. If the user answers no, the
    // next close is a plain one again.
    const int kind = m_exitFlag.exchange(kClosePlain);
    bool close = false;
    if (kind == kCloseRestart) {
        close = true;
    } else if (kind == kCloseExit) {
        close = AskQuestion(Translate(L"MAIN_PANEL_CONFIRM_CLOSE")) == VornUtils::kAnswerYes;
    } else {
        close = CRegistrySettings::GetInstance()->GetDWORD(Settings::kAllowWindowsCloseTvx) != 0;
        if (!close)
            TraceLog(kTraceNormal, L"Cierre de la ventana principal rechazado");
    }
    // Returning 0 without calling the base class swallows the message, and the window stays open.
    return close ? CBaseWindow::OnClose(hwnd, message, wParam, lParam) : 0;
}

int CWindowMain::AskQuestion(const std::wstring& text) {
    // The text goes in as an argument and not as the format, so a percent sign in a translation is
    // shown as it is.
    return VornUtils::QuestionBox(m_hwnd, L"%s", text);
}

LRESULT CWindowMain::OnDestroy(HWND, UINT, WPARAM, LPARAM) {
    // Ends the message loop: once the window is gone nothing else would.
    PostQuitMessage(0);
    return 0;
}

// The hub for messages without a handler of their own. A case that breaks still passes its message
// on to DefWindowProc; one that returns ends the handling there, which the colour cases need
// because their return value is the brush.
LRESULT CWindowMain::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        OnActivate(hwnd, message, wParam, lParam);
        break;
    case WM_CTLCOLORBTN: {
        // For this message lParam is the control's handle and wParam its drawing context. A
        // control that is not in the map, or a button that is not transparent, falls through to
        // the default colours.
        const auto found = m_buttonMap.find(HwndFromParam(static_cast<WPARAM>(lParam)));
        auto* button =
            found != m_buttonMap.end() ? dynamic_cast<CButtonOwnDrawImage*>(found->second) : nullptr;
        if (!button || !button->IsTransparent())
            break;
        SetBkMode(HDC{static_cast<std::uint32_t>(wParam)}, TRANSPARENT);
        // The empty brush leaves the control's background unpainted, so what the window has drawn
        // behind it shows through.
        return static_cast<LRESULT>(GetStockObject(NULL_BRUSH).value);
    }
    case WM_CTLCOLORSTATIC:
        SetBkMode(HDC{static_cast<std::uint32_t>(wParam)}, TRANSPARENT);
        return static_cast<LRESULT>(GetStockObject(NULL_BRUSH).value);
    case kMsgTrayIcon:
        OnTrayIcon(hwnd, lParam);
        break;
    case kMsgRunQueuedWork:
        RunQueuedWork();
        return 0;
    case kMsgPendingCommands:
        OnPendingCommands(wParam);
        break;
    case kMsgExecutedCommands:
        OnExecutedCommands(wParam);
        break;
    case kMsgTimerNotification:
        OnTimerNotification(wParam, lParam);
        break;
    case kMsgIdleNotification:
        OnIdleNotification();
        break;
    case kMsgPluginWindow:
        OnPluginWindow(hwnd, wParam);
        break;
    case kMsgBluetoothEvent:
        // A stack event or a retry of a failed read: the Bluetooth refresh runs here, on the GUI thread.
        if (CBTMgr* bluetooth = CBTMgr::GetInstance())
            bluetooth->OnBluetoothEvent();
        break;
    default:
        // The registered number is 0 until RegisterConnectionsMessage succeeds, and message 0 is a
        // real one (WM_NULL); without the first test it would be taken for a connection notice.
        if (message != 0 && message == s_connectionsMessage.load())
            if (CConnectionsMgr* connections = CConnectionsMgr::GetInstance())
                connections->NewEvent();
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The low word of wParam is the activation state, the high word is non-zero for a minimised
// window. From the first activation on m_activated is 1, so losing activation no longer hides the
// window until OnCloseApp clears it.
LRESULT CWindowMain::OnActivate(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int state = LOWORD(wParam);
    const bool minimised = HIWORD(wParam) != 0;
    if (state != WA_INACTIVE) {
        m_activated = 1;
        // An open pop-up gets the activation handed on, so that it does not end up inactive behind
        // its owner.
        if (m_activePopup)
            SetActiveWindow(m_activePopup);
    } else if (!minimised && m_activated == 0) {
        // Keeps the window hidden through start-up.
        ShowWindow(hwnd, SW_HIDE);
    }
    return 0;
}

LRESULT CWindowMain::OnPendingCommands(WPARAM wParam) {
    m_pendingTotal = static_cast<int>(wParam);
    DrawDebugInfo();
    return 0;
}

LRESULT CWindowMain::OnExecutedCommands(WPARAM wParam) {
    m_executedTotal = static_cast<int>(wParam);
    DrawDebugInfo();
    return 0;
}

// Null is ignored. A receiver added twice is told twice per notification, and a single
// RemoveTimerListener takes out both entries.
void CWindowMain::AddTimerListener(INotify* receiver) {
    if (!receiver)
        return;
    std::lock_guard lock(m_timerReceiversLock);
    m_timerReceivers.push_back(receiver);
}

void CWindowMain::RemoveTimerListener(INotify* receiver) {
    std::lock_guard lock(m_timerReceiversLock);
    std::erase(m_timerReceivers, receiver);
}

LRESULT CWindowMain::OnTimerNotification(WPARAM wParam, LPARAM lParam) {
    // Told outside the lock: a receiver may be removed while another is told. Each receiver decides
    // whether the id is its own.
    std::vector<INotify*> receivers;
    {
        // Receivers added during the round are not in this copy and are told from the next
        // notification on.
        std::lock_guard lock(m_timerReceiversLock);
        receivers = m_timerReceivers;
    }
    for (INotify* receiver : receivers) {
        {
            // Looks again right before each call. If A removes B from inside its own Notify, the
            // copy still holds both, but this search no longer finds B and skips it. The lock is
            // released before Notify, since a receiver that removes itself takes the same
            // non-recursive mutex.
            std::lock_guard lock(m_timerReceiversLock);
            if (std::find(m_timerReceivers.begin(), m_timerReceivers.end(), receiver) ==
                m_timerReceivers.end())
                continue;
        }
        receiver->Notify(static_cast<int>(wParam), static_cast<int>(lParam));
    }
    return 0;
}

// The work is queued before the message is posted, so the GUI thread cannot wake to an empty
// queue. If the post fails the work is not lost: it stays queued and runs with the next post that
// gets through.
void CWindowMain::RunOnGuiThread(std::function<void()> work) {
    {
        std::lock_guard lock(m_workLock);
        m_work.push_back(std::move(work));
    }
    if (!PostMessage(GetHandle(), kMsgRunQueuedWork, 0, 0))
        TraceLog(kTraceWarning, L"CWindowMain: trabajo sin ventana");
}

void CWindowMain::RunQueuedWork() {
    // One post may carry several pieces of work; each runs outside the lock (a box runs a modal loop).
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_workLock);
            if (m_work.empty())
                return;
            // Taken off the queue before it runs. If the work opens a box, the box's own loop may
            // handle another kMsgRunQueuedWork; that nested call then starts with the next piece
            // and does not run this one twice. With two pieces and two posts, the first message
            // usually runs both and the second finds the queue empty.
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
}

LRESULT CWindowMain::OnTrayIcon(HWND hwnd, LPARAM lParam) {
    // The mouse event is in lParam. Only the release of the left button shows the window; moves
    // and other clicks are ignored.
    if (static_cast<UINT>(lParam) != WM_LBUTTONUP)
        return 0;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
    return 0;
}

// Sets the location sub-menu's items just before it opens, so they show the state of that moment.
// The rules match MainWindowOptions::Place, but items that do not apply are greyed, not left out.
// An unknown location with coverage enables add and assign; a known one enables scheduling, and
// the actions too if a period is in effect.
LRESULT CWindowMain::OnInitMenuPopup(HWND, UINT, WPARAM wParam, LPARAM) {
    const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(wParam));
    if (!m_locationSubmenu || menu != m_locationSubmenu)
        return 0;
    const auto set = [menu](UINT position, bool enabled) {
        EnableMenuItem(menu, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    // The cast gives null when no manager, or one of another class, is registered for the
    // location; the four place items are then greyed.
    auto* location = dynamic_cast<CRilMgr*>(CMgr::GetMgr(CMgr::kIdLocation));
    CScheduleEngine* engine = CScheduleEngine::Existing();
    const bool known = location && location->IsLocationKnown();
    // Without coverage (key 0) there is no location to add or assign.
    const bool covered = location && location->GetLocationKey() != 0;
    set(kAddPlace, covered && !known);
    set(kAssignPlace, covered && !known);
    set(kSchedulePlace, known);
    bool periodNow = false;
    if (known && engine) {
        CStrPlace place;
        CStrPeriod period;
        periodNow = location->GetPlaceOfLocation(place) && engine->GetPeriodForNow(period, place.GetKey());
    }
    set(kPlaceActions, periodNow);
    // Without a schedule engine nothing counts as locked, so the lock item is the one enabled.
    // Exactly one of the two items is enabled at a time.
    const bool locked = engine && engine->IsLocked() != 0;
    set(kLock, !locked);
    set(kUnlock, locked);
    return 0;
}

// Paints the button at once through UpdateWindow and then the rest of the window, without waiting
// for the next paint message.
void CWindowMain::RefreshPlace() {
    const HWND hwnd = GetHandle();
    if (m_placeButton) {
        const HWND place = m_placeButton->GetHWND();
        InvalidateRect(place, nullptr, true);
        UpdateWindow(place);
        // Under a modal sheet or dialog the focus would raise this window over it.
        if (IsWindowEnabled(hwnd))
            SetFocus(place);
    }
    InvalidateRect(hwnd, nullptr, true);
    UpdateWindow(hwnd);
}

void CWindowMain::OpenOptionsSheet(int page) {
    CPropertySheetDialogOptions sheet(this);
    // Tested before the window is disabled, so this early return cannot leave it disabled.
    if (sheet.IsEmpty()) {
        TraceLog(kTraceNormal, L"CWindowMain: the options sheet has no page yet");
        return;
    }
    const HWND hwnd = GetHandle();
    // Disabling the window makes the sheet modal to it. It is enabled again before the focus is
    // set below, because a disabled window cannot take the focus.
    EnableWindow(hwnd, false);
    sheet.Open(page);
    EnableWindow(hwnd, true);
    if (m_placeButton == nullptr)
        return;
    try {
        // The options may have changed what belongs to the current place. A failed refresh is only
        // logged, and the focus still returns to the button.
        m_placeButton->RefreshPlace();
    } catch (const CBaseException& fault) {
        TraceLog(kTraceError, L"CWindowMain: lugar sin refrescar: %s", fault.GetMessage());
    }
    SetFocus(m_placeButton->GetHWND());
}

void CWindowMain::UpdateNotificationsDebugInfo() {
    // After a mutex time-out List has asked for the restart and read nothing: the count stays as it was.
    if (const auto entries = OwnNotifications::List())
        SetNotificationsDebugInfo(*entries);
}

void CWindowMain::SetNotificationsDebugInfo(const std::vector<OwnNotifications::Entry>& entries) {
    {
        // Count and time change together under the lock that the two getters take, so each of them
        // reads a complete value from any thread. The time is that of the first entry as the list
        // stands, or a default one when the list is empty.
        std::lock_guard lock(m_rectsLock);
        m_pendingNotifications = static_cast<int>(entries.size());
        m_firstNotificationTime = entries.empty() ? plat::SystemTime{} : entries.front().startTime;
    }
    // Any thread: the line is redrawn by the GUI thread's next paint.
    const HWND hwnd = GetHandle();
    const RECT debug = GetDebugRect();
    if (IsWindow(hwnd))
        InvalidateRect(hwnd, &debug, false);
}

int CWindowMain::GetPendingNotifications() const {
    std::lock_guard lock(m_rectsLock);
    return m_pendingNotifications;
}

plat::SystemTime CWindowMain::GetFirstNotificationTime() const {
    std::lock_guard lock(m_rectsLock);
    return m_firstNotificationTime;
}

// A second copy started with "iddle_notification" forwards the idle message to the running one;
// its work is done by the connections manager, if there is one.
LRESULT CWindowMain::OnIdleNotification() {
    if (CConnectionsMgr* connections = CConnectionsMgr::GetInstance())
        connections->OnIdleNotification();
    return 0;
}

// Without an application object the start counts as not complete.
bool CWindowMain::IsStartupComplete() const {
    const CApp* app = CApp::GetApp();
    return app != nullptr && app->IsStartupComplete();
}

// The plug-in announces itself with its window handle in wParam and gets the managers' statuses
// and the place in return. The handle must be stored first, because the replies are sent through
// it.
LRESULT CWindowMain::OnPluginWindow(HWND, WPARAM wParam) {
    if (!IsStartupComplete()) {
        TraceLog(kTraceNormal, L"CWindowMain: plug-in ignorado antes de terminar el arranque");
        return 0;
    }
    m_pluginWindow = wParam;
    CMgr::SendStatusToPlugin();
    // The place button's refresh ends in SetCurrentPlace and so in the 1230.
    bool refreshed = false;
    if (m_placeButton) {
        try {
            // True means that the refresh has already led to a place message. If it returns false
            // or throws, the message is posted below, so the plug-in hears about the place in each
            // case.
            refreshed = m_placeButton->RefreshPlace();
        } catch (const CBaseException& fault) {
            TraceLog(kTraceError, L"CWindowMain: lugar sin refrescar: %s", fault.GetMessage());
        }
    }
    if (!refreshed)
        PostToPlugin(kMsgPluginPlace, 0, 0);
    return 0;
}

bool CWindowMain::PostToPlugin(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a plug-in the result is false and nothing is posted. The test matters because
    // PostMessage with a null window would put the message into the calling thread's own queue.
    const HWND plugin = GetPluginWindow();
    // A vanished plug-in window is not detected: the post fails quietly.
    return plugin && PostMessage(plugin, message, wParam, lParam);
}

void CWindowMain::PostStatusToPlugin(int managerId, int status) {
    PostToPlugin(kMsgPluginStatus, static_cast<WPARAM>(managerId), static_cast<LPARAM>(status));
}

void CWindowMain::PostLocationToPlugin(int cellId, int lac) {
    PostToPlugin(kMsgPluginLocation, static_cast<WPARAM>(cellId), static_cast<LPARAM>(lac));
}

// The message to the plug-in carries no data, so place and period must be in the settings before
// it is posted.
void CWindowMain::SetCurrentPlace(std::wstring place, std::wstring period) {
    CRegistrySettings* settings = CRegistrySettings::GetInstance();
    settings->SetString(Settings::kCurrentPlace, place);
    settings->SetString(Settings::kCurrentFrame, period);
    PostToPlugin(kMsgPluginPlace, 0, 0);
    // The text under the place button shows the same place and period: it is the window's, not the
    // button's, so the button's own repaint leaves it stale. Any thread may get here; invalidating is safe.
    RECT placeText;
    {
        // The rectangle is copied under the lock and used after it is released, so no window call
        // is made while the lock is held.
        std::lock_guard lock(m_rectsLock);
        placeText = m_placeTextRect;
    }
    if (!placeText.empty())
        InvalidateRect(GetHandle(), &placeText, true);
}

// Two special ids ask for the cell id and the LAC of the location manager; any other id is looked
// up as a manager's own. kStatusUnknown is the answer when no suitable manager is registered.
int CWindowMain::GetManagerStatus(int id) {
    if (id == kStatusIdCellId || id == kStatusIdLac) {
        auto* location = dynamic_cast<CRilMgr*>(CMgr::GetMgr(CMgr::kIdLocation));
        if (!location)
            return kStatusUnknown;
        return id == kStatusIdCellId ? location->GetCellId() : location->GetLac();
    }
    const CMgr* manager = CMgr::GetMgr(id);
    return manager ? manager->GetStatus() : kStatusUnknown;
}

// Reacts to one case only, the phone manager reporting reason 1, and repaints just the battery
// indicator; the new status value itself is not needed.
void CWindowMain::StatusChanged(int, int managerId, int reason) {
    // External power changed: the battery icon shows it.
    // The battery strip holds the icon: the AC icon may not have the battery icon's size.
    if (managerId == CMgr::kIdPhone && reason == kReasonExternalPower)
        InvalidateIndicator(static_cast<int>(CRilMgr::Indicator::Battery));
}
