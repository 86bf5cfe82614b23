/*
 * Finds a font file for a FontSpec, loads it through FreeType at a pixel size taken from points or
 * a cell height, and renders all 256 byte values into a FontFace up front. Resolve tries fixed
 * candidate paths for two face names, then fontconfig, then one last-resort file, and reports
 * which styles the file already carries so Load synthesises bold or oblique only when the file
 * lacks them. GetFont caches one face per normalised key under a mutex, so each spec is loaded
 * once and shared; MeasureText only sums the cached advances.
 */
#include "platform/gfx/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/Text.h"
#include "platform/gfx/FontFace.h"

namespace orv {

namespace {

// Points become pixels as pt * 96 / 72: the default 8.25 pt gives 8.25 * 96 / 72 = 11 px per em.
constexpr double kDpi = 96.0;
// Sizes beyond this would only cost memory (every glyph is rendered at load).
constexpr int kMaxPixelsPerEm = 256;

const char* const kTahomaRegular[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                      "/usr/share/fonts/truetype/wine/tahoma.ttf"};
const char* const kTahomaBold[] = {"/usr/share/wine/fonts/tahomabd.ttf",
                                   "/usr/share/fonts/truetype/wine/tahomabd.ttf"};
const char* const kMonoDirs[] = {"/usr/share/fonts/truetype/liberation2/",
                                 "/usr/share/fonts/truetype/liberation/"};
const char* const kLastResort[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Which file serves a spec, and which of its styles the file already carries.
struct Choice {
    std::string Path;
    // True when the chosen file already has the style, so Load does not embolden or slant it a
    // second time.
    bool FileBold = false;
    bool FileItalic = false;
};

// The error_code overload keeps filesystem errors from throwing; they count as a missing file, as
// an empty path does.
bool Exists(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Returns the first candidate that is a regular file, in array order, or an empty string when none
// is.
template <size_t N>
std::string FirstExisting(const char* const (&paths)[N]) {
    for (const char* p : paths)
        if (Exists(p)) return p;
    return {};
}

// The match may differ in family or style from the request, so gotBold and gotItalic come from the
// matched weight and slant (demibold or heavier counts as bold). They are left untouched when
// nothing matches. FcInit runs once; if it failed, every call returns an empty path.
std::string FontconfigMatch(const std::string& family, bool bold, bool italic, bool* gotBold, bool* gotItalic) {
    static const bool ready = FcInit() == FcTrue;
    if (!ready) return {};
    FcPattern* pat = FcPatternCreate();
    if (!pat) return {};
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The config and default substitutions must run before FcFontMatch so that aliases and
    // defaults apply to the pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        *gotBold = weight >= FC_WEIGHT_DEMIBOLD;
        *gotItalic = slant != FC_SLANT_ROMAN;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

Choice Resolve(const FontSpec& spec) {
    Choice c;
    // When bold is asked for but no bold file exists, the regular file is used with FileBold
    // false, so Load fakes the bold.
    if (EqualsNoCase(spec.Face, "Tahoma")) {
        if (spec.Bold) {
            c.Path = FirstExisting(kTahomaBold);
            c.FileBold = !c.Path.empty();
        }
        if (c.Path.empty()) c.Path = FirstExisting(kTahomaRegular);
        if (!c.Path.empty()) return c;
    }
    if (EqualsNoCase(spec.Face, "Courier") || EqualsNoCase(spec.Face, "Courier New")) {
        const char* style = spec.Bold ? (spec.Italic ? "BoldItalic" : "Bold") : (spec.Italic ? "Italic" : "Regular");
        for (const char* dir : kMonoDirs) {
            std::string p = std::string(dir) + "LiberationMono-" + style + ".ttf";
            // The style is taken from the file name, so the file's styles equal the request.
            if (Exists(p)) return {p, spec.Bold, spec.Italic};
        }
        c.Path = FontconfigMatch("Liberation Mono", spec.Bold, spec.Italic, &c.FileBold, &c.FileItalic);
        if (Exists(c.Path)) return c;
    }
    // Resets the flags a failed fontconfig lookup in the branch above may have set.
    c = {};
    c.Path = FontconfigMatch(spec.Face, spec.Bold, spec.Italic, &c.FileBold, &c.FileItalic);
    if (Exists(c.Path)) return c;
    // The last resort can itself be missing; Load then gets an empty path.
    return {FirstExisting(kLastResort), false, false};
}

// Initialised once in a function-local static; null on failure, which sends Load to its no-file
// fallback.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The face's ascent and descent as the system measures a cell: the OS/2 Windows
// metrics when the file has them.
void CellUnits(FT_Face face, double* ascent, double* descent) {
    // The cell is ascent plus descent. When the table is unusable or both of its values are zero,
    // the face's ascender and descender are used instead; FreeType gives the descender as
    // negative, hence the negation.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
}

int PixelsPerEm(FT_Face face, const FontSpec& spec) {
    double ppem = 0;
    if (spec.CellHeight > 0 && face && FT_IS_SCALABLE(face)) {
        double a = 0, d = 0;
        CellUnits(face, &a, &d);
        // Scales the cell so that ascent + descent fills it: cell 16, 2048 units per em and a + d
        // of 2500 give 16 * 2048 / 2500 = 13.1, which rounds to 13.
        ppem = a + d > 0 ? spec.CellHeight * face->units_per_EM / (a + d) : spec.CellHeight;
    } else if (spec.CellHeight > 0) {
        ppem = spec.CellHeight;
    } else {
        // A non-positive point size falls back to 8.25.
        ppem = (spec.SizePoints > 0 ? spec.SizePoints : 8.25) * kDpi / 72.0;
    }
    return std::clamp(Round(ppem), 1, kMaxPixelsPerEm);
}

// If loading or rendering fails, `out` keeps whatever it held before, which for a fresh glyph
// means an empty glyph with no advance.
void RenderGlyph(FT_Face face, FT_UInt index, bool emboldenFake, bool obliqueFake, Glyph& out) {
    // Synthetic styles work on outlines only, so they skip the embedded bitmaps.
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (emboldenFake || obliqueFake) flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, flags) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (emboldenFake) FT_GlyphSlot_Embolden(slot);
        if (obliqueFake) FT_GlyphSlot_Oblique(slot);
    }
    // The advance is 26.6 fixed point, rounded to the nearest pixel: 700 gives (700 + 32) >> 6 =
    // 11. It is set before rendering, so a failed render still keeps the spacing.
    out.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Width = static_cast<int>(bm.width);
    out.Height = static_cast<int>(bm.rows);
    out.Coverage.assign(static_cast<size_t>(out.Width) * out.Height, 0);
    for (int y = 0; y < out.Height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.Width; ++x) {
            uint8_t v = 0;
            // A mono bitmap packs 8 pixels per byte with the leftmost in the high bit: x = 10
            // reads byte 1 under mask 0x80 >> 2.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = bm.num_grays > 1 && bm.num_grays != 256 ? static_cast<uint8_t>(row[x] * 255 / (bm.num_grays - 1))
                                                            : row[x];
            out.Coverage[static_cast<size_t>(y) * out.Width + x] = v;
        }
    }
}

std::shared_ptr<FontFace> Load(const FontSpec& spec) {
    auto font = std::make_shared<FontFace>();
    font->Underline = spec.Underline;
    font->Strikeout = spec.Strikeout;
    const Choice choice = Resolve(spec);
    font->File = choice.Path;
    FT_Library lib = Library();
    FT_Face face = nullptr;
    // Returns a face on every path, so GetFont never hands out null.
    if (!lib || choice.Path.empty() || FT_New_Face(lib, choice.Path.c_str(), 0, &face) != 0) {
        // No usable file at all: text measures and draws as nothing, but keeps a row height.
        font->PixelsPerEm = PixelsPerEm(nullptr, spec);
        // Ascent equals the pixel size, with no descent and no average width, so rows keep a
        // height although nothing draws.
        font->Metrics = {font->PixelsPerEm, 0, font->PixelsPerEm, 0};
        return font;
    }
    const int ppem = PixelsPerEm(face, spec);
    font->PixelsPerEm = ppem;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));

    const double scale = FT_IS_SCALABLE(face) ? static_cast<double>(ppem) / face->units_per_EM : 0.0;
    if (scale > 0) {
        double a = 0, d = 0;
        CellUnits(face, &a, &d);
        font->Metrics.Ascent = Round(a * scale);
        font->Metrics.Descent = Round(d * scale);
        // FreeType gives the underline position as negative below the baseline; negating it
        // matches FontFace's positive-down offsets, and both values are at least 1 pixel.
        font->UnderlineOffset = std::max(1, Round(-face->underline_position * scale));
        font->UnderlineThickness = std::max(1, Round(face->underline_thickness * scale));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
            font->Metrics.AverageWidth = Round(os2->xAvgCharWidth * scale);
            // The strikeout position is measured upward, so its negation is a negative offset,
            // above the baseline.
            font->StrikeoutOffset = -Round(os2->yStrikeoutPosition * scale);
            font->StrikeoutThickness = std::max(1, Round(os2->yStrikeoutSize * scale));
        }
    } else {
        font->Metrics.Ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
        font->Metrics.Descent = static_cast<int>((-face->size->metrics.descender + 32) >> 6);
    }
    // With no strikeout position (or one that rounds to 0) it sits a third of the ascent above the
    // baseline: ascent 12 gives -4.
    if (font->StrikeoutOffset == 0) font->StrikeoutOffset = -font->Metrics.Ascent / 3;
    font->Metrics.Height = font->Metrics.Ascent + font->Metrics.Descent;

    // Styles are faked only when neither the resolver nor the face's own style flags report them.
    const bool fakeBold = spec.Bold && !choice.FileBold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    const bool fakeItalic = spec.Italic && !choice.FileItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    for (int b = 0; b < 256; ++b) {
        // Control characters take no room and draw nothing.
        if (IsControlByte(static_cast<unsigned char>(b))) continue;
        const char32_t cp = Cp1252ToUnicode(static_cast<unsigned char>(b));
        // A character that the face lacks gets glyph index 0, so the face's missing-glyph shape is
        // rendered.
        RenderGlyph(face, FT_Get_Char_Index(face, cp), fakeBold, fakeItalic, font->Glyphs[b]);
    }
    // Except the tab: one blank keeps the words it separates apart.
    font->Glyphs['\t'].Advance = font->Glyphs[' '].Advance;
    if (font->Metrics.AverageWidth <= 0) font->Metrics.AverageWidth = font->Glyphs['x'].Advance;
    // The glyphs are copied into the FontFace, so the FreeType face can be closed here.
    FT_Done_Face(face);
    return font;
}

using Key = std::tuple<std::string, double, int, bool, bool, bool, bool>;

Key KeyOf(const FontSpec& s) {
    // The face is upper-cased and the point size ignored when a cell height is set, so {"serif",
    // 10, 16} and {"SERIF", 12, 16} share an entry; a negative cell height is folded to 0.
    return {UCase(s.Face), s.CellHeight > 0 ? 0.0 : s.SizePoints, std::max(s.CellHeight, 0), s.Bold, s.Italic,
            s.Underline, s.Strikeout};
}

// Guards both the cache and the fontconfig calls in Resolve.
std::mutex gMutex;

} // namespace

std::shared_ptr<FontFace> GetFont(const FontSpec& spec) {
    // Entries are never removed, so a loaded face lives as long as the program.
    static std::map<Key, std::shared_ptr<FontFace>> cache;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& slot = cache[KeyOf(spec)];
    // operator[] inserts an empty slot first; loading happens under the lock, so concurrent
    // callers serialise on it.
    if (!slot) slot = Load(spec);
    return slot;
}

FontMetrics MetricsOf(const FontFace& font) { return font.Metrics; }

int MeasureText(const FontFace& font, std::string_view text) {
    long long w = 0;
    // Every byte indexes the 256 glyphs directly; the sum is kept in long long and capped at the
    // int maximum to avoid overflow.
    for (unsigned char c : text) w += font.Glyphs[c].Advance;
    return static_cast<int>(std::min<long long>(w, 0x7FFFFFFF));
}

std::string FontFileFor(const FontSpec& spec) {
    std::lock_guard<std::mutex> lock(gMutex);
    // Uses the same resolution as Load, without loading anything.
    return Resolve(spec).Path;
}

} // namespace orv
