/*
 * Checks named settings, from the single value up to the process-wide store. A value holds
 * nothing, a yes/no, a whole number or a text; an option joins a value to a name; a set finds its
 * options by name; and a single manager shares options across the process through shared pointers.
 * Reading a value as a kind it cannot give answers a failure and leaves the output alone. The last
 * test covers a process-wide hash switch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/TORVHashOption.h"
#include "platform/base/TORVOption.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(Value, YesNoFromBoolOrText) {
  // A text counts as yes/no only if it is "true" or "false" in any mix of upper and lower case.
  // Blanks around it, "yes" and "1" are refused, and the whole number 1 is not converted either.
  struct Case {
    TORVValue value;
    bool ok;
    bool expected;
  } cases[] = {
      {TORVValue(true), true, true},
      {TORVValue(false), true, false},
      {TORVValue(TORVString(u"TRUE")), true, true},
      {TORVValue(TORVString(u"False")), true, false},
      {TORVValue(u"false"), true, false},  // a literal is a text, not a non-null pointer
      {TORVValue("tRuE"), true, true},
      {TORVValue(TORVString(u"yes")), false, false},
      {TORVValue(TORVString(u"1")), false, false},
      {TORVValue(TORVString(u"")), false, false},
      {TORVValue(TORVString(u" true")), false, false},
      {TORVValue(std::int32_t{1}), false, false},
      {TORVValue(), false, false},
  };
  for (const Case& c : cases) {
    bool value = !c.expected;  // so that an untouched value shows
    bool preset = value;
    EXPECT_EQ(c.value.GetBool(value).IsSuccess(), c.ok);
    // On success the output has to differ from the preset; on failure the preset has to be still
    // there.
    EXPECT_EQ(value, c.ok ? c.expected : preset);
  }
}

TEST(Value, KindsAndWrongKindsLeaveTheOutput) {
  EXPECT_EQ(TORVValue().GetKind(), TORVValue::Kind::None);
  EXPECT_EQ(TORVValue(true).GetKind(), TORVValue::Kind::Bool);
  EXPECT_EQ(TORVValue(std::int32_t{-3}).GetKind(), TORVValue::Kind::Int);
  EXPECT_EQ(TORVValue(u"x").GetKind(), TORVValue::Kind::Text);
  EXPECT_EQ(TORVValue("x").GetKind(), TORVValue::Kind::Text);

  std::int32_t number = 8;
  EXPECT_TRUE(TORVValue(std::int32_t{-3}).GetInt(number).IsSuccess());
  EXPECT_EQ(number, -3);
  EXPECT_EQ(TORVValue(true).GetInt(number).GetCode(), TORV_E_INVALIDARG);
  // A text is not parsed as a number, even when it holds one, so the -3 read above stays.
  EXPECT_EQ(TORVValue(u"12").GetInt(number).GetCode(), TORV_E_INVALIDARG);
  EXPECT_EQ(number, -3);

  TORVString text(u"kept");
  EXPECT_TRUE(TORVValue(u"\u00D8 text").GetText(text).IsSuccess());
  EXPECT_EQ(Units(text), u"\u00D8 text");
  EXPECT_EQ(TORVValue(false).GetText(text).GetCode(), TORV_E_INVALIDARG);
  EXPECT_EQ(Units(text), u"\u00D8 text");
}

TEST(Option, NameAndValue) {
  TORVOption option(TORVString(u"EnableMissingComponentsData"), TORVValue(true));
  EXPECT_EQ(Units(option.GetName()), u"EnableMissingComponentsData");
  bool value = false;
  EXPECT_TRUE(option.GetValue(value).IsSuccess());
  EXPECT_TRUE(value);
  // The new value may be of another kind than the old one; this text is still read as a yes/no
  // below.
  option.SetValue(TORVValue(u"false"));
  EXPECT_TRUE(option.GetValue(value).IsSuccess());
  EXPECT_FALSE(value);
  option.SetValue(TORVValue(std::int32_t{2}));
  // Gives the failed read below a known value to leave in place.
  value = true;
  EXPECT_TRUE(option.GetValue(value).IsFailure());
  EXPECT_TRUE(value);
  EXPECT_EQ(option.GetValue().GetKind(), TORVValue::Kind::Int);
}

TEST(Options, LookupSetAndRemove) {
  TORVOptions options;
  // Any pointer that is not null will do, as it is never followed. It shows that a failed lookup
  // sets the output to null instead of leaving it.
  TORVOption* found = reinterpret_cast<TORVOption*>(&options);
  EXPECT_EQ(options.GetOption(TORVString(u"ImportParts"), found).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(found, nullptr);

  options.SetOption(TORVString(u"ImportParts"), TORVValue(true));
  options.SetOption(TORVString(u"TranslatePartAsAssembly"), TORVValue(false));
  ASSERT_TRUE(options.GetOption(TORVString(u"ImportParts"), found).IsSuccess());
  TORVOption* first = found;
  // Extra0 to Extra49 and the two options above make 52. That is enough growth to move the
  // elements of a container that keeps them in one block, which would leave first pointing
  // nowhere.
  for (int i = 0; i < 50; ++i) options.SetOption(TORVString(("Extra" + std::to_string(i)).c_str()), TORVValue(true));
  EXPECT_EQ(options.GetCount(), 52);
  ASSERT_TRUE(options.GetOption(TORVString(u"ImportParts"), found).IsSuccess());
  EXPECT_EQ(found, first);  // stored options stay where they are while the set grows

  options.SetOption(TORVString(u"ImportParts"), TORVValue(false));  // changes, does not add
  EXPECT_EQ(options.GetCount(), 52);
  bool value = true;
  // Read through the pointer taken before the set grew, so the new value was written into the same
  // option.
  EXPECT_TRUE(first->GetValue(value).IsSuccess());
  EXPECT_FALSE(value);

  EXPECT_TRUE(options.GetOption(TORVString(u"importparts"), found).IsFailure());  // names are exact
  EXPECT_TRUE(options.GetOption(TORVString(), found).IsFailure());
  EXPECT_TRUE(options.RemoveOption(TORVString(u"ImportParts")));
  // The answer tells whether the name was there, so the second call says no.
  EXPECT_FALSE(options.RemoveOption(TORVString(u"ImportParts")));
  EXPECT_TRUE(options.GetOption(TORVString(u"ImportParts"), found).IsFailure());
  EXPECT_EQ(options.GetCount(), 51);
}

TEST(InternalOptionManager, RegisterChangeAndRemove) {
  // The manager is one object for the whole process and keeps its options after a test ends. The
  // tests here therefore use names of their own and remove them again.
  TORVInternalOptionManager& manager = TORVInternalOptionManager::GetInstance();
  EXPECT_EQ(&manager, &TORVInternalOptionManager::GetInstance());
  const TORVString name(u"/Test/RegisterChangeAndRemove");
  EXPECT_EQ(manager.FindOption(name), nullptr);

  std::shared_ptr<TORVOption> holder;
  // The holder is an output: it comes in null and leaves with the option registered under the
  // name.
  EXPECT_TRUE(TORVInternalOptionManager::AddOrSetOption(holder, name, TORVValue(true)).IsSuccess());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(manager.FindOption(name), holder);

  std::shared_ptr<TORVOption> second;
  EXPECT_TRUE(TORVInternalOptionManager::AddOrSetOption(second, name, TORVValue(false)).IsSuccess());
  EXPECT_EQ(second, holder);  // one option per name, its value changed
  bool value = true;
  EXPECT_TRUE(holder->GetValue(value).IsSuccess());
  EXPECT_FALSE(value);

  EXPECT_TRUE(manager.DoRemoveOption(holder).IsSuccess());
  EXPECT_EQ(manager.FindOption(name), nullptr);
  // The holder still has the option but the manager does not, so a second removal is answered like
  // a null one.
  EXPECT_EQ(manager.DoRemoveOption(holder).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(manager.DoRemoveOption(nullptr).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(Units(holder->GetName()), Units(name));  // the holder keeps its option alive
}

TEST(InternalOptionManager, ThreadsRegisterAtOnce) {
  constexpr int kThreads = 4;
  // With i % 10 in the name, each thread sets ten names five times.
  constexpr int kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        std::shared_ptr<TORVOption> holder;
        // The thread number keeps the names of the threads apart. They compete for the manager but
        // not for a name, so the last value under each name is certain.
        std::string name = "/Test/Thread" + std::to_string(t) + "/" + std::to_string(i % 10);
        TORVInternalOptionManager::AddOrSetOption(holder, TORVString(name.c_str()), TORVValue(std::int32_t{i}));
      }
    });
  // The values are final only when all threads are done, and destroying a thread that was not
  // joined would end the program.
  for (std::thread& thread : threads) thread.join();
  TORVInternalOptionManager& manager = TORVInternalOptionManager::GetInstance();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < 10; ++i) {
      std::string name = "/Test/Thread" + std::to_string(t) + "/" + std::to_string(i);
      std::shared_ptr<TORVOption> option = manager.FindOption(TORVString(name.c_str()));
      ASSERT_NE(option, nullptr) << name;
      std::int32_t value = -1;
      EXPECT_TRUE(option->GetValue().GetInt(value).IsSuccess());
      // The name ending in /3, for example, gets 3, 13, 23, 33 and 43 in turn, which leaves 43.
      EXPECT_EQ(value, 40 + i);  // the last value set under that name
      EXPECT_TRUE(manager.DoRemoveOption(option).IsSuccess());
    }
}

TEST(HashOption, ProcessWideSwitch) {
  // Counts on the switch being off at the start, so any test that turns it on has to turn it off
  // again, as this one does.
  EXPECT_FALSE(TORVHashOption::GetUseStdHash());
  TORVHashOption::SetUseStdHash(true);
  EXPECT_TRUE(TORVHashOption::GetUseStdHash());
  TORVHashOption::SetUseStdHash(false);
  EXPECT_FALSE(TORVHashOption::GetUseStdHash());
}

}  // namespace
