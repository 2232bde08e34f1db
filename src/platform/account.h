#pragma once
// Who is running the program, as the movement journal names them.

#include <string>

// The account name of the real user id, or the id's number when it has no name.
std::string RealUserName();
