// The CSV reader on what browsers and password managers write: quotes, commas and line breaks
// inside fields, either line end, a last line with or without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/exchange/csv_reader.h"

namespace lv {
namespace {

struct CsvCase {
    const char* name;
    std::string text;
    std::vector<CsvRecord> records;
    bool unfinished = false;
};

using Fields = std::vector<std::string>;

std::vector<CsvCase> Cases() {
    return {
        {"crlf", "a,b\r\nc,d\r\n", {{1, Fields{"a", "b"}}, {2, Fields{"c", "d"}}}},
        {"lf without a last end", "a,b\nc,d", {{1, Fields{"a", "b"}}, {2, Fields{"c", "d"}}}},
        {"quoted comma", "\"x,y\",z\n", {{1, Fields{"x,y", "z"}}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{1, Fields{"say \"hi\"", "\""}}}},
        {"crlf inside a field",
         "\"l1\r\nl2\",x\r\nnext\r\n",
         {{1, Fields{"l1\r\nl2", "x"}}, {3, Fields{"next"}}}},
        {"lf inside a field",
         "\"l1\nl2\nl3\",x\nnext",
         {{1, Fields{"l1\nl2\nl3", "x"}}, {4, Fields{"next"}}}},
        {"empty fields", "a,,\n,\n", {{1, Fields{"a", "", ""}}, {2, Fields{"", ""}}}},
        {"blank lines", "\n\r\nA\n\n", {{3, Fields{"A"}}}},
        {"a quote inside an unquoted field", "a,b\"c\n", {{1, Fields{"a", "b\"c"}}}},
        {"text after a closing quote", "\"q\"tail,x", {{1, Fields{"qtail", "x"}}}},
        {"a lone cr stays in the field", "a\rb,c\n", {{1, Fields{"a\rb", "c"}}}},
        {"a last empty field", "a,", {{1, Fields{"a", ""}}}},
        {"nothing", "", {}},
        {"unfinished quote", "a,b\nc,\"open\nstill open", {}, true},
        {"a quote that ends the file", "a,\"", {}, true},
    };
}

TEST(CsvReader, Cases) {
    for (const CsvCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const CsvRead read = ReadCsv(c.text);
        EXPECT_EQ(read.unfinishedQuote, c.unfinished);
        ASSERT_EQ(read.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(read.records[i].line, c.records[i].line) << "record " << i;
            EXPECT_EQ(read.records[i].fields, c.records[i].fields) << "record " << i;
        }
    }
}

}  // namespace
}  // namespace lv
