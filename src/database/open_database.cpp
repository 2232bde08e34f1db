#include "database/open_database.h"

#include "database/database_lock.h"
#include "database/look_only.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/host/program_end.h"
#include "platform/platform.h"
#include "screen/error_boxes.h"
#include "screen/text.h"
#include "screen/windows.h"

std::int16_t StartDrive = 3;
std::string StartDir;
std::string DatabasePath;
std::string DatabaseDir;
std::string DatabaseName;
std::string DatabaseExt;
char DatabaseDrive = 'C';
std::int32_t FreeSpace = -1;
RecordFile DatabaseFile;
bool AskBeforeCreating = false;

namespace {

std::string saveDate;
std::uint64_t openedAtMs = 0;   // when the database was opened (Platform.NowMs)

void CutTo(std::string& text, std::size_t length) {
    if (text.size() > length) text.resize(length);
}

// "\" and "/" both end a directory name.
bool EndsDirectory(char c) { return c == '\\' || c == '/' || c == ':'; }

std::size_t NameStart(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? 0 : last + 1;
}

// The file the lock has joined is the one opened, on its own open file description; a
// file not joined (no locks, not a stock database) is opened by its name.
void ResetDatabaseFile() { DosResetOpen(DatabaseFile, PartRecordSize, JoinedFile()); }

// Opens the existing database. One the user may read but not write, or one on a disk
// that takes no writes, is opened to look only; any other failure is the Abort box.
void OpenExisting() {
    ResetDatabaseFile();
    DosError code = DosIoResult();
    if (code == DosError::AccessDenied || code == DosError::WriteProtected) {
        FileMode = FileModeReadOnly;
        ResetDatabaseFile();
        if (DosIoResult() == DosError::None) {
            EnterLookOnly(code == DosError::WriteProtected ? LookOnlyReason::ReadOnlyDisk : LookOnlyReason::MayNotWrite);
            code = DosError::None;
        } else {
            if (DosIsOpen(DatabaseFile)) DosClose(DatabaseFile);
            DosIoResult();
            FileMode = FileModeReadWrite;
        }
    }
    LastIoResult = CheckIoError(false, code);
}

}  // namespace

const std::string& SaveDate() {
    if (saveDate.empty()) saveDate = TodayStamp(Platform.NowMs ? Platform.NowMs() - openedAtMs : 0);
    return saveDate;
}

// A host path is cut nowhere: the ".DB" extension is always there, and a name too long
// for the file system is refused by the file system, with its own message.
void SettleDatabasePath(const std::string& argument) {
    DatabasePath = argument;
    if (DatabasePath.empty() || EndsDirectory(DatabasePath.back())) DatabasePath += "PARTFILE.DB";
    UpperCase(DatabasePath);

    const std::size_t nameStart = NameStart(DatabasePath);
    const std::size_t dot = DatabasePath.find('.', nameStart);
    if (dot != std::string::npos)
        DatabasePath.replace(dot + 1, std::string::npos, "DB");
    else
        DatabasePath += ".DB";

    DatabaseDir = DatabasePath.substr(0, nameStart);
    const std::string name = DatabasePath.substr(nameStart);
    const std::size_t nameDot = name.find('.');
    DatabaseName = name.substr(0, nameDot);
    CutTo(DatabaseName, 8);
    DatabaseExt = nameDot == std::string::npos ? std::string() : name.substr(nameDot);
    CutTo(DatabaseExt, 4);

    if (DatabaseDir.size() >= 2 && DatabaseDir[1] == ':')
        DatabaseDrive = DatabaseDir[0];
    else
        DatabaseDrive = static_cast<char>('A' + CurrentDrive() - 1);
}

namespace {

// The loop of the opening: the file opened or made. False when the user gave up.
bool OpenOrCreate() {
    DosAssign(DatabaseFile, DatabasePath);
    for (;;) {
        // The lock comes before the file is opened or made, on every Retry too: the
        // directory, and with it the file or another run holding it, may have come
        // meanwhile. Whether the file is there is what the lock's look at it found.
        if (HoldDatabase()) {
            OpenExisting();
            return LastIoResult == IoAnswer::Ok;
        }
        if (AskBeforeCreating) {
            const std::size_t slash = DatabasePath.find_last_of("\\/:");
            const std::string name = slash == std::string::npos ? DatabasePath : DatabasePath.substr(slash + 1);
            // Behind a too-small window's notice F10 answers N: nothing is made.
            const ConLeaveKeyScope leave(LeaveKey::No);
            if (!AskInBox("Database " + name + " NOT Found.", "Create a NEW Database ?")) return false;
            AskBeforeCreating = false;
            continue;   // made meanwhile by another run: that one is opened
        }
        // Never truncated: another run may have made it since it was looked for.
        const IoAnswer answer = IoStep([] { DosCreateNew(DatabaseFile, PartRecordSize); });
        if (answer == IoAnswer::Abort) return false;
        // Made: opened again as an existing file, on the file the lock then joins. Another
        // run may have put a file under the name between the making and the lock (its
        // CleanUp, its import), and that one is the database.
        if (answer == IoAnswer::Ok) continue;
    }
}

}   // namespace

bool OpenDatabase(const std::string& argument) {
    OpenWindow(20, 10, 60, 16, Blue);
    DrawFrame(20, 10, 60, 16);
    ConTextColor(Yellow);
    WriteAt(Justify("BRANTOK", 40, JustifyMode::Centre), 2, 4);

    // Ctrl-Break is never acted upon in raw mode, and the Print Screen key never reaches
    // a terminal program: neither needs switching here.
    InstallExitHandler();

    // The date of this opening, made when first needed.
    saveDate.clear();
    openedAtMs = Platform.NowMs ? Platform.NowMs() : 0;
    StartDrive = static_cast<std::int16_t>(CurrentDrive());
    StartDir = DosGetDir(StartDrive);
    DosIoResult();

    SettleDatabasePath(argument);
    const bool opened = OpenOrCreate();
    // The free bytes where the database lies (its drive's, as the host measures it); -1
    // for a drive the host does not have.
    FreeSpace = static_cast<std::int32_t>(DosDiskFreeOf(DatabaseFile));
    if (!opened) return false;
    CloseWindow();
    return true;
}

void FinishOpening() {
    CompleteIndex();
    SaveDate();
}

void CloseDatabaseFile() {
    if (DosIsOpen(DatabaseFile)) DosClose(DatabaseFile);
    DosIoResult();
    UnlockDatabase();
}

void ResetOpenDatabaseForTest() {
    // The descriptor itself is closed by the DOS services' own reset.
    saveDate.clear();
    StartDrive = 3;
    StartDir.clear();
    DatabasePath.clear();
    DatabaseDir.clear();
    DatabaseName.clear();
    DatabaseExt.clear();
    DatabaseDrive = 'C';
    FreeSpace = -1;
    DatabaseFile = RecordFile{};
    AskBeforeCreating = false;
}
