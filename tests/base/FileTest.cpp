/*
 * Checks that a file object gives back the path it was made from, and that copied handles share
 * one object and raise its count. The file name it answers is the whole path text, not just the
 * last component.
 */
#include <gtest/gtest.h>

#include "platform/base/TORVFile.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(File, KnowsItsPathAndIsCounted) {
  TORVFilePath path(TORVString(u"/data/asm/top.xml"), false);
  TORVFileHandle handle(new TORVFile(path));
  ASSERT_TRUE(handle.IsValid());
  EXPECT_EQ(handle->GetReferenceCount(), 1u);
  TORVFilePath got;
  EXPECT_TRUE(handle->GetFilePath(got).IsSuccess());
  EXPECT_EQ(Units(got.GetString()), u"/data/asm/top.xml");
  TORVString name;
  EXPECT_TRUE(handle->GetFileName(name).IsSuccess());
  EXPECT_EQ(Units(name), u"/data/asm/top.xml");
  TORVFileHandle copy = handle;
  EXPECT_EQ(copy.Get(), handle.Get());
  EXPECT_EQ(handle->GetReferenceCount(), 2u);
  EXPECT_STREQ(handle->GetName(), "TORVFile");
  EXPECT_EQ(TORVFileHandle().Get(), nullptr);
}

}  // namespace
