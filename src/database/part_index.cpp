#include "database/part_index.h"

#include "database/open_database.h"
#include "database/part_record.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "screen/error_boxes.h"
#include "screen/windows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

IndexEntry* PartIndex = nullptr;
std::int16_t PartCount = 0;

int ComparePartNumbers(const ShortText<16>& a, const ShortText<16>& b) {
    const int la = a.Length();
    const int lb = b.Length();
    const int common = std::min(la, lb);
    for (int i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a.chars[static_cast<std::size_t>(i)]);
        const auto cb = static_cast<unsigned char>(b.chars[static_cast<std::size_t>(i)]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

void ReservePartIndex() {
    if (PartIndex) return;
    PartIndex = new (std::nothrow) IndexEntry[MaxParts];
    if (!PartIndex) RunTimeError(203);   // heap overflow
}

void ReleasePartIndex() {
    delete[] PartIndex;
    PartIndex = nullptr;
}

void LoadIndex(bool showProgress) {
    ReservePartIndex();
    if (showProgress) {
        OpenWindow(20, 10, 60, 16, Blue);
        DrawFrame(20, 10, 60, 16);
        ConTextColor(Yellow);
        WriteAt("Initializing Database ....", 5, 4);
    }
    RetryOrEndProgram([] { DosReset(DatabaseFile, PartRecordSize); });
    int i = 0;
    while (i < MaxParts) {
        bool atEnd = false;
        RetryOrEndProgram([&atEnd] { atEnd = DosEof(DatabaseFile); });
        if (atEnd) break;
        RetryOrEndProgram([i] { ReadRecordFrom(DatabaseFile, i); });
        IndexEntry& entry = PartIndex[i];
        entry.PartNumber = CurrentPart.PartNumber;
        entry.RecordNo = static_cast<std::uint16_t>(i);
        entry.IndexPos = 0;
        ++i;
        if (showProgress) WriteAt(std::to_string(i), 32, 4);
    }
    PartCount = static_cast<std::int16_t>(i);
    if (PartCount > 1) SortIndex(0, PartCount - 1);
    if (showProgress) CloseWindow();
}

void SortIndex(int first, int last) {
    int i = first;
    int j = last;
    const IndexEntry pivot = PartIndex[(first + last) / 2];
    do {
        while (ComparePartNumbers(PartIndex[i].PartNumber, pivot.PartNumber) < 0) ++i;
        while (ComparePartNumbers(pivot.PartNumber, PartIndex[j].PartNumber) < 0) --j;
        if (i <= j) {
            std::swap(PartIndex[i], PartIndex[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortIndex(first, j);
    if (i < last) SortIndex(i, last);
}

int SearchIndex(std::string_view partNumber) {
    ShortText<16> key;
    key.Assign(partNumber);
    if (PartCount <= 0 || !PartIndex) return -1;
    int lo = 0;
    int hi = PartCount;
    const int budget = PartCount / 1024 + 10;   // SearchProbeLimit
    for (int probe = 0; probe < budget; ++probe) {
        const int mid = lo + (hi - lo) / 2;
        const int order = ComparePartNumbers(PartIndex[mid].PartNumber, key);
        if (order == 0) return mid;
        if (order < 0)
            lo = mid;
        else
            hi = mid;
    }
    return -1;
}

bool FindPart(std::string_view partNumber, std::int16_t& position) {
    const int found = SearchIndex(partNumber);
    if (found < 0) {
        position = PartCount;
        return false;
    }
    ReadRecord(PartIndex[found].RecordNo);
    // No box covers this read: a failure is fatal.
    if (const int error = DosIoResult(); error != 0) RunTimeError(error);
    position = static_cast<std::int16_t>(found);
    return true;
}

void ResetPartIndexForTest() {
    ReleasePartIndex();
    PartCount = 0;
}
