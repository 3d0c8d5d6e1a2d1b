// The batch record, read and written in one place: the line a run writes, read back
// by --resume and by ebom report.
#include <gtest/gtest.h>

#include "host/batch/BatchRecord.h"

namespace {

using ebomhost::BatchRecord;

// A filled record is turned into one JSON line and parsed back, so the exact text and the round
// trip are pinned together. The second test holds the edges: a failed record carries an error key
// even when its text is empty, and a line without a string path is refused.
TEST(BatchRecord, TheLineReadsBackAsItWasWritten) {
  BatchRecord record;
  record.path = "a/b\xE2\x80\xA8.xml";  // a line separator in a name stays escaped
  record.command = "check";
  record.status = "problems";
  record.exitCode = 1;
  record.size = 120;
  // The line holds 0.123457, so seconds would not compare equal after the round trip.
  record.seconds = 0.1234567;
  record.peakBytes = 4096;
  record.shard = "2/3";
  record.summary = {{"instances", 3}};
  record.findings = nlohmann::ordered_json::array({{{"code", "L101"}}, {{"code", "T205"}}});
  const std::string line = record.Line();
  EXPECT_EQ(line,
            "{\"path\":\"a/b\\u2028.xml\",\"command\":\"check\",\"status\":\"problems\",\"exitCode\":1,\"size\":120,"
            "\"mtimeNs\":null,\"seconds\":0.123457,\"peakBytes\":4096,\"shard\":\"2/3\",\"summary\":{\"instances\":3},"
            "\"findings\":[{\"code\":\"L101\"},{\"code\":\"T205\"}]}");
  BatchRecord back;
  ASSERT_TRUE(BatchRecord::Parse(line, back));
  EXPECT_EQ(back.path, record.path);
  EXPECT_TRUE(back.hasStatus);
  EXPECT_EQ(back.status, "problems");
  EXPECT_EQ(back.size, 120);
  // The time was left unset: it is written as null and reads back as -1.
  EXPECT_EQ(back.mtimeNs, -1);
  EXPECT_EQ(back.shard, "2/3");
  EXPECT_EQ(back.FindingCodes(), (std::vector<std::string>{"L101", "T205"}));
}

TEST(BatchRecord, AFailedFileAlwaysSaysWhyAndNoRecordIsNoRecord) {
  BatchRecord failed;
  failed.path = "x.xml";
  failed.status = "failed";
  EXPECT_NE(failed.Line().find(",\"error\":\"\""), std::string::npos);
  failed.status = "ok";
  EXPECT_EQ(failed.Line().find("error"), std::string::npos);

  BatchRecord record;
  for (const char* line : {"", "not json", "[1,2]", "{\"status\":\"ok\"}", "{\"path\":3}"})
    EXPECT_FALSE(BatchRecord::Parse(line, record)) << line;
  // A path is enough for a record; hasStatus then tells that no status came with it.
  ASSERT_TRUE(BatchRecord::Parse("{\"path\":\"p.xml\"}", record));
  EXPECT_FALSE(record.hasStatus);
}

}  // namespace
