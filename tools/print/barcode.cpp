/*
 * Chooses the symbology by the text's characters, has zint build the symbol as vector rectangles,
 * and copies these into a Barcode measured in modules. ModuleDots then gives the printed module
 * for the resulting width, so a caller makes the symbol first and sizes it afterwards.
 */
#include "barcode.h"

#include <zint.h>

bool FitsCode128(const std::string& utf8) {
    // Bytes of multi-byte UTF-8 fail either way: negative where char is signed, above 0x7E where
    // it is not. An empty text passes.
    for (const char c : utf8)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool MakeBarcode(const std::string& utf8, double barHeight, Barcode& code, std::string& why) {
    code = Barcode{};
    if (utf8.empty()) {
        why = "no part number";
        return false;
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr) {
        why = "out of memory";
        return false;
    }
    code.twoDimensional = !FitsCode128(utf8);
    symbol->symbology = code.twoDimensional ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    if (code.twoDimensional) symbol->eci = 26;
    symbol->show_hrt = 0;           // the number is printed in large type beside it
    symbol->scale = 0.5f;           // one unit of the vector is one module
    symbol->height = static_cast<float>(barHeight);
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    bool made = ZBarcode_Encode(symbol, data, static_cast<int>(utf8.size())) < ZINT_ERROR &&
                ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR && symbol->vector != nullptr;
    if (made) {
        code.width = symbol->vector->width;
        code.height = symbol->vector->height;
        for (const zint_vector_rect* r = symbol->vector->rectangles; r != nullptr; r = r->next)
            code.bars.push_back({r->x, r->y, r->width, r->height});
    } else {
        why = symbol->errtxt;
    }
    // Frees the rectangles and errtxt as well, so both are copied out before.
    ZBarcode_Delete(symbol);
    return made;
}

int ModuleDots(double modules, double room) {
    // For 200 modules in 60 mm, 3 dots need 75.1 mm and 2 need 50.0, so 2 is returned. The small
    // tolerance lets an exact fit survive rounding.
    for (int dots = PreferredModuleDots; dots >= NarrowestModuleDots; --dots)
        if (modules * dots * LabelPrinterDot <= room + 1e-9) return dots;
    return 0;
}
