#pragma once
// The exception every layer raises with a message meant for the error box.
#include <stdexcept>
#include <string>

namespace plat {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) { }
};

// Which step of saving a file failed: making the new file, or anything after.
enum class FileStep { Create, Write };

// The error of a save that failed: the file named once, as the caller gave
// it, then the reason (the system's text, without the name).
inline Error FileSaveError(const std::string& fileName, const std::string& reason, FileStep step = FileStep::Write)
{
    return Error(std::string(step == FileStep::Create ? "Cannot create file \"" : "Cannot write file \"") + fileName +
                 "\". " + reason);
}

}  // namespace plat
