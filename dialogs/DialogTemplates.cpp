// CDialogTemplates: template choice by orientation.
#include "dialogs/DialogTemplates.h"

#include "windows/BaseWindow.h"

int CDialogTemplates::ForDialog(int orientation) const {
    switch (orientation) {
    case CBaseWindow::kOrientationPortrait:
        return m_portrait;
    case CBaseWindow::kOrientationLandscape:
        return m_landscape;
    case CBaseWindow::kOrientationSquare:
        return m_square;
    default:
        return kNoTemplate;
    }
}

int CDialogTemplates::ForPage(int orientation) const {
    const int chosen = ForDialog(orientation);
    return chosen != kNoTemplate ? chosen : m_portrait;
}

int CDialogTemplates::MainOrientation() {
    const CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    return mainWindow != nullptr ? mainWindow->GetOrientation() : CBaseWindow::kOrientationNone;
}
