#include "store/file/records.h"

#include "store/file/text_file.h"

namespace lv {

bool CanStoreText(std::string_view text) {
    return text.find_first_of(std::string_view("\n\0\x1A", 3)) == std::string_view::npos;
}

RecordsRead ReadRecords(os::File& stream, const std::string& shown, RecordSink& sink) {
    RecordsRead read;
    TextReader reader(stream, shown);
    std::string_view record[3];
    bool more = reader.ReadRecord(record);
    if (reader.BeginsAsUtf16()) {  // read as bytes it would be one row of garbage
        read.utf16 = true;
        return read;
    }
    for (; more; more = reader.ReadRecord(record)) {
        sink.Add(record[0], record[1], record[2]);
    }
    read.unread = reader.RestHoldsContent();  // a failure here keeps no rows either
    read.addressWithTwoAccounts = sink.Finish();
    read.earlierAccounts = sink.TakeEarlierAccounts();
    read.cutText = reader.CutText();
    read.hash = reader.Hash();
    return read;
}

}  // namespace lv
