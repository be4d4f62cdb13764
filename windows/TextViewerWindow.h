// CTextViewerWindow: a plain read-only viewer of a text file (help texts): a title strip and the text
// wrapped to the width, scrolled with Up and Down, closed by a tap on the title or the action, back or
// soft keys. Shown modally over the work area.
#pragma once

#include <string>
#include <string_view>

#include "windows/BaseWindow.h"

class CTextViewerWindow : public CBaseWindow {
public:
    static constexpr std::wstring_view kClassName = L"TextViewerWindow";
    static constexpr int kTitleHeight = 24;
    static constexpr int kMargin = 4;
    static constexpr int kScrollStep = 16;

    // The text of a file as the viewer shows it: UTF-16LE when it starts with its byte order mark, UTF-8
    // otherwise, line ends as line feeds; empty when the path is empty or the file cannot be read.
    static std::wstring ReadTextFile(const std::wstring& phonePath);

    // Shows the file until the viewer is closed (or a quit arrives, which is left for the loop outside).
    // The template id chooses nothing yet: the viewer fills the work area in every orientation.
    static void ShowModal(int templateId, const std::wstring& title, const std::wstring& phonePath);

    CTextViewerWindow(int templateId, std::wstring title, const std::wstring& phonePath);
    ~CTextViewerWindow() override;

    int GetTemplateId() const { return m_templateId; }
    const std::wstring& GetTitle() const { return m_title; }
    const std::wstring& GetPath() const { return m_path; }
    const std::wstring& GetContents() const { return m_contents; }
    int GetScroll() const { return m_scroll; }

protected:
    bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int showCommand) override;
    plat::ui::LRESULT OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnDestroy(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;

private:
    void OnKeyDown(int key);
    void Scroll(int delta);
    // Height of the wrapped text at the window's width.
    int TextHeight();

    const int m_templateId;
    const std::wstring m_title;
    const std::wstring m_path;
    const std::wstring m_contents;
    int m_scroll = 0;
};
