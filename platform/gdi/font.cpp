#include "platform/gdi/font.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::font {
namespace {

constexpr int kGlyphRows = 16;

// The Japanese build of Unifont first; the plain one has the same layout.
constexpr const char* kFontFiles[] = {"/usr/share/unifont/unifont_jp.hex", "/usr/share/unifont/unifont.hex"};

// An 8-pixel glyph occupies the high byte of each row, so both widths are tested with the same
// masks.
struct Glyph {
    int width = 8;
    std::array<uint16_t, kGlyphRows> rows{};  // bit 15 is the leftmost pixel
};

// Marks of the Japanese system's label texts: they take no room and show nothing.
bool IsInvisibleMark(char16_t c) { return c == 0x1E || c == 0x1F; }

// What the font would give when its file is missing: full width for the East Asian wide ranges.
bool IsWide(char16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Draws a one-pixel frame in rows 2 to 13, leaving a blank column at either side. At width 8 the
// frame spans columns 1 to 6: 0x7E00 for the top and bottom rows, 0x4200 for those between.
Glyph EmptyBox(char16_t c) {
    Glyph g;
    g.width = IsWide(c) ? 16 : 8;
    const int right = g.width - 2;
    for (int r = 2; r <= 13; ++r) {
        uint16_t bits = 0;
        for (int col = 1; col <= right; ++col) {
            if (r == 2 || r == 13 || col == 1 || col == right) bits = static_cast<uint16_t>(bits | (0x8000u >> col));
        }
        g.rows[static_cast<size_t>(r)] = bits;
    }
    return g;
}

// The .hex file is read once, on the first glyph asked for; each glyph is decoded when first used.
class GlyphSource {
public:
    explicit GlyphSource(std::vector<std::string> files) : files_(std::move(files)) {}

    const Glyph& Get(char16_t c) {
        auto found = cache_.find(c);
        if (found != cache_.end()) return found->second;
        try {
            return cache_.emplace(c, Decode(c)).first->second;
        } catch (const std::bad_alloc&) {
            // No room to keep it: decoded again at each use.
            uncached_ = Decode(c);
            return uncached_;
        }
    }

private:
    // Without the memory for the file, every glyph is an empty box.
    void Load() {
        loaded_ = true;
        try {
            Read();
        } catch (const std::bad_alloc&) {
            std::string().swap(contents_);
            std::vector<uint32_t>().swap(offsets_);
        }
    }

    void Read() {
        for (const std::string& path : files_) {
            std::ifstream file(path, std::ios::binary);
            if (!file) continue;
            contents_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (!file.bad()) break;
            contents_.clear();
        }
        offsets_.assign(0x10000, 0);
        // Lines of "XXXX:" and 32 or 64 hex digits; code points above the BMP are not needed.
        size_t pos = 0;
        while (pos < contents_.size()) {
            size_t end = contents_.find('\n', pos);
            if (end == std::string::npos) end = contents_.size();
            const size_t colon = contents_.find(':', pos);
            if (colon == pos + 4 && colon < end) {
                uint32_t code = 0;
                bool valid = true;
                for (size_t i = pos; i < colon; ++i) {
                    const int v = HexValue(contents_[i]);
                    valid = valid && v >= 0;
                    code = code * 16 + static_cast<uint32_t>(v < 0 ? 0 : v);
                }
                if (valid) offsets_[code] = static_cast<uint32_t>(colon + 1);
            }
            pos = end + 1;
        }
    }

    Glyph Decode(char16_t c) {
        if (!loaded_) Load();
        const uint32_t offset = offsets_.empty() ? 0 : offsets_[c];
        if (offset == 0) return EmptyBox(c);
        size_t digits = 0;
        while (offset + digits < contents_.size() && HexValue(contents_[offset + digits]) >= 0) ++digits;
        if (digits != 32 && digits != 64) return EmptyBox(c);
        Glyph g;
        g.width = digits == 32 ? 8 : 16;
        const size_t perRow = digits / kGlyphRows;
        for (size_t r = 0; r < kGlyphRows; ++r) {
            uint32_t bits = 0;
            for (size_t i = 0; i < perRow; ++i) {
                bits = bits * 16 + static_cast<uint32_t>(HexValue(contents_[offset + r * perRow + i]));
            }
            g.rows[r] = static_cast<uint16_t>(g.width == 8 ? bits << 8 : bits);
        }
        return g;
    }

    std::vector<std::string> files_;
    bool loaded_ = false;
    std::string contents_;
    std::vector<uint32_t> offsets_;  // position of each glyph's digits; 0 when absent
    std::unordered_map<char16_t, Glyph> cache_;
    Glyph uncached_;
};

std::unique_ptr<GlyphSource>& Source() {
    static std::unique_ptr<GlyphSource> source;
    return source;
}

GlyphSource& Glyphs() {
    auto& source = Source();
    if (!source) {
        try {
            source = std::make_unique<GlyphSource>(std::vector<std::string>(std::begin(kFontFiles), std::end(kFontFiles)));
        } catch (const std::bad_alloc&) {
            static GlyphSource none{{}};  // no file: empty boxes; the next call tries again
            return none;
        }
    }
    return *source;
}

}  // namespace

int LineHeight() { return kGlyphRows * InterfaceScale(); }

int BaseUnitX() { return 8 * InterfaceScale(); }

int BaseUnitY() { return kGlyphRows * InterfaceScale(); }

// The marks count for nothing here just as DrawTextLine skips them, so the measured width matches
// the drawn one.
int CharWidth(char16_t c) {
    if (IsInvisibleMark(c)) return 0;
    return Glyphs().Get(c).width * InterfaceScale();
}

int TextWidth(std::u16string_view text) {
    int width = 0;
    for (char16_t c : text) width += CharWidth(c);
    return width;
}

// Dropping the old source discards its cached glyphs too, so none of them carry over to the new
// file.
void UseFontFileForTests(const char* path) {
    Source().reset();
    if (path) Source() = std::make_unique<GlyphSource>(std::vector<std::string>{path});
}

void DrawTextLine(HDC dc, int x, int y, std::u16string_view text, COLORREF color) {
    gdi::DrawTarget target;
    if (!gdi::ResolveDrawTarget(dc, target, false) || target.surface == nullptr) return;
    gdi::Surface& surface = *target.surface;
    const uint32_t pixel = gdi::PixelFromColor(color);
    const RECT& clip = target.clip;
    const int scale = InterfaceScale();
    RECT drawn{};
    int left = target.origin.x + x;
    const int top = target.origin.y + y;
    // Text on an opaque box that is a held fill (a frame rate over a saver's frame) is drawn over
    // the fill made in the client's pixels, and goes to the display after it; otherwise the held
    // drawing is sent and the surface read back first.
    const RECT line{left, top, left + TextWidth(text), top + LineHeight()};
    RECT box{};
    const bool overHeldFill = IntersectRect(&box, &line, &clip) && gdi::MakeHeldFillUnder(surface, box);
    if (!overHeldFill) surface.Fetch();
    for (char16_t c : text) {
        if (IsInvisibleMark(c)) continue;
        const Glyph& g = Glyphs().Get(c);
        for (int sy = std::max<int>(top, clip.top); sy < std::min<int>(top + kGlyphRows * scale, clip.bottom); ++sy) {
            const uint16_t bits = g.rows[static_cast<size_t>((sy - top) / scale)];
            if (bits == 0) continue;
            uint32_t* row = surface.Row(sy);
            for (int sx = std::max<int>(left, clip.left); sx < std::min<int>(left + g.width * scale, clip.right); ++sx) {
                if (bits & (0x8000u >> ((sx - left) / scale))) row[sx] = pixel;
            }
        }
        RECT cell{left, top, left + g.width * scale, top + kGlyphRows * scale};
        UnionRect(&drawn, &drawn, &cell);
        left += g.width * scale;
    }
    RECT dirty{};
    if (!IntersectRect(&dirty, &drawn, &clip)) return;
    if (overHeldFill) {
        gdi::HoldClientDrawing(surface, dirty);
    } else {
        surface.MarkDirty(dirty);
    }
}

}  // namespace platform::font
