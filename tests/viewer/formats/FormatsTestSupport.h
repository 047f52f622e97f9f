#pragma once
// What the reader and gzip tests share: a fixture whose files live in a
// temporary folder of their own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace formats_test {

class FilesTest : public ::testing::Test {
protected:
    // The full path of name in the folder, whether it exists or not.
    std::string File(const std::string& name) const { return dir_.File(name); }
    // Writes (replaces) name with bytes; its full path.
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        testsupport::WriteText(dir_.File(name), bytes);
        return dir_.File(name);
    }

private:
    testsupport::TempDir dir_{"formats"};
};

}  // namespace formats_test
