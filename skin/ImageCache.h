// The theme's images, each decoded once by name and shared, and their scaled copies, each made once per
// size. The caches own every bitmap they hand out: callers never delete one. GUI thread only.
#pragma once

#include <string>

#include "platform/ui/gdi/GdiHandle.h"

class CSkinXML;

// The bitmap of a theme image by its file name ("bluetooth.png"), "question.png" of the theme when the
// file cannot be loaded, null when neither can (and the next call for that name tries both again).
plat::ui::HBITMAP LoadImageCached(const std::wstring& name);
// The image stretched to width x height; the unscaled bitmap when it already has that size or cannot be
// measured; null when the image cannot be loaded.
plat::ui::HBITMAP LoadImageScaled(const std::wstring& name, int width, int height);

// The main window's skin reader, whose theme folder (by screen class) the cache loads from while it is
// set; the main window sets it when it is made and clears it (null) when it goes. Without it, images come
// from the theme's own folder.
void SetMainWindowSkin(CSkinXML* skin);
// Deletes every bitmap of both caches and empties them (at program end, after the last window is gone).
void DeleteCachedImages();
