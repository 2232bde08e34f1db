#pragma once
// Private to platform/terminal/: a back-end piece.
