// Prints where every visible top-level window is, as a person sees it on Windows 10 and later,
// one line each: "x y width height<TAB>caption", the caption in UTF-8. The Windows check reads it
// under Wine, where the X window manager draws frames of its own round what Wine shows.
//
// What a person sees is the window less the invisible borders it is resized by (at the left, the
// right and the bottom), as the desktop window manager tells. Where it does not (Wine has none),
// those borders are the whole frame at those sides, as Windows 10 draws it.

#include <windows.h>

#include <dwmapi.h>

#include <cstdio>
#include <string>

namespace {

RECT visibleFrame(HWND window)
{
    RECT frame;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
        return frame;
    GetWindowRect(window, &frame);
    RECT client;
    GetClientRect(window, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    return {topLeft.x, frame.top, bottomRight.x, bottomRight.y};
}

std::string utf8(const wchar_t *text, int length)
{
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), int(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

BOOL CALLBACK printWindow(HWND window, LPARAM)
{
    wchar_t caption[256];
    const int length = GetWindowTextW(window, caption, 256);
    if (!IsWindowVisible(window) || length == 0)
        return TRUE;
    const RECT frame = visibleFrame(window);
    std::printf("%ld %ld %ld %ld\t%s\n", frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top, utf8(caption, length).c_str());
    return TRUE;
}

} // namespace

int main()
{
    EnumWindows(printWindow, 0);
    return 0;
}
