// SPDX-License-Identifier: MIT
#include "files/report_failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "zolt/error.h"

namespace {

// One line, the program's name first, and the status of a failure, even
// when there is no memory left for the message.
TEST(ReportFailure, PrintsOneLineAfterTheProgramsName) {
  const struct {
    void (*fail)();
    const char* line;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "ZOLT_instance_I_3000: out of memory\n"},
      {[] { throw zolt::Error("cannot open QORI1_3000.txt: Permission denied"); },
       "ZOLT_instance_I_3000: cannot open QORI1_3000.txt: Permission denied\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    int status = 0;
    try {
      c.fail();
    } catch (...) {
      status = zolt::detail::report_failure("ZOLT_instance_I_3000");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(status, 1);
  }
}

}  // namespace
