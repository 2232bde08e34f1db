#include "shell/startup.h"

#include "browse/edit_screen.h"
#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "platform/host/account.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/print/printer.h"
#include "platform/host/program_end.h"
#include "platform/terminal/terminal.h"
#include "screen/error_boxes.h"
#include "screen/windows.h"
#include "shell/exit.h"

#include <new>

ProgramResult RunProgram(const std::string& argument) {
    RegisterExitHandler(ExitHandler);
    try {
        try {
            InitScreen();
            ReservePartIndex();
            ConTextMode();
            OpenDatabase(argument);
            LoadIndex(true);
            RunEditScreen();
            EndProgram(0);
        } catch (const std::bad_alloc&) {
            RunTimeError(203);   // heap overflow
        }
    } catch (const ProgramEnd& end) {
        RunExitHandler();
        return {end.code, end.runtimeError};
    }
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
    ResetFileLockForTest();
    ResetDatabaseLockForTest();
    ResetPrinterForTest();
    ResetEditFormForTest();
    LastIoResult = 0;
}
