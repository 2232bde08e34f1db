#include "editor/edit_form.h"

// Not yet built: the Edit / Add form.

void EditPart(const std::string&, std::int16_t&) {}
