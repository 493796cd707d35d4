/*
 * Opens a fresh X connection for each query and turns a window's class or icon into plain C++
 * values. The icon lookup tries the _NET_WM_ICON property first and falls back to the WM_HINTS
 * pixmaps, and both paths fill the same Icon, one pixel at a time, row by row. The smart pointers
 * close the connection and free the images on every return path, while memory that Xlib hands out
 * as raw pointers is released with XFree once its contents are copied.
 */
#include "window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <memory>

namespace e2e::window {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// The channel of a TrueColor pixel under `mask`, widened to 8 bits.
int channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit, so the shift loop below would never find its end.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    // With mask 0xF800 the shift is 11 and the maximum 31, so a field of 16 gives 16 * 255 / 31 =
    // 131, and a full field gives exactly 255.
    return static_cast<int>(((pixel & mask) >> shift) * 255 / maximum);
}

std::optional<Icon> netWmIcon(Display* display, Window window) {
    // With True the atom is only looked up, not created; None means no client has ever named it,
    // so no window can carry the property.
    const Atom property = XInternAtom(display, "_NET_WM_ICON", True);
    if (property == None) {
        return std::nullopt;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success ||
        !data) {
        return std::nullopt;
    }
    // Format 32 comes as longs: width, height, then one ARGB value per pixel.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    std::optional<Icon> result;
    // A property of another type comes back with no items and fails here. A 16 by 16 icon needs 2
    // + 256 = 258 values; anything after the first image is ignored.
    if (format == 32 && count >= 2 && count >= 2 + values[0] * values[1]) {
        Icon icon;
        icon.width = static_cast<int>(values[0]);
        icon.height = static_cast<int>(values[1]);
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            const unsigned long argb = values[2 + i];
            // Alpha is reduced to a flag: 0x80FF0000 becomes opaque red, and only alpha 0 counts
            // as transparent.
            icon.pixels.push_back({(argb >> 24 & 0xff) != 0, static_cast<int>(argb >> 16 & 0xff),
                                   static_cast<int>(argb >> 8 & 0xff),
                                   static_cast<int>(argb & 0xff)});
        }
        result = icon;
    }
    XFree(data);
    return result;
}

ImagePtr pixmapImage(Display* display, Pixmap pixmap, unsigned& width, unsigned& height) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    if (!XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth)) {
        return nullptr;
    }
    return ImagePtr(XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap));
}

std::optional<Icon> hintsIcon(Display* display, Window window) {
    XWMHints* hints = XGetWMHints(display, window);
    if (!hints) {
        return std::nullopt;
    }
    const bool hasIcon = (hints->flags & IconPixmapHint) != 0;
    const Pixmap pixmap = hints->icon_pixmap;
    // Both ids are copied out before the hints are freed, and each is used only if its flag says
    // the field was set.
    const Pixmap mask = (hints->flags & IconMaskHint) ? hints->icon_mask : None;
    XFree(hints);
    unsigned width = 0, height = 0, maskWidth = 0, maskHeight = 0;
    const ImagePtr colours = hasIcon ? pixmapImage(display, pixmap, width, height) : nullptr;
    if (!colours) {
        return std::nullopt;
    }
    // Without a mask, or when it cannot be read, shape stays null and every pixel counts as
    // opaque.
    const ImagePtr shape =
        mask != None ? pixmapImage(display, mask, maskWidth, maskHeight) : nullptr;
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    Icon icon;
    icon.width = static_cast<int>(width);
    icon.height = static_cast<int>(height);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const unsigned long pixel = XGetPixel(colours.get(), x, y);
            // The mask may be smaller than the icon; pixels beyond its edge are transparent, and
            // the bounds are tested before XGetPixel reads the mask.
            const bool opaque =
                !shape || (x < static_cast<int>(maskWidth) && y < static_cast<int>(maskHeight) &&
                           XGetPixel(shape.get(), x, y) != 0);
            icon.pixels.push_back({opaque, channel(pixel, visual->red_mask),
                                   channel(pixel, visual->green_mask),
                                   channel(pixel, visual->blue_mask)});
        }
    }
    return icon;
}

} // namespace

std::string className(const std::string& displayName, unsigned long window) {
    const DisplayPtr display(XOpenDisplay(displayName.c_str()));
    if (!display) {
        return {};
    }
    XClassHint hint{};
    std::string result;
    if (XGetClassHint(display.get(), window, &hint)) {
        // The string is copied before the Xlib buffers behind it are freed.
        result = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

std::optional<Icon> icon(const std::string& displayName, unsigned long window) {
    const DisplayPtr display(XOpenDisplay(displayName.c_str()));
    if (!display) {
        return std::nullopt;
    }
    // A property that is present but malformed also yields nothing, so the hints are still tried.
    if (std::optional<Icon> fromProperty = netWmIcon(display.get(), window)) {
        return fromProperty;
    }
    return hintsIcon(display.get(), window);
}

} // namespace e2e::window
