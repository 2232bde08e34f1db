#pragma once
// A database named on the command line that is not there: a typo must not become an
// empty database that looks like lost stock.

#include <string>

enum class NamedDatabase {
    Open,      // there, or no name given: opened (or the first PARTFILE.DB made) as always
    Ask,       // not there: the program asks before it creates it
    Refused,   // a directory, or not there with no terminal to ask on: the message says why
};

// Looks at the database the argument names. For Refused, `message` is the line for
// standard error. `there` is the host path of the database when it exists (empty when it
// does not).
NamedDatabase CheckNamedDatabase(const std::string& argument, std::string& message, std::string& there);
