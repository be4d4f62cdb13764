// CCachedImage: one scaled copy of a theme image kept by the image cache: the bitmap, its size and the
// name of the image it was made from. Two entries are the same when name, width and height are.
#pragma once

#include <string>

#include "platform/ui/gdi/GdiHandle.h"

class CCachedImage {
public:
    CCachedImage(plat::ui::HBITMAP bitmap, int width, int height, std::wstring name)
        : m_bitmap(bitmap), m_width(width), m_height(height), m_name(std::move(name)) {}
    CCachedImage(const CCachedImage&) = default;
    CCachedImage& operator=(const CCachedImage&) = default;
    virtual ~CCachedImage() = default;

    plat::ui::HBITMAP GetBitmap() const { return m_bitmap; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::wstring& GetName() const { return m_name; }

    // Names compare exactly, letter case included.
    bool Matches(const std::wstring& name, int width, int height) const {
        return m_width == width && m_height == height && m_name == name;
    }
    friend bool operator==(const CCachedImage& a, const CCachedImage& b) {
        return a.Matches(b.m_name, b.m_width, b.m_height);
    }

private:
    plat::ui::HBITMAP m_bitmap;
    int m_width = 0;
    int m_height = 0;
    std::wstring m_name;
};
