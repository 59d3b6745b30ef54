#include "platform/wayland/wayland_backend.h"

#include <errno.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/batched_wait.h"
#include "platform/display/copy_stats.h"
#include "platform/display/nothing_shows.h"
#include "platform/wayland/bitmap_copy.h"
#include "platform/wayland/output_choice.h"
#include "platform/wayland/pointer_cursor.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/mirror_buffers.h"
#include "platform/wayland/toplevel_windows.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

using display::SayWhyNothingShows;

std::atomic<int> exitCodeOnLoss{1};

std::string DisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "wayland-0";
}

// Ends the process at once, touching nothing on the way out, as the X back end does when its
// server goes away. A compositor that refused a request says which.
[[noreturn]] void LeaveOnLostCompositor(wl_display* display) {
    const wl_interface* refused = nullptr;
    uint32_t id = 0;
    const uint32_t code = display != nullptr && wl_display_get_error(display) == EPROTO
                              ? wl_display_get_protocol_error(display, &refused, &id)
                              : 0;
    if (refused != nullptr) {
        SayWhyNothingShows("Wayland display " + DisplayName() + " refused a request of " + refused->name +
                           " (error " + std::to_string(code) + ")");
    } else {
        SayWhyNothingShows("lost the connection to Wayland display " + DisplayName());
    }
    // The system call itself: a sanitizer's _exit would first search the heap for leaks.
    syscall(SYS_exit_group, exitCodeOnLoss.load());
    _exit(exitCodeOnLoss.load());
}

// A frameless popup over the whole screen: a saver's window.
bool CoversScreen(const WindowView& view, SIZE screen) {
    const bool framed = (view.style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) != 0;
    return (view.style & WS_POPUP) != 0 && !framed && view.rect.left <= 0 && view.rect.top <= 0 &&
           view.rect.right >= screen.cx && view.rect.bottom >= screen.cy;
}

// The surface that covers an output while a saver's window is up.
struct Cover {
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    int logicalWidth = 0;  // as the compositor configured the surface
    int logicalHeight = 0;
    bool configured = false;
    bool closed = false;
    wl_callback* frame = nullptr;  // asked at the last commit, not yet done
    // What the surface shows: the mirror of the window `shows`, or black where that is null.
    std::shared_ptr<MirrorBuffers> pixels;
    HWND shows = nullptr;
};

// One output, and its cover.
struct Output {
    uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    OutputPlace place;
    int width = 0;   // the current mode, in physical pixels
    int height = 0;
    int scale = 1;
    bool rotated = false;  // turned a quarter: the mode's measures swap on screen
    bool announced = false;  // its first description is complete
    bool removed = false;    // unplugged: let go once the compositor's events are handled
    Cover cover;

    SIZE Physical() const { return rotated ? SIZE{height, width} : SIZE{width, height}; }
};

class WaylandBackend final : public Backend {
public:
    explicit WaylandBackend(EndSignals signals) : signals_(signals) {}

    ~WaylandBackend() override {
        display::PrintCopyStatsIfAsked();
        if (display_ == nullptr) return;
        toplevels_.reset();
        for (Output& output : outputs_) {
            DropSurface(output);
            wl_output_destroy(output.output);
        }
        input_.reset();
        cursor_.reset();
        if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
        if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
        if (wmBase_ != nullptr) xdg_wm_base_destroy(wmBase_);
        if (layerShell_ != nullptr) zwlr_layer_shell_v1_destroy(layerShell_);
        if (shm_ != nullptr) wl_shm_destroy(shm_);
        if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
        if (registry_ != nullptr) wl_registry_destroy(registry_);
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }

    SIZE ScreenSize() override {
        const Output* output = Connect() ? AnimationOutputOf() : nullptr;
        return output != nullptr ? output->Physical() : SIZE{0, 0};
    }

    // The output's whole factor (wl_output.scale), as Xft.dpi gives it on X: that of the output
    // at the layout's origin, where the screen's windows are placed; asked once, as the platform
    // lays its windows out at one scale.
    int InterfaceScale() override {
        if (interfaceScale_ == 0) {
            const Output* output = Connect() ? AnimationOutputOf() : nullptr;
            interfaceScale_ = output != nullptr ? output->scale : 1;
        }
        return interfaceScale_;
    }

    uint64_t Now() override { return MonotonicMs(); }

    bool WaitInput(uint64_t deadline, InputEvent& out) override {
        for (;;) {
            if (signals_.taken()) {
                out = InputEvent{};
                out.kind = InputKind::EndProgram;
                return true;
            }
            if (toplevels_ && toplevels_->Take(out)) return true;
            if (input_) input_->QueueRepeats(Now());
            if (input_ && input_->Take(out)) return true;
            const uint64_t now = Now();
            if (deadline <= now) return false;
            // A held key's next repeat wakes the wait too.
            const uint64_t until = input_ ? std::min(deadline, input_->NextRepeat()) : deadline;
            const uint64_t waitMs = until == UINT64_MAX ? UINT64_MAX : until - std::min(until, now);
            const int timeout = waitMs == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(waitMs, INT_MAX));
            if (display_ == nullptr) {
                signals_.wait(nullptr, 0, timeout);
                continue;
            }
            WaitForCompositor(timeout);
        }
    }

    POINT CursorPosition() override { return input_ ? input_->Pointer() : POINT{}; }

    // A Wayland client cannot move the pointer: the position is only noted.
    void MoveCursor(POINT screenPoint) override {
        if (input_) input_->NotePointer(screenPoint);
    }

    void ShowCursor(bool visible) override {
        cursorVisible_ = visible;
        if (input_) input_->ShowCursor(visible);
    }

    bool WindowCreated(HWND window) override {
        WindowView view;
        if (!ViewWindow(window, view)) return false;
        if ((view.style & WS_CHILD) != 0) return true;  // drawn into its top-level window's surface
        if (!Connect()) return false;
        if (!CoversScreen(view, ScreenSize())) {
            if (wmBase_ == nullptr) {
                SayWhyNothingShows("Wayland display " + DisplayName() + " has no xdg_wm_base to show a window with");
                return false;
            }
            Toplevels().Add(window);
            return true;
        }
        if (saver_ != nullptr) return true;
        saver_ = window;
        if (!CoverOutputs(window)) {
            UncoverOutputs();
            saver_ = nullptr;
            return false;
        }
        WindowChanged(window);
        return true;
    }

    void WindowDestroyed(HWND window) override {
        if (toplevels_) toplevels_->Remove(window);
        if (window != saver_) return;
        UncoverOutputs();
        saver_ = nullptr;
        wl_display_flush(display_);
    }

    // A saver's window shown, or given a new surface by a resize, is mirrored by the buffers of
    // its output's surface from then on, which get all of its pixels first.
    void WindowChanged(HWND window) override {
        if (toplevels_ && window != saver_) toplevels_->Update(window);
        WindowView view;
        Output* output = OutputShowing(window);
        if (output == nullptr || !ViewWindow(window, view) || (view.style & WS_VISIBLE) == 0) return;
        const PixelView pixels = WindowPixels(window);
        const std::shared_ptr<MirrorBuffers>& mirror = output->cover.pixels;
        if (pixels.pixels == nullptr || MirrorHolds(*mirror, window) || !AttachMirror(window, mirror)) return;
        mirror->Upload(pixels, RECT{0, 0, pixels.width, pixels.height}, POINT{0, 0});
    }

    // What the program drew in the window's own pixels goes into its mirror.
    void Present(HWND window) override {
        if (toplevels_ && window != saver_) {
            toplevels_->Present(window);
            return;
        }
        const RECT drawn = TakeWindowDrawn(window);
        Output* output = OutputShowing(window);
        if (output == nullptr || !MirrorHolds(*output->cover.pixels, window) || IsRectEmpty(&drawn)) return;
        output->cover.pixels->Upload(WindowPixels(window), drawn, POINT{drawn.left, drawn.top});
    }

    // Small bitmaps (sprites) are copied onto the saver's window straight into its buffers.
    std::shared_ptr<SurfaceMirror> MirrorBitmap(int width, int height) override {
        if (!usable_ || int64_t{width} * height >= BitmapCopy::kLargest) return nullptr;
        return std::make_shared<BitmapCopy>(width, height);
    }

    void Idle() override {
        display::CountBatch();
        if (display_ == nullptr) return;
        CommitWhatIsDue();
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) LeaveOnLostCompositor(display_);
    }

private:
    // The connection and the globals, made at the first call that needs the display. False, having
    // said why in one line, when the compositor cannot be reached or cannot show what we draw.
    bool Connect() {
        if (asked_) return display_ != nullptr && usable_;
        asked_ = true;
        display_ = wl_display_connect(nullptr);
        if (display_ == nullptr) {
            SayWhyNothingShows("cannot open Wayland display " + DisplayName() + WhyNot(errno));
            return false;
        }
        static const wl_registry_listener listener = {.global = &WaylandBackend::Global,
                                                      .global_remove = &WaylandBackend::GlobalRemoved};
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &listener, this);
        // The globals, then what each output tells of itself.
        if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
            SayWhyNothingShows("Wayland display " + DisplayName() + " broke off the connection");
            return false;
        }
        std::string lacking;
        if (compositor_ == nullptr) lacking = "no compositor";
        else if (shm_ == nullptr) lacking = "no shared-memory buffers";
        else if (layerShell_ == nullptr && wmBase_ == nullptr) lacking = "no shell to show a surface with";
        else if (AnimationOutputOf() == nullptr || AnimationOutputOf()->width <= 0) lacking = "no output";
        if (!lacking.empty()) {
            SayWhyNothingShows("Wayland display " + DisplayName() + " has " + lacking);
            return false;
        }
        usable_ = true;
        cursor_ = std::make_unique<PointerCursor>(compositor_, shm_, InterfaceScale());
        if (input_) input_->UseCursor(cursor_.get());
        return true;
    }

    ToplevelWindows& Toplevels() {
        if (!toplevels_) {
            toplevels_ = std::make_unique<ToplevelWindows>(
                ToplevelGlobals{compositor_, shm_, wmBase_, decorations_}, InterfaceScale());
        }
        return *toplevels_;
    }

    static std::string WhyNot(int error) {
        return error != 0 ? std::string(" (") + std::strerror(error) + ")" : "";
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* self = static_cast<WaylandBackend*>(data);
        const auto bind = [&](const wl_interface* wanted, uint32_t most) {
            return wl_registry_bind(registry, name, wanted, std::min(version, most));
        };
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            self->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
            static const xdg_wm_base_listener listener = {.ping = &WaylandBackend::Ping};
            xdg_wm_base_add_listener(self->wmBase_, &listener, self);
        } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
            self->decorations_ =
                static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
        } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
            self->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->input_) {
            // Listened to at once: the seat tells of its keyboard and pointer straight away.
            auto* seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
            self->input_ = std::make_unique<SeatInput>(
                seat,
                [self](wl_surface* surface, double x, double y, POINT& screen, HWND& window) {
                    return self->Locate(surface, x, y, screen, window);
                },
                [self](wl_surface* surface, double x, double y, uint32_t serial) {
                    return self->toplevels_ &&
                           self->toplevels_->PressOnBar(surface, x, y, self->input_->Seat(), serial);
                });
            self->input_->ShowCursor(self->cursorVisible_);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            Output& output = self->outputs_.emplace_back();
            output.name = name;
            output.output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
            static const wl_output_listener listener = {.geometry = &WaylandBackend::OutputGeometry,
                                                        .mode = &WaylandBackend::OutputMode,
                                                        .done = &WaylandBackend::OutputDone,
                                                        .scale = &WaylandBackend::OutputScale,
                                                        // Version 4's, not asked for.
                                                        .name = nullptr,
                                                        .description = nullptr};
            wl_output_add_listener(output.output, &listener, self);
        }
    }

    // An output unplugged takes its surface with it, once the events are handled: letting go of a
    // window's mirror may draw.
    static void GlobalRemoved(void* data, wl_registry*, uint32_t name) {
        for (Output& output : static_cast<WaylandBackend*>(data)->outputs_) {
            if (output.name == name) output.removed = true;
        }
    }

    // Outputs unplugged go; an output plugged in while a saver's window is up is covered black.
    void FollowOutputs() {
        for (auto it = outputs_.begin(); it != outputs_.end();) {
            if (!it->removed) {
                ++it;
                continue;
            }
            DropSurface(*it, true);
            wl_output_destroy(it->output);
            it = outputs_.erase(it);
        }
        if (saver_ == nullptr) return;
        for (Output& output : outputs_) {
            if (output.announced && output.cover.surface == nullptr && output.width > 0 && !MakeSurface(output)) {
                DropSurface(output);
            }
        }
    }

    static void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

    static Output* OutputOf(void* data, const wl_output* wanted) {
        for (Output& output : static_cast<WaylandBackend*>(data)->outputs_) {
            if (output.output == wanted) return &output;
        }
        return nullptr;
    }

    static void OutputGeometry(void* data, wl_output* wlOutput, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                               const char*, int32_t transform) {
        if (Output* output = OutputOf(data, wlOutput)) {
            output->place = OutputPlace{x, y, true};
            output->rotated = (transform & 1) != 0;  // 90 and 270 degrees, flipped or not
        }
    }

    static void OutputMode(void* data, wl_output* wlOutput, uint32_t flags, int32_t width, int32_t height, int32_t) {
        Output* output = OutputOf(data, wlOutput);
        if (output != nullptr && (flags & WL_OUTPUT_MODE_CURRENT) != 0) {
            output->width = width;
            output->height = height;
        }
    }

    static void OutputDone(void* data, wl_output* wlOutput) {
        if (Output* output = OutputOf(data, wlOutput)) output->announced = true;
    }

    static void OutputScale(void* data, wl_output* wlOutput, int32_t factor) {
        if (Output* output = OutputOf(data, wlOutput)) output->scale = std::max(factor, 1);
    }

    Output* AnimationOutputOf() {
        std::vector<OutputPlace> places;
        for (const Output& output : outputs_) places.push_back(output.place);
        const int index = AnimationOutput(places);
        return index < 0 ? nullptr : &outputs_[static_cast<size_t>(index)];
    }

    // A surface over every output, the window's pixels on the animation output and black on the
    // others; false, having said why, when the compositor will not show them.
    bool CoverOutputs(HWND window) {
        Output* animation = AnimationOutputOf();
        for (Output& output : outputs_) {
            if (!MakeSurface(output, &output == animation ? window : nullptr)) return false;
        }
        // Each surface waits for its first configure before anything is attached.
        for (int round = 0; round < 8 && !AllConfigured(); ++round) {
            if (wl_display_roundtrip(display_) < 0) LeaveOnLostCompositor(display_);
        }
        for (Output& output : outputs_) {
            if (output.cover.closed || !output.cover.configured) {
                SayWhyNothingShows("Wayland display " + DisplayName() + " refused to show a surface");
                return false;
            }
        }
        return true;
    }

    bool AllConfigured() const {
        return std::all_of(outputs_.begin(), outputs_.end(),
                           [](const Output& output) { return output.cover.configured || output.cover.closed; });
    }

    void UncoverOutputs() {
        for (Output& output : outputs_) DropSurface(output);
    }

    bool MakeSurface(Output& output, HWND shows = nullptr) {
        const SIZE size = output.Physical();
        output.cover.shows = shows;
        output.cover.pixels = std::make_shared<MirrorBuffers>(
            size.cx, size.cy, [shm = shm_](int width, int height) { return ShmBuffer::Make(shm, width, height); },
            [this] { return AwaitCompositor(); });
        output.cover.surface = wl_compositor_create_surface(compositor_);
        if (output.cover.surface == nullptr) return false;
        if (viewporter_ != nullptr) output.cover.viewport = wp_viewporter_get_viewport(viewporter_, output.cover.surface);
        if (layerShell_ != nullptr) {
            // The overlay layer is above panels and fullscreen windows, and takes the keyboard.
            output.cover.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, output.cover.surface, output.output,
                                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "screensaver");
            static const zwlr_layer_surface_v1_listener listener = {.configure = &WaylandBackend::LayerConfigure,
                                                                    .closed = &WaylandBackend::LayerClosed};
            zwlr_layer_surface_v1_add_listener(output.cover.layer, &listener, this);
            zwlr_layer_surface_v1_set_anchor(output.cover.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            // Over the whole output, whatever room panels keep for themselves.
            zwlr_layer_surface_v1_set_exclusive_zone(output.cover.layer, -1);
            zwlr_layer_surface_v1_set_keyboard_interactivity(output.cover.layer,
                                                             ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        } else {
            output.cover.xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, output.cover.surface);
            static const xdg_surface_listener surfaceListener = {.configure = &WaylandBackend::XdgConfigure};
            xdg_surface_add_listener(output.cover.xdgSurface, &surfaceListener, this);
            output.cover.toplevel = xdg_surface_get_toplevel(output.cover.xdgSurface);
            static const xdg_toplevel_listener toplevelListener = {.configure = &WaylandBackend::ToplevelConfigure,
                                                                   .close = &WaylandBackend::ToplevelClose,
                                                                   // Later versions', not asked for.
                                                                   .configure_bounds = nullptr,
                                                                   .wm_capabilities = nullptr};
            xdg_toplevel_add_listener(output.cover.toplevel, &toplevelListener, this);
            xdg_toplevel_set_app_id(output.cover.toplevel, program_invocation_short_name);
            xdg_toplevel_set_fullscreen(output.cover.toplevel, output.output);
        }
        wl_surface_commit(output.cover.surface);
        return true;
    }

    // `keepPixels`: the window lives on, and takes back what only the surface showed.
    void DropSurface(Output& output, bool keepPixels = false) {
        if (output.cover.pixels) {
            DetachMirror(*output.cover.pixels, keepPixels);
            output.cover.pixels->Forget();
        }
        if (output.cover.frame != nullptr) wl_callback_destroy(output.cover.frame);
        if (output.cover.viewport != nullptr) wp_viewport_destroy(output.cover.viewport);
        if (output.cover.layer != nullptr) zwlr_layer_surface_v1_destroy(output.cover.layer);
        if (output.cover.toplevel != nullptr) xdg_toplevel_destroy(output.cover.toplevel);
        if (output.cover.xdgSurface != nullptr) xdg_surface_destroy(output.cover.xdgSurface);
        if (output.cover.surface != nullptr) wl_surface_destroy(output.cover.surface);
        output.cover = Cover{};
    }

    Output* OutputOfSurface(const wl_surface* surface) {
        for (Output& output : outputs_) {
            if (output.cover.surface == surface && surface != nullptr) return &output;
        }
        return nullptr;
    }

    // The surface now has its size: it is shown from its next commit.
    void Configured(Output& output, int width, int height) {
        if (width > 0) output.cover.logicalWidth = width;
        if (height > 0) output.cover.logicalHeight = height;
        const SIZE physical = output.Physical();
        if (output.cover.logicalWidth <= 0) output.cover.logicalWidth = physical.cx / output.scale;
        if (output.cover.logicalHeight <= 0) output.cover.logicalHeight = physical.cy / output.scale;
        // Physical pixels one to one: the viewport maps the buffer onto the surface, or else the
        // whole factor does.
        if (output.cover.viewport != nullptr) {
            wp_viewport_set_destination(output.cover.viewport, output.cover.logicalWidth, output.cover.logicalHeight);
        } else {
            wl_surface_set_buffer_scale(output.cover.surface, output.scale);
        }
        const bool first = !output.cover.configured;
        output.cover.configured = true;
        // A surface is shown from its first buffer: black where nothing is drawn yet.
        if (first && !output.cover.pixels->HasDrawing()) output.cover.pixels->DrawWhole();
    }

    static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                               uint32_t height) {
        auto* self = static_cast<WaylandBackend*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        for (Output& output : self->outputs_) {
            if (output.cover.layer == layer) self->Configured(output, static_cast<int>(width), static_cast<int>(height));
        }
    }

    static void LayerClosed(void* data, zwlr_layer_surface_v1* layer) {
        for (Output& output : static_cast<WaylandBackend*>(data)->outputs_) {
            if (output.cover.layer == layer) output.cover.closed = true;
        }
    }

    static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height, wl_array*) {
        for (Output& output : static_cast<WaylandBackend*>(data)->outputs_) {
            if (output.cover.toplevel == toplevel) {
                output.cover.logicalWidth = width > 0 ? width : output.cover.logicalWidth;
                output.cover.logicalHeight = height > 0 ? height : output.cover.logicalHeight;
            }
        }
    }

    // A fullscreen toplevel's size comes with its own configure; the surface's ends the sequence.
    static void XdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<WaylandBackend*>(data);
        xdg_surface_ack_configure(surface, serial);
        for (Output& output : self->outputs_) {
            if (output.cover.xdgSurface == surface) self->Configured(output, 0, 0);
        }
    }

    // Closing is the user's input's to do, as on the platform: the request is refused.
    static void ToplevelClose(void*, xdg_toplevel*) {}

    // Puts what was drawn on the output's surface, at most once per frame the compositor shows and
    // never into a buffer it still reads; what cannot go now goes when the frame is done.
    void Commit(Output& output) {
        Cover& cover = output.cover;
        ShmBuffer* buffer = nullptr;
        std::vector<RECT> damage;
        if (!cover.configured || cover.frame != nullptr || !cover.pixels->TakeCommit(buffer, damage)) return;
        wl_surface_attach(cover.surface, buffer->Buffer(), 0, 0);
        for (const RECT& r : damage) {
            wl_surface_damage_buffer(cover.surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        static const wl_callback_listener listener = {.done = &WaylandBackend::FrameDone};
        cover.frame = wl_surface_frame(cover.surface);
        wl_callback_add_listener(cover.frame, &listener, this);
        wl_surface_commit(cover.surface);
        if (cover.shows != nullptr) display::CountPresent();
    }

    // The window's drawing held for the refresh goes into its buffers when its surface may take a
    // commit; then every surface commits what it has.
    void CommitWhatIsDue() {
        FollowOutputs();
        const Output* animation = saver_ != nullptr ? OutputShowing(saver_) : nullptr;
        if (animation != nullptr && animation->cover.configured && animation->cover.frame == nullptr && HoldsCopies()) {
            SendHeldCopies();
        }
        for (Output& output : outputs_) {
            if (output.cover.surface != nullptr) Commit(output);
        }
        if (toplevels_) toplevels_->CommitWaiting();
    }

    Output* OutputShowing(HWND window) {
        for (Output& output : outputs_) {
            if (window != nullptr && output.cover.shows == window && output.cover.pixels) return &output;
        }
        return nullptr;
    }

    static void FrameDone(void* data, wl_callback* callback, uint32_t) {
        for (Output& output : static_cast<WaylandBackend*>(data)->outputs_) {
            if (output.cover.frame == callback) output.cover.frame = nullptr;
        }
        wl_callback_destroy(callback);
    }

    // Sends what was asked, waits for the compositor's events (or a signal, or the timeout) and
    // handles them; then commits what was held for a frame.
    void WaitForCompositor(int timeoutMs) {
        ReadCompositor(timeoutMs);
        CommitWhatIsDue();
    }

    // While every buffer of a surface is held: the compositor's events, until a termination signal.
    bool AwaitCompositor() {
        if (signals_.taken()) return false;
        ReadCompositor(-1);
        return !signals_.taken();
    }

    void ReadCompositor(int timeoutMs) {
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) LeaveOnLostCompositor(display_);
        }
        // Events already read may have freed a window's frame for what waits: it goes before the wait.
        if (toplevels_) toplevels_->CommitWaiting();
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            LeaveOnLostCompositor(display_);
        }
        // After a batched wait the socket is read straight away, without a poll to ask whether
        // anything came: it does not block, and a read that finds nothing costs what the poll would.
        bool readable = true;
        if (display::BatchesEvents(timeoutMs)) {
            signals_.wait(nullptr, 0, timeoutMs);
        } else {
            const int files[] = {wl_display_get_fd(display_)};
            readable = (signals_.wait(files, 1, timeoutMs) & 1u) != 0;
        }
        if (!readable) {
            wl_display_cancel_read(display_);
        } else if (wl_display_read_events(display_) < 0) {
            LeaveOnLostCompositor(display_);
        }
        if (wl_display_dispatch_pending(display_) < 0) LeaveOnLostCompositor(display_);
    }

    // A point of one of our surfaces (surface coordinates) on the screen, whose origin is the
    // animation output's corner.
    bool Locate(wl_surface* surface, double x, double y, POINT& screen, HWND& window) {
        if (toplevels_ && toplevels_->Locate(surface, x, y, screen, window)) return true;
        const Output* output = OutputOfSurface(surface);
        const Output* animation = AnimationOutputOf();
        if (output == nullptr || animation == nullptr || output->cover.logicalWidth <= 0 || output->cover.logicalHeight <= 0) {
            return false;
        }
        const SIZE physical = output->Physical();
        const double across = static_cast<double>(physical.cx) / output->cover.logicalWidth;
        const double down = static_cast<double>(physical.cy) / output->cover.logicalHeight;
        screen.x = static_cast<LONG>((x + output->place.x - animation->place.x) * across);
        screen.y = static_cast<LONG>((y + output->place.y - animation->place.y) * down);
        window = saver_;
        return true;
    }

    EndSignals signals_;
    bool asked_ = false;
    bool usable_ = false;
    bool cursorVisible_ = true;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    std::vector<Output> outputs_;
    std::unique_ptr<SeatInput> input_;
    std::unique_ptr<PointerCursor> cursor_;
    std::unique_ptr<ToplevelWindows> toplevels_;
    int interfaceScale_ = 0;  // 0: not asked yet
    HWND saver_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeWaylandBackend(EndSignals signals) { return std::make_unique<WaylandBackend>(signals); }

void SetExitCodeOnLostCompositor(int code) { exitCodeOnLoss.store(code); }

}  // namespace platform::wayland
