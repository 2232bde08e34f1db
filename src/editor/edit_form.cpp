/*
 * Chooses the form's first step from the part number, then hands control to RunFormSteps. The two
 * share the Form variables, so these are set before the steps run, and the highlight comes back
 * through FormHighlight.
 */
#include "editor/edit_form.h"

#include "database/database_lock.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/form_layout.h"
#include "editor/form_steps.h"
#include "screen/error_boxes.h"

void EditPart(const std::string& partNumber, std::int16_t& highlight) {
    const std::string number = partNumber.substr(0, 16);
    FormHighlight = highlight;
    KeepEntry = false;
    FormNoPrompt = false;

    DrawForm();
    if (number.find_first_not_of(' ') == std::string::npos) {
        FormStep = StepNewEntry;
    } else if (FindPart(number, FormPosition) && !TakePartOntoForm(FormPosition, 15)) {
        FormNoPrompt = true;   // another run has it on its form
        FormStep = StepReturn;
    } else if (FormPosition < PartCount) {
        // A miss in FindPart sets FormPosition to PartCount, so a smaller value means the part was
        // found and taken.
        ShowFormValues();
        FormSnapshot = CurrentPart;
        FormStep = StepQty;
    } else {
        ShowError("Part Number NOT Found", 4);
        FormNoPrompt = true;
        FormStep = StepReturn;
    }
    RunFormSteps();
    highlight = FormHighlight;
}
