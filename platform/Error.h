#pragma once
// The exception every layer raises with a message meant for the error box.
#include <stdexcept>
#include <string>

namespace plat {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) { }
};

}  // namespace plat
