#pragma once
// Who is running the program, as the movement journal names them.

#include <string>

// The account name of the real user id, or the id's number when it has no name.
// Asked of the system once per run (see account.cpp for how, and why not through the C
// library).
std::string RealUserName();
// The same for any user id (another run's, named in a message); asked each time.
std::string AccountNameOf(unsigned long uid);

void ResetAccountForTest();
