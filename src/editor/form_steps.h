#pragma once
// The step loop of the Edit / Add form: which field is being edited or which command is
// being carried out, and the state the steps share while the form is open.

#include "database/part_record.h"

#include <cstdint>

// The fourteen steps in their fixed order: the next step is the next one in this order,
// the previous step the one before.
enum FormStepId : std::uint8_t {
    StepPartNumber,
    StepDescription,
    StepSupplier1,
    StepSupplier2,
    StepComment,
    StepLocation,
    StepMinQty,
    StepQty,
    StepCost,
    StepPrice,
    StepSave,
    StepNewEntry,
    StepDelete,
    StepReturn,
};

// The form's state, all owned by form_steps.cpp and reset by ResetEditFormForTest.
extern FormStepId FormStep;
// The part as it was when it was loaded onto the form or the form was cleared.
extern PartRecord FormSnapshot;
// The part's 0-based PartIndex position from the last lookup (PartCount: a new part).
extern std::int16_t FormPosition;
// The highlight position for the EDIT screen: the result of the last SavePart.
extern std::int16_t FormHighlight;
// F3 while a new part number is awaited: the next new entry keeps what was typed.
extern bool KeepEntry;
// The form is left without the save prompt (the opening lookup failed, or F10 while a
// new part number was awaited).
extern bool FormNoPrompt;

// True when the ten form fields of CurrentPart equal FormSnapshot's.
bool FormUnchanged();

// True while the form shows an existing part look-only: its fields then wait for keys
// following other runs' saves, and the part is shown anew when another run saves it.
bool FormFollowsChanges();

// Runs the steps from FormStep until StepReturn has closed the form.
void RunFormSteps();
