#pragma once
// Checks run in the middle of a key script, on the screen as it stands while the form
// waits for its next key: where the script holds Checkpoint, the next queued check runs.
//
//   checks.Add([&] { EXPECT_EQ(console.Text(35, 7, 3), "ABC"); });
//   console.Type({"abc", Checkpoint, Enter, F10});

#include "support/headless.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern const Key Checkpoint;

class FormChecks {
public:
    // Installs itself over the headless console's key reader (construct after it).
    FormChecks();
    ~FormChecks();
    FormChecks(const FormChecks&) = delete;
    FormChecks& operator=(const FormChecks&) = delete;

    void Add(std::function<void()> check);
    // All queued checks have run.
    bool Done() const;
};

// The screens seen while the program waited without reading a key (the boxes that stay
// up for the length of a chime or buzz), one copy of the cell memory per wait.
struct HeldScreen {
    std::uint16_t cells[80 * 25];
    std::string Text(int column, int row, int length) const;
    std::uint8_t Attr(int column, int row) const;
    bool Shows(const std::string& text) const;   // anywhere on the screen
};
const std::vector<HeldScreen>& HeldScreens();
