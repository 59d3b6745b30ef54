#include <algorithm>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/controls.h"

namespace platform::user::controls {
namespace {

// Runs `plot(row, x)` for each surface pixel of a logical rectangle inside the DC's clip.
template <typename Plot>
void ForEachPixel(HDC dc, const RECT& rect, Plot plot) {
    gdi::DrawTarget target;
    if (!gdi::ResolveDrawTarget(dc, target) || target.surface == nullptr) return;
    RECT area = rect;
    OffsetRect(&area, target.origin.x, target.origin.y);
    RECT visible{};
    if (!IntersectRect(&visible, &area, &target.clip)) return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        uint32_t* row = target.surface->Row(y);
        for (int x = visible.left; x < visible.right; ++x) plot(row, x, x - target.origin.x, y - target.origin.y);
    }
    target.surface->MarkDirty(visible);
}

bool IsBreakable(char16_t c) { return c == u' '; }

}  // namespace

void Deflate(RECT& rect, int inset) {
    rect.left += inset;
    rect.top += inset;
    rect.right -= inset;
    rect.bottom -= inset;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const uint32_t pixel = gdi::PixelFromColor(color);
    ForEachPixel(dc, rect, [pixel](uint32_t* row, int x, int, int) { row[x] = pixel; });
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness) {
    const int t = thickness;
    FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + t}, color);
    FillSolid(dc, RECT{rect.left, rect.bottom - t, rect.right, rect.bottom}, color);
    FillSolid(dc, RECT{rect.left, rect.top + t, rect.left + t, rect.bottom - t}, color);
    FillSolid(dc, RECT{rect.right - t, rect.top + t, rect.right, rect.bottom - t}, color);
}

void DrawFocusDots(HDC dc, const RECT& rect) {
    const uint32_t pixel = gdi::PixelFromColor(kTextColor);
    ForEachPixel(dc, rect, [&](uint32_t* row, int x, int lx, int ly) {
        const bool edge = lx == rect.left || lx == rect.right - 1 || ly == rect.top || ly == rect.bottom - 1;
        if (edge && ((lx + ly) & 1) == 0) row[x] = pixel;
    });
}

void DrawSunkenEdge(HDC dc, const RECT& rect) {
    const RECT& r = rect;
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, kShadowColor);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kShadowColor);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kHighlightColor);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, kHighlightColor);
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, kTextColor);
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, kTextColor);
    FillSolid(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, kFaceColor);
    FillSolid(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, kFaceColor);
}

Label ParseLabel(std::u16string_view raw, bool processMarks) {
    Label label;
    if (!processMarks) {
        label.text = raw;
        return label;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        if (c == u'&' && i + 1 < raw.size() && raw[i + 1] == u'&') {
            label.text.push_back(u'&');
            ++i;
        } else if (c == u'&' || c == 0x1E) {
            if (i + 1 < raw.size()) label.underlined.push_back(label.text.size());
        } else if (c == 0x1F) {
            ++i;
        } else {
            label.text.push_back(c);
        }
    }
    return label;
}

std::vector<LineSpan> WrapLines(std::u16string_view text, int width) {
    std::vector<LineSpan> lines;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find(u'\n', lineStart);
        if (lineEnd == std::u16string_view::npos) lineEnd = text.size();
        size_t contentEnd = lineEnd;
        if (contentEnd > lineStart && text[contentEnd - 1] == u'\r') --contentEnd;
        // Fill the line word by word.
        size_t start = lineStart;
        do {
            size_t end = start, lastBreak = std::u16string_view::npos;
            int used = 0;
            while (end < contentEnd) {
                const int w = font::CharWidth(text[end]);
                if (used + w > width && end > start) break;
                if (IsBreakable(text[end])) lastBreak = end;
                used += w;
                ++end;
            }
            size_t next = end;
            if (end < contentEnd && lastBreak != std::u16string_view::npos && lastBreak > start) {
                end = lastBreak;
                next = lastBreak + 1;
            }
            lines.push_back(LineSpan{start, end - start});
            // Blanks where a line was broken do not start the next one.
            while (next < contentEnd && IsBreakable(text[next]) && end != contentEnd) ++next;
            start = next;
        } while (start < contentEnd);
        lineStart = lineEnd + 1;
    }
    return lines;
}

void DrawLabelLine(HDC dc, int x, int y, const Label& label, LineSpan span, COLORREF color) {
    const std::u16string_view line = std::u16string_view(label.text).substr(span.start, span.length);
    font::DrawTextLine(dc, x, y, line, color);
    for (size_t index : label.underlined) {
        if (index < span.start || index >= span.start + span.length) continue;
        const int left = x + font::TextWidth(line.substr(0, index - span.start));
        const int w = font::CharWidth(label.text[index]);
        FillSolid(dc, RECT{left, y + font::kLineHeight - 1, left + w, y + font::kLineHeight}, color);
    }
}

std::u16string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    const int copied = GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(text.data()), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::user::controls
