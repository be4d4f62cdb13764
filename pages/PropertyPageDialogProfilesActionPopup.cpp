// CPropertyPageDialogProfiles: the pop-up of a tapped action: delete it, choose its days, give it
// another value (with the main window's device button images) or edit its operands.
#include <memory>
#include <optional>

#include "data/DB.h"
#include "data/TableActions.h"
#include "dialogs/ButtonOption.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/ValueDialogs.h"
#include "dialogs/WeekDaysDialog.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "platform/ui/Windowing.h"
#include "windows/BaseWindow.h"
#include "windows/ButtonOwnDrawImage.h"

using namespace plat::ui;

namespace {

constexpr int kSaved = 1;
constexpr int kRingerOn = 2;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CTableActions& Actions() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    return *db->GetActions();
}

// The main window's device button that reads this skin id, or null (no main window, or none such).
CButtonOwnDrawImage* DeviceButton(const wchar_t* skinId) {
    const CBaseWindow* main = CBaseWindow::GetMainWindow();
    if (main == nullptr)
        return nullptr;
    for (IOwnerDrawButton* button : main->GetButtonList()) {
        auto* image = dynamic_cast<CButtonOwnDrawImage*>(button);
        if (image != nullptr && image->GetConfigId() == skinId)
            return image;
    }
    return nullptr;
}

// Whether the dialog that edits the kind's operands is there.
bool HasOperandsDialog(int kind) {
    switch (kind) {
    case CStrAction::kKindSendMail:
    case CStrAction::kKindSendSms:
        return CValueDialogs::Has<CValueDialogs::Message>();
    case CStrAction::kKindRingTone:
        return CValueDialogs::Has<CValueDialogs::RingTone>();
    case CStrAction::kKindBacklight:
        return CValueDialogs::Has<CValueDialogs::Backlight>();
    default:
        return false;
    }
}

} // namespace

std::vector<CPropertyPageDialogProfiles::ActionOption> CPropertyPageDialogProfiles::ActionOptions(int kind) {
    std::vector<ActionOption> options = {{kOptionDelete, T(L"DELETE"), L"action_delete", false},
                                         {kOptionDays, T(L"DAYS"), L"schedule", false}};
    const auto values = [&](const wchar_t* skinId, std::initializer_list<std::pair<int, std::wstring>> list) {
        for (const auto& [id, caption] : list)
            options.push_back({id, caption, skinId, true});
    };
    switch (kind) {
    case CStrAction::kKindBluetooth:
        values(L"bt", {{0, T(L"OFF")}, {1, T(L"ON")}, {2, T(L"BT DISCOVERABLE")}});
        break;
    case CStrAction::kKindWifi:
        values(L"wifi", {{0, T(L"OFF")}, {1, T(L"ON")}});
        break;
    case CStrAction::kKindPhone:
        values(L"phone", {{1, T(L"OFF")}, {0, T(L"ON")}});
        break;
    case CStrAction::kKindRinger:
        values(L"speaker", {{0, T(L"MUTE")}, {1, T(L"VIBRATE")}, {kRingerOn, T(L"ON")}});
        break;
    case CStrAction::kKindBand:
        values(L"band", {{1, T(L"BAND 2G")}, {2, T(L"BAND 3G")}, {0, L"AUTO"}});
        break;
    case CStrAction::kKindConnections:
        values(L"connections", {{0, T(L"DISABLE")}, {1, T(L"DISCONNECTED")}, {2, T(L"CONNECTED")}});
        break;
    default:
        break;
    }
    // Without its dialog there is nothing to edit.
    if (HasOperandsDialog(kind))
        options.push_back({kOptionEdit, T(L"NO CHANGE"), L"action_edit", false});
    return options;
}

void CPropertyPageDialogProfiles::OnActionClicked(plat::db::Oid actionOid) {
    CStrAction action;
    action.SetOid(actionOid);
    if (!Actions().FindAndFill(action))
        return;

    const CBaseWindow* main = CBaseWindow::GetMainWindow();
    const HINSTANCE instance = main != nullptr ? main->GetHInstance() : HINSTANCE{};
    COptionDialog popup(T(L"SELECT OPTION"), 0, 0, 0, 0, GetHWND(), nullptr);
    for (const ActionOption& made : ActionOptions(action.GetId())) {
        auto option = std::make_unique<CButtonOption>(
            &popup, COptionDialog::kOptionWidth, COptionDialog::kOptionHeight, instance, nullptr,
            made.caption.c_str(), made.id, true, true, COptionDialog::kOptionMargin);
        CButtonOwnDrawImage* source = made.isValue ? DeviceButton(made.skinId) : nullptr;
        if (source != nullptr) {
            option->SetImageSource(source);
            option->SetStatus(made.id);
        }
        option->SetConfigId(made.skinId);
        option->GetConfigFromXML();
        popup.AddOption(std::move(option));
    }
    const HWND page = GetHWND();
    EnableWindow(page, false);
    // ShowModal enables the page again however the pop-up ends, made or not.
    const int result = popup.Create(instance, L"", SW_SHOW) ? popup.ShowModal() : COptionDialog::kCancelId;
    if (!IsWindowEnabled(page))
        EnableWindow(page, true);
    if (result == COptionDialog::kCancelId)
        return;

    bool stored = true;
    switch (result) {
    case kOptionDelete:
        Actions().DeleteRecord(action);
        break;
    case kOptionDays: {
        int mask = action.GetIntOp2();
        stored = RunWeekDaysDialog(mask) == CWeekDaysDialog::kResultSaved;
        action.SetIntOp2(mask);
        break;
    }
    case kOptionEdit:
        stored = EditActionOperands(action);
        break;
    default:
        if (action.GetId() == CStrAction::kKindRinger && result == kRingerOn) {
            // A cancelled level keeps the earlier one; the ringer itself is left as it is.
            if (const std::optional<int> level = AskRingerLevel())
                action.SetIntOp3(*level);
        }
        action.SetIntOp1(result);
        break;
    }
    if (stored) {
        if (result != kOptionDelete)
            Actions().Update(action);
        SetModified();
    }
    RefreshActions();
}

bool CPropertyPageDialogProfiles::EditActionOperands(CStrAction& action) {
    const HWND page = GetHWND();
    switch (action.GetId()) {
    case CStrAction::kKindSendMail:
    case CStrAction::kKindSendSms: {
        CValueDialogs::Message values{action.GetSzOp1(), action.GetSzOp2(), action.GetSzOp3(),
                                      action.GetId() == CStrAction::kKindSendSms};
        if (CValueDialogs::Open(page, values) != kSaved)
            return false;
        action.SetSzOp1(values.to);
        action.SetSzOp2(values.subject);
        action.SetSzOp3(values.text);
        return true;
    }
    case CStrAction::kKindBacklight: {
        const int levels = action.GetIntOp1();
        CValueDialogs::Backlight values{levels & 0xFFFF, (levels >> 16) & 0xFFFF};
        if (CValueDialogs::Open(page, values) != kSaved)
            return false;
        action.SetIntOp1((values.batteryLevel & 0xFFFF) | ((values.acLevel & 0xFFFF) << 16));
        return true;
    }
    case CStrAction::kKindRingTone: {
        CValueDialogs::RingTone values{action.GetSzOp3(), action.GetSzOp1(), action.GetSzOp2(),
                                       action.GetIntOp1()};
        if (CValueDialogs::Open(page, values) != kSaved)
            return false;
        action.SetSzOp1(values.filePath);
        action.SetSzOp2(values.ringScript);
        action.SetSzOp3(values.displayName);
        action.SetIntOp1(values.volume);
        return true;
    }
    default:
        return false;
    }
}
