#pragma once
// The Create Reports box of F4 on the EDIT screen.

void ShowReportMenu();
