// CWindowMain: creation of the hidden main window, its soft-key bar and translated menu, the screen
// classes of OnSize, the close rules and the message hub (timers, idle, totals, plug-in).
#include "shell/WindowMain.h"

#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Mgr.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"
#include "shell/AppMessages.h"
#include "skin/ImageCache.h"

using namespace plat::ui;

namespace {

// The drop-down menu's texts by position; an empty key keeps the resource's own text (the volume
// levels, the separator).
struct MenuText {
    std::wstring_view key;
    std::vector<MenuText> children;
};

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
// The resource's Exit item carries this command; the rebuilt one carries kCommandExit.
constexpr UINT kResourceExitCommand = 8;

std::wstring Translate(std::wstring_view key) {
    return CTranslator::GetInstance()->GetText(std::wstring(key));
}

void TranslateMenuLevel(HMENU menu, const MenuText& texts) {
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count && position < static_cast<int>(texts.children.size());
         ++position) {
        const MenuText& text = texts.children[position];
        const UINT at = static_cast<UINT>(position);
        if (const HMENU submenu = GetSubMenu(menu, position)) {
            TranslateMenuLevel(submenu, text);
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
        UINT command = GetMenuItemID(menu, position);
        if (command == kResourceExitCommand)
            command = CWindowMain::kCommandExit;
        if (!DeleteMenu(menu, at, MF_BYPOSITION) ||
            !InsertMenu(menu, at, MF_BYPOSITION | MF_STRING, command, Translate(text.key)))
            TraceLog(kTraceError, L"CWindowMain: no se pudo traducir el elemento %d", position);
    }
}

} // namespace

CWindowMain::CWindowMain(bool automaticLayout) : CBaseWindow(automaticLayout) {
    SetMainWindow(this);
    SetMainWindowSkin(&m_skin);
}

CWindowMain::~CWindowMain() {
    // Nothing may reach the window through the shared slots or the phone manager while it goes.
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
    SetMainWindowSkin(nullptr);
    if (m_listeningToPhone) {
        if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
            if (!phone->RemoveStatusListener(this))
                TraceLog(kTraceError, L"CWindowMain: no se pudo dejar de escuchar al telefono");
    }
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    UnregisterWindow(m_hwnd);
}

bool CWindowMain::InitGUI(HINSTANCE, const std::wstring&, int) {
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
    SetCreatingWindow(this);
    m_hwnd = CreateWindowEx(0, kClassName, kClassName, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, HWND{}, 0, nullptr);
    if (!m_hwnd) {
        TraceLog(kTraceError, L"CWindowMain: no se pudo crear la ventana %s", std::wstring(kClassName));
        return false;
    }
    RegisterWindow(m_hwnd, this);

    for (const std::wstring* name : {&m_batteryImageName, &m_signalImageName}) {
        if (!LoadImageCached(*name))
            throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR LOADING"), *name);
    }
    LoadSkin();
    if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
        m_listeningToPhone = phone->AddStatusListener(this);
    LoadBars();

    UpdateWindow(m_hwnd);
    if (previousForeground)
        SetForegroundWindow(previousForeground);
    return true;
}

void CWindowMain::LoadSkin() {
    m_skin.DetectScreen();
    m_skin.Load();
    ++m_skinLoads;
}

void CWindowMain::LoadBars() {
    m_skin.GetBarElement(m_batteryBar, std::wstring(kBatteryBarId));
    m_skin.GetBarElement(m_signalBar, std::wstring(kSignalBarId));
}

LRESULT CWindowMain::OnCreate(HWND hwnd, UINT, WPARAM, LPARAM) {
    CreateSoftKeyBar(hwnd);
    // The first OnSize lays the window out.
    m_orientation = kOrientationNone;
    return 0;
}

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
    m_locationSubmenu = GetSubMenu(menu, kLocationSubmenuPosition);
}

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
        // A square screen keeps the resolution mode it had.
        m_orientation = kOrientationSquare;
        m_buttonWidth = kSmallButtonWidth;
        m_buttonHeight = kSmallButtonHeight;
    }
}

LRESULT CWindowMain::OnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kCommandHide:
    case kCommandHideButton:
        return OnCloseApp(hwnd);
    case kCommandExit:
        return OnExit(hwnd);
    default:
        // Commands whose windows come later do nothing yet.
        return CBaseWindow::OnCommand(hwnd, message, wParam, lParam);
    }
}

LRESULT CWindowMain::OnEnterButton(HWND hwnd, UINT, WPARAM, LPARAM) {
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

LRESULT CWindowMain::OnCloseApp(HWND hwnd) {
    m_activated = 0;
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

LRESULT CWindowMain::OnExit(HWND hwnd) {
    m_exitFlag = 1;
    if (!PostMessage(hwnd, WM_CLOSE, 0, 0)) {
        m_exitFlag = 0;
        TraceLog(kTraceError, L"CWindowMain::OnExit: no se pudo pedir el cierre");
    }
    return 0;
}

LRESULT CWindowMain::OnClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool exitAsked = m_exitFlag != 0;
    m_exitFlag = 0;
    bool close = false;
    if (exitAsked) {
        close = AskQuestion(Translate(L"MAIN_PANEL_CONFIRM_CLOSE")) == VornUtils::kAnswerYes;
    } else {
        close = CRegistrySettings::GetInstance()->GetDWORD(Settings::kAllowWindowsCloseTvx) != 0;
        if (!close)
            TraceLog(kTraceNormal, L"Cierre de la ventana principal rechazado");
    }
    return close ? CBaseWindow::OnClose(hwnd, message, wParam, lParam) : 0;
}

int CWindowMain::AskQuestion(const std::wstring& text) {
    return VornUtils::QuestionBox(m_hwnd, L"%s", text);
}

LRESULT CWindowMain::OnDestroy(HWND, UINT, WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
}

LRESULT CWindowMain::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        OnActivate(hwnd, message, wParam, lParam);
        break;
    case WM_CTLCOLORSTATIC:
        SetBkMode(HDC{static_cast<std::uint32_t>(wParam)}, TRANSPARENT);
        return static_cast<LRESULT>(GetStockObject(NULL_BRUSH).value);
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
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CWindowMain::OnActivate(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int state = LOWORD(wParam);
    const bool minimised = HIWORD(wParam) != 0;
    if (state != WA_INACTIVE) {
        m_activated = 1;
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
    return 0;
}

LRESULT CWindowMain::OnExecutedCommands(WPARAM wParam) {
    m_executedTotal = static_cast<int>(wParam);
    return 0;
}

void CWindowMain::AddTimerListener(INotify* receiver) {
    if (receiver)
        m_timerReceivers.push_back(receiver);
}

LRESULT CWindowMain::OnTimerNotification(WPARAM wParam, LPARAM lParam) {
    // Each receiver decides whether the id is its own.
    for (INotify* receiver : m_timerReceivers)
        receiver->Notify(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CWindowMain::OnIdleNotification() {
    return 0;
}

bool CWindowMain::IsStartupComplete() const {
    const CApp* app = CApp::GetApp();
    return app != nullptr && app->IsStartupComplete();
}

LRESULT CWindowMain::OnPluginWindow(HWND, WPARAM wParam) {
    if (!IsStartupComplete()) {
        TraceLog(kTraceNormal, L"CWindowMain: plug-in ignorado antes de terminar el arranque");
        return 0;
    }
    m_pluginWindow = wParam;
    CMgr::SendStatusToPlugin();
    PostToPlugin(kMsgPluginPlace, 0, 0);
    return 0;
}

bool CWindowMain::PostToPlugin(UINT message, WPARAM wParam, LPARAM lParam) {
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

void CWindowMain::SetCurrentPlace(std::wstring place, std::wstring period) {
    CRegistrySettings* settings = CRegistrySettings::GetInstance();
    settings->SetString(Settings::kCurrentPlace, place);
    settings->SetString(Settings::kCurrentFrame, period);
    PostToPlugin(kMsgPluginPlace, 0, 0);
}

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

void CWindowMain::StatusChanged(int, int managerId, int reason) {
    // External power changed: the battery icon shows it.
    if (managerId == CMgr::kIdPhone && reason == kReasonExternalPower && IsWindow(m_hwnd))
        InvalidateRect(m_hwnd, nullptr, false);
}
