#pragma once
// The command-line options that work on print files kept on disk, without the screen:
//   --pdf PRINTFILE [OUT.pdf]   the print file as PDF, at OUT.pdf or beside it (.pdf)
//   --text PRINTFILE            the print file as UTF-8 text on standard output

#include <string>
#include <vector>

// The options (args: those after the option); the exit status (0 done, 1 failed, 2 bad use).
int RunPdf(const std::vector<std::string>& args);
int RunText(const std::vector<std::string>& args);

// The print file's bytes as UTF-8 text: the printer's control bytes taken out, CR LF
// and LF as line ends, a form feed inside a line ending it, every other byte as its
// code page 437 glyph.
std::string PrintFileAsText(const std::string& bytes);

// Where --pdf puts the PDF when no name is given: the print file's name with the
// extension .pdf (MASTER.LST gives MASTER.pdf).
std::string PdfNameBeside(const std::string& printFile);
