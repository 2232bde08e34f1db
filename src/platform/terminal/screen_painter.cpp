#include "platform/terminal/screen_painter.h"

#include "platform/console/cp437.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint8_t CharOf(std::uint16_t cell) { return static_cast<std::uint8_t>(cell & 0xFF); }
std::uint8_t AttrOf(std::uint16_t cell) { return static_cast<std::uint8_t>(cell >> 8); }

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

char* PutSmall(char* at, int n) {
    if (n >= 100) *at++ = static_cast<char>('0' + n / 100 % 10);
    if (n >= 10) *at++ = static_cast<char>('0' + n / 10 % 10);
    *at++ = static_cast<char>('0' + n % 10);
    return at;
}

// The longest cursor move: CSI row ; column H.
constexpr int MaxMoveBytes = 10;
// The most one row of cells can take, or one piece written colour by colour: every cell
// with its own colour change, a move before every other cell, one more colour change.
// (Eight plain cells written at once take eight bytes, no more than their share.)
constexpr int MaxRowBytes =
    ScreenCols * (MaxSgrBytes + MaxGlyphBytes) + ScreenCols / 2 * MaxMoveBytes + MaxSgrBytes;

// The bytes of a picture, gathered in a buffer on the stack and added to the caller's
// string in a few large appends: a picture is thousands of bytes, most of them written
// one at a time. Counts the bytes of its colour changes on the way.
struct PictureBytes {
    std::string& out;
    char* at = buffer;
    std::size_t sgrBytes = 0;
    char buffer[2 * MaxRowBytes];

    explicit PictureBytes(std::string& to) : out(to) {}
    ~PictureBytes() { Flush(); }
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;

    // Room at `at` for one row (MaxRowBytes).
    void MakeRoomForRow() {
        if (at > buffer + sizeof buffer - MaxRowBytes) Flush();
    }
    void Flush() {
        out.append(buffer, static_cast<std::size_t>(at - buffer));
        at = buffer;
    }
    // Writes at `to` (at or beyond `at`) a colour change; returns its end.
    char* Sgr(char* to, int from, std::uint8_t attr, const PaintStyle& style) {
        char* const end = PutSgr(to, from, attr, style);
        sgrBytes += static_cast<std::size_t>(end - to);
        return end;
    }
};

// The terminal row of screen row y (1-based).
int TerminalRow(const ScreenPlace& place, int y) {
    return (place.hiddenRow > 0 && y > place.hiddenRow ? y - 1 : y) + place.top;
}

int GlyphBytes(std::uint8_t c, Charset charset) {
    if ((c >= 0x20 && c < 0x7F) || charset != Charset::Utf8) return 1;
    const char32_t cp = Cp437ToUnicode(c);
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

// True when a cell shows nothing but its background: a blank, except where it is marked
// by reverse video on a terminal without colour, which shows its bold and blink too.
bool OnlyBackgroundShows(std::uint16_t cell, const PaintStyle& style) {
    if (!BlankGlyph(CharOf(cell))) return false;
    return !(style.noColour && style.highlight == 7 && (AttrOf(cell) & 0x70) != 0);
}

// The attribute the terminal needs for a cell: one that shows only its background may
// keep the foreground and blink already in force.
int NeededAttr(int inForce, std::uint16_t cell, const PaintStyle& style) {
    const std::uint8_t attr = AttrOf(cell);
    if (inForce < 0 || !OnlyBackgroundShows(cell, style)) return attr;
    return (inForce & 0x8F) | (attr & 0x70);
}

int NeededAttr(const ShownScreen& shown, std::uint16_t cell, const PaintStyle& style) {
    return NeededAttr(shown.attr, cell, style);
}

void MoveTo(ShownScreen& shown, int x, int y, PictureBytes& bytes) {
    if (shown.curY == y && shown.curX == x) return;
    char* at = bytes.at;
    *at++ = '\x1B';
    *at++ = '[';
    const int column = x + shown.place.left, row = TerminalRow(shown.place, y);
    if (shown.curY == y && shown.curX != 0) {
        if (column > 1) at = PutSmall(at, column);
        *at++ = 'G';
    } else {
        if (row > 1 || column > 1) at = PutSmall(at, row);
        if (column > 1) {
            *at++ = ';';
            at = PutSmall(at, column);
        }
        *at++ = 'H';
    }
    bytes.at = at;
    shown.curX = x;
    shown.curY = y;
}

// What the cells that need nothing but their byte look like under the attribute in
// force (none while it is not known): a printable ASCII character (0x20..0x7E) in that
// attribute, which is the cell minus `printable` below 0x5F; and a blank (0x20) on its
// background, whatever its foreground and blink, which is the cell & 0x70FF equal to
// `blank` (a blank keeps the foreground in force: see NeededAttr).
struct PlainCells {
    unsigned printable = 0x10000;   // none: below every cell
    unsigned blank = 0xFFFF;        // none: above every cell & 0x70FF

    PlainCells(int inForce, const PaintStyle& style) {
        if (inForce < 0) return;
        printable = static_cast<unsigned>(inForce << 8 | 0x20);
        if (!(style.noColour && style.highlight == 7)) blank = static_cast<unsigned>((inForce & 0x70) << 8 | 0x20);
    }
    bool Plain(std::uint16_t cell) const { return cell - printable < 0x5F || (cell & 0x70FFu) == blank; }
};

// How many cells of `row` from x on are plain, up to eight, their characters written at
// `at` (room for eight bytes, of which only those count). The attribute in force is known.
int PutPlainCells(const std::uint16_t* row, int x, const PlainCells& plain, char* at) {
#if defined(__SSE2__)
    // Eight cells at once. Cell - printable below 0x5F, as a signed comparison of
    // cell - (printable ^ 0x8000) with 0x5F - 0x8000.
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i shifted = _mm_sub_epi16(cells, _mm_set1_epi16(static_cast<short>(plain.printable ^ 0x8000)));
    const __m128i printable = _mm_cmplt_epi16(shifted, _mm_set1_epi16(static_cast<short>(0x5F - 0x8000)));
    const __m128i blank = _mm_cmpeq_epi16(_mm_and_si128(cells, _mm_set1_epi16(0x70FF)),
                                          _mm_set1_epi16(static_cast<short>(plain.blank)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(printable, blank)));
    const __m128i chars = _mm_packus_epi16(_mm_and_si128(cells, _mm_set1_epi16(0xFF)), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), chars);
    return mask == 0xFFFF ? 8 : __builtin_ctz(~mask) / 2;
#else
    int n = 0;
    for (; n < 8 && plain.Plain(row[x + n]); ++n) at[n] = static_cast<char>(row[x + n] & 0xFF);
    return n;
#endif
}

// Writes the cells [from, to) of a row, the terminal's cursor standing on the first.
void WriteRun(ShownScreen& shown, const std::uint16_t* row, int from, int to, const PaintStyle& style,
              PictureBytes& bytes) {
    char* at = bytes.at;
    int attr = shown.attr;
    PlainCells plain(attr, style);
    int x = from;
    while (x < to) {
        const std::uint16_t cell = row[x++];
        if (plain.Plain(cell)) {
            *at++ = static_cast<char>(cell & 0xFF);
            // Where one is plain, the next ones mostly are too: eight at a time.
            for (int n = 8; n == 8 && x + 8 <= to; x += n, at += n) n = PutPlainCells(row, x, plain, at);
            continue;
        }
        // A cell in the attribute in force needs no colour change, whatever it shows.
        if (AttrOf(cell) != attr) {
            const int needed = NeededAttr(attr, cell, style);
            if (needed != attr) at = bytes.Sgr(at, attr, static_cast<std::uint8_t>(needed), style);
            attr = needed;
            plain = PlainCells(attr, style);
        }
        const std::uint8_t c = CharOf(cell);
        if (c >= 0x20 && c < 0x7F)
            *at++ = static_cast<char>(c);
        else
            at = PutGlyph(at, c, style.charset);
    }
    bytes.at = at;
    shown.attr = attr;
    // Past the last column the cursor's place depends on the terminal's width and
    // wrapping: not known.
    shown.curX = to >= ScreenCols ? 0 : to + 1;
}

// The bytes it takes to rewrite the unchanged cells [from, to) of a row in place, or -1
// when that would need a colour change.
int BridgeCost(const ShownScreen& shown, const std::uint16_t* row, int from, int to, const PaintStyle& style) {
    int bytes = 0;
    for (int x = from; x < to; ++x) {
        if (NeededAttr(shown, row[x], style) != shown.attr) return -1;
        bytes += GlyphBytes(CharOf(row[x]), style.charset);
    }
    return bytes;
}

// True when two cells look different: those that show only their background look alike
// whatever their foreground.
bool LooksDifferent(std::uint16_t a, std::uint16_t b, const PaintStyle& style) {
    if (a == b) return false;
    if (OnlyBackgroundShows(a, style) && OnlyBackgroundShows(b, style)) return ((a ^ b) & 0x7000) != 0;
    return true;
}

void PaintRow(ShownScreen& shown, const std::uint16_t* row, const std::uint16_t* old, int y,
              bool whole, const PaintStyle& style, PictureBytes& out) {
    out.MakeRoomForRow();
    if (whole) {
        MoveTo(shown, 1, y, out);
        WriteRun(shown, row, 0, ScreenCols, style, out);
        return;
    }
    auto changed = [&](int x) { return LooksDifferent(row[x], old[x], style); };
    int x = 0;
    while (x < ScreenCols) {
        if (!changed(x)) {
            ++x;
            continue;
        }
        MoveTo(shown, x + 1, y, out);
        while (x < ScreenCols) {
            if (changed(x)) {
                int end = x + 1;
                while (end < ScreenCols && changed(end)) ++end;
                WriteRun(shown, row, x, end, style, out);
                x = end;
                continue;
            }
            int next = x;
            while (next < ScreenCols && !changed(next)) ++next;
            if (next == ScreenCols) break;
            const int moveCost = 3 + Digits(next + 1);   // CSI x G
            const int bridge = BridgeCost(shown, row, x, next, style);
            if (bridge < 0 || bridge > moveCost) break;
            WriteRun(shown, row, x, next, style, out);
            x = next;
        }
    }
}

// ---- Painting colour by colour ----
//
// With 24-bit colour an SGR spells out its colours in RGB (up to 21 bytes for one
// colour, where a cursor move on the same row takes 4 or 5), and with 256 colours as an
// index (up to 10), so a row whose colours alternate is cheaper written colour by colour: every run in the colour in force, then
// the next colour, and so on. PaintScreen builds such a picture both ways and sends the
// shorter. The 16-colour SGRs are no stand-ins for either: they show the terminal's own
// palette, which its theme may set to anything.

// A run of changed cells on one row that can be written under one attribute.
struct Piece {
    std::int16_t y;          // 1-based row
    std::int8_t x0, x1;      // 0-based columns [x0, x1)
    std::uint8_t attr;       // the attribute of its cells; only the background counts
                             // while blankOnly
    bool blankOnly;          // all blanks: any foreground will do
    std::int16_t nextSame;   // the next piece (in reading order) of the same bucket, or -1
};

// Pieces for the exact attributes 0..255, then one bucket per background for the
// all-blank pieces.
constexpr int Buckets = 256 + 8;

// The pieces of one picture in reading order (about 20 KB, on the stack).
struct PieceList {
    Piece pieces[ScreenCells];
    bool done[ScreenCells];
    int count;
    std::int16_t head[Buckets];
    std::int16_t tail[Buckets];
    std::int16_t buckets[Buckets];   // the buckets that have pieces
    int bucketCount;
};

int Background(int attr) { return (attr >> 4) & 7; }

int BucketOf(const Piece& piece) { return piece.blankOnly ? 256 + Background(piece.attr) : piece.attr; }

bool Joins(const Piece& piece, std::uint16_t cell) {
    const std::uint8_t attr = AttrOf(cell);
    if (BlankGlyph(CharOf(cell)) || piece.blankOnly) return Background(attr) == Background(piece.attr);
    return attr == piece.attr;
}

void CutPieces(const ShownScreen& shown, const ScreenPicture& picture, bool whole, const PaintStyle& style,
               PieceList& list) {
    list.count = 0;
    for (int y = 1; y <= ScreenRows; ++y) {
        if (y == picture.place.hiddenRow) continue;
        const int offset = (y - 1) * ScreenCols;
        const std::uint16_t* row = picture.cells + offset;
        const std::uint16_t* old = shown.cells + offset;
        if (!whole && std::memcmp(row, old, ScreenCols * 2) == 0) continue;
        Piece* open = nullptr;
        for (int x = 0; x < ScreenCols; ++x) {
            if (!whole && !LooksDifferent(row[x], old[x], style)) {
                open = nullptr;
                continue;
            }
            const std::uint16_t cell = row[x];
            // The common case first: the attribute of the piece it follows.
            if (open && !open->blankOnly && AttrOf(cell) == open->attr) {
                open->x1 = static_cast<std::int8_t>(x + 1);
                continue;
            }
            if (open && Joins(*open, cell)) {
                if (open->blankOnly && !BlankGlyph(CharOf(cell))) {
                    open->attr = AttrOf(cell);
                    open->blankOnly = false;
                }
                open->x1 = static_cast<std::int8_t>(x + 1);
                continue;
            }
            open = &list.pieces[list.count++];
            *open = Piece{static_cast<std::int16_t>(y), static_cast<std::int8_t>(x),
                          static_cast<std::int8_t>(x + 1), AttrOf(cell), BlankGlyph(CharOf(cell)), -1};
        }
    }
    std::fill(std::begin(list.head), std::end(list.head), std::int16_t{-1});
    list.bucketCount = 0;
    for (int i = 0; i < list.count; ++i) {
        list.done[i] = false;
        const int bucket = BucketOf(list.pieces[i]);
        if (list.head[bucket] < 0) {
            list.head[bucket] = static_cast<std::int16_t>(i);
            list.buckets[list.bucketCount++] = static_cast<std::int16_t>(bucket);
        } else {
            list.pieces[list.tail[bucket]].nextSame = static_cast<std::int16_t>(i);
        }
        list.tail[bucket] = static_cast<std::int16_t>(i);
    }
}

// How many colours are weighed when the colour must change: enough for any screen of
// the program, few enough that a picture of a hundred colours stays quick.
constexpr int CandidateColours = 16;

// The first piece not yet written of a bucket, or -1.
int FirstOf(PieceList& list, int bucket) {
    while (list.head[bucket] >= 0 && list.done[list.head[bucket]])
        list.head[bucket] = list.pieces[list.head[bucket]].nextSame;
    return list.head[bucket];
}

void PaintByColour(ShownScreen& shown, const ScreenPicture& picture, PieceList& list,
                   const PaintStyle& style, PictureBytes& out) {
    char sgr[MaxSgrBytes];
    for (int left = list.count; left > 0; --left) {
        out.MakeRoomForRow();
        // The first piece that the colour in force can write; else the first piece of
        // the colour that is the cheapest to change to, of the next CandidateColours
        // colours in the order they first appear (the first one left when the colour in
        // force is not known).
        int pick = -1;
        if (shown.attr >= 0) {
            const int exact = FirstOf(list, shown.attr);
            const int blank = FirstOf(list, 256 + Background(shown.attr));
            pick = exact < 0 ? blank : blank < 0 ? exact : std::min(exact, blank);
        }
        if (pick < 0) {
            std::ptrdiff_t cheapest = PTRDIFF_MAX;
            int candidates = 0;
            for (int k = 0; k < list.bucketCount && candidates < CandidateColours; ++k) {
                const int first = FirstOf(list, list.buckets[k]);
                if (first < 0) continue;
                ++candidates;
                const Piece& p = list.pieces[first];
                const int attr = p.blankOnly && shown.attr >= 0 ? (shown.attr & 0x8F) | (p.attr & 0x70) : p.attr;
                const std::ptrdiff_t size = PutSgr(sgr, shown.attr, static_cast<std::uint8_t>(attr), style) - sgr;
                if (size < cheapest || (size == cheapest && first < pick)) {
                    cheapest = size;
                    pick = first;
                }
            }
        }
        list.done[pick] = true;
        const Piece& piece = list.pieces[pick];
        const std::uint16_t* row = picture.cells + (piece.y - 1) * ScreenCols;
        // Reached by rewriting the unchanged cells before it when that is cheaper.
        bool bridged = false;
        if (shown.curY == piece.y && shown.curX >= 1 && shown.curX - 1 < piece.x0) {
            const int bridge = BridgeCost(shown, row, shown.curX - 1, piece.x0, style);
            if (bridge >= 0 && bridge <= 3 + Digits(piece.x0 + 1)) {
                WriteRun(shown, row, shown.curX - 1, piece.x0, style, out);
                bridged = true;
            }
        }
        if (!bridged) MoveTo(shown, piece.x0 + 1, piece.y, out);
        // One SGR for the whole piece, blanks at its start included.
        const int attr = piece.blankOnly ? NeededAttr(shown, row[piece.x0], style) : piece.attr;
        out.at = out.Sgr(out.at, shown.attr, static_cast<std::uint8_t>(attr), style);
        shown.attr = attr;
        WriteRun(shown, row, piece.x0, piece.x1, style, out);
    }
}

// What the painter knows of the terminal apart from its cells.
struct ShownState {
    int attr, curX, curY;
    ShownCursor cursor;
};

ShownState StateOf(const ShownScreen& shown) { return {shown.attr, shown.curX, shown.curY, shown.cursor}; }

void SetState(ShownScreen& shown, const ShownState& state) {
    shown.attr = state.attr;
    shown.curX = state.curX;
    shown.curY = state.curY;
    shown.cursor = state.cursor;
}

void PlaceCursor(ShownScreen& shown, const ScreenPicture& picture, const PaintStyle& style,
                 PictureBytes& out) {
    // A cursor on the row the window leaves out is not shown.
    const std::uint16_t shape = picture.curY == picture.place.hiddenRow && picture.place.hiddenRow > 0
                                    ? static_cast<std::uint16_t>(picture.cursorShape | 0x2000)
                                    : picture.cursorShape;
    if (!(shape & 0x2000)) {
        out.MakeRoomForRow();
        MoveTo(shown, std::clamp(picture.curX, 1, ScreenCols), std::clamp(picture.curY, 1, ScreenRows),
               out);
    }
    out.Flush();
    AppendCursorShape(out.out, shown.cursor, shape, style);
}

}  // namespace

ScreenPlace PlaceInWindow(int cols, int rows, bool topLeft) {
    ScreenPlace place;
    if (rows == ScreenRows - 1) place.hiddenRow = ScreenRows - 1;
    if (!topLeft) {
        place.left = std::max(cols - ScreenCols, 0) / 2;
        place.top = std::max(rows - ScreenRows, 0) / 2;
    }
    return place;
}

void ForgetShownScreen(ShownScreen& shown) {
    shown.known = false;
    shown.attr = -1;
    shown.curX = 0;
    shown.curY = 0;
    shown.cursor = ShownCursor{};
}

void PaintScreen(ShownScreen& shown, const ScreenPicture& wanted, const PaintStyle& style,
                 std::string& out) {
    // Without colour the picture is painted in the stand-in attributes of its looks, so
    // that cells which look alike are alike to the painter too.
    std::uint16_t mono[ScreenCells];
    ScreenPicture picture = wanted;
    if (style.noColour) {
        std::uint16_t looks[256];   // of each attribute, in the high byte
        for (int attr = 0; attr < 256; ++attr)
            looks[attr] = static_cast<std::uint16_t>(MonoAttr(static_cast<std::uint8_t>(attr), style) << 8);
        for (int i = 0; i < ScreenCells; ++i)
            mono[i] = static_cast<std::uint16_t>(looks[AttrOf(wanted.cells[i])] | CharOf(wanted.cells[i]));
        picture.cells = mono;
    }
    if (shown.place != picture.place) {
        shown.known = false;
        shown.place = picture.place;
    }
    const bool whole = !shown.known;
    if (whole) {
        // The terminal's own colours for what lies outside the 80 x 25 screen.
        out += "\x1B[0m\x1B[H\x1B[2J";
        shown.attr = -1;
        // The terminal's cursor is at its top left corner, the screen's only where the
        // screen stands there.
        const bool corner = picture.place.left == 0 && picture.place.top == 0;
        shown.curX = corner ? 1 : 0;
        shown.curY = corner ? 1 : 0;
    }
    const ShownState start = StateOf(shown);
    const std::size_t from = out.size();
    std::size_t sgrBytes = 0;
    // Most pictures asked for are the one the terminal shows (every wait for a key asks):
    // then only the cursor may need to change.
    const bool same = !whole && std::memcmp(picture.cells, shown.cells, sizeof shown.cells) == 0;
    {
        // Row by row, left to right.
        PictureBytes inOrder(out);
        for (int y = 1; y <= ScreenRows && !same; ++y) {
            if (y == picture.place.hiddenRow) continue;
            const int offset = (y - 1) * ScreenCols;
            if (!whole && std::memcmp(picture.cells + offset, shown.cells + offset, ScreenCols * 2) == 0)
                continue;
            PaintRow(shown, picture.cells + offset, shown.cells + offset, y, whole, style, inOrder);
        }
        PlaceCursor(shown, picture, style, inOrder);
        sgrBytes = inOrder.sgrBytes;
    }
    // Colour by colour, sent instead when it is shorter. Only worth the second pass where
    // colour changes are long (with 16 colours an SGR takes no more than a cursor move)
    // and take a good part of the picture (an eighth at least), since only they can be
    // saved.
    const std::size_t bytes = out.size() - from;
    if ((style.trueColour || style.palette256) && bytes > 32 && sgrBytes * 8 >= bytes) {
        const ShownState inOrder = StateOf(shown);
        SetState(shown, start);
        PieceList list;
        CutPieces(shown, picture, whole, style, list);
        std::string byColour;
        byColour.reserve(bytes);
        {
            PictureBytes pieces(byColour);
            PaintByColour(shown, picture, list, style, pieces);
            PlaceCursor(shown, picture, style, pieces);
        }
        if (byColour.size() < bytes)
            out.replace(from, std::string::npos, byColour);
        else
            SetState(shown, inOrder);
    }
    if (!same) std::memcpy(shown.cells, picture.cells, sizeof shown.cells);
    shown.known = true;
}
