#include "shell/startup.h"

#include "browse/edit_screen.h"
#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/foreign_file.h"
#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "platform/host/account.h"
#include "platform/console/cp437.h"
#include "platform/console/console.h"
#include "platform/files/change_watch.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/print/printer.h"
#include "platform/host/program_end.h"
#include "platform/terminal/terminal.h"
#include "screen/error_boxes.h"
#include "screen/windows.h"
#include "shell/exit.h"
#include "shell/missing_database.h"

#include <cstdio>
#include <new>

ProgramResult RunProgram(const std::string& argument) {
    RegisterExitHandler(ExitHandler);
    try {
        try {
            InitScreen();
            ReservePartIndex();
            ConTextMode();
            // The orderly ends (F10, or the start given up in its error box) return here;
            // only the ends from deep inside unwind, so the usual end throws nothing.
            if (OpenDatabase(argument)) {
                LoadIndex(true, IndexLoad::FirstScreen);
                TellLookOnly();
                RunEditScreen();
            }
        } catch (const std::bad_alloc&) {
            RunTimeError(DosError::HeapOverflow);
        }
    } catch (const ProgramEnd& end) {
        RunExitHandler();
        return {end.code, end.runtimeError};
    }
    RunExitHandler();
    return {0, false};
}

int RunOnDatabase(const std::vector<std::string>& args) {
    const std::string argument = args.empty() ? "" : args[0];
    std::string error;
    std::string there;
    const NamedDatabase named = CheckNamedDatabase(argument, error, there);
    if (named == NamedDatabase::Refused) {
        std::fprintf(stderr, "%s\n", PrintableText(error).c_str());
        return 1;
    }
    // A file that is plainly not a stock database is only looked at, and nothing is made
    // beside it (not even the lock file: the opening takes no lock on it).
    if (!there.empty() && FileLooksForeign(there, DosBlockToLend(DatabaseFile)))
        EnterLookOnly(LookOnlyReason::NotStockDatabase);
    // The database is joined by the opening, once the terminal is set up (a start refused
    // for its terminal leaves nothing beside the database). A signal that ends the run
    // clears its slot in NAME.LCK too.
    SetSignalEndHook(ReleaseFileLockFromSignal);
    // The messages name the database's path or the terminal's type: shown, never obeyed.
    if (!StartTerminal(error)) {
        UnlockDatabase();   // this run's slot goes with the refusal
        std::fprintf(stderr, "%s\n", PrintableText(error).c_str());
        return 1;
    }
    AskBeforeCreating = named == NamedDatabase::Ask;
    const ProgramResult result = RunProgram(argument);
    StopTerminal();
    // A replacement of the database (another run's CleanUp or import) that did not end.
    if (!RefusalAtEnd().empty()) std::fprintf(stderr, "%s\n", PrintableText(RefusalAtEnd()).c_str());
    if (result.runtimeError) std::fprintf(stderr, "Runtime error %d\n", result.code);
    return result.code;
}

void ResetProgramState() {
    ResetTerminalForTest();
    ResetConsoleForTest();
    ResetScreenForTest();
    ResetDosForTest();
    ResetAccountForTest();
    ResetProgramEndForTest();
    RegisterExitHandler(ExitHandler);
    ResetPartRecordForTest();
    ResetPartIndexForTest();
    ResetOpenDatabaseForTest();
    ResetCleanUpForTest();
    ResetLookOnlyForTest();
    ResetFileLockForTest();
    ResetChangeWatchForTest();
    ResetDatabaseLockForTest();
    ResetPrinterForTest();
    ResetEditFormForTest();
    LastIoResult = IoAnswer::Ok;
}
