// ICellHistoryListener: told the number of entries of the cell history after every addition and after
// it was emptied, on the thread that changed it.
#pragma once

class ICellHistoryListener {
public:
    virtual ~ICellHistoryListener() = default;
    virtual void OnEntryCount(int count) = 0;
};
