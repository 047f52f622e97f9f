#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stream.h"

namespace fs = std::filesystem;

namespace {
fs::path TempDir()
{
    fs::path p = fs::temp_directory_path() / ("plat_stream_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}
void WriteBytes(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
}  // namespace

TEST(MemoryStream, ReadWriteSeek)
{
    plat::TMemoryStream m;
    EXPECT_EQ(m.Write("abcdef", 6), 6);
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(m.Seek(2, plat::SeekOrigin::Begin), 2);
    char buf[8] = {};
    EXPECT_EQ(m.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(m.Read(buf, 8), 0);
    EXPECT_EQ(m.Seek(-1, plat::SeekOrigin::Begin), -1);
    EXPECT_EQ(m.Seek(-2, plat::SeekOrigin::End), 4);
}

TEST(FileStream, RefusesWhatIsNotARegularFile)
{
    const fs::path dir = TempDir();
    EXPECT_EQ(plat::TFileStream::OpenRead((dir / "missing").string()), nullptr);
    EXPECT_EQ(plat::TFileStream::OpenRead(dir.string()), nullptr);
    const fs::path fifo = dir / "fifo";
    ::mkfifo(fifo.c_str(), 0600);
    EXPECT_EQ(plat::TFileStream::OpenRead(fifo.string()), nullptr);  // and does not block
    EXPECT_EQ(plat::TFileStream::OpenRead("/dev/null"), nullptr);
    fs::remove_all(dir);
}

TEST(FileStream, ReadsAndKeepsLockingWritersOut)
{
    const fs::path dir = TempDir();
    const fs::path f = dir / "a.bin";
    WriteBytes(f, "0123456789");
    auto s = plat::TFileStream::OpenRead(f.string());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size(), 10);
    char buf[4];
    s->Seek(8, plat::SeekOrigin::Begin);
    EXPECT_EQ(s->Read(buf, 4), 2);

    // A writer that asks for a write lock is refused while we hold the file.
    const int fd = ::open(f.c_str(), O_RDWR);
    struct flock lk { };
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &lk), 0);
    ::close(fd);
    fs::remove_all(dir);
}

TEST(FileStream, FailsAgainstAForeignWriteLock)
{
    const fs::path dir = TempDir();
    const fs::path f = dir / "b.bin";
    WriteBytes(f, "x");
    const int fd = ::open(f.c_str(), O_RDWR);
    struct flock lk { };
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lk), 0);
    EXPECT_EQ(plat::TFileStream::OpenRead(f.string()), nullptr);
    ::close(fd);
    EXPECT_NE(plat::TFileStream::OpenRead(f.string()), nullptr);
    fs::remove_all(dir);
}

TEST(FileStream, AFileThatShrankReadsAsZeros)
{
    const fs::path dir = TempDir();
    const fs::path f = dir / "c.bin";
    WriteBytes(f, "abcdefgh");
    auto s = plat::TFileStream::OpenRead(f.string());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(::truncate(f.c_str(), 3), 0);
    char buf[8];
    EXPECT_EQ(s->Read(buf, 8), 8);
    EXPECT_EQ(std::string(buf, 3), "abc");
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(buf[i], 0);
    fs::remove_all(dir);
}
