#include "platform/x11/x11_mirrors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/display/copy_stats.h"
#include "platform/x11/x11_host_events.h"
#include "platform/x11/x11_shared_pixels.h"

namespace platform::x11 {

struct X11Connection {
    Display* display = nullptr;  // the windows' own, so that our requests stay in order with theirs
    Window root = 0;
    Visual* visual = nullptr;
    GC gc = nullptr;
    int damageEvents = -1;  // the Damage extension's first event, -1 without it
    std::vector<X11Mirror*> windows;  // the window mirrors that follow others' drawing
};

namespace {

// X's coordinates and sizes are 16-bit.
constexpr int kLargestSide = 32767;
// Rows repeated further than this many ways cost more in requests than they save: a sprite's rows
// grown some 30 times over.
constexpr size_t kMostRowPuts = 32;
// Nor are rows repeated fewer times than this on average: each put costs the server a clip of a
// band for each row it puts, which outweighs the client's copies of short runs (KOPARU2's squares
// at 800x600 but for the largest).
constexpr int kFewestRepeats = 6;

// Never destroyed: the back end, and bitmaps still alive, use it until the process has ended.
std::shared_ptr<X11Connection>& Connection() {
    static auto* connection = new std::shared_ptr<X11Connection>();
    return *connection;
}

// A window whose pixels are 32-bit words 0x00RRGGBB, as our surfaces' are.
bool HoldsOurPixels(Display* display, Window window, XWindowAttributes& attributes) {
    if (std::endian::native != std::endian::little || ImageByteOrder(display) != LSBFirst) return false;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.depth != 24) return false;
    const Visual* visual = attributes.visual;
    // SDL takes a DirectColor visual where there is one, with a colour map of identity ramps: its
    // pixels mean what a TrueColor visual's do.
    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
        visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool words = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == 24) words = formats[i].bits_per_pixel == 32;
    }
    if (formats != nullptr) XFree(formats);
    return words;
}

// An image header over the client's own pixels, for Xlib to send from.
bool ImageOf(const PixelView& pixels, XImage& image) {
    image = XImage{};
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels.pixels);
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = pixels.stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    return XInitImage(&image) != 0;
}

// Set when window pixels were asked of the server; the next flush sends them, a present.
bool windowDrawn = false;

// How many of our stretches of drawing are remembered: reports come in well before this many more.
constexpr size_t kOwnDrawingKept = 32;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void Sent(display::CopyKind kind, const RECT& part, bool toWindow) {
    display::CountCopy(kind, Width(part), Height(part));
    if (toWindow) windowDrawn = true;
}

}  // namespace

X11Mirror::X11Mirror(std::shared_ptr<X11Connection> connection, unsigned long drawable, bool ownsPixmap)
    : connection_(std::move(connection)), drawable_(drawable), ownsPixmap_(ownsPixmap) {}

X11Mirror::~X11Mirror() {
    if (ownsPixmap_ && Usable()) XFreePixmap(connection_->display, drawable_);
    Forget();
}

void X11Mirror::Forget() {
    // The window's damage object goes with the window.
    if (connection_) std::erase(connection_->windows, this);
    if (!ownsPixmap_) drawable_ = 0;
}

bool X11Mirror::Usable() const { return drawable_ != 0 && connection_ && connection_->display != nullptr; }

bool X11Mirror::WatchForeignDrawing() {
    if (!Usable() || ownsPixmap_ || connection_->damageEvents < 0) return false;
    // One report each time the damage goes from none to some: after we clear it, the first drawing.
    damage_ = XDamageCreate(connection_->display, drawable_, XDamageReportNonEmpty);
    if (damage_ == 0) return false;
    connection_->windows.push_back(this);
    return true;
}

void X11Mirror::Drawing() {
    if (damage_ == 0 || drawing_) return;
    drawing_ = true;
    drawingSince_ = NextRequest(connection_->display);
}

void X11Mirror::EndOwnDrawing() {
    if (damage_ == 0 || !Usable()) return;
    const unsigned long ended = NextRequest(connection_->display);
    if (damageWatch_.ClearsAtEnd(drawing_, showsView_)) XDamageSubtract(connection_->display, damage_, None, None);
    if (!drawing_) return;
    // A report of this drawing may still come, from damage cleared before it.
    ownDrawing_.push_back(OwnDrawing{drawingSince_, ended});
    if (ownDrawing_.size() > kOwnDrawingKept) ownDrawing_.pop_front();
    drawing_ = false;
}

bool X11Mirror::ForeignDrawing(unsigned long serial) const {
    // A report carries the serial of our request that the server was at when the drawing was done:
    // one at the request that cleared the damage came after it.
    if (drawing_ && serial >= drawingSince_) return false;
    for (const OwnDrawing& own : ownDrawing_) {
        if (serial >= own.first && serial < own.cleared) return false;
    }
    return true;
}

bool X11Mirror::Upload(const PixelView& from, const RECT& part, POINT to) {
    if (!Usable()) return false;
    XImage image;
    if (!ImageOf(from, image)) return false;
    Display* display = connection_->display;
    Drawing();
    if (XShmSegmentInfo* segment = AttachedSegment(display, from.pixels)) {
        image.obdata = reinterpret_cast<char*>(segment);
        // The server reads the pixels where they are: the client draws on them again only after it has.
        PutShared(display, drawable_, connection_->gc, image, segment, part.left, part.top, to.x, to.y,
                  static_cast<unsigned>(Width(part)), static_cast<unsigned>(Height(part)));
        Sent(display::CopyKind::SharedUpload, part, !ownsPixmap_);
        return true;
    }
    XPutImage(display, drawable_, connection_->gc, &image, part.left, part.top, to.x, to.y, Width(part),
              Height(part));
    Sent(display::CopyKind::Upload, part, !ownsPixmap_);
    return true;
}

bool X11Mirror::ReadBack(const PixelView& into, const RECT& part) {
    if (!Usable()) return false;
    XImage* image = XGetImage(connection_->display, drawable_, part.left, part.top, Width(part), Height(part),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const bool ours = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->width == Width(part) &&
                      image->height == Height(part);
    if (ours) {
        for (int y = 0; y < Height(part); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
            uint32_t* out = into.Row(part.top + y) + part.left;
            // The server's padding byte is not ours to keep.
            for (int x = 0; x < Width(part); ++x) out[x] = row[x] & 0xFFFFFFu;
        }
        display::CountCopy(display::CopyKind::ReadBack, Width(part), Height(part));
    }
    XDestroyImage(image);
    return ours;
}

bool X11Mirror::CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) {
    auto* other = dynamic_cast<X11Mirror*>(&source);
    if (other == nullptr || !Usable() || !other->Usable() || other->connection_ != connection_) return false;
    Drawing();
    XCopyArea(connection_->display, other->drawable_, drawable_, connection_->gc, from.x, from.y, Width(to), Height(to),
              to.left, to.top);
    Sent(display::CopyKind::ServerCopy, to, !ownsPixmap_);
    return true;
}

bool X11Mirror::Fill(const RECT& part, uint32_t pixel) {
    if (!Usable()) return false;
    Drawing();
    XSetForeground(connection_->display, connection_->gc, pixel);
    XFillRectangle(connection_->display, drawable_, connection_->gc, part.left, part.top, Width(part), Height(part));
    Sent(display::CopyKind::ServerFill, part, !ownsPixmap_);
    return true;
}

bool X11Mirror::UploadRows(const PixelView& from, int left, int right, const int32_t* rows, int count, POINT to) {
    if (!Usable() || count <= 0 || right <= left) return false;
    Display* display = connection_->display;
    XShmSegmentInfo* segment = AttachedSegment(display, from.pixels);
    XImage image;
    if (segment == nullptr || !ImageOf(from, image)) return false;
    image.obdata = reinterpret_cast<char*>(segment);
    int shown = 1;  // rows that show a row of their own
    for (int i = 1; i < count; ++i) shown += rows[i] != rows[i - 1];
    if (count < kFewestRepeats * shown) return false;
    // The distances, and for each the rows at it as bands of consecutive rows.
    std::vector<int> distances;
    for (int i = 0; i < count; ++i) {
        const int distance = to.y + i - rows[i];
        if (std::find(distances.begin(), distances.end(), distance) != distances.end()) continue;
        if (distances.size() == kMostRowPuts) return false;
        distances.push_back(distance);
    }
    const int width = right - left;
    std::vector<XRectangle> bands;
    Drawing();
    for (const int distance : distances) {
        bands.clear();
        int first = -1, last = -1;  // of the rows at this distance
        for (int i = 0; i < count; ++i) {
            if (to.y + i - rows[i] != distance) continue;
            if (!bands.empty() && bands.back().y + bands.back().height == to.y + i) {
                ++bands.back().height;
            } else {
                bands.push_back(XRectangle{static_cast<short>(to.x), static_cast<short>(to.y + i),
                                           static_cast<unsigned short>(width), 1});
            }
            if (first < 0) first = i;
            last = i;
        }
        XSetClipRectangles(display, connection_->gc, 0, 0, bands.data(), static_cast<int>(bands.size()), YXBanded);
        PutShared(display, drawable_, connection_->gc, image, segment, left, rows[first], to.x, to.y + first,
                  static_cast<unsigned>(width), static_cast<unsigned>(last - first + 1));
    }
    XSetClipMask(display, connection_->gc, None);
    Sent(display::CopyKind::SharedRows, RECT{0, 0, width, count}, !ownsPixmap_);
    return true;
}

std::shared_ptr<X11Mirror> MirrorWindow(Display* display, Window drawable) {
    XWindowAttributes attributes{};
    if (display == nullptr || drawable == 0 || !HoldsOurPixels(display, drawable, attributes)) return nullptr;
    std::shared_ptr<X11Connection>& connection = Connection();
    if (!connection) {
        XGCValues values{};
        values.graphics_exposures = False;  // a copy from a pixmap never needs any
        GC gc = XCreateGC(display, drawable, GCGraphicsExposures, &values);
        if (gc == nullptr) return nullptr;
        connection = std::make_shared<X11Connection>();
        connection->display = display;
        connection->root = attributes.root;
        connection->visual = attributes.visual;
        connection->gc = gc;
        int events = 0, errors = 0;
        if (XDamageQueryExtension(display, &events, &errors)) connection->damageEvents = events;
    }
    if (connection->display != display || connection->root != attributes.root) return nullptr;
    auto mirror = std::make_shared<X11Mirror>(connection, drawable, false);
    mirror->WatchForeignDrawing();
    return mirror;
}

std::shared_ptr<SurfaceMirror> MirrorPixmap(int width, int height) {
    const std::shared_ptr<X11Connection>& connection = Connection();
    if (!connection || connection->display == nullptr || width <= 0 || height <= 0 || width > kLargestSide ||
        height > kLargestSide) {
        return nullptr;
    }
    Display* display = connection->display;
    const Pixmap pixmap = XCreatePixmap(display, connection->root, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 24);
    // The round trip tells whether the server made it: a refusal (BadAlloc) is dropped by our
    // error handler and leaves no pixmap to describe.
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth)) return nullptr;
    return std::make_shared<X11Mirror>(connection, pixmap, true);
}

void SharePixelsWithX11() { SetPixelMemory(SharedPixelMemory()); }

bool FlushMirrors() {
    const std::shared_ptr<X11Connection>& connection = Connection();
    if (!connection || connection->display == nullptr) return false;
    for (X11Mirror* window : connection->windows) window->EndOwnDrawing();
    FlushHost(connection->display);
    const bool presented = windowDrawn;
    if (presented) display::CountPresent();
    windowDrawn = false;
    return presented;
}

X11Mirror* ForeignlyDrawnMirror(const XEvent& event) {
    const std::shared_ptr<X11Connection>& connection = Connection();
    if (!connection || connection->damageEvents < 0) return nullptr;
    if (event.type != connection->damageEvents + XDamageNotify) return nullptr;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    for (X11Mirror* window : connection->windows) {
        if (window->Drawable() == damage.drawable) return window->ForeignDrawing(damage.serial) ? window : nullptr;
    }
    return nullptr;
}

void CloseMirrors() {
    std::shared_ptr<X11Connection>& connection = Connection();
    if (!connection) return;
    if (connection->display != nullptr) {
        XFreeGC(connection->display, connection->gc);
        XFlush(connection->display);
    }
    ForgetSharedPixelsDisplay();
    connection->display = nullptr;
    connection.reset();
}

}  // namespace platform::x11
