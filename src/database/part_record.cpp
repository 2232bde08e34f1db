#include "database/part_record.h"

// Not yet built: the record format.

PartRecord CurrentPart;

double Real48::Value() const { return 0; }
Real48 Real48::From(double) { return {}; }
RecordBytes EncodeRecord(const PartRecord&) { return {}; }
PartRecord DecodeRecord(const RecordBytes&) { return {}; }
bool MarkedDeleted(const PartRecord&) { return false; }
void ReadRecord(std::int64_t) {}
void WriteRecord(std::int64_t) {}
void ReadRecordFrom(RecordFile&, std::int64_t) {}
void WriteRecordTo(RecordFile&, std::int64_t) {}
void ClearForm() {}
void ResetPartRecordForTest() { CurrentPart = PartRecord{}; }
