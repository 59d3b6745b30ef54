/*
 * Turns a control's raw text into what is shown: the marks are taken out first, the remaining text
 * is cut into spans that fit a pixel width, and the spans are drawn one by one. Underlines and
 * spans both index the text without its marks, so a span must come from wrapping the same label
 * that is drawn. No state is kept between calls.
 */
#include "platform/gdi/font.h"
#include "platform/user/controls.h"

namespace platform::user::controls {
namespace {

bool IsBreakable(char16_t c) { return c == u' '; }

}  // namespace

Label ParseLabel(std::u16string_view raw, bool processMarks) {
    Label label;
    if (!processMarks) {
        label.text = raw;
        return label;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        // Tested before the single '&', which would otherwise take the first of the pair as a
        // mark.
        if (c == u'&' && i + 1 < raw.size() && raw[i + 1] == u'&') {
            label.text.push_back(u'&');
            ++i;
        } else if (c == u'&' || c == 0x1E) {
            // The length so far is the index where the next character will land; a mark at the
            // very end has nothing to underline.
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
                // The first character is taken even when too wide, so each pass moves on and the
                // loop ends.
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
        // After the last line this exceeds the size and ends the loop; empty text still gives one
        // empty line.
        lineStart = lineEnd + 1;
    }
    return lines;
}

void DrawLabelLine(HDC dc, int x, int y, const Label& label, LineSpan span, COLORREF color) {
    const std::u16string_view line = std::u16string_view(label.text).substr(span.start, span.length);
    font::DrawTextLine(dc, x, y, line, color);
    for (size_t index : label.underlined) {
        // Indexes count from the start of the whole text, so those of other lines are passed over.
        if (index < span.start || index >= span.start + span.length) continue;
        const int left = x + font::TextWidth(line.substr(0, index - span.start));
        const int w = font::CharWidth(label.text[index]);
        FillSolid(dc, RECT{left, y + font::LineHeight() - 1, left + w, y + font::LineHeight()}, color);
    }
}

}  // namespace platform::user::controls
