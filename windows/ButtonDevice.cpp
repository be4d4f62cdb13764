// CButtonDevice: the image of a look and press state with its skin values, the extra image set read from
// the skin and loaded at creation, and the translated status words.
#include "windows/ButtonDevice.h"

#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"
#include "windows/BaseWindow.h"

using namespace plat::ui;

CButtonDevice::CButtonDevice(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                             const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                             const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* extra,
                             const wchar_t* caption, int id, bool stretch, bool transparent, int margin,
                             const wchar_t* overlay, const wchar_t* extraPressedId,
                             const wchar_t* extraUnpressedId)
    : CButtonOwnDrawImage(parent, x, y, width, height, instance, offUnpressed, offPressed, onPressed,
                          onUnpressed, disabled, caption, id, stretch, transparent, margin, overlay),
      m_extraPressedId(extraPressedId), m_extraUnpressedId(extraUnpressedId) {
    const std::wstring extraName = extra != nullptr ? std::wstring(extra) : std::wstring();
    m_extraImages[kExtraPressed].fileName = extraName;
    m_extraImages[kExtraUnpressed].fileName = extraName;
}

HBITMAP CButtonDevice::GetImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                                int& b) {
    const CSkinImage* skin = nullptr;
    HBITMAP bitmap;
    switch (LookFor(m_status.load())) {
    case Look::kOff:
        skin = &m_images[pressed ? kOffPressed : kOffUnpressed];
        bitmap = m_bitmaps[pressed ? kOffPressed : kOffUnpressed];
        break;
    case Look::kOn:
        skin = &m_images[pressed ? kOnPressed : kOnUnpressed];
        bitmap = m_bitmaps[pressed ? kOnPressed : kOnUnpressed];
        break;
    case Look::kExtra:
        skin = &m_extraImages[pressed ? kExtraPressed : kExtraUnpressed];
        bitmap = m_extraBitmaps[pressed ? kExtraPressed : kExtraUnpressed];
        break;
    case Look::kDisabled:
    default:
        skin = &m_images[kDisabled];
        bitmap = m_bitmaps[kDisabled];
        break;
    }
    width = skin->rectangle.cx;
    height = skin->rectangle.cy;
    x = skin->rectangle.x;
    y = skin->rectangle.y;
    r = skin->colour.r;
    g = skin->colour.g;
    b = skin->colour.b;
    return bitmap;
}

std::wstring CButtonDevice::GetTextStatus() {
    const wchar_t* key = TextKeyFor(m_status.load());
    if (std::wstring(key) == kUnknownText)
        return key;
    return CTranslator::GetInstance()->GetText(key);
}

void CButtonDevice::GetConfigFromXMLChild() {
    if (!HasExtraSet())
        return;
    CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    CBaseWindow* owner = mainWindow != nullptr ? mainWindow : m_parent;
    CSkinXML* skin = owner != nullptr ? owner->GetSkin() : nullptr;
    if (skin == nullptr)
        return;
    skin->ReadImage(&m_extraImages[kExtraPressed],
                    m_element.childWithAttribute(L"image", L"id", m_extraPressedId));
    skin->ReadImage(&m_extraImages[kExtraUnpressed],
                    m_element.childWithAttribute(L"image", L"id", m_extraUnpressedId));
}

void CButtonDevice::LoadImagesChild() {
    if (!HasExtraSet())
        return;
    for (const ExtraImage image : {kExtraPressed, kExtraUnpressed}) {
        const std::wstring& name = m_extraImages[image].fileName;
        m_extraBitmaps[image] = LoadImageCached(name);
        if (!m_extraBitmaps[image])
            throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR LOADING"), name);
    }
}
