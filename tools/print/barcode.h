#pragma once
// A part number as a barcode, made by zint: Code 128 for a number in printable ASCII, a
// QR code for one with other characters (its UTF-8 bytes, marked as UTF-8 with ECI 26,
// without which readers take them for another character set).

#include <string>
#include <vector>

// One dot of a 203-dpi label printer, in millimetres: modules are whole multiples of it.
constexpr double LabelPrinterDot = 25.4 / 203;
// The narrowest module used (two dots, 0.25 mm) and the one preferred where it fits.
constexpr int NarrowestModuleDots = 2;
constexpr int PreferredModuleDots = 3;

struct BarRect {
    double x, y, width, height;   // in modules, from the top left of the quiet zone
};

struct Barcode {
    bool twoDimensional = false;  // a QR code: square modules, as high as it is wide
    double width = 0;             // in modules, the quiet zones included
    double height = 0;            // QR: in modules; Code 128: the height asked for
    std::vector<BarRect> bars;
};

// The symbol of the UTF-8 text with its quiet zones; Code 128 bars `barHeight` modules
// high. False, with the library's reason, when it cannot be made.
bool MakeBarcode(const std::string& utf8, double barHeight, Barcode& code, std::string& why);

// True when Code 128 carries the text as it is: printable ASCII only.
bool FitsCode128(const std::string& utf8);

// The widest module of whole dots, from the preferred one down to the narrowest, with
// which a symbol `modules` wide fits in `room` millimetres; 0 when even the narrowest
// does not.
int ModuleDots(double modules, double room);
