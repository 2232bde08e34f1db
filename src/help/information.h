#pragma once
// The information screen of F6: program and database figures.

void ShowInformation();
