#include "serialconv/Kestrum.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string_view>

#include <QStringList>

#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "platform/TextCodec.h"
#include "serialconv/SerialList.h"

namespace kestrum {

namespace {

// The serial list goes out in blocks of about this size, like buffered
// text-file output.
constexpr size_t kWriteChunk = 64 * 1024;

struct IoFailure {
    std::string message;  // what failed and the system's text for it
};

[[noreturn]] void Fail(const std::string& what, int code)
{
    throw IoFailure{what + ": " + std::strerror(code != 0 ? code : EIO)};
}

[[noreturn]] void FailWrite(const plat::AtomicFile& file) { throw IoFailure{file.Target() + ": " + file.Error()}; }

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// One console line, flushed at once so that a closed output is found here.
void Say(std::ostream& out, std::string_view line)
{
    errno = 0;
    out << line << '\n';
    out.flush();
    if (!out)
        Fail("standard output", errno);
}

std::string ReadAll(plat::TFileStream& file)
{
    const int64_t size = file.Size();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && file.Read(bytes.data(), size) != size)
        Fail(file.FileName(), EIO);
    return bytes;
}

void WriteOut(plat::AtomicFile& file, std::string& pending)
{
    if (!pending.empty() && !file.Write(pending))
        FailWrite(file);
    pending.clear();
}

}  // namespace

int Run(std::istream& in, std::ostream& out, std::ostream& err, const std::string& workDir)
{
    try {
        const std::string gameListPath = InFolder(workDir, kGameListName);
        errno = 0;
        const auto gameList = plat::TFileStream::OpenRead(gameListPath);
        if (!gameList)
            Fail(gameListPath, errno != 0 ? errno : ENOENT);  // not a regular file: as if missing

        const std::string serialListPath = InFolder(workDir, kSerialListPath);
        // The writer refuses what it may not replace (a read-only list, a
        // folder, a FIFO) before anything else happens.
        plat::AtomicFile serialList(serialListPath);
        if (!serialList.Open())
            FailWrite(serialList);

        Say(out, "Starting...");
        const QStringList lines = plat::SplitLines(plat::DecodeText(ReadAll(*gameList)));
        SerialListBuilder builder;
        std::string pending;
        for (const QString& line : lines) {
            SerialRecord record = CutRecord(ToText(line));
            if (builder.Take(record))
                Say(out, "Duplicate detected: " + ToUtf8(record.name));
            pending += FormatRecord(record);
            if (pending.size() >= kWriteChunk)
                WriteOut(serialList, pending);
        }
        WriteOut(serialList, pending);
        // The list is whole on disk before the user is told so and asked
        // for Enter, so a break during the wait loses nothing.
        if (!serialList.Commit())
            FailWrite(serialList);
        Say(out, "Finished.");

        std::string enter;
        errno = 0;
        std::getline(in, enter);
        if (in.bad())
            Fail("standard input", errno);
        return 0;
    } catch (const IoFailure& failure) {
        err << "I/O error: " << failure.message << '\n';
    } catch (const std::bad_alloc&) {
        err << "I/O error: " << std::strerror(ENOMEM) << '\n';
    }
    err.flush();
    return 1;
}

}  // namespace kestrum
