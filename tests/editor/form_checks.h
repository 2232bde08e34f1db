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

namespace bt {

// A script item that is no key: it runs the next queued check.
extern const Key Checkpoint;

class FormChecks {
public:
    // Empties the queue of checks (construct after the headless console).
    FormChecks();
    ~FormChecks();
    FormChecks(const FormChecks&) = delete;
    FormChecks& operator=(const FormChecks&) = delete;

    void Add(std::function<void()> check);
    // All queued checks have run.
    bool Done() const;
};

// The screens seen while the program waited without reading a key (the boxes that stay
// up for the length of a chime or buzz), one per wait: the console's holds since the
// FormChecks was made.
using HeldScreen = Snapshot;
const std::vector<HeldScreen>& HeldScreens();

}  // namespace bt

using bt::Checkpoint;
using bt::FormChecks;
using bt::HeldScreen;
using bt::HeldScreens;
