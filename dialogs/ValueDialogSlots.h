// CValueDialogSlots: puts the value dialogs into their CValueDialogs slots, so that the pages and the
// main window's pop-ups open the real dialogs.
#pragma once

class CValueDialogSlots {
public:
    // Fills every slot. Any thread; again is harmless.
    static void InstallAll();
};
