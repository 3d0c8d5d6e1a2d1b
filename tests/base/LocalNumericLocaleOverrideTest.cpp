/*
 * Checks that a TORVLocalNumericLocaleOverride makes numbers print and scan with a decimal point
 * while it lives and brings back the thread's former locale when it goes. The fixture first puts
 * the test thread on a decimal comma, so the effect shows as "1.50" in place of "1,50". The tests
 * also cover nesting, month names, other threads and a thread that follows the process locale.
 */
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/TORVLocalNumericLocaleOverride.h"

namespace {

std::string Printed(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

double Scanned(const char* text) {
  double value = 0;
  // Under a decimal comma "2.75" would scan as 2, because reading stops at the point.
  return std::sscanf(text, "%lf", &value) == 1 ? value : -1.0;
}

// Runs each test on a thread whose locale has a decimal comma (de_DE.UTF-8), and
// skips when the machine has no such locale.
class LocaleOverrideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (m_comma == static_cast<locale_t>(0)) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // Changes the calling thread only and answers the locale it replaces, which TearDown needs.
    m_before = uselocale(m_comma);
    ASSERT_EQ(Printed(1.5), "1,50") << "de_DE.UTF-8 should print a decimal comma";
  }
  void TearDown() override {
    // TearDown runs after a skip as well, and then there is nothing to put back or free.
    if (m_comma == static_cast<locale_t>(0)) return;
    // The thread has to leave the locale before it is freed.
    uselocale(m_before);
    freelocale(m_comma);
  }
  locale_t m_comma = static_cast<locale_t>(0);
  locale_t m_before = static_cast<locale_t>(0);
};

TEST_F(LocaleOverrideTest, PointWhileItLivesThenThePreviousLocale) {
  {
    TORVLocalNumericLocaleOverride numbersInC;
    EXPECT_EQ(Printed(1.5), "1.50");
    EXPECT_EQ(Printed(-1234.25), "-1234.25");
    EXPECT_DOUBLE_EQ(Scanned("2.75"), 2.75);
    EXPECT_DOUBLE_EQ(std::strtod("3.5", nullptr), 3.5);
  }
  EXPECT_EQ(Printed(1.5), "1,50");
  // Passing zero asks for the current locale without changing it.
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), m_comma);  // the very same locale is back
}

TEST_F(LocaleOverrideTest, OverridesNest) {
  {
    TORVLocalNumericLocaleOverride outer;
    {
      TORVLocalNumericLocaleOverride inner;
      EXPECT_EQ(Printed(0.5), "0.50");
    }
    EXPECT_EQ(Printed(0.5), "0.50");  // the outer one still holds
  }
  EXPECT_EQ(Printed(0.5), "0,50");
}

TEST_F(LocaleOverrideTest, OnlyNumbersChange) {
  std::string month = nl_langinfo(MON_1);
  TORVLocalNumericLocaleOverride numbersInC;
  EXPECT_EQ(std::string(nl_langinfo(MON_1)), month);  // dates keep their language
  EXPECT_STREQ(nl_langinfo(RADIXCHAR), ".");
}

TEST_F(LocaleOverrideTest, OnlyTheCallingThread) {
  TORVLocalNumericLocaleOverride numbersInC;
  std::string other;
  locale_t comma = m_comma;
  std::thread([&other, comma] {
    // A new thread starts on the process locale, not on that of its creator, so the comma has to
    // be set here again.
    uselocale(comma);
    other = Printed(1.5);
  }).join();
  EXPECT_EQ(other, "1,50");
  EXPECT_EQ(Printed(1.5), "1.50");

  // And an override on another thread leaves this one alone.
  std::string inside;
  std::thread([&inside, comma] {
    uselocale(comma);
    TORVLocalNumericLocaleOverride there;
    inside = Printed(2.5);
  }).join();
  EXPECT_EQ(inside, "2.50");
  EXPECT_EQ(Printed(2.5), "2.50");
}

TEST_F(LocaleOverrideTest, ThreadOnTheGlobalLocaleReturnsToIt) {
  // A thread that follows the process locale goes on following it afterwards.
  if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "cannot set the process locale";
  bool followsGlobal = false;
  std::string during, after;
  std::thread([&] {
    {
      TORVLocalNumericLocaleOverride numbersInC;
      during = Printed(1.5);
    }
    followsGlobal = uselocale(static_cast<locale_t>(0)) == LC_GLOBAL_LOCALE;
    after = Printed(1.5);
  }).join();
  // Comes before the checks so that the comma does not stay on for later tests in this process.
  setlocale(LC_ALL, "C");
  EXPECT_EQ(during, "1.50");
  EXPECT_TRUE(followsGlobal);
  EXPECT_EQ(after, "1,50");
}

}  // namespace
