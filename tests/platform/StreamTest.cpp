/*
 * Checks a stream over memory, where reads, writes and seeks share one position, and a stream for
 * reading files. The file stream opens regular files only, keeps out writers that ask for a lock,
 * and still delivers the full length if the file shrinks after opening.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stream.h"
#include "tests/support/TempDir.h"

using testsupport::TempDir;
using testsupport::WriteText;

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
    // A target before the start gives -1, while -2 from the end of six bytes gives 4.
    EXPECT_EQ(m.Seek(-1, plat::SeekOrigin::Begin), -1);
    EXPECT_EQ(m.Seek(-2, plat::SeekOrigin::End), 4);
}

TEST(FileStream, RefusesWhatIsNotARegularFile)
{
    const TempDir dir("plat-stream");
    EXPECT_EQ(plat::TFileStream::OpenRead(dir.File("missing")), nullptr);
    EXPECT_EQ(plat::TFileStream::OpenRead(dir.Path().string()), nullptr);
    const std::string fifo = dir.File("fifo");
    ::mkfifo(fifo.c_str(), 0600);
    EXPECT_EQ(plat::TFileStream::OpenRead(fifo), nullptr);  // and does not block
    EXPECT_EQ(plat::TFileStream::OpenRead("/dev/null"), nullptr);
}

TEST(FileStream, ReadsAndKeepsLockingWritersOut)
{
    const TempDir dir("plat-stream");
    const std::string f = dir.File("a.bin");
    WriteText(f, "0123456789");
    auto s = plat::TFileStream::OpenRead(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size(), 10);
    char buf[4];
    s->Seek(8, plat::SeekOrigin::Begin);
    EXPECT_EQ(s->Read(buf, 4), 2);

    // A writer that asks for a write lock is refused while we hold the file.
    const int fd = ::open(f.c_str(), O_RDWR);
    // An OFD lock belongs to the open file and not to the process, so a second open in this same
    // test can act as the foreign writer. The zeroed start and length cover the whole file.
    struct flock lk { };
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &lk), 0);
    ::close(fd);
}

TEST(FileStream, FailsAgainstAForeignWriteLock)
{
    const TempDir dir("plat-stream");
    const std::string f = dir.File("b.bin");
    WriteText(f, "x");
    const int fd = ::open(f.c_str(), O_RDWR);
    struct flock lk { };
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lk), 0);
    EXPECT_EQ(plat::TFileStream::OpenRead(f), nullptr);
    ::close(fd);
    // Closing the descriptor released its lock, so the same open now succeeds.
    EXPECT_NE(plat::TFileStream::OpenRead(f), nullptr);
}

TEST(FileStream, AFileThatShrankReadsAsZeros)
{
    const TempDir dir("plat-stream");
    const std::string f = dir.File("c.bin");
    WriteText(f, "abcdefgh");
    auto s = plat::TFileStream::OpenRead(f);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(::truncate(f.c_str(), 3), 0);
    char buf[8];
    // The count stays 8: three bytes from the file, then five zeros, which must come from Read
    // because the buffer is not initialised.
    EXPECT_EQ(s->Read(buf, 8), 8);
    EXPECT_EQ(std::string(buf, 3), "abc");
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(buf[i], 0);
}
