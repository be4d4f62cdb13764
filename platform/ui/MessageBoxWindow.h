// One message box on the screen: its window, its buttons and its answer. MessageBox makes one per call
// and runs the nested loop until the box has an answer.
#pragma once

#include "platform/ui/MessageBox.h"

#include <vector>

namespace plat::ui {

class MessageBoxWindow {
public:
    MessageBoxWindow(HWND owner, std::wstring text, std::wstring caption, UINT type);
    MessageBoxWindow(const MessageBoxWindow&) = delete;
    MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

    // Shows the box, waits for the answer and takes the box down again.
    int Run();

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool create();
    void layout(int& width, int& height);
    void paint();
    void askResponder();
    void finish(int answer);
    int dismissAnswer() const;
    void addToOpen();
    void removeFromOpen();

    HWND m_owner;
    std::wstring m_text;
    std::wstring m_caption;
    UINT m_type;
    std::vector<int> m_buttons; // left to right
    HWND m_window;
    RECT m_textRect;
    int m_scale = 1;
    bool m_done = false;
    int m_answer = 0;
};

} // namespace plat::ui
