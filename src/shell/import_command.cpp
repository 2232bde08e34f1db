// brantok --import FILE.csv [DATABASE]: parts added and changed from a CSV file, every
// row checked before anything is written.

#include "database/export_parts.h"
#include "database/import_parts.h"
#include "database/journal.h"
#include "database/open_database.h"
#include "platform/platform.h"
#include "platform/side_files.h"
#include "platform/wall_time.h"
#include "screen/text.h"
#include "shell/data_commands.h"
#include "screen/error_boxes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int RunImport(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        TellError("usage: brantok --import FILE.csv [DATABASE]");
        return 1;
    }
    const std::string& csvFile = args[0];
    std::string csv;
    if (const int error = ReadHostFile(csvFile, csv); error != 0) {
        TellError(csvFile + ": " + std::strerror(error));
        return 1;
    }

    SettleDatabasePath(args.size() > 1 ? args[1] : "");
    const std::string file = RealHostFile(DatabasePath);
    if (file.empty()) {
        TellError(DatabasePath + ": " + IoErrorText(15));
        return 1;
    }
    std::string bytes;
    // A database that is not there yet starts empty and is created.
    if (const int error = ReadHostFile(file, bytes); error != 0 && error != ENOENT) {
        TellError(file + ": " + std::strerror(error));
        return 1;
    }

    Platform.GetDate = LocalDate;
    SaveDate = TodayStamp();
    const ImportPlan plan = PlanImport(csv, RecordsOfFile(bytes), SaveDate);
    if (!plan.faults.empty()) {
        for (const std::string& fault : plan.faults) std::fprintf(stderr, "%s: %s\n", csvFile.c_str(), fault.c_str());
        TellError(csvFile + ": nothing imported");
        return 1;
    }

    std::string image;
    image.reserve(plan.records.size() * PartRecordSize);
    for (const PartRecord& r : plan.records) {
        const RecordBytes one = EncodeRecord(r);
        image.append(reinterpret_cast<const char*>(one.data()), one.size());
    }
    if (const int code = ReplaceFile(file, image); code != 0) {
        TellError(file + ": " + IoErrorText(code) + "; nothing imported");
        return 1;
    }
    int status = 0;
    if (const int code = WriteJournal(plan.entries); code != 0) {
        TellError(JournalFile() + ": " + IoErrorText(code) + "; the import stands, its journal lines are not written");
        status = 2;
    }
    std::printf("added %d, changed %d\n", plan.added, plan.changed);
    return status;
}
