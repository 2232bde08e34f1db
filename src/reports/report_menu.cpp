#include "reports/report_menu.h"

// Not yet built: the report menu.

void ShowReportMenu() {}
