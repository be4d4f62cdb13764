// CHelpSupport: the help mix-in of windows, dialogs and settings pages: finds the help text of an id in
// the chosen language, falling back to English and then to the "no_help" text, and shows it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class CHelpSupport {
public:
    static constexpr std::wstring_view kNoHelpId = L"no_help";
    static constexpr std::wstring_view kFallbackLanguage = L"en";
    static constexpr std::wstring_view kHelpFolder = L"\\traductions\\";
    static constexpr std::wstring_view kHelpExtension = L".txt";
    // Each step of the path is kept within the phone's path limit.
    static constexpr std::size_t kMaxPathChars = 259;
    // Viewer templates by the main window's orientation.
    static constexpr int kTemplatePortrait = 177;
    static constexpr int kTemplateSquare = 178;
    static constexpr int kTemplateLandscape = 179;

    // Shows a text file modally: the dialogs' viewer, which the shell installs since the dialogs come
    // after the window base. Without one, CTextViewerWindow shows it.
    using TextViewer =
        std::function<void(int templateId, const std::wstring& title, const std::wstring& phonePath)>;
    // Any thread; an empty viewer puts the window base's own back.
    static void SetTextViewer(TextViewer viewer);

    CHelpSupport() = default;
    CHelpSupport(const CHelpSupport&) = default;
    CHelpSupport& operator=(const CHelpSupport&) = default;
    virtual ~CHelpSupport() = default;

    // Shows the help of GetHelpId() in the text viewer, modally, with no parent.
    virtual void ShowHelp();
    // Each window, dialog and page answers its own id.
    virtual std::wstring GetHelpId() { return std::wstring(kNoHelpId); }
    // "<program>\traductions\<id>_<language>.txt" into path when that file exists; path untouched and
    // false otherwise (also for an id or language that would leave the folder).
    virtual bool GetHelpFile(const std::wstring& id, const std::wstring& language, std::wstring& path);

    // The file ShowHelp shows: the chosen language, then "en", then "no_help" of the chosen language;
    // empty when even that is missing.
    std::wstring FindHelpPath();
    static int TemplateForOrientation(int orientation);

private:
    static std::mutex s_viewerLock;
    static TextViewer s_viewer; // guarded by s_viewerLock
};
