/*
 * Keeps test callbacks in one file-level queue: Add appends to the back, and each Checkpoint runs
 * the front one, reporting a failure if none is left.
 */
#include "form_checks.h"

#include <gtest/gtest.h>

#include <deque>

namespace bt {

namespace {

std::deque<std::function<void()>> Pending;

void RunNextCheck() {
    if (Pending.empty()) {
        ADD_FAILURE() << "a checkpoint without a check";
        return;
    }
    // Taken off the queue before it runs, so the check may itself add others.
    const std::function<void()> check = std::move(Pending.front());
    Pending.pop_front();
    check();
}

}  // namespace

const Key Checkpoint = Key::Action(RunNextCheck);

FormChecks::FormChecks() {
    Pending.clear();
    HeadlessConsole::Active->holds.clear();
}

FormChecks::~FormChecks() { Pending.clear(); }

void FormChecks::Add(std::function<void()> check) { Pending.push_back(std::move(check)); }

bool FormChecks::Done() const { return Pending.empty(); }

const std::vector<HeldScreen>& HeldScreens() { return HeadlessConsole::Active->holds; }

}  // namespace bt
