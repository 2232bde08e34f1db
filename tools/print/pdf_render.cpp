/*
 * Draws laid-out text runs into a PDF that cairo streams into a string. RenderPdf selects and
 * measures the font once, then sets the pitch and places the glyphs run by run, one page for each
 * sheet. OpenPdf and ClosePdf bracket the drawing and serve the label renderer as well. The string
 * given to OpenPdf must stay in place until ClosePdf returns, and only then is the document
 * complete.
 */
#include "pdf_render.h"

#include "platform/console/cp437.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>

namespace {

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    // The closure is the string whose address OpenPdf gave to the surface; cairo delivers the file
    // in pieces, in order.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The font's measures, as fractions of its size.
struct FontMeasures {
    double advance = 0.6;   // one character's width
    double ascent = 0.8;
    double height = 1.0;    // ascent and descent: a character cell, box drawing included
};

// Measures at size 100 and divides, giving fractions of the size. The font face must already be
// selected. The width of M stands for every character, which suits a fixed-width font; a measure
// that comes back as zero leaves the default, so SetPitch does not divide by it.
FontMeasures Measure(cairo_t* cr) {
    FontMeasures m;
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "M", &e);
    cairo_font_extents_t f;
    cairo_font_extents(cr, &f);
    if (e.x_advance > 0) m.advance = e.x_advance / 100;
    if (f.ascent + f.descent > 0) {
        m.ascent = f.ascent / 100;
        m.height = (f.ascent + f.descent) / 100;
    }
    return m;
}

// The font at the pitch: each character as wide as the pitch and a cell as tall as a
// line, so that box drawing joins from line to line (condensed print narrows the
// characters, it does not shrink them).
void SetPitch(cairo_t* cr, const FontMeasures& font, bool condensed) {
    const double pitch = condensed ? CondensedPitch : NormalPitch;
    cairo_matrix_t m;
    // Width and height are scaled separately: with a pitch of 7.2 and an advance of 0.6 the
    // horizontal scale is 12, whatever the line height. Only the font matrix changes, so run
    // positions stay in page units.
    cairo_matrix_init_scale(&m, pitch / font.advance, LinePitch / font.height);
    cairo_set_font_matrix(cr, &m);
}

void DrawRun(cairo_t* cr, const FontMeasures& measures, const TextRun& run) {
    std::string utf8;
    for (const char32_t c : run.text) AppendUtf8(utf8, c);
    // Carries the matrix set by SetPitch, which must therefore run first. The context owns this
    // font, so it is not released here.
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    const double pitch = run.condensed ? CondensedPitch : NormalPitch;
    // The baseline: the ascent, scaled by the same vertical factor as the font, below the top of
    // the line. With a line of 12, ascent 0.8 and height 1.0 it lies 9.6 down.
    const double y = LineTop(run.line) + measures.ascent * LinePitch / measures.height;
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    if (cairo_scaled_font_text_to_glyphs(font, run.x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &glyphCount, &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
        return;
    // Every character on its column, whatever the font's own advances say.
    if (glyphCount == static_cast<int>(run.text.size()))
        for (int i = 0; i < glyphCount; ++i) glyphs[i].x = run.x + i * pitch;
    // The UTF-8 text and clusters go along with the glyphs so that the PDF's text can be searched
    // and copied.
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters,
                           clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

}  // namespace

std::string RenderPdf(const std::vector<Sheet>& sheets, const PaperSize& paper, const std::string& title,
                      std::string& error) {
    std::string pdf;
    cairo_t* cr = OpenPdf(pdf, paper.width, paper.height, title);
    cairo_select_font_face(cr, PrintFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const FontMeasures measures = Measure(cr);
    for (const Sheet& sheet : sheets) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const TextRun& run : sheet.runs) {
            SetPitch(cr, measures, run.condensed);
            DrawRun(cr, measures, run);
        }
        cairo_show_page(cr);
    }
    // ClosePdf runs before the string is returned, as it writes the end of the document.
    return ClosePdf(cr, pdf, error) ? pdf : std::string{};
}

cairo_t* OpenPdf(std::string& pdf, double width, double height, const std::string& title) {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &pdf, width, height);
    // The version has to be set before anything is drawn on the surface.
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "brantok");
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);   // the drawing holds it until it is closed
    return cr;
}

bool ClosePdf(cairo_t* cr, std::string& pdf, std::string& error) {
    // Destroying the context drops its hold on the surface, so a reference of our own keeps it
    // alive for the finish and the status check.
    cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(cr));
    cairo_destroy(cr);
    // Finishing sends the remaining bytes to Collect, so the status is read only afterwards, to
    // include errors from that last step.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(status);
    pdf.clear();
    return false;
}

std::vector<int> MissingGlyphs() {
    std::vector<int> missing;
    // Nothing is drawn; the one-pixel surface only provides a context from which to get the font.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, PrintFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    for (int c = 0; c < 256; ++c) {
        std::string utf8 = Cp437ToUtf8(static_cast<std::uint8_t>(c));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        const bool ok = cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                         &glyphs, &count, nullptr, nullptr, nullptr) ==
                        CAIRO_STATUS_SUCCESS;
        // Index 0 is the font's own "no such glyph". A character that yields no glyph or several
        // counts as missing too, since each must fill one cell.
        if (!ok || count != 1 || glyphs[0].index == 0) missing.push_back(c);
        cairo_glyph_free(glyphs);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return missing;
}

// Cairo must let go of its cached fonts before fontconfig is shut down, so the order matters. Call
// it only when no cairo object is still in use.
void ReleaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}
