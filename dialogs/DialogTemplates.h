// CDialogTemplates: the three templates of a dialog or page (portrait, landscape, square) and the one to
// open for the main window's orientation.
#pragma once

class CDialogTemplates {
public:
    // No dialog has this template: opening it fails.
    static constexpr int kNoTemplate = 0;

    constexpr CDialogTemplates(int portrait, int landscape, int square)
        : m_portrait(portrait), m_landscape(landscape), m_square(square) {}
    // A dialog with one template uses it in every orientation.
    constexpr explicit CDialogTemplates(int single) : CDialogTemplates(single, single, single) {}

    // A dialog's template for the orientation; kNoTemplate for any value but the three, so that a dialog
    // opened before the main window is laid out fails to open instead of guessing.
    int ForDialog(int orientation) const;
    // A page's: the portrait one for any other value.
    int ForPage(int orientation) const;
    // The same for the main window's orientation now (not laid out while there is no main window).
    int ForDialog() const { return ForDialog(MainOrientation()); }
    int ForPage() const { return ForPage(MainOrientation()); }

    static int MainOrientation();

private:
    int m_portrait;
    int m_landscape;
    int m_square;
};
