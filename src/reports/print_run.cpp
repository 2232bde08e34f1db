#include "reports/print_run.h"

// Not yet built: report runs.

void PrintList(const IndexEntry*, int, bool, const std::string&) {}
void PrintTotalsSummary(const IndexEntry*, int, const std::string&) {}
