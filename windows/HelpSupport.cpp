// CHelpSupport: the help file's path with its fall-backs and the viewer it is shown in, sized by the
// main window's orientation.
#include "windows/HelpSupport.h"

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "windows/BaseWindow.h"
#include "windows/TextViewerWindow.h"

// Turns a help id and the language setting into the path of an existing text file and shows that
// file modally. ShowHelp takes the path from FindHelpPath, which tries GetHelpFile with up to
// three pairs of id and language, then picks a template by orientation and calls the installed
// viewer or, without one, CTextViewerWindow. The viewer slot is shared between threads, so it is
// read and written under s_viewerLock.
std::mutex CHelpSupport::s_viewerLock;
CHelpSupport::TextViewer CHelpSupport::s_viewer;

namespace {

// The id and the language name one file of the help folder: a separator or ".." would reach others.
bool IsPlainName(const std::wstring& name) {
    return !name.empty() && name.find_first_of(L"\\/") == std::wstring::npos &&
           name.find(L"..") == std::wstring::npos;
}

// Cuts silently: 250 characters plus a part of 20 leave the first 259. A path that lost its end
// this way normally names no file, so GetHelpFile then answers false.
void AppendLimited(std::wstring& path, std::wstring_view part) {
    path.append(part);
    if (path.size() > CHelpSupport::kMaxPathChars)
        path.resize(CHelpSupport::kMaxPathChars);
}

} // namespace

bool CHelpSupport::GetHelpFile(const std::wstring& id, const std::wstring& language, std::wstring& path) {
    if (!IsPlainName(id) || !IsPlainName(language)) {
        TraceLog(kTraceWarning, L"CHelpSupport::GetHelpFile: refused help %s_%s", id, language);
        return false;
    }
    std::wstring candidate;
    AppendLimited(candidate, VornUtils::GetCurrentDirectory());
    AppendLimited(candidate, kHelpFolder);
    AppendLimited(candidate, id);
    AppendLimited(candidate, L"_");
    AppendLimited(candidate, language);
    AppendLimited(candidate, kHelpExtension);
    if (!plat::FileExists(plat::HostPath(candidate)))
        return false;
    path = candidate;
    return true;
}

std::wstring CHelpSupport::FindHelpPath() {
    std::wstring language;
    CRegistrySettings::GetInstance()->GetString(Settings::kLanguage, language);
    const std::wstring id = GetHelpId();
    std::wstring path;
    // Each call runs only when the one before it failed: id "main" with language "fr" tries
    // main_fr.txt, main_en.txt, then no_help_fr.txt. The last result can be ignored because a
    // failed call leaves path empty.
    if (!GetHelpFile(id, language, path) && !GetHelpFile(id, std::wstring(kFallbackLanguage), path))
        GetHelpFile(std::wstring(kNoHelpId), language, path);
    return path;
}

int CHelpSupport::TemplateForOrientation(int orientation) {
    switch (orientation) {
    case CBaseWindow::kOrientationPortrait:
        return kTemplatePortrait;
    case CBaseWindow::kOrientationLandscape:
        return kTemplateLandscape;
    case CBaseWindow::kOrientationSquare:
        return kTemplateSquare;
    default:
        return 0;
    }
}

void CHelpSupport::SetTextViewer(TextViewer viewer) {
    std::lock_guard lock(s_viewerLock);
    s_viewer = std::move(viewer);
}

void CHelpSupport::ShowHelp() {
    const std::wstring path = FindHelpPath();
    const CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    const int templateId =
        TemplateForOrientation(mainWindow ? mainWindow->GetOrientation() : CBaseWindow::kOrientationNone);
    const std::wstring title = CTranslator::GetInstance()->GetText(L"DIALOG_HELP_TITLE");
    TextViewer viewer;
    {
        // Copied under the lock but called after its release: the viewer is modal, and a lock held
        // that long would block SetTextViewer until the help is closed.
        std::lock_guard lock(s_viewerLock);
        viewer = s_viewer;
    }
    if (viewer)
        viewer(templateId, title, path);
    else
        CTextViewerWindow::ShowModal(templateId, title, path);
}
