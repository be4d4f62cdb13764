// CMessageMgr: sends mail from one of the device's message stores (the mail accounts) and text messages
// through the SMS interface, and lists the stores for the choice of the account. It controls no device
// state: its status is never read or changed. Sends run on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Mgr.h"
#include "platform/device/Sms.h"

class CMessageMgr : public CMgr {
public:
    // The box shown when the chosen store is not there or lacks its entry id.
    static constexpr const wchar_t* kStoreMissingText = L"Store missing PR_ENTRYID!";
    static constexpr const wchar_t* kStoreMissingCaption = L"Error";
    // A new mail: unsent and from me.
    static constexpr int32_t kMailFlags = 40;
    static constexpr int32_t kMailStatus = 0x20000;
    // The longest number the SMS destination field takes beside its terminating zero.
    static constexpr size_t kSmsNumberMaxChars = plat::kSmsAddressChars - 1;

    CMessageMgr();
    ~CMessageMgr() override;

    static CMessageMgr* GetInstance();

    void Initialize() override {}
    int GetId() const override { return kIdMessages; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int, int) override {}
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}

    // Appends the display name of each store, in store-table order: a position in this list is what
    // SendMail takes as its account.
    virtual void GetMailAccounts(std::vector<std::wstring>& accounts);

    // One mail to every recipient of "to", from the store at position account.
    void SendMail(const std::wstring& to, const std::wstring& subject, const std::wstring& body, int account);
    void SendSms(const std::wstring& number, const std::wstring& text);

    // The addresses of a "to" text: each ends at a blank, a ";" or the end; empty ones are dropped.
    static std::vector<std::wstring> SplitRecipients(std::wstring_view to);
};
