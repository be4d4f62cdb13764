// CBaseWindow: the base of the program's own top-level windows: the process-wide map from window handle
// to object, message dispatch to virtual handlers that never let an exception out, and the window's
// registered owner-drawn buttons with their drawing, focus keys and flow layout from the bottom.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"
#include "windows/HInstance.h"
#include "windows/IOwnerDrawButton.h"

class CSkinXML;

class CBaseWindow {
public:
    static constexpr int kTextBufferChars = 260;
    // Orientations; kOrientationNone until the derived window has handled its first size message.
    static constexpr int kOrientationPortrait = 0;
    static constexpr int kOrientationLandscape = 1;
    static constexpr int kOrientationSquare = 2;
    static constexpr int kOrientationNone = 3;
    static constexpr int kResolutionNormal = 1;
    static constexpr int kResolutionHigh = 2;
    // How far above the client bottom the flow layout's first row ends, by resolution mode.
    static constexpr int kFlowBottomMarginNormal = 25;
    static constexpr int kFlowBottomMarginHigh = 50;
    static constexpr int kRelayoutReorderShell = 1;
    // The key that acts on the focused button.
    static constexpr int kEnterButtonKey = 0x75;

    explicit CBaseWindow(bool automaticLayout);
    // Empties the button list and map without deleting the buttons (their creator does), and removes
    // every route to this object so that a late message cannot reach it.
    virtual ~CBaseWindow();
    CBaseWindow(const CBaseWindow&) = delete;
    CBaseWindow& operator=(const CBaseWindow&) = delete;

    virtual plat::ui::LRESULT WindowProc(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                         plat::ui::LPARAM lParam);
    // Stores the instance, makes the window through InitGUI and lays it out when asked at construction.
    virtual bool Create(HINSTANCE instance, const std::wstring& commandLine, int showCommand);
    virtual plat::ui::HWND GetHWND() const { return m_hwnd; }
    // The module instance Create was given; what the windows and dialogs this one opens are made with.
    HINSTANCE GetHInstance() const { return m_instance; }
    // Routes drawing, keys and layout to the button; both must be given (CBaseException otherwise).
    virtual void RegisterButton(plat::ui::HWND buttonWindow, IOwnerDrawButton* button);
    virtual const std::map<plat::ui::HWND, IOwnerDrawButton*>& GetButtonMap() const { return m_buttonMap; }
    virtual const std::vector<IOwnerDrawButton*>& GetButtonList() const { return m_buttonList; }
    virtual int GetOrientation() const { return m_orientation; }
    virtual void SetActivePopup(plat::ui::HWND popup) { m_activePopup = popup; }
    virtual int GetResolutionMode() const { return m_resolutionMode; }

    // The skin reader whose elements the buttons of this window read; the process-wide one here, the
    // main window answers with its own.
    virtual CSkinXML* GetSkin();
    // The focused button's top text, which the main window draws again in its own painting.
    virtual void SetTopText(const std::wstring& text);

    // The window the buttons hand their top text to and whose skin and orientation they follow; set by
    // the main window when it is built and cleared when it goes. GUI thread.
    static void SetMainWindow(CBaseWindow* window);
    static CBaseWindow* GetMainWindow();

    static void SetCreatingWindow(CBaseWindow* window);
    static void RegisterWindow(plat::ui::HWND hwnd, CBaseWindow* window);
    static void UnregisterWindow(plat::ui::HWND hwnd);
    // The object entered in the window map for the handle, or null.
    static CBaseWindow* FromHandle(plat::ui::HWND hwnd);
    // The window-class procedure of every window made by a derived InitGUI.
    static plat::ui::LRESULT StaticWndProc(plat::ui::HWND hwnd, plat::ui::UINT message,
                                           plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);

    int GetFlowEndX() const { return m_flowEndX; }
    int GetFlowTop() const { return m_flowTop; }

protected:
    // Creates the window: registers the class with StaticWndProc, SetCreatingWindow(this), creates,
    // stores m_hwnd and RegisterWindow(m_hwnd, this). True when the window exists.
    virtual bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int showCommand) = 0;

    virtual plat::ui::LRESULT OnEnterButton(plat::ui::HWND hwnd, plat::ui::UINT message,
                                            plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message,
                                           plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnClose(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                      plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnCreate(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                       plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                        plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnDestroy(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                        plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnSetFocus(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                         plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnKillFocus(plat::ui::HWND hwnd, plat::ui::UINT message,
                                          plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnInitMenuPopup(plat::ui::HWND hwnd, plat::ui::UINT message,
                                              plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnKeyUp(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                      plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnSize(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                     plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                      plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnDrawItem(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                         plat::ui::LPARAM lParam);
    // Every message without its own handler.
    virtual plat::ui::LRESULT OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                        plat::ui::LPARAM lParam);
    // how = kRelayoutReorderShell lays the buttons out; other values do nothing.
    virtual void Relayout(int how);
    // The flow layout: rows from the bottom of the client area, left to right, wrapping upwards.
    virtual void ReorderShell();
    // The flow's steps, for layouts that place some buttons their own way: where the flow starts, and
    // the place the next button takes in it (an automatic one gets the window's button size first).
    struct FlowCursor {
        plat::ui::RECT client{};
        int x = 0;
        int y = 0;
    };
    FlowCursor StartFlow() const;
    plat::ui::RECT FlowNext(FlowCursor& cursor, IOwnerDrawButton& button);
    virtual void OnLayoutDone() {}

    // The button that gets the focus from the one on focus in a direction (+1 next, -1 previous), skipping
    // disabled ones; null when no registered button is enabled.
    IOwnerDrawButton* FindFocusTarget(int direction) const;

    std::wstring m_text; // scratch text for derived windows, up to kTextBufferChars
    HINSTANCE m_instance = 0;
    plat::ui::HWND m_hwnd;
    std::map<plat::ui::HWND, IOwnerDrawButton*> m_buttonMap;
    std::vector<IOwnerDrawButton*> m_buttonList;
    int m_flowEndX = 0;
    int m_flowTop = 0;
    bool m_automaticLayout = false;
    int m_orientation = kOrientationNone;
    int m_resolutionMode = kResolutionNormal;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    plat::ui::HWND m_activePopup;

private:
    // Marks the children under the part about to be painted, then OnPaint: the window paints first and
    // its children over it.
    plat::ui::LRESULT Paint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                            plat::ui::LPARAM lParam);
    static void MarkChildrenUnderUpdate(plat::ui::HWND hwnd);
    plat::ui::LRESULT Dispatch(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam);
    // Shows a handler's fault; a fault while painting is shown once per window and only traced after,
    // since closing its box repaints the window and would bring the same fault back at once.
    void ReportHandlerFault(plat::ui::HWND hwnd, plat::ui::UINT message, const std::wstring& text);
    void MoveFocus(int direction);

    bool m_paintFaultShown = false;
};
