#pragma once
// Runs one of the batch files of the resource folder: the command
// interpreter started on the batch file's path with one argument, as an
// argument vector, so no file name can change what is run. Paths and the
// argument are passed on as the exact bytes given.
#include <string>

namespace tinctor {

// Starts interpreter with [interpreter, folder + batchFile, argument] and,
// when wait is set, returns only after it has ended (polled every 50 ms).
// True when the interpreter ran; its exit code is not looked at. False,
// with error set when given, when the batch file is missing or is not a
// regular file that can be read (checked right before the start), or when
// the interpreter could not be started.
bool RunBatchFile(const std::string& interpreter, const std::string& folder, const std::string& batchFile,
                  const std::string& argument, bool wait, std::string* error = nullptr);

}  // namespace tinctor
