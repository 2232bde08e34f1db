#include "editor/form_steps.h"

#include "database/database_lock.h"
#include "database/live_changes.h"
#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/save_part.h"
#include "database/short_text.h"
#include "editor/edit_form.h"
#include "editor/form_layout.h"
#include "editor/number_entry.h"
#include "help/help_pages.h"
#include "platform/console/console.h"
#include "screen/error_boxes.h"
#include "screen/field_editor.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <string>

FormStepId FormStep = StepNewEntry;
PartRecord FormSnapshot;
std::int16_t FormPosition = 0;
std::int16_t FormHighlight = 0;
bool KeepEntry = false;
bool FormNoPrompt = false;

void ResetEditFormForTest() {
    FormStep = StepNewEntry;
    FormSnapshot = PartRecord{};
    FormPosition = 0;
    FormHighlight = 0;
    KeepEntry = false;
    FormNoPrompt = false;
}

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool PartNumberBlank() { return IsBlank(CurrentPart.PartNumber.Str()); }

// A field's text as the editor gets it: exactly its width. The editor shows every byte
// as its character, control bytes included, so a record from other software is seen
// (and kept where it is not edited) as it is.
std::string TextForEditing(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// Edits a text field in the highlighted bar on its row. What the user changed is stored
// upper-cased at the field's full width (a part number also left-aligned); a field left
// exactly as it was shown keeps its stored text.
template <int N>
KeyCode EditTextField(ShortText<N>& field, int row, bool leftAlign) {
    const std::string shown = TextForEditing(field.Str(), N);
    std::string text = shown;
    ConGotoXY(ValueColumn, row);
    ConSetAttr(EditAttr);
    const KeyCode key = EditField(text, N, false, FormFollowsChanges());
    if (text != shown) {
        if (leftAlign) LeftAlign(text);
        UpperCase(text);
        field.Assign(text);
    }
    ConSetAttr(ValueAttr);
    std::string stored = field.Str();
    stored.resize(N, ' ');
    WriteRecordText(stored, ValueColumn, row);
    return key;
}

// Another run saved while the form showed a part look-only: the part as the file holds
// it now, unless the user has typed over it.
void FollowFormChange() {
    if (!FormUnchanged()) return;
    const PartRecord shown = FormSnapshot;
    LoadChangedDatabase();
    std::int16_t found = 0;
    if (FindPart(shown.PartNumber.Str(), found)) {
        FormPosition = found;
        FormHighlight = static_cast<std::int16_t>(found + 1);
        FormSnapshot = CurrentPart;
    } else {
        CurrentPart = shown;   // renumbered or gone: shown as it was
    }
    ShowFormValues();
}

// The next step after a field step, chosen by the key that ended the entry.
FormStepId MoveByKey(KeyCode key, FormStepId step) {
    switch (key) {
        case DatabaseChanged:
            FollowFormChange();
            return step;
        case KeyEnter:
        case KeyDown:
        case KeyPgDn:
            return static_cast<FormStepId>(step + 1);
        case KeyUp:
            return static_cast<FormStepId>(step - 1);
        case KeyPgUp:
            return StepPartNumber;
        case KeyF1:
            return StepNewEntry;
        case KeyF3:
            return StepSave;
        case KeyF5:
            return StepDelete;
        case KeyF9:
            ShowEditHelp();
            return step;
        case KeyF10:
            return StepReturn;
        default:
            return step;
    }
}

void DoStepPartNumber() {
    if (PartNumberBlank()) HideSaveEntry();
    const KeyCode key = EditTextField(CurrentPart.PartNumber, 7, true);
    switch (key) {
        case KeyEnter:
        case KeyDown:
        case KeyPgDn:
            if (!PartNumberBlank()) {
                ShowSaveEntry();
                FormStep = StepDescription;
            }
            break;
        case KeyUp:
        case KeyPgUp:
            break;
        default:
            FormStep = MoveByKey(key, StepPartNumber);
            break;
    }
}

void DoTextStep() {
    const int row = 7 + FormStep;
    KeyCode key = 0;
    switch (FormStep) {
        case StepDescription: key = EditTextField(CurrentPart.Description, row, false); break;
        case StepSupplier1: key = EditTextField(CurrentPart.Supplier1, row, false); break;
        case StepSupplier2: key = EditTextField(CurrentPart.Supplier2, row, false); break;
        case StepComment: key = EditTextField(CurrentPart.Comment, row, false); break;
        default: key = EditTextField(CurrentPart.Location, row, false); break;
    }
    FormStep = MoveByKey(key, FormStep);
}

void DoNumberStep() {
    KeyCode key = 0;
    switch (FormStep) {
        case StepMinQty: key = EnterMinQty(); break;
        case StepQty: key = EnterQty(); break;
        case StepCost: key = EnterCost(); break;
        default: key = EnterPrice(); break;
    }
    FormStep = MoveByKey(key, FormStep);
}

// True when the part number on the form was changed to one another part already has:
// saving it would make the number twice, and neither part could be found by it again.
bool NumberTakenByAnother() {
    if (CurrentPart.PartNumber.Str() == FormSnapshot.PartNumber.Str() && FormPosition < PartCount) return false;
    const int found = SearchIndex(CurrentPart.PartNumber.Str());
    return found >= 0 && found != FormPosition;
}

// Every save of the form goes through here. False when the program only looks, or when
// the number is another part's: the box says so, the form stays as typed and the cursor
// goes back to the number.
bool SaveWithMark(const char* mark) {
    if (RefusedAsLookOnly(15)) {
        FormStep = StepPartNumber;
        return false;
    }
    if (NumberTakenByAnother()) {
        ShowError("Part Number already on File !!", 15);
        FormStep = StepPartNumber;
        return false;
    }
    CurrentPart.LastModified.Assign(mark);
    const std::int16_t saved = SavePart(FormPosition);
    if (saved < 0) {
        FormStep = StepPartNumber;
        return false;
    }
    FormHighlight = saved;
    return true;
}

void DoStepSave() {
    if (PartNumberBlank()) {
        ShowError("Can NOT Save This Item ???", 15);
        FormStep = StepPartNumber;
        return;
    }
    if (!FormUnchanged() && !SaveWithMark(SaveDate().c_str())) return;
    FormStep = StepNewEntry;
}

void DoStepNewEntry() {
    HideSaveEntry();
    if (!KeepEntry) {
        LetPartGo();
        ClearForm();
        FormSnapshot = CurrentPart;
        BlankValueArea();
    }
    KeepEntry = false;
    FormNoPrompt = false;

    std::string text = TextForEditing(CurrentPart.PartNumber.Str(), 16);
    ConGotoXY(ValueColumn, 7);
    ConSetAttr(EditAttr);
    const KeyCode key = EditField(text, 16, false);
    UpperCase(text);
    LeftAlign(text);
    CurrentPart.PartNumber.Assign(text);
    ConSetAttr(ValueAttr);
    WriteRecordText(text, ValueColumn, 7);

    switch (key) {
        case KeyEnter:
        case KeyDown:
        case KeyUp:
        case KeyPgUp:
        case KeyPgDn:
            if (PartNumberBlank()) break;
            ShowSaveEntry();
            if (FindPart(text, FormPosition) && !TakePartOntoForm(FormPosition, 15)) {
                // Another run has it on its form: the number goes, the form stays blank.
                FormPosition = PartCount;
                break;
            }
            if (FormPosition < PartCount) {
                FormSnapshot = CurrentPart;
                ShowFormValues();
                FormStep = StepQty;
            } else {
                FormPosition = PartCount;
                FormStep = StepDescription;
            }
            break;
        case KeyF3:
            ShowError("Can NOT Save This Item !!!", 15);
            KeepEntry = true;
            break;
        case KeyF5:
            ShowError(" Can NOT Delete This Item ??? ", 15);
            break;
        case KeyF9:
            ShowEditHelp();
            break;
        case KeyF10:
            FormNoPrompt = true;
            FormStep = StepReturn;
            break;
        default:
            break;
    }
}

void DoStepDelete() {
    if (RefusedAsLookOnly(15)) {
        FormStep = StepPartNumber;
        return;
    }
    // A part number of blanks stands for no part at all and is never stored.
    if (PartNumberBlank()) {
        ShowError(" Can NOT Delete This Item ??? ", 15);
        FormStep = StepPartNumber;
        return;
    }
    ConSetAttr(EditAttr);
    WriteAt(" Delete this Partnumber ?", 19, 21);
    const bool keep = AskYesNo('N');
    if (!keep) {
        if (SaveWithMark(DeletedMark)) FormStep = StepNewEntry;
    } else {
        FormStep = StepPartNumber;
    }
    ConSetAttr(ValueAttr);
    ConGotoXY(19, 21);
    ConClrEol();
}

// False when the form stays open (its save was refused).
bool DoStepReturn() {
    if (!FormNoPrompt && !PartNumberBlank() && !FormUnchanged()) {
        ConSetAttr(EditAttr);
        WriteAt(" Save This Item ? ", 19, 20);
        if (AskYesNo('Y')) {
            if (!SaveWithMark(SaveDate().c_str())) {
                ConSetAttr(ValueAttr);
                ConGotoXY(19, 20);
                ConClrEol();
                return false;
            }
        } else {
            ConWindow(21, 15, 60, 17);
            ConSetAttr(TextAttr(Red, Black));
            ConClrScr();
            SetCursorShape(CursorHidden);
            DrawFrame(21, 15, 60, 17);
            WriteAt(Justify("Part Number and Data NOT Saved", 38, JustifyMode::Centre), 2, 2);
            ErrorBuzz();
        }
    }
    SetCursorShape(CursorHidden);
    CloseWindow();
    LetPartGo();
    return true;
}

}  // namespace

bool FormUnchanged() {
    const PartRecord& a = CurrentPart;
    const PartRecord& b = FormSnapshot;
    return a.PartNumber.Str() == b.PartNumber.Str() && a.Description.Str() == b.Description.Str() &&
           a.Supplier1.Str() == b.Supplier1.Str() && a.Supplier2.Str() == b.Supplier2.Str() &&
           a.Comment.Str() == b.Comment.Str() && a.Location.Str() == b.Location.Str() &&
           a.Qty == b.Qty && a.MinQty == b.MinQty && a.Cost.Value() == b.Cost.Value() &&
           a.Price.Value() == b.Price.Value();
}

bool FormFollowsChanges() { return LookOnly() && FormPosition >= 0 && FormPosition < PartCount; }

void RunFormSteps() {
    for (;;) {
        ConTextBackground(Blue);
        switch (FormStep) {
            case StepPartNumber: DoStepPartNumber(); break;
            case StepDescription:
            case StepSupplier1:
            case StepSupplier2:
            case StepComment:
            case StepLocation: DoTextStep(); break;
            case StepMinQty:
            case StepQty:
            case StepCost:
            case StepPrice: DoNumberStep(); break;
            case StepSave: DoStepSave(); break;
            case StepNewEntry: DoStepNewEntry(); break;
            case StepDelete: DoStepDelete(); break;
            case StepReturn:
                if (DoStepReturn()) return;
                break;
        }
    }
}
